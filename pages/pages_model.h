// The page organiser's document: an ordered list of page holders over page
// sources, the document's description, initial view and read-only facts,
// the selection, the named destinations and the undo and redo stacks. The
// front end derives from it through its director and receives everything
// the model tells through the virtual event operations.
#pragma once

#include "foundation/memory_size.h"
#include "pages/event_args.h"
#include "pages/operations/operation.h"
#include "pages/page_holder.h"
#include "pages/page_source.h"
#include "pages/records.h"
#include "pdf/objects/pdf_array.h"
#include "runtime/collection_types.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace NorvaFramework::Plumbing {
class Document;
}
namespace NorvaFramework::Pdf {
class Catalog;
}

namespace NorvaFramework {
class PageRange;
}
namespace NorvaFramework::Pdf::Plumbing {
class PdfFont;
using PdfFontsCollection = std::vector<std::shared_ptr<PdfFont>>;
} // namespace NorvaFramework::Pdf::Plumbing

namespace NorvaFramework::Model::Pdf::Pages {

class PageSelection : public MemorySized {
public:
    PageSelection(IPageHolderSmartPtr page, const Interop::RectangleF& area) : m_page(std::move(page)), m_area(area) {}
    uint32_t CalcMemorySize() override { return 72 + (m_page ? m_page->GetMemorySize() : 0); }
    IPageHolderSmartPtr GetPage() const { return m_page; }
    Interop::RectangleF GetArea() const { return m_area; }

private:
    IPageHolderSmartPtr m_page;
    Interop::RectangleF m_area;
};

using PageSelectionSmartPtr = std::shared_ptr<PageSelection>;
using PageSelectionsCollection = std::vector<PageSelectionSmartPtr>;
using NorvaFramework::Pdf::Plumbing::PdfNamedDestinationsCollection;

class PagesModelBase : public MemorySized {
public:
    PagesModelBase();
    ~PagesModelBase() override;
    PagesModelBase(const PagesModelBase&) = delete;
    PagesModelBase& operator=(const PagesModelBase&) = delete;

    // Events: the base does nothing.
    virtual void OnModelChanged(std::shared_ptr<ModelChangedEventArgs>) {}
    virtual void OnPagesChanged(std::shared_ptr<PagesChangedEventArgs>) {}
    virtual void OnSaveProgress(std::shared_ptr<SaveProgressEventArgs>) {}
    virtual void OnPasswordEntered(std::shared_ptr<PasswordEnteredEventArgs>) {}
    virtual void OnOfferPasswordPrompt(std::shared_ptr<OfferPasswordEventArgs>) {}
    virtual void OnThumbnailChanged(std::shared_ptr<ThumbnailChangedEventArgs>) {}
    virtual void OnRepairFailed(std::shared_ptr<RepairFailedEventArgs>) {}

    virtual void Initialize(std::shared_ptr<NorvaFramework::Plumbing::Document> document);
    virtual void InsertRange(int32_t index, const StringsArray& paths, bool flag);
    virtual void InsertRange(int32_t index, const IPageHoldersCollection& holders);
    virtual void InsertRange(int32_t index, const IPageSourcesCollection& sources);
    virtual void OpenPDF(const std::wstring& path, int32_t permissionsRequired, int32_t authenticationRequired,
                         const std::wstring& password);
    virtual void OpenPDF(const std::wstring& path, const std::wstring& password);
    virtual void OpenPDF(const std::wstring& path);
    virtual int32_t GetThumbnailDpi() { return m_thumbnailDpi; }
    virtual void SetThumbnailDpi(int32_t dpi);
    virtual std::shared_ptr<NorvaFramework::Plumbing::Document>
    CreateImageDocument(const ImagePageHoldersCollection& holders);
    virtual void Close();
    virtual std::wstring GetResourceString(const std::wstring& key) { return key; }
    uint32_t CalcMemorySize() override;

    void Clear();

