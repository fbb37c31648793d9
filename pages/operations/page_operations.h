// The operations that change the page list (Insert, Move, Copy, Rotate,
// Delete) and the two that walk the undo and redo stacks. Deleted, moved
// and undone pages stay in the model's holder list as hidden holders; the
// engine keeps pasted pages and rotations in its own history, one step per
// document per transaction.
#pragma once

#include "pages/operations/operation.h"

#include <map>
#include <set>
#include <typeinfo>

namespace NorvaFramework::Model::Pdf::Pages::Operations {

// The class's own objects only: a Move is no Copy to its DynamicCast.
template <class T>
std::shared_ptr<T> ExactCast(const OperationSmartPtr& operation)
{
    if (!operation)
        return nullptr;
    const Operation& object = *operation;
    return typeid(object) == typeid(T) ? std::static_pointer_cast<T>(operation) : nullptr;
}

// Whether the model's rights allow the operation of the code now.
bool MayEdit(PagesModelBase& model, ModelOperation code);
// Execute, Undo and Redo hold to the rights whatever GetEnabled was asked:
// invalid_operation "OperationNotPermitted" when they do not allow it.
void RequireEditable(PagesModelBase& model, ModelOperation code);

// What each operation shares: its code, its plain name and the class's
// DynamicCast.
template <ModelOperation Code, const wchar_t* PlainName>
class CodedOperation : public Operation {
public:
    ModelOperation GetModelOperation() override { return Code; }
    std::wstring GetName() override { return LocalizedName(PlainName); }
};

inline constexpr wchar_t kInsertName[] = L"Insert";
inline constexpr wchar_t kMoveName[] = L"Move";
inline constexpr wchar_t kCopyName[] = L"Copy";
inline constexpr wchar_t kRotateName[] = L"Rotate";
inline constexpr wchar_t kDeleteName[] = L"Delete";
inline constexpr wchar_t kUndoName[] = L"Undo";
inline constexpr wchar_t kRedoName[] = L"Redo";

class Copy : public CodedOperation<OperationCopy, kCopyName> {
public:
    bool GetEnabled() override;
    bool Execute(ParameterSmartPtr parameter) override;
    void Do(TransactionSmartPtr transaction) override;
    void Redo(TransactionSmartPtr transaction) override { Replay(transaction, true); }
    void Undo(TransactionSmartPtr transaction) override { Replay(transaction, false); }
    static std::shared_ptr<Copy> DynamicCast(OperationSmartPtr operation);

protected:
    // Pastes the transaction's holders before the visible position; with
    // keepEntries the moved holders' entries stay ahead of the copies'.
    void Paste(const TransactionSmartPtr& transaction, int32_t position, bool keepEntries);
    // One engine step per document entry; holders shown (forward) or hidden,
    // or, with flip, their Visible exchanged.
    void Replay(const TransactionSmartPtr& transaction, bool forward, bool flip = false);
    // Execute of Copy and Move: parameter, bounds and selection checks.
    bool ExecuteAt(ParameterSmartPtr parameter, ModelOperation code);
};

class Insert : public Copy {
public:
    ModelOperation GetModelOperation() override { return OperationInsert; }
    std::wstring GetName() override { return LocalizedName(kInsertName); }
    bool GetEnabled() override;
    bool Execute(ParameterSmartPtr parameter) override;
    void Do(TransactionSmartPtr transaction) override;
    static std::shared_ptr<Insert> DynamicCast(OperationSmartPtr operation);
};

class Move : public Copy {
public:
    ModelOperation GetModelOperation() override { return OperationMove; }
    std::wstring GetName() override { return LocalizedName(kMoveName); }
    bool GetEnabled() override;
    bool Execute(ParameterSmartPtr parameter) override;
    void Do(TransactionSmartPtr transaction) override;
    void Redo(TransactionSmartPtr transaction) override { Replay(transaction, true, true); }
    void Undo(TransactionSmartPtr transaction) override { Replay(transaction, false, true); }
    static std::shared_ptr<Move> DynamicCast(OperationSmartPtr operation);
};

class Rotate : public CodedOperation<OperationRotate, kRotateName> {
public:
    bool GetEnabled() override;
    bool Execute(ParameterSmartPtr parameter) override;
    void Do(TransactionSmartPtr transaction) override;
    void Redo(TransactionSmartPtr transaction) override;
    void Undo(TransactionSmartPtr transaction) override;
    static std::shared_ptr<Rotate> DynamicCast(OperationSmartPtr operation);
};

class Delete : public CodedOperation<OperationDelete, kDeleteName> {
public:
    bool GetEnabled() override;
    bool Execute(ParameterSmartPtr parameter) override;
    bool Execute() override;
    void Do(TransactionSmartPtr transaction) override { Show(transaction, false); }
    void Redo(TransactionSmartPtr transaction) override { Show(transaction, false); }
    void Undo(TransactionSmartPtr transaction) override { Show(transaction, true); }
    static std::shared_ptr<Delete> DynamicCast(OperationSmartPtr operation);

private:
    static void Show(const TransactionSmartPtr& transaction, bool visible);
};

// Undo (Forward false) and Redo: one transaction from one stack to the
// other, replayed by its own operation.
template <ModelOperation Code, const wchar_t* PlainName, bool Forward>
class StackStep : public CodedOperation<Code, PlainName> {
public:
    bool GetEnabled() override;
    bool Execute() override;
    // The name, and that of the operation the next Execute replays.
    std::wstring ToString();
};

class Undo : public StackStep<OperationUndo, kUndoName, false> {
public:
    static std::shared_ptr<Undo> DynamicCast(OperationSmartPtr operation);
};

class Redo : public StackStep<OperationRedo, kRedoName, true> {
public:
    static std::shared_ptr<Redo> DynamicCast(OperationSmartPtr operation);
};

} // namespace NorvaFramework::Model::Pdf::Pages::Operations

NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Operations::Insert);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Operations::Move);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Operations::Copy);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Operations::Rotate);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Operations::Delete);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Operations::Undo);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::Operations::Redo);
