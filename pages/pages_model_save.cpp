// Saving: the visible pages, in their order, become one new file with the
// description, the initial view and the protection asked for. The file is
// written beside the target, encrypted as it is written, and moved over the
// target only when whole, so a failed save loses neither the target nor
// the model's state and leaves no unprotected copy on the disk.
#include "pages/pages_model.h"

#include "engines/pageedit/pageedit.h"
#include "foundation/exceptions.h"
#include "foundation/native_document.h"
#include "foundation/path_helpers.h"
#include "pages/live_registry.h"
#include "pdf/document/pdf_document.h"
#include "runtime/utf16.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace NorvaFramework::Model::Pdf::Pages {

namespace {

// The progress of one save: one arguments object, handed out as a new
// copy each time.
class SaveProgress {
public:
    explicit SaveProgress(PagesModelBase& model) : m_model(model), m_args(model.GetCustomData()) {}
    void Phase(uint32_t phase, uint32_t maximum, uint32_t tick)
    {
        m_args.SetPhase(phase);
        m_args.SetMaximum(maximum);
        m_args.SetTick(tick);
        Raise();
    }
    void Tick()
    {
        m_args.SetTick(m_args.GetTick() + 1);
        Raise();
    }
    void Done()
    {
        m_args.SetPhase(3);
        Raise();
    }

private:
    void Raise() { m_model.OnSaveProgress(std::make_shared<SaveProgressEventArgs>(m_args)); }

    PagesModelBase& m_model;
    SaveProgressEventArgs m_args;
};

// Now as a PDF date in local time with its offset from UTC.
std::string PdfDateNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const long offset = local.tm_gmtoff / 60;
    char text[64];
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d%c%02ld'%02ld'", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+',
                  std::labs(offset) / 60, std::labs(offset) % 60);
    return text;
}

const char* NameOf(uint32_t value, std::initializer_list<const char*> names)
{
    return value < names.size() ? names.begin()[value] : "";
}

const std::initializer_list<const char*> kPageModes = {"UseNone", "UseOutlines", "UseThumbs", "UseAttachments",
                                                       "UseOC"};

// The open action, page mode, layout and viewer preferences the view asks
// for; `openPage` is the view's page among the written ones.
pageedit::ComposedView ViewOf(const Plumbing::InitialView& view, int32_t openPage, bool isDefault)
{
    pageedit::ComposedView written;
    if (isDefault) {
        written.pageMode = "UseNone";
        written.pageLayout = "SinglePage";
        return written;
    }
    if (openPage != 0 || view.GetPercent() != 100.0 || view.GetMagnification() != 0) {
        written.openPage = openPage;
        constexpr double kUnchanged = -32768;
        switch (view.GetMagnification()) {
        case 0:
            written.fit = "XYZ";
            written.arguments = {std::nullopt, std::nullopt, std::nullopt};
            break;
        case 1:
            written.fit = "XYZ";
            written.arguments = {kUnchanged, kUnchanged, view.GetPercent() / 100.0};
            break;
        case 2:
            written.fit = "Fit";
            break;
        default:
            written.fit = NameOf(view.GetMagnification(), {"", "", "", "FitH", "FitV", "FitBH"});
            if (!written.fit.empty()) {
                written.arguments = {kUnchanged};
            } else {
                written.openPage = -1;
            }
            break;
        }
    }
    const std::pair<bool, const char*> flags[] = {
        {view.GetHideToolBars(), "HideToolbar"},          {view.GetHideMenuBar(), "HideMenubar"},
        {view.GetHideWindowControls(), "HideWindowUI"},   {view.GetResizeWindowToInitialPage(), "FitWindow"},
        {view.GetCenterWindowOnScreen(), "CenterWindow"}, {view.GetDisplayDocumentTitle(), "DisplayDocTitle"},
    };
    for (const auto& [set, name] : flags) {
        if (set) {
            written.viewerFlags.emplace_back(name);
        }
    }
    if (view.GetOpenInFullScreenMode()) {
        written.pageMode = "FullScreen";
        written.nonFullScreenPageMode = NameOf(view.GetNavigationTab(), kPageModes);
    } else {
        written.pageMode = NameOf(view.GetNavigationTab(), kPageModes);
    }
    written.pageLayout = NameOf(view.GetInitialPageLayout(), {"SinglePage", "OneColumn", "TwoPageLeft", "TwoColumnLeft",
                                                              "TwoPageRight", "TwoColumnRight"});
    return written;
}

// Consecutive pages of one source in rising order are one run of the
// output: what the progress counts as entries.
std::size_t CountRuns(const std::vector<pageedit::ComposedPage>& pages)
{
    std::size_t runs = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i == 0 || pages[i].document != pages[i - 1].document || pages[i].index <= pages[i - 1].index) {
            ++runs;
        }
    }
    return runs;
}

// The protection the save writes: the pending change, or the protection of
// the first page's file kept.
void ProtectionOfSave(const Plumbing::ReadOnlyInfo* facts, pageedit::ComposedSecurity& security,
                      const std::vector<NorvaFramework::Pdf::PdfDocument*>& documents)
{
    if (facts == nullptr || !facts->GetSecurityChanged()) {
        return;
    }
    // The right to change protection is proven against each file whose
    // pages are written, now: the file decides, not a flag of the model.
    const std::wstring& proof = facts->GetSecurityPassword();
    for (NorvaFramework::Pdf::PdfDocument* document : documents) {
        if (!PagesModelBase::HoldsOwnerRights(*document, proof)) {
            throw invalid_operation("UserButMustBeOwner");
        }
    }
    const uint32_t algorithm = facts->GetEncryptionAlgorithm();
    if (algorithm == 0) {
        security.mode = pageedit::ComposedSecurity::Mode::Remove;
        return;
    }
    security.mode = pageedit::ComposedSecurity::Mode::Protect;
    security.algorithm = algorithm;
    security.permissions = facts->GetAccessPermissions();
    security.ownerPassword = norva::pal::SecureText<char16_t>(nf::ToUtf16(facts->GetNewOwnerPassword()));
    security.userPassword = norva::pal::SecureText<char16_t>(nf::ToUtf16(facts->GetNewOpenPassword()));
}

} // namespace

