// Operations of the organiser: every edit is an operation object that the
// model makes by its code. Executing records a Transaction holding a fresh
// operation of the same code, the parameter and the page holders (and
// engine documents) concerned; that operation applies the edit (Do) and
// replays it backwards and forwards (Undo, Redo) from the model's stacks.
#pragma once

#include "foundation/memory_size.h"
#include "pages/page_holder.h"
#include "pages/page_source.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace NorvaFramework::Pdf {
class PdfDocument;
}

namespace NorvaFramework::Model::Pdf::Pages {

enum ModelOperation : int32_t {
    OperationNone = 0,
    OperationInsert = 1,
    OperationMove = 2,
    OperationCopy = 3,
    OperationRotate = 4,
    OperationDelete = 5,
    OperationUndo = 6,
    OperationRedo = 7,
    OperationAddComment = 8,
    OperationDeleteComment = 9,
    OperationModifyComment = 10,
};

class Parameter : public MemorySized {
public:
    Parameter() = default;
    uint32_t CalcMemorySize() override { return 8; }
    uint32_t GetObjectType() const { return m_objectType; }

protected:
    explicit Parameter(uint32_t objectType) : m_objectType(objectType) {}

private:
    uint32_t m_objectType = 0;
};

using ParameterSmartPtr = std::shared_ptr<Parameter>;

class IntParameter : public Parameter {
public:
    explicit IntParameter(int32_t value) : Parameter(5), m_value(value) {}
    uint32_t CalcMemorySize() override { return 16; }
    int32_t GetValue() const { return m_value; }
    static std::shared_ptr<IntParameter> DynamicCast(ParameterSmartPtr parameter);

private:
    int32_t m_value;
};

namespace Operations {
class InsertParameter : public Parameter {
public:
    InsertParameter(int32_t position, IPageSourceSmartPtr source);
    InsertParameter(int32_t position, const IPageSourcesCollection& sources);
    uint32_t CalcMemorySize() override { return 40; }
    int32_t GetPosition() const { return m_position; }
    const IPageSourcesCollection& GetSources() const { return m_sources; }
    static std::shared_ptr<InsertParameter> DynamicCast(ParameterSmartPtr parameter);

private:
    int32_t m_position;
    IPageSourcesCollection m_sources;
};
} // namespace Operations

class Transaction;
using TransactionSmartPtr = std::shared_ptr<Transaction>;

class Operation : public MemorySized, public std::enable_shared_from_this<Operation> {
public:
    ~Operation() override { m_model = nullptr; }

    virtual ModelOperation GetModelOperation();
    virtual bool GetEnabled();
    virtual std::wstring GetName();
    virtual bool Execute(ParameterSmartPtr parameter);
    virtual bool Execute();
    virtual void Do(TransactionSmartPtr transaction);
    virtual void Redo(TransactionSmartPtr transaction);
    virtual void Undo(TransactionSmartPtr transaction);
    uint32_t CalcMemorySize() override { return 24; }

    // The model while it is alive; "DontUsePagesModelAfterClose" after.
    PagesModelBase* GetModel() const;
    uint32_t GetObjectType() const { return m_objectType; }
    // Set by the model's factory only.
    void Bind(PagesModelBase* model, uint32_t objectType)
    {
        m_model = model;
        m_objectType = objectType;
    }

protected:
    Operation() = default;
    // "ModelOperation" + the plain name through the model's resource
    // strings; the plain name when the key comes back unchanged.
    std::wstring LocalizedName(const wchar_t* plainName);

private:
    PagesModelBase* m_model = nullptr;
    uint32_t m_objectType = 0;
};

using OperationSmartPtr = std::shared_ptr<Operation>;

// One recorded edit. Its entries are page holders concerned and engine
// documents whose undo history took one step, in the order they came.
class Transaction : public MemorySized {
public:
    using Entry = std::variant<IPageHolderSmartPtr, std::shared_ptr<NorvaFramework::Pdf::PdfDocument>>;

    explicit Transaction(OperationSmartPtr operation) : m_operation(std::move(operation)) {}
    uint32_t CalcMemorySize() override;

    OperationSmartPtr GetOperation() const { return m_operation; }
    void SetOperation(OperationSmartPtr operation) { m_operation = std::move(operation); }
    ParameterSmartPtr GetParameter() const { return m_parameter; }
    void SetParameter(ParameterSmartPtr parameter) { m_parameter = std::move(parameter); }

    void AddPageHolder(IPageHolderSmartPtr holder) { m_entries.emplace_back(std::move(holder)); }
    void AddDocument(std::shared_ptr<NorvaFramework::Pdf::PdfDocument> document)
    {
        m_entries.emplace_back(std::move(document));
    }
    std::vector<Entry>& GetEntries() { return m_entries; }
    // The holders of the page-holder entries, in order.
    IPageHoldersCollection GetPageHolders() const;

private:
    OperationSmartPtr m_operation;
    ParameterSmartPtr m_parameter;
    std::vector<Entry> m_entries;
};

using TransactionCollection = std::vector<TransactionSmartPtr>;

} // namespace NorvaFramework::Model::Pdf::Pages

NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Parameter);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::IntParameter);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Operations::InsertParameter);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Operation);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Transaction);
