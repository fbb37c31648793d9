/*
 * Holds the shared ground of the organiser's operations: parameter casts, the defaults of the
 * operation base, its access to the model, and the transaction's view of its entries. A concrete
 * operation overrides the calls it supports and reaches its model through GetModel, which checks
 * the live registry on every call. The transaction then yields the page holders that the operation
 * works on.
 */
#include "pages/operations/operation.h"

#include "foundation/exceptions.h"
#include "pages/live_registry.h"
#include "pages/pages_model.h"

namespace NorvaFramework::Model::Pdf::Pages {

std::shared_ptr<IntParameter> IntParameter::DynamicCast(ParameterSmartPtr parameter)
{
    return std::dynamic_pointer_cast<IntParameter>(parameter);
}

namespace Operations {

InsertParameter::InsertParameter(int32_t position, IPageSourceSmartPtr source) : Parameter(4), m_position(position)
{
    // An empty source adds no entry, so the list is empty rather than holding a null.
    if (source) {
        m_sources.push_back(std::move(source));
    }
}

InsertParameter::InsertParameter(int32_t position, const IPageSourcesCollection& sources)
    : Parameter(4), m_position(position), m_sources(sources)
{
}

std::shared_ptr<InsertParameter> InsertParameter::DynamicCast(ParameterSmartPtr parameter)
{
    return std::dynamic_pointer_cast<InsertParameter>(parameter);
}

} // namespace Operations

ModelOperation Operation::GetModelOperation()
{
    // This and the defaults below throw, so a call that a subclass left out fails loudly when it
    // is used.
    throw invalid_operation("Operation::GetModelOperation() must be overriden");
}

bool Operation::GetEnabled()
{
    throw invalid_operation("Operation::GetEnabled() must be overriden");
}

std::wstring Operation::GetName()
{
    throw invalid_operation("Operation::GetName() must be overriden");
}

bool Operation::Execute(ParameterSmartPtr)
{
    throw invalid_operation("Operation::Execute() must be overriden");
}

bool Operation::Execute()
{
    throw invalid_operation("Operation::Execute() must be overriden");
}

void Operation::Do(TransactionSmartPtr)
{
    throw invalid_operation("Operation::Do() must be overriden");
}

void Operation::Redo(TransactionSmartPtr)
{
    throw invalid_operation("Operation::Redo() must be overriden");
}

void Operation::Undo(TransactionSmartPtr)
{
    throw invalid_operation("Operation::Undo() must be overriden");
}

PagesModelBase* Operation::GetModel() const
{
    // The registry compares addresses only, so a pointer to a destroyed model can be tested
    // without being followed.
    if (m_model == nullptr || !LiveModels().Contains(m_model)) {
        throw invalid_operation("DontUsePagesModelAfterClose");
    }
    return m_model;
}

std::wstring Operation::LocalizedName(const wchar_t* plainName)
{
    const std::wstring key = std::wstring(L"ModelOperation") + plainName;
    const std::wstring text = GetModel()->GetResourceString(key);
    return text == key ? std::wstring(plainName) : text;
}

uint32_t Transaction::CalcMemorySize()
{
    return 64 + static_cast<uint32_t>(m_entries.size() * sizeof(Entry));
}

IPageHoldersCollection Transaction::GetPageHolders() const
{
    IPageHoldersCollection holders;
    for (const Entry& entry : m_entries) {
        // Document entries give a null pointer here and empty holders fail the second test: holder
        // A, a document, an empty holder and holder B yield [A, B].
        if (const auto* holder = std::get_if<IPageHolderSmartPtr>(&entry); holder != nullptr && *holder) {
            holders.push_back(*holder);
        }
    }
    return holders;
}

} // namespace NorvaFramework::Model::Pdf::Pages