bool PagesModelBase::Save(const std::wstring& path, bool selectedOnly, bool saveCopy, bool noOptimize)
{
    if (!LiveModels().Contains(this)) {
        throw invalid_operation("DontUsePagesModelAfterClose");
    }
    // Nothing to gather: no event, nothing written, the target kept.
    if (m_holders.empty() || (selectedOnly && m_selection.empty())) {
        return false;
    }
    SaveProgress progress(*this);
    const uint32_t fraction = static_cast<uint32_t>(std::max(m_progressFraction, 0));
    progress.Phase(1, static_cast<uint32_t>(m_holders.size()) * fraction * 2, 0);
    std::vector<pageedit::ComposedPage> pages;
    std::vector<NorvaFramework::Pdf::PdfDocument*> documents;
    int32_t visibleIndex = -1;
    int32_t openPage = -1;
    const uint32_t openTarget = m_initialView ? m_initialView->GetOpenToPageTargetID() : 0;
    for (const IPageHolderSmartPtr& holder : m_holders) {
        if (!holder || !holder->GetVisible()) {
            continue;
        }
        ++visibleIndex;
        if (selectedOnly && std::find(m_selection.begin(), m_selection.end(), visibleIndex) == m_selection.end()) {
            continue;
        }
        PdfPageHolderSmartPtr pdf = PdfPageHolder::DynamicCast(holder);
        if (pdf && pdf->GetSource()) {
            std::shared_ptr<NorvaFramework::Pdf::PdfDocument> document = pdf->GetSource()->GetDocument();
            if (static_cast<uint32_t>(holder->GetTargetID()) == openTarget) {
                openPage = static_cast<int32_t>(pages.size());
            }
            pages.push_back({NorvaFramework::Plumbing::NativeDocument::GetNativeHandle(document),
                             static_cast<uint32_t>(pdf->GetOriginalIndex())});
            if (std::find(documents.begin(), documents.end(), document.get()) == documents.end()) {
                documents.push_back(document.get());
            }
        }
        progress.Tick();
    }
    // Nothing to write deletes nothing: the target stays as it is.
    if (pages.empty()) {
        return false;
    }
    const auto runs = static_cast<uint32_t>(CountRuns(pages));
    progress.Phase(2, runs * fraction * 2, runs);

    pageedit::ComposedFile file;
    if (m_description) {
        file.info.title = m_description->GetTitle();
        file.info.author = m_description->GetAuthor();
        file.info.subject = m_description->GetSubject();
        file.info.keywords = m_description->GetKeywords();
    }
    const bool fullSave = !selectedOnly && !saveCopy;
    if (fullSave) {
        file.info.producer = m_producer.empty() ? std::wstring(L"Norva Framework") : m_producer;
    } else if (m_readOnlyInfo) {
        file.info.producer = m_readOnlyInfo->GetProducer();
    }
    file.info.modificationDate = PdfDateNow();
    if (m_initialView) {
        // A view that opens at a page no longer shown opens at the first;
        // that is no edit of the view's.
        if (TargetIDtoIndex(static_cast<int32_t>(openTarget)) < 0) {
            const bool modified = m_initialView->GetModified();
            m_initialView->SetOpenToPageTargetID(static_cast<uint32_t>(IndexToTargetID(0)));
            m_initialView->SetModified(modified);
            openPage = 0;
        }
        file.view = ViewOf(*m_initialView, openPage < 0 ? 0 : openPage, m_initialView->IsDefault(this));
    }
    ProtectionOfSave(m_readOnlyInfo.get(), file.security, documents);
    file.optimized = !noOptimize;

    const std::wstring target = NormalizePathSeparators(path);
    if (pageedit::WriteComposedPdf(pages, file, target) != EngineStatusCode::Success) {
        return false;
    }
    for (uint32_t i = 0; i < runs; ++i) {
        progress.Tick();
    }
    if (m_readOnlyInfo && m_readOnlyInfo->GetSecurityChanged()) {
        // What opens the written file from now on.
        const std::wstring& owner = m_readOnlyInfo->GetNewOwnerPassword();
        m_readOnlyInfo->SetOpenPassword(owner.empty() ? m_readOnlyInfo->GetNewOpenPassword() : owner);
        m_readOnlyInfo->ClearPendingSecurity();
    }
    progress.Done();
    if (fullSave) {
        ReopenSaved(target);
    }
    return true;
}

void PagesModelBase::ReopenSaved(const std::wstring& path)
{
    m_undoStack.clear();
    m_redoStack.clear();
    if (m_description) {
        m_description->SetModified(false);
    }
    if (m_initialView) {
        m_initialView->SetModified(false);
    }
    if (m_readOnlyInfo) {
        m_readOnlyInfo->SetWasRepaired(false);
    }
    // An untitled model is still modified: the front end names it first.
    if (GetModified()) {
        throw invalid_operation("");
    }
    // The front end's own OpenPDF, if it has one, sees the reopening too.
    m_undoDisabled = true;
    OpenPDF(path, static_cast<int32_t>(m_permissionsRequired), static_cast<int32_t>(m_authenticationRequired),
            m_readOnlyInfo ? m_readOnlyInfo->GetOpenPassword() : std::wstring());
    m_undoDisabled = false;
}

} // namespace NorvaFramework::Model::Pdf::Pages
