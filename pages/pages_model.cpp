// The model's state, its registry entry, its page queries and its stacks.
#include "pages/pages_model.h"

#include "engines/npal/npal.h"
#include "foundation/exceptions.h"
#include "foundation/path_helpers.h"
#include "pages/live_registry.h"
#include "pages/operations/comment_operations.h"
#include "pages/operations/page_operations.h"
#include "pdf/document/pdf_document.h"

#include <algorithm>
#include <stdexcept>

namespace NorvaFramework::Model::Pdf::Pages {

// Keeps the model's pages as one raw list of holders, in which hidden holders stay in place and
// only visible ones count towards public indices. The queries walk that list to turn indices,
// target ids and raw positions into one another. Paths become page sources through MakeSourceOver,
// and edits come from GetOperation and run through RecordTransaction, which puts the newest
// transaction at the front of the undo stack and empties the redo stack. ResetState drops the
// lists, stacks and selections together, for both Clear and CloseOwn. The constructor enters the
// model in the live registry, and the destructor leaves it before it closes anything.
PagesModelBase::PagesModelBase()
    : m_initialView(std::make_shared<Plumbing::InitialView>()), m_description(std::make_shared<Plumbing::Description>())
{
    LiveModels().Enter(this, L"PagesModelBase::PagesModelBase(). PagesModelBase already is in the collection");
}

PagesModelBase::~PagesModelBase()
{
    // Leaving comes before the close, so the registry no longer lists a model that is being taken
    // apart.
    LiveModels().Leave(this, L"PagesModelBase::~PagesModelBase(). PagesModelBase is absent in the collection");
    try {
        // The non-virtual close is enough here: in a destructor the derived part is already gone,
        // and a virtual call would not reach it. An exception that left the destructor would end
        // the process.
        CloseOwn();
    } catch (...) {
        // Destruction goes on whatever the close met.
    }
    m_ownerHandle = 0;
    m_customData = 0;
}

// Raises no event and leaves the flags, the thumbnail DPI and the description objects alone; the
// callers deal with those. The target id counter can restart at 0 only because the holders that
// carry the old ids leave the list in the same call.
void PagesModelBase::ResetState()
{
    m_undoStack.clear();
    m_redoStack.clear();
    m_selection.clear();
    m_pageSelections.clear();
    m_namedDestinations.clear();
    m_pageObjectNumbers.clear();
    m_nextTargetId = 0;
    // Holders first: they hold their sources.
    m_holders.clear();
    m_sources.clear();
}

// Resets the description, initial view and facts in place, so pointers handed out earlier still
// name the model's own objects. CloseOwn instead lets go of them, hence the null checks for a
// model that is cleared after it was closed.
void PagesModelBase::Clear()
{
    ResetState();
    if (m_initialView) {
        m_initialView->Reset();
    }
    if (m_description) {
        m_description->Reset();
    }
    if (m_readOnlyInfo) {
        m_readOnlyInfo->ResetFacts();
    }
    m_originalPath.clear();
    NotifyModelChanged(0);
}

void PagesModelBase::Close()
{
    CloseOwn();
}

// Raises no event, unlike Clear. The destructor calls it too, so it has to cope with a model that
// was closed before: it then meets only empty lists and null pointers.
void PagesModelBase::CloseOwn()
{
    ResetState();
    m_initialView.reset();
    m_description.reset();
    m_readOnlyInfo.reset();
    // The file an untitled model shows is the caller's (the model makes no
    // such file): it stays. The model's own files (the copies its sources
    // opened) went with the sources.
}

// A flat 400 for the model itself plus what its parts report. Empty pointers add nothing, and the
// stacks and selections are not counted.
uint32_t PagesModelBase::CalcMemorySize()
{
    uint32_t size = 400;
    for (const IPageHolderSmartPtr& holder : m_holders) {
        size += holder ? holder->GetMemorySize() : 0;
    }
    for (const IPageSourceSmartPtr& source : m_sources) {
        size += source ? source->GetMemorySize() : 0;
    }
    if (m_description) {
        size += m_description->GetMemorySize();
    }
    if (m_initialView) {
        size += m_initialView->GetMemorySize();
    }
    if (m_readOnlyInfo) {
        size += m_readOnlyInfo->GetMemorySize();
    }
    return size;
}

void PagesModelBase::SetThumbnailDpi(int32_t dpi)
{
    if (m_thumbnailDpi != dpi) {
        m_thumbnailDpi = dpi;
    }
}

void PagesModelBase::InsertRange(int32_t, const StringsArray&, bool)
{
    // Only this overload, which takes paths, is left to a derived class. The ones that take
    // holders and sources are implemented by the model.
    throw invalid_operation("PagesModelBase::InsertRange() must be overriden");
}

void PagesModelBase::NotifyModelChanged(uint32_t event)
{
    // The event codes raised by the model's code here are 0 for a general change, 1 after a
    // recorded rotation, and 2 and 3 before and after an insertion. The custom data goes along so
    // that the receiver gets back the value it set.
    OnModelChanged(std::make_shared<ModelChangedEventArgs>(event, m_customData));
}

void PagesModelBase::NotifyPagesChanged(OperationSmartPtr operation)
{
    OnPagesChanged(std::make_shared<PagesChangedEventArgs>(std::move(operation), m_customData));
}

void PagesModelBase::SetIsUntitled(bool untitled)
{
    // Setting the value it already has raises no event.
    if (m_isUntitled != untitled) {
        m_isUntitled = untitled;
        NotifyModelChanged(0);
    }
}

bool PagesModelBase::GetModified() const
{
    // One cause is enough. An untitled model counts as modified with nothing edited, and so does a
    // file that was repaired when read. The null checks matter after CloseOwn, which drops all
    // three objects.
    return (m_description && m_description->GetModified()) || (m_initialView && m_initialView->GetModified()) ||
           (m_readOnlyInfo && (m_readOnlyInfo->GetWasRepaired() || m_readOnlyInfo->GetSecurityChanged())) ||
           !m_undoStack.empty() || m_isUntitled;
}

// ---------------------------------------------------------- page queries

int32_t PagesModelBase::GetPageCount() const
{
    // Counted afresh on every call, so a change of a holder's visibility needs no bookkeeping
    // here. Callers that loop should take the count once, as ValidateIndices does.
    int32_t count = 0;
    for (const IPageHolderSmartPtr& holder : m_holders) {
        count += holder && holder->GetVisible() ? 1 : 0;
    }
    return count;
}

IPageHolderSmartPtr PagesModelBase::VisibleAt(int32_t index) const
{
    if (index >= 0) {
        int32_t visible = 0;
        for (const IPageHolderSmartPtr& holder : m_holders) {
            // The counter moves only when the holder is visible, because the tests before it cut
            // the expression short. With A visible, B hidden and C visible, index 1 compares 0 at
            // A, skips B, compares 1 at C and returns C.
            if (holder && holder->GetVisible() && visible++ == index) {
                return holder;
            }
        }
    }
    return nullptr;
}

IPageHolderSmartPtr PagesModelBase::GetPageHolder(int32_t index) const
{
    if (IPageHolderSmartPtr holder = VisibleAt(index)) {
        return holder;
    }
    throw std::out_of_range("InvalidParameter");
}

void PagesModelBase::ValidateIndices(const PagesArray& indices) const
{
    // An empty list passes. On a model without visible pages the count is 0, so any index fails: a
    // negative one at the first test, 0 and above at the second, since 0 is greater than -1.
    const int32_t count = GetPageCount();
    for (int32_t index : indices) {
        if (index < 0) {
            throw std::out_of_range("index is less than 0.");
        }
        if (index > count - 1) {
            throw std::out_of_range("index is greater than Count-1.");
        }
    }
}

int32_t PagesModelBase::IndexToTargetID(int32_t index) const
{
    if (IPageHolderSmartPtr holder = VisibleAt(index)) {
        return holder->GetTargetID();
    }
    // The same bad index gives invalid_operation here but std::out_of_range from GetPageHolder, so
    // a caller has to catch the type that belongs to the method it uses.
    throw invalid_operation("InvalidParameter");
}

// The inverse of IndexToTargetID. The id of a hidden page gives -1 just as an unknown id does,
// because hidden holders are passed over before the ids are compared.
int32_t PagesModelBase::TargetIDtoIndex(int32_t targetId) const
{
    int32_t visible = 0;
    for (const IPageHolderSmartPtr& holder : m_holders) {
        if (!holder || !holder->GetVisible()) {
            continue;
        }
        if (holder->GetTargetID() == targetId) {
            return visible;
        }
        ++visible;
    }
    return -1;
}

int32_t PagesModelBase::VisibleIndexToRawIndex(int32_t index) const
{
    // Starts at the visible index and moves one further for each hidden holder met up to the
    // current position. With visible, hidden, hidden, visible and index 1, raw goes 1, 2, 3 and
    // stays at 3. An index equal to the visible count ends at the list's size, which is the place
    // to append. Negative and too large values come back without an error, so InsertRangeWith
    // checks the result.
    int32_t raw = index;
    for (std::size_t i = 0;
         raw >= 0 && static_cast<std::size_t>(raw) < m_holders.size() && i <= static_cast<std::size_t>(raw); ++i) {
        if (m_holders[i] && !m_holders[i]->GetVisible()) {
            ++raw;
        }
    }
    return raw;
}

// Gives the shared pointer that belongs to a plain one, by address. Hidden holders are found as
// well, and a holder outside this model's list gives null.
IPageHolderSmartPtr PagesModelBase::FindHolderShared(const IPageHolder* holder) const
{
    for (const IPageHolderSmartPtr& candidate : m_holders) {
        if (candidate.get() == holder) {
            return candidate;
        }
    }
    return nullptr;
}

// The list returned is a copy, so changing it does not change the model, while GetAllPages hands
// out the model's own list. The holders in it are shared with the model.
IPageHoldersCollection PagesModelBase::GetVisiblePages() const
{
    IPageHoldersCollection visible;
    for (const IPageHolderSmartPtr& holder : m_holders) {
        if (holder && holder->GetVisible()) {
            visible.push_back(holder);
        }
    }
    return visible;
}

void PagesModelBase::SetSelection(const PagesArray& selection)
{
    if (selection != m_selection) {
        m_selection = selection;
    }
}

void PagesModelBase::SetPageSelections(const PageSelectionsCollection& selections)
{
    // The elements are shared pointers, so the comparison goes by identity: two selections with
    // the same page and area in separate objects count as different.
    if (selections != m_pageSelections) {
        m_pageSelections = selections;
    }
}

bool PagesModelBase::IsSinglePDFSource() const
{
    // The size test has to come first, since front() on an empty list is undefined.
    return m_sources.size() == 1 && PdfPageSource::DynamicCast(m_sources.front()) != nullptr;
}

bool PagesModelBase::IsSecurityEditable() const
{
    return !m_readOnly && !m_fileReadOnly && m_claimedValidationMode == 1 && IsSinglePDFSource();
}

int32_t PagesModelBase::FindPageIndex(int32_t objectNumber) const
{
    const auto found = std::find(m_pageObjectNumbers.begin(), m_pageObjectNumbers.end(), objectNumber);
    return found == m_pageObjectNumbers.end() ? -1 : static_cast<int32_t>(found - m_pageObjectNumbers.begin());
}

bool PagesModelBase::HasVisibleNewScannedPages() const
{
    // Looks for visible holders that are still image holders; a hidden image page does not count.
    return std::any_of(m_holders.begin(), m_holders.end(), [](const IPageHolderSmartPtr& holder) {
        return holder && holder->GetVisible() && ImagePageHolder::DynamicCast(holder) != nullptr;
    });
}

std::shared_ptr<NorvaFramework::Pdf::PdfDocument> PagesModelBase::GetSinglePDFSource() const
{
    if (!IsSinglePDFSource()) {
        return nullptr;
    }
    // The cast needs no null check, because IsSinglePDFSource has just made the same cast on the
    // same source.
    return PdfPageSource::DynamicCast(m_sources.front())->GetDocument();
}

int32_t PagesModelBase::GetInstance()
{
    return static_cast<int32_t>(IPageHolder::GetInstance());
}

void PagesModelBase::SetInstance(int32_t next)
{
    IPageHolder::SetInstance(static_cast<uint32_t>(next));
}

// --------------------------------------------------------------- sources

IPageSourceSmartPtr PagesModelBase::CreateSource(const std::wstring& path)
{
    // Falls back on the permissions the model itself requires.
    return CreateSource(path, static_cast<int32_t>(m_permissionsRequired), std::wstring());
}

IPageSourceSmartPtr PagesModelBase::CreateSource(const std::wstring& path, int32_t permissionsRequired,
                                                 const std::wstring& password)
{
    const std::wstring normalized = NormalizePathSeparators(path);
    // The path serves both as the file to copy and as the path to display. Asking for a copy means
    // the source works on a temporary file and not on the caller's.
    return MakeSourceOver(normalized, true, normalized, static_cast<uint32_t>(permissionsRequired), password);
}

IPageSourceSmartPtr PagesModelBase::CreateSource(const std::wstring& workingPath, const std::wstring& filePath,
                                                 int32_t permissionsRequired, const std::wstring& password)
{
    return MakeSourceOver(NormalizePathSeparators(workingPath), false, NormalizePathSeparators(filePath),
                          static_cast<uint32_t>(permissionsRequired), password);
}

IPageSourceSmartPtr PagesModelBase::MakeSourceOver(const std::wstring& path, bool copy, const std::wstring& displayPath,
                                                   uint32_t permissionsRequired, const std::wstring& password)
{
    // The type is judged by the extension alone, not by the content. Upper case and no leading dot
    // make the comparisons below uniform: "scan.Tif" ends up as "TIF". The type is tested before
    // the file's existence, so an unsupported name gives UnsupportedFileType even when no such
    // file exists.
    std::wstring extension = GetExtension(path);
    for (wchar_t& c : extension) {
        c = static_cast<wchar_t>(std::towupper(c));
    }
    if (!extension.empty() && extension.front() == L'.') {
        extension.erase(0, 1);
    }
    const bool pdf = extension == L"PDF";
    const bool image = extension == L"JPEG" || extension == L"JPG" || extension == L"TIF" || extension == L"TIFF" ||
                       extension == L"PNG" || extension == L"GIF";
    if (!pdf && !image) {
        throw invalid_operation("UnsupportedFileType");
    }
    if (npal_File_Exists(path.c_str()) == 0) {
        throw file_not_found(path);
    }
    // Images leave here, so the display path, permissions and password matter only for a PDF.
    if (image) {
        // The image source makes JPEG copies of its own.
        return ImagePageSource::Create(path.c_str(), this);
    }
    std::wstring working = path;
    if (copy) {
        working = norva::pal::NorvaTempFileManager(nullptr).GetTempFile(nullptr, L".pdf", nullptr);
        // If no temporary name was given or the copy failed, whatever was left under that name is
        // deleted before the throw, because no source exists yet to own it.
        if (working.empty() || npal_File_Copy(path.c_str(), working.c_str(), true) == 0) {
            if (!working.empty()) {
                npal_File_Delete(working.c_str());
            }
            throw invalid_operation("FileSystemError");
        }
    }
    // The copy flag is passed on as the last argument, so the source knows whether the working
    // file is its own to delete.
    auto source = PdfPageSource::Open(displayPath, working, this, password.c_str(), permissionsRequired, copy);
    // A failed open leaves the temporary copy without an owner, so it is deleted here if it is
    // still there. The caller's own file is left alone, and the caller gets null and not an
    // exception.
    if (!source && copy && npal_File_Exists(working.c_str()) != 0) {
        npal_File_Delete(working.c_str());
    }
    return source;
}

// ------------------------------------------------------------ operations

OperationSmartPtr PagesModelBase::GetOperation(int32_t code)
{
    // Every call makes a new operation, bound to this model and its code before it is handed out.
    // An unknown code gives null, so a caller that passes a code from outside must check the
    // result.
    OperationSmartPtr operation;
    switch (code) {
    case OperationInsert:
        operation = std::make_shared<Operations::Insert>();
        break;
    case OperationMove:
        operation = std::make_shared<Operations::Move>();
        break;
    case OperationCopy:
        operation = std::make_shared<Operations::Copy>();
        break;
    case OperationRotate:
        operation = std::make_shared<Operations::Rotate>();
        break;
    case OperationDelete:
        operation = std::make_shared<Operations::Delete>();
        break;
    case OperationUndo:
        operation = std::make_shared<Operations::Undo>();
        break;
    case OperationRedo:
        operation = std::make_shared<Operations::Redo>();
        break;
    case OperationAddComment:
        operation = std::make_shared<Operations::AddComment>();
        break;
    case OperationDeleteComment:
        operation = std::make_shared<Operations::DeleteComment>();
        break;
    case OperationModifyComment:
        operation = std::make_shared<Operations::ModifyComment>();
        break;
    default:
        return nullptr;
    }
    operation->Bind(this, static_cast<uint32_t>(code));
    return operation;
}

void PagesModelBase::RecordTransaction(const IPageHoldersCollection& holders, OperationSmartPtr operation,
                                       ParameterSmartPtr parameter)
{
    auto transaction = std::make_shared<Transaction>(operation);
    transaction->SetParameter(std::move(parameter));
    for (const IPageHolderSmartPtr& holder : holders) {
        transaction->AddPageHolder(holder);
    }
    // The edit runs before the stacks are touched. If it throws, no undo entry is made, the redo
    // entries stay and no event is raised.
    operation->Do(transaction);
    // With undo disabled the edit is still made and told; only the stacks are left as they were.
    // Otherwise a new edit drops the redo entries, since they were recorded against a state that
    // no longer holds.
    if (!m_undoDisabled) {
        m_undoStack.insert(m_undoStack.begin(), transaction);
        m_redoStack.clear();
    }
    NotifyModelChanged(operation->GetModelOperation() == OperationRotate ? 1 : 0);
}

void PagesModelBase::RecordTransaction(const PagesArray& indices, OperationSmartPtr operation,
                                       ParameterSmartPtr parameter)
{
    // Each page once: an index given twice names the same holder.
    IPageHoldersCollection holders;
    // All indices are resolved before anything runs, so a bad one throws from GetPageHolder with
    // the model unchanged. The order of first naming is kept: 2, 0, 2 gives the holders of pages 2
    // and 0.
    for (int32_t index : indices) {
        IPageHolderSmartPtr holder = GetPageHolder(index);
        if (std::find(holders.begin(), holders.end(), holder) == holders.end()) {
            holders.push_back(std::move(holder));
        }
    }
    RecordTransaction(holders, std::move(operation), std::move(parameter));
}

void PagesModelBase::Undo()
{
    // Executed directly and not through RecordTransaction, so the undo does not become an undo
    // entry of its own here. Redo works the same way.
    GetOperation(OperationUndo)->Execute();
    NotifyModelChanged(0);
}

void PagesModelBase::Redo()
{
    GetOperation(OperationRedo)->Execute();
    NotifyModelChanged(0);
}

bool PagesModelBase::EditPermitted(const std::vector<uint32_t>& allowedBits) const
{
    // Permissions are consulted only when the facts are there and the authentication mode is 1; in
    // every other case the edit is permitted.
    if (!m_readOnlyInfo || m_readOnlyInfo->GetAuthenticationMode() != 1) {
        return true;
    }
    // A bit test: a file that grants more than the bit asked for still
    // grants it.
    const uint32_t granted = m_readOnlyInfo->GetAccessPermissions();
    // One matching entry is enough, and an entry with several bits needs all of them. With 12
    // granted, entry 4 passes, as 12 & 4 is 4, while entry 6 fails, as 12 & 6 is 4 and not 6. An
    // empty list permits nothing.
    for (uint32_t bit : allowedBits) {
        if ((granted & bit) == bit) {
            return true;
        }
    }
    return false;
}

} // namespace NorvaFramework::Model::Pdf::Pages