    // Page queries. Public indices count visible holders only.
    int32_t GetPageCount() const;
    // "InvalidParameter" (out of range) for an index that names no
    // visible holder.
    IPageHolderSmartPtr GetPageHolder(int32_t index) const;
    void ValidateIndices(const PagesArray& indices) const;
    int32_t IndexToTargetID(int32_t index) const;
    int32_t TargetIDtoIndex(int32_t targetId) const;
    int32_t VisibleIndexToRawIndex(int32_t index) const;
    IPageHolderSmartPtr FindHolderShared(const IPageHolder* holder) const;
    IPageHoldersCollection& GetAllPages() { return m_holders; }
    IPageHoldersCollection GetVisiblePages() const;
    IPageSourcesCollection GetSources() const { return m_sources; }
    static int32_t NormalizeRotation(int32_t angle) { return NormalizeAngle(angle); }

    // Sources.
    IPageSourceSmartPtr CreateSource(const std::wstring& path);
    IPageSourceSmartPtr CreateSource(const std::wstring& path, int32_t permissionsRequired,
                                     const std::wstring& password);
    // Over a file of the caller's: nothing is copied, so the source's
    // temporary file is the caller's and it is not deleted.
    IPageSourceSmartPtr CreateSource(const std::wstring& workingPath, const std::wstring& filePath,
                                     int32_t permissionsRequired, const std::wstring& password);

    // Operations and the stacks.
    OperationSmartPtr GetOperation(int32_t code);
    void RecordTransaction(const IPageHoldersCollection& holders, OperationSmartPtr operation,
                           ParameterSmartPtr parameter);
    void RecordTransaction(const PagesArray& indices, OperationSmartPtr operation, ParameterSmartPtr parameter);
    TransactionCollection& GetUndoStack() { return m_undoStack; }
    TransactionCollection& GetRedoStack() { return m_redoStack; }
    bool CanUndo() const { return !m_undoStack.empty(); }
    bool CanRedo() const { return !m_redoStack.empty(); }
    void Undo();
    void Redo();
    // Whether an edit of the pages is permitted to this model now.
    bool EditPermitted(const std::vector<uint32_t>& allowedBits) const;

    // Inserting (used by the operations).
    int32_t InsertSources(int32_t rawIndex, const IPageSourcesCollection& sources,
                          const TransactionSmartPtr& transaction);
    int32_t PastePages(int32_t rawIndex, const IPageHoldersCollection& holders, const TransactionSmartPtr& transaction);

    // The holder and source lists with the TargetID counter, to put back
    // when an edit fails part-way.
    struct ListsState {
        IPageHoldersCollection holders;
        IPageSourcesCollection sources;
        uint32_t nextTargetId = 0;
    };
    ListsState SaveLists() const { return {m_holders, m_sources, m_nextTargetId}; }
    void RestoreLists(ListsState state);

    // Saving: the visible pages in their order, written to a file beside
    // the target and moved over it only when whole. False, and nothing
    // changed, when there is nothing to save or the write fails. A full save
    // (neither the selection nor a copy) then reopens the model on the
    // written file, with empty undo and redo stacks and nothing modified.
    bool Save(const std::wstring& path, bool selectedOnly, bool saveCopy, bool noOptimize);

