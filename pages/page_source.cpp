/*
 * Turns an image or a PDF into a page source that an organiser model can show, and removes the
 * temporary files behind it when the source goes. An image is split into JPEG files with one
 * holder for each. A PDF is opened in a loop inside the constructor: an attempt leaves its outcome
 * in m_openState, and the loop answers it with a password prompt, one repair or a failure event on
 * the model. After that, callers reach the document through GetDocument, which throws once it is
 * closed. The base class keeps the set of live sources, which the opening code consults.
 */
#include "pages/page_source.h"

#include "engines/npal/npal.h"
#include "engines/npal/npal_secure_text.h"
#include "engines/pageedit/pageedit.h"
#include "foundation/exceptions.h"
#include "foundation/native_document.h"
#include "foundation/path_helpers.h"
#include "pages/live_registry.h"
#include "pages/pages_model.h"
#include "pdf/document/pdf_document.h"
#include "pdf/repair/repair_xref.h"
#include "runtime/utf16.h"

#include <algorithm>
#include <cwctype>

namespace NorvaFramework::Model::Pdf::Pages {

namespace {

// The leading dot stays and case is levelled, so "scan.tif" and "scan.TIF" both give ".TIF" for
// the comparison in LoadImagePages.
std::wstring UpperExtension(const std::wstring& path)
{
    std::wstring extension = GetExtension(path);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    return extension;
}

std::wstring NewTempFile(const wchar_t* extension)
{
    return norva::pal::NorvaTempFileManager(nullptr).GetTempFile(nullptr, extension, nullptr);
}

// An empty path is accepted, so callers can pass a name that was never obtained. The result of the
// deletion is ignored.
void DeleteIfPresent(const std::wstring& path)
{
    if (!path.empty() && npal_File_Exists(path.c_str()) != 0) {
        npal_File_Delete(path.c_str());
    }
}

} // namespace

IPageSource::IPageSource(uint32_t objectType) : m_objectType(objectType)
{
    // The base constructor runs before the derived one, so a PDF source is already in the set when
    // OpenAttempt looks for it there.
    LiveSources().Enter(this, L"IPageSource::IPageSource(). IPageSource already is in the collection");
}

IPageSource::~IPageSource()
{
    LiveSources().Leave(this, L"IPageSource::~IPageSource(). IPageSource is absent in the collection");
}

// ----------------------------------------------------------------- images

ImagePageSource::~ImagePageSource()
{
    // The source lets go of its holders before their files are deleted. A holder still shared
    // elsewhere survives this, but the file it was made from is gone.
    m_imagePages.clear();
    for (const std::wstring& file : m_pageFiles) {
        DeleteIfPresent(file);
    }
}

// A null path gives a source without pages and leaves the model untouched, while a file that
// yields no page gives an empty pointer. For a real path the model must not be null.
std::shared_ptr<ImagePageSource> ImagePageSource::Create(const wchar_t* path, PagesModelBase* model)
{
    std::shared_ptr<ImagePageSource> source(new ImagePageSource());
    if (path == nullptr) {
        return source;
    }
    return source->LoadImagePages(path, model) ? source : nullptr;
}

// Success depends on the files produced, not on the status. A split that fails after two pages
// keeps both, sets the repair issue to 7 and returns true; one that succeeds with no file sets 7
// and returns false.
bool ImagePageSource::LoadImagePages(const std::wstring& path, PagesModelBase* model)
{
    const std::wstring normalized = NormalizePathSeparators(path);
    const std::wstring extension = UpperExtension(normalized);
    const bool tiff = extension == L".TIF" || extension == L".TIFF";
    m_repairIssue = 0;
    std::vector<std::wstring> files;
    const EngineStatus status = pageedit::SplitImageToJpegs(
        normalized, tiff, [] { return NewTempFile(L".jpg"); }, files);
    if (status != EngineStatusCode::Success) {
        m_repairIssue = 7;
    }
    m_path = PathForFrontEnd(normalized);
    // Stored before the holders are made, so that the destructor still deletes the files if making
    // a holder throws.
    m_pageFiles = files;
    for (const std::wstring& file : m_pageFiles) {
        // Each page has a file of its own, so the index within that file is 0 for every holder:
        // three files give three holders with index 0.
        auto holder = std::make_shared<ImagePageHolder>(0, file, model);
        holder->SetTargetID(model->GetNextTargetID());
        m_imagePages.push_back(std::move(holder));
    }
    if (m_pageFiles.empty()) {
        m_repairIssue = 7;
        return false;
    }
    RefreshMemorySize();
    return true;
}

uint32_t ImagePageSource::CalcMemorySize()
{
    // A fixed 64 plus the holders: two holders of 1000 give 2064. A null entry counts as 0, since
    // GetImagePages hands out the list for changing.
    uint32_t size = 64;
    for (const ImagePageHolderSmartPtr& holder : m_imagePages) {
        size += holder ? holder->GetMemorySize() : 0;
    }
    return size;
}

std::shared_ptr<ImagePageSource> ImagePageSource::DynamicCast(IPageSourceSmartPtr source)
{
    return std::dynamic_pointer_cast<ImagePageSource>(source);
}

// -------------------------------------------------------------- PDF files

PdfPageSource::PdfPageSource(const std::wstring& displayPath, const std::wstring& workingPath, PagesModelBase* model,
                             const wchar_t* password, uint32_t permissionsRequired, bool* opened, bool initializeModel,
                             bool ownsFile)
    : IPageSource(1), m_temporaryPath(workingPath), m_ownsFile(ownsFile)
{
    // An empty password is none: nothing was given to hand back.
    if (password != nullptr && *password != L'\0') {
        SetPassword(password);
    }
    // Set to false first, so that the early returns below report failure; only the end of the
    // constructor sets it to true.
    if (opened != nullptr) {
        *opened = false;
    }
    bool repaired = false;
    const wchar_t* prompt = nullptr;
    // Each pass starts with a fresh attempt. An answered prompt or a successful repair leads to
    // another pass, a usable document breaks out, and a refusal or a final failure returns.
    // Prompts have no limit, but the repair runs at most once. A locked file opened without a
    // password goes NeedsPassword, prompt, second attempt, Opened.
    for (;;) {
        if (prompt == nullptr) {
            OpenAttempt(model, initializeModel);
        }
        if (prompt == nullptr && m_openState == Opened) {
            // An empty page list counts as damage only before the repair. The document is closed
            // here because the repair rewrites its file.
            if (m_document->GetPages().empty()) {
                if (!repaired) {
                    CloseDocument();
                    m_openState = Damaged;
                }
            } else if (repaired) {
                m_wasRepaired = true;
            }
            if (m_openState == Opened) {
                // The permission test is a test of bits: every bit asked for
                // must be granted, and 65535 always asks for the owner.
                const uint32_t granted = m_document->GetPermissions();
                // With 4 granted and 6 required, 4 & 6 is 4, not 6, so the owner password is asked
                // for; with 4 required the test passes. A document not in User mode skips the
                // test.
                if (m_document->GetAuthenticationMode() == NorvaFramework::Pdf::AuthenticationMode::User &&
                    ((granted & permissionsRequired) != permissionsRequired || permissionsRequired == 65535)) {
                    prompt = L"NeedOwnerPasswordPrompt";
                } else {
                    break;
                }
            }
        }
        if (prompt == nullptr && m_openState == NeedsPassword) {
            prompt = L"PasswordPrompt";
        }
        if (prompt != nullptr) {
            const bool entered = AskPassword(model, displayPath, prompt);
            prompt = nullptr;
            // After a refused owner prompt the document is still open, but `opened` stays false,
            // so Open drops the source and the destructor closes it.
            if (!entered) {
                return;
            }
            continue;
        }
        m_repairIssue = 7;
        if (!repaired) {
            repaired = true;
            m_repairIssue = static_cast<uint32_t>(Repair());
            // Only a result of 1 earns another attempt. If that one fails too, the issue is 7
            // again and the reason below becomes "RepairPDFDamaged".
            if (m_repairIssue == 1) {
                continue;
            }
        }
        auto args = std::make_shared<RepairFailedEventArgs>(model->GetCustomData());
        args->SetReason(m_repairIssue == 2   ? L"RepairPDFNoPages"
                        : m_repairIssue == 4 ? L"RepairNotPDF"
                                             : L"RepairPDFDamaged");
        args->SetPath(displayPath);
        model->OnRepairFailed(args);
        return;
    }
    // This depends on the password held, not on whether the file needed one: a password given for
    // an unprotected file is announced too.
    if (!m_noPassword && !m_password.empty()) {
        auto args = std::make_shared<PasswordEnteredEventArgs>(m_password, model->GetCustomData());
        if (std::shared_ptr<Plumbing::ReadOnlyInfo> info = model->GetReadOnlyInfo()) {
            info->SetOpenPassword(m_password);
        }
        model->OnPasswordEntered(args);
    }
    if (opened != nullptr) {
        *opened = true;
    }
}

PdfPageSource::~PdfPageSource()
{
    // Closing comes first, because an open document can keep its file from being deleted.
    CloseDocument();
    if (m_ownsFile) {
        DeleteIfPresent(m_temporaryPath);
    }
    WipePassword();
}

// The old text is wiped before the new one is copied, so the argument must not refer to m_password
// itself. Both forms change together, and a pointer obtained earlier from GetPassword is no longer
// valid.
void PdfPageSource::SetPassword(const std::wstring& password)
{
    WipePassword();
    m_password = password;
    m_boundaryPassword = nf::ToUtf16(password);
    m_noPassword = false;
}

// m_noPassword is left alone, so a caller that goes on using the source must set it as well.
void PdfPageSource::WipePassword() noexcept
{
    norva::pal::WipeText(m_password);
    norva::pal::WipeText(m_boundaryPassword);
}

// The answer is read as soon as the event returns, so a handler must fill in the arguments before
// then. An empty password marked as entered still counts as an answer and leads to another
// attempt.
bool PdfPageSource::AskPassword(PagesModelBase* model, const std::wstring& displayPath, const wchar_t* prompt)
{
    auto args = std::make_shared<OfferPasswordEventArgs>(model->GetCustomData());
    args->SetPrompt(prompt);
    args->SetPath(displayPath);
    model->OnOfferPasswordPrompt(args);
    if (!args->GetPasswordWasEntered()) {
        m_noPassword = true;
        WipePassword();
        return false;
    }
    SetPassword(args->GetPassword());
    return true;
}

// The document must be closed by now, as the file is rebuilt in place. A failed copy gives 7,
// which the constructor reports as damage.
int32_t PdfPageSource::Repair()
{
    if (!m_ownsFile) {
        const std::wstring copy = NewTempFile(L".pdf");
        if (copy.empty() || npal_File_Copy(m_temporaryPath.c_str(), copy.c_str(), true) == 0) {
            DeleteIfPresent(copy);
            return 7;
        }
        // Path and ownership must change together: ownership with the old path would make the
        // destructor delete the caller's file. The next attempt opens the copy.
        m_temporaryPath = copy;
        m_ownsFile = true;
    }
    return NorvaFramework::Pdf::Repair::RepairXRef::Rebuild(m_temporaryPath, m_temporaryPath, true);
}

void PdfPageSource::OpenAttempt(PagesModelBase* model, bool initializeModel)
{
    // These checks stand outside the try block, so a closed model or source throws to the caller
    // instead of passing for a damaged file. They are repeated for each attempt because event
    // handlers run in between.
    if (model == nullptr || !LiveModels().Contains(model)) {
        throw invalid_operation("DontUsePagesModelAfterClose");
    }
    if (!LiveSources().Contains(this)) {
        throw invalid_operation("DontUsePageSourceAfterClose");
    }
    CloseDocument();
    m_openState = Opened;
    try {
        m_document = std::make_shared<NorvaFramework::Pdf::PdfDocument>(m_temporaryPath);
        m_document->Open(m_noPassword ? std::wstring() : m_password);
        // The password that opened the file as user is also tried as the owner's. The result is
        // not needed here: on success the mode is no longer User and the constructor skips its
        // permission test.
        if (m_document->GetAuthenticationMode() == NorvaFramework::Pdf::AuthenticationMode::User && !m_noPassword) {
            m_document->EnterOwnerAuthenticationMode(m_password);
        }
        // Inside the try block, so an exception from the model's initialisation also counts as a
        // failed opening.
        if (initializeModel) {
            model->Initialize(m_document);
        }
    } catch (const invalid_operation& failure) {
        CloseDocument();
        // The engine reports a wrong or missing password as WrongPassword;
        // it asks for a password as FileHasCopyProtection does.
        const std::string what = failure.what();
        m_openState = what == "FileHasCopyProtection" || what == "WrongPassword" ? NeedsPassword : Damaged;
    } catch (...) {
        CloseDocument();
        m_openState = Damaged;
    }
}

// Does nothing without a document, so repeated calls are harmless. Forget needs the native handle
// and therefore precedes Close; the reset stands after the try block so that it happens even when
// either throws.
void PdfPageSource::CloseDocument() noexcept
{
    if (m_document) {
        try {
            pageedit::CPdfDoc::Forget(NorvaFramework::Plumbing::NativeDocument::GetNativeHandle(m_document));
            m_document->Close();
        } catch (...) {
            // A document that cannot be closed is released all the same.
        }
        m_document.reset();
    }
}

std::shared_ptr<PdfPageSource> PdfPageSource::CreateSource(const std::wstring& path, const std::wstring& temporaryPath,
                                                           std::shared_ptr<PagesModelBase> model,
                                                           const std::wstring& password, uint32_t permissionsRequired)
{
    // The final true hands over the file at temporaryPath, which is deleted with the source or at
    // once if opening fails. The source does not store the model.
    return Open(path, temporaryPath, model.get(), password.c_str(), permissionsRequired, true);
}

std::shared_ptr<PdfPageSource> PdfPageSource::DynamicCast(IPageSourceSmartPtr source)
{
    return std::dynamic_pointer_cast<PdfPageSource>(source);
}

std::shared_ptr<NorvaFramework::Pdf::PdfDocument> PdfPageSource::GetDocument() const
{
    if (!m_document || !NorvaFramework::Plumbing::NativeDocument::IsValidDocument(m_document)) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    return m_document;
}

uint32_t PdfPageSource::GetPageCount() const
{
    return static_cast<uint32_t>(GetDocument()->GetPages().size());
}

// The held password is tried silently, and any failure of it leads to the prompt. After a prompt
// only WrongPassword asks again; another status throws, and a refusal returns false with the
// read-only info unchanged. The source keeps the password it opened with.
bool PdfPageSource::EnterOwnerAuthenticationMode(PagesModelBase* model, const std::wstring& path)
{
    std::shared_ptr<NorvaFramework::Pdf::PdfDocument> document = GetDocument();
    std::wstring succeeded;
    bool done = !m_noPassword && document->EnterOwnerAuthenticationMode(m_password) == EngineStatusCode::Success;
    if (done) {
        succeeded = m_password;
    }
    while (!done) {
        auto args = std::make_shared<OfferPasswordEventArgs>(model->GetCustomData());
        args->SetPrompt(L"NeedOwnerPasswordPrompt");
        args->SetPath(path);
        model->OnOfferPasswordPrompt(args);
        if (!args->GetPasswordWasEntered()) {
            return false;
        }
        const uint32_t status = document->EnterOwnerAuthenticationMode(args->GetPassword());
        if (status == EngineStatusCode::Success) {
            succeeded = args->GetPassword();
            done = true;
        } else if (status != EngineStatusCode::WrongPassword) {
            throw not_implemented();
        }
    }
    // Filled in after the switch, so the mode and permissions recorded are those the document
    // reports once the owner password is accepted.
    if (std::shared_ptr<Plumbing::ReadOnlyInfo> info = model->GetReadOnlyInfo()) {
        info->SetOpenPassword(succeeded);
        info->SetAuthenticationMode(document->GetAuthenticationMode());
        info->SetAccessPermissions(document->GetPermissions());
        info->SetEncryptionAlgorithm(static_cast<uint32_t>(document->GetEncryptionAlgorithm()));
    }
    norva::pal::WipeText(succeeded);
    return true;
}

uint32_t PdfPageSource::CalcMemorySize()
{
    // Reads m_document directly because GetDocument would throw: a closed source counts as 120.
    return 120 + (m_document ? m_document->GetMemorySize() : 0);
}

} // namespace NorvaFramework::Model::Pdf::Pages