    // Properties.
    PagesArray& GetSelection() { return m_selection; }
    void SetSelection(const PagesArray& selection);
    PageSelectionsCollection& GetPageSelections() { return m_pageSelections; }
    void SetPageSelections(const PageSelectionsCollection& selections);
    PdfNamedDestinationsCollection& GetNamedDestinations() { return m_namedDestinations; }
    const std::vector<int32_t>& GetPageObjectNumbers() const { return m_pageObjectNumbers; }
    std::shared_ptr<Plumbing::Description> GetDescription() const { return m_description; }
    void SetDescription(std::shared_ptr<Plumbing::Description> description) { m_description = std::move(description); }
    std::shared_ptr<Plumbing::InitialView> GetInitialView() const { return m_initialView; }
    void SetInitialView(std::shared_ptr<Plumbing::InitialView> view) { m_initialView = std::move(view); }
    std::shared_ptr<Plumbing::ReadOnlyInfo> GetReadOnlyInfo() const { return m_readOnlyInfo; }
    bool GetModified() const;
    bool GetReadOnly() const { return m_readOnly || m_fileReadOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool GetIsUntitled() const { return m_isUntitled; }
    void SetIsUntitled(bool untitled);
    bool GetEmptyModelAllowed() const { return m_emptyModelAllowed; }
    void SetEmptyModelAllowed(bool allowed) { m_emptyModelAllowed = allowed; }
    bool GetUndoDisabled() const { return m_undoDisabled; }
    void SetUndoDisabled(bool disabled) { m_undoDisabled = disabled; }
    const std::wstring& GetOriginalPath() const { return m_originalPath; }
    void SetOriginalPath(const std::wstring& path) { m_originalPath = PathForFrontEnd(path); }
    uint64_t GetOwnerHandle() const { return m_ownerHandle; }
    void SetOwnerHandle(uint64_t handle) { m_ownerHandle = handle; }
    uint64_t GetCustomData() const { return m_customData; }
    void SetCustomData(uint64_t data) { m_customData = data; }
    int32_t GetCurrentPage() const { return m_currentPage; }
    void SetCurrentPage(int32_t page) { m_currentPage = page; }
    int32_t GetProgressFraction() const { return m_progressFraction; }
    void SetProgressFraction(int32_t fraction) { m_progressFraction = fraction; }
    const std::wstring& GetProducer() const { return m_producer; }
    void SetProducer(const std::wstring& producer) { m_producer = producer; }
    const std::wstring& GetPopupTitle() const { return m_popupTitle; }
    void SetPopupTitle(const std::wstring& title) { m_popupTitle = title; }
    int32_t GetRepairIssue() const { return m_repairIssue; }
    void SetRepairIssue(int32_t issue) { m_repairIssue = issue; }
    int32_t GetClaimedValidationMode() const { return m_claimedValidationMode; }
    void SetClaimedValidationMode(int32_t mode) { m_claimedValidationMode = mode; }
    uint32_t GetPermissionsRequired() const { return m_permissionsRequired; }
    uint32_t GetAuthenticationRequired() const { return m_authenticationRequired; }
    int32_t GetNextTargetID() { return static_cast<int32_t>(m_nextTargetId++); }
    bool IsSinglePDFSource() const;
    // Neither read-only flag set, no PDF/A claim, one PDF source.
    bool IsSecurityEditable() const;
    // The position of the object number among the pages', -1 when absent.
    int32_t FindPageIndex(int32_t objectNumber) const;
    // Whether a visible page is an image page not yet made a PDF page.
    bool HasVisibleNewScannedPages() const;
    std::shared_ptr<NorvaFramework::Pdf::PdfDocument> GetSinglePDFSource() const;

    // Security (pages_model_security.cpp). ModifySecurity records the
    // change the next save writes; it needs a security-editable model and
    // owner rights proven against the file (the security password is the
    // owner password when the file was opened with its user password).
    void ModifySecurity(int32_t algorithm, int32_t permissions, const std::wstring& ownerPassword,
                        const std::wstring& openPassword, const std::wstring& securityPassword);
    // Raises the single PDF source to owner mode, prompting for the owner
    // password; false when the prompt is declined.
    bool EnterOwnerAuthenticationMode();
    // A source that asks for the owner password; on a model without sources
    // the working file is written again without protection.
    IPageSourceSmartPtr CreateOwnerSource(const std::wstring& workingPath, const std::wstring& filePath);
    // Whether protection may change: the file is not protected, was opened
    // as owner, or takes the password given as its owner password (asked
    // of the file itself).
    static bool HoldsOwnerRights(NorvaFramework::Pdf::PdfDocument& document, const std::wstring& ownerPassword);

    // Page queries over the visible pages (pages_model_queries.cpp). Layout
    // 0 and 1 are one column; 2 and 3 two columns starting on the left; any
    // other two columns starting on the right.
    Interop::RectangleF GetPageRectangle(int32_t layout, int32_t index, double spacing);
    bool HasVisibleScannedPages() const;
    bool HasSelectedScannedPages() const;
    // The page selections' pages, else the selected indices, else every
    // page: one-based, each once.
    std::shared_ptr<NorvaFramework::PageRange> GetSelectedPageRange() const;
    // The fonts of the PDF sources, each base name and type once.
    NorvaFramework::Pdf::Plumbing::PdfFontsCollection GetFonts() const;

    static int32_t GetInstance();
    static void SetInstance(int32_t next);

    // The model's own implementation of the overridable operations, for the
    // front end's fall-back calls.
    void CloseOwn();

    // Raises OnModelChanged with the event code and the model's CustomData.
    void NotifyModelChanged(uint32_t event);
    void NotifyPagesChanged(OperationSmartPtr operation);

private:
    // The holder that is the index-th visible one; empty when none is.
    IPageHolderSmartPtr VisibleAt(int32_t index) const;
    struct SourcePageGroup;
    std::vector<SourcePageGroup> GroupPagesBySource(const IPageHoldersCollection& holders);
    IPageSourceSmartPtr ExtractPagesToTempPdf(const SourcePageGroup& group);
    IPageSourceSmartPtr MakeSourceEx(const ImagePageHoldersCollection& holders);
    IPageSourceSmartPtr MakeSourceOver(const std::wstring& path, bool ownsCopy, const std::wstring& displayPath,
                                       uint32_t permissionsRequired, const std::wstring& password);
    void InsertRangeWith(int32_t index, const std::function<void(int32_t, const TransactionSmartPtr&)>& insert);
    void FillFacts(const IPageSourceSmartPtr& source, const std::wstring& path);
    // The open action's page and zoom.
    void ReadOpenAction(NorvaFramework::Pdf::Catalog& catalog,
                        const std::shared_ptr<NorvaFramework::Pdf::PdfDocument>& document);
    void ResetState();
    void ReopenSaved(const std::wstring& path);

    uint32_t m_permissionsRequired = 3900;
    uint32_t m_authenticationRequired = 0;
    uint64_t m_ownerHandle = 0;
    uint64_t m_customData = 0;
    int32_t m_currentPage = 0;
    int32_t m_thumbnailDpi = 30;
    int32_t m_progressFraction = 1;
    bool m_readOnly = false;
    bool m_isUntitled = false;
    bool m_emptyModelAllowed = false;
    bool m_fileReadOnly = false;
    std::wstring m_producer;
    std::wstring m_popupTitle;
    std::wstring m_originalPath;
    int32_t m_repairIssue = 0;
    int32_t m_claimedValidationMode = 1;
    std::shared_ptr<Plumbing::InitialView> m_initialView;
    std::shared_ptr<Plumbing::Description> m_description;
    std::shared_ptr<Plumbing::ReadOnlyInfo> m_readOnlyInfo;
    uint32_t m_nextTargetId = 0;
    IPageHoldersCollection m_holders;
    IPageSourcesCollection m_sources;
    bool m_undoDisabled = false;
    TransactionCollection m_undoStack;
    TransactionCollection m_redoStack;
    PagesArray m_selection;
    PageSelectionsCollection m_pageSelections;
    std::vector<int32_t> m_pageObjectNumbers;
    PdfNamedDestinationsCollection m_namedDestinations;
    // PDF files CreateImageDocument made, until a source takes them over.
    std::set<std::wstring> m_ownImageDocuments;
};

using PagesModelBaseSmartPtr = std::shared_ptr<PagesModelBase>;

} // namespace NorvaFramework::Model::Pdf::Pages

NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::PageSelection);
NF_TYPE_NAME(NorvaFramework::Model::Pdf::Pages::PagesModelBase);
