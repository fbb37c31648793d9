/*
 * Runs a batch of PDF documents through one transformation and records a result for each.
 * Transform opens a document that isn't loaded, calls the virtual TransformDocument and, on status
 * 0 with an output folder set, the virtual SaveInto. Exceptions from these two steps are caught
 * and turned into a status, so the next document still gets its turn. Password protection is
 * applied only in SaveInto, to the written copy. PdfTransformerExtensions runs a single document
 * without the catching, saving or closing.
 */
#include "imaging/transformers/pdf_transformer.h"

#include "engines/npal/npal.h"
#include "engines/npal/npal_secure_text.h"
#include "engines/pdfvault/pdfvault_ocr.h"
#include "foundation/exceptions.h"
#include "foundation/native_document.h"
#include "foundation/path_helpers.h"
#include "foundation/platform.h"
#include "imaging/ocr.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace NorvaFramework::Pdf::Transformers {

using NorvaFramework::Plumbing::NativeDocument;

namespace {

constexpr uint32_t kFail = 3;

void RequireOpen(const PdfDocumentSmartPtr& document)
{
    if (!document || !NativeDocument::IsValidDocument(document))
        throw invalid_operation("DontUseNativeDocumentAfterClose");
}

// A failure of a batch step is reported with the document's last engine
// status; a refusal that never reached the engine leaves that at 0, which
// must not read as success.
uint32_t FailureStatus(const PdfDocument& document)
{
    return document.GetLastError() != 0 ? document.GetLastError() : kFail;
}

// Takes the last four characters and compares them in lower case, so "a.PDF" gives ".PDF", then
// ".pdf", and matches.
bool EndsWithPdf(const std::wstring& path)
{
    static const std::wstring kExtension = L".pdf";
    // Without this check a path of three characters would make the unsigned subtraction below
    // wrap, and substr would throw out_of_range.
    if (path.size() < kExtension.size())
        return false;
    std::wstring end = path.substr(path.size() - kExtension.size());
    return ToLowerInPlace(end) == kExtension;
}

// The name a document without a file of its own is saved under: a name no
// other file in the temporary folder has.
std::wstring UntitledName()
{
    const std::wstring made = norva::pal::NorvaTempFileManager(nullptr).GetTempFile(nullptr, L".pdf", nullptr);
    if (made.empty())
        return L"document.pdf";
    // Only the name is used, so the temporary file itself must not stay behind.
    npal_File_Delete(made.c_str());
    return GetFileName(made);
}

// Asks the file system instead of comparing text, so two spellings of one path count as the same
// file. A target that does not exist yet gives false, which lets a first save go ahead.
bool SameFile(const std::wstring& a, const std::wstring& b)
{
    std::error_code ec;
    const bool same = std::filesystem::equivalent(std::filesystem::path(a), std::filesystem::path(b), ec);
    return !ec && same;
}

} // namespace

// ---------------------------------------------------------------------------
// PdfTransformer

PdfTransformer::PdfTransformer() = default;

PdfTransformer::~PdfTransformer() = default;

void PdfTransformer::SetOutputFolder(const std::wstring& folder)
{
    m_outputFolder = NormalizePathSeparators(folder);
}

void PdfTransformer::AddDocument(PdfDocumentSmartPtr document)
{
    // An empty entry has nothing to transform: it is not kept.
    if (document)
        m_documents.push_back(std::move(document));
}

void PdfTransformer::ImportFromFile(const std::wstring& path)
{
    AddDocument(std::make_shared<PdfDocument>(NormalizePathSeparators(path)));
}

void PdfTransformer::ImportFromFolder(const std::wstring& folder)
{
    for (const std::wstring& path : Platform::Directory::GetFiles(NormalizePathSeparators(folder), true))
        if (EndsWithPdf(path))
            ImportFromFile(path);
}

void PdfTransformer::Clear()
{
    m_documents.clear();
    m_results.clear();
}

ITransformationResultSmartPtr PdfTransformer::TransformDocument(PdfDocumentSmartPtr document)
{
    return std::make_shared<TransformationResult>(std::move(document), kFail);
}

void PdfTransformer::SaveInto(PdfDocument& document, const std::wstring& target)
{
    document.SaveAs(target, static_cast<NorvaFramework::Plumbing::OverwriteMode>(m_overwriteMode));
}

void PdfTransformer::Transform()
{
    // Old results go first and each pass of the loop adds one, so after a full run result i
    // belongs to document i.
    m_results.clear();
    for (std::size_t i = 0; i < m_documents.size(); ++i) {
        const PdfDocumentSmartPtr document = m_documents[i];
        // Remembered before Open changes it: a document that was already loaded when the batch
        // reached it is not closed after saving.
        const bool wasLoaded = document->IsLoaded();
        if (!wasLoaded)
            document->Open(std::wstring());
        ITransformationResultSmartPtr result;
        uint32_t status = 0;
        try {
            result = TransformDocument(document);
            status = result->GetStatus();
        } catch (...) {
            status = FailureStatus(*document);
            result = std::make_shared<TransformationResult>(document, status);
        }
        if (status == 0 && !m_outputFolder.empty()) {
            try {
                // Only the file name is kept, so in/sub/a.pdf is written as a.pdf directly in the
                // output folder.
                std::wstring name = GetFileName(document->GetPath());
                if (name.empty())
                    name = UntitledName();
                const std::wstring target = Combine(m_outputFolder, name);
                npal_File_SetReadOnly(target.c_str(), false);
                SaveInto(*document, target);
                // Close comes after the save, which needs the open document, and its status
                // counts: a non-zero value turns the whole entry into a failure.
                if (!wasLoaded)
                    status = document->Close();
            } catch (...) {
                status = FailureStatus(*document);
            }
            // The result from TransformDocument still says 0, so it is replaced by one with the
            // new status. The replacement is a plain TransformationResult, so an OCR entry loses
            // its page details here.
            if (status != 0)
                result = std::make_shared<TransformationResult>(document, status);
        }
        m_results.push_back(result);
    }
}

uint32_t PdfTransformer::CalcMemorySize()
{
    uint32_t total = 104;
    for (const PdfDocumentSmartPtr& document : m_documents)
        if (document)
            total += document->GetMemorySize();
    for (const ITransformationResultSmartPtr& result : m_results)
        if (result)
            total += result->GetMemorySize();
    return total;
}

// ---------------------------------------------------------------------------
// Recognition

IRecognize::IRecognize()
{
    m_objectType = 1;
}

int32_t IRecognize::Recognize()
{
    return static_cast<int32_t>(kFail);
}

OcrTransformer::OcrTransformer()
{
    m_objectType = 6;
}

std::wstring OcrTransformer::RecognitionLanguage()
{
    // Engines 0 and 2 have the language normalised and checked; for another value it is passed on
    // as set. With engine 1, "xx" comes back as "xx", while with engine 0 its normalised form must
    // be in GetLanguages.
    if (m_ocrEngine != 0 && m_ocrEngine != 2)
        return m_ocrLanguage.empty() ? L"au" : m_ocrLanguage;
    if (m_ocrLanguage.empty())
        return L"au";
    const std::wstring normalised = Imaging::Ocr::NormalizeOcrLanguage(m_ocrLanguage);
    // Written back before the check, so GetOcrLanguage returns the normalised form afterwards,
    // even when the language is then refused.
    if (normalised != m_ocrLanguage)
        m_ocrLanguage = normalised;
    const StringsArray& languages = Imaging::Ocr::GetLanguages();
    if (std::find(languages.begin(), languages.end(), normalised) == languages.end())
        throw invalid_operation("IncorrectOcrLanguage");
    return normalised;
}

ITransformationResultSmartPtr OcrTransformer::TransformDocument(PdfDocumentSmartPtr document)
{
    RequireOpen(document);
    const std::wstring language = RecognitionLanguage();
    document->SetDirty(true);
    SetupOCREngine(m_ocrEngine);
    OCRDocumentDetails details;
    const int status =
        document->RecognizeDocument(language, m_ocrAlways ? 1 : 2, static_cast<int32_t>(m_ocrType), m_ocrAutoRotate,
                                    static_cast<int32_t>(m_ocrImageCompression), &details);
    if (status == 0 && m_ocrType == 0)
        document->SetRequiresOptimization(true);
    return std::make_shared<OCRTransformationResult>(std::move(document), static_cast<uint32_t>(status), details);
}

// Transform runs the whole batch before the statuses are scanned, so a failed document does not
// stop the later ones: with statuses 0, 5 and 7, all three were processed and 5 is returned.
int32_t OcrTransformer::Recognize()
{
    Transform();
    if (GetResults().empty())
        return static_cast<int32_t>(kFail);
    for (const ITransformationResultSmartPtr& result : GetResults())
        if (const uint32_t status = result->GetStatus(); status != 0)
            return static_cast<int32_t>(status);
    return 0;
}

// ---------------------------------------------------------------------------
// Watermarks

ITransformationResultSmartPtr TextWatermarkTransformer::TransformDocument(PdfDocumentSmartPtr document)
{
    // Stays 0 when there is nothing to stamp: no watermark, empty text, or neither fill nor
    // stroke. Such a document counts as a success, and Transform still saves it.
    int status = 0;
    const Converters::Plumbing::TextWatermark* mark = m_watermark.get();
    if (document && mark != nullptr && !mark->GetText().empty() && (mark->GetFill() || mark->GetStroke())) {
        document->SetDirty(true);
        const Interop::Color colour = mark->GetColor();
        // Red goes in the lowest byte: red 255, green 128, blue 0 give 255 + 32768 = 33023, or
        // 0x0080FF.
        const uint32_t rgb = colour.getRed() | (colour.getGreen() << 8) | (colour.getBlue() << 16);
        status = document->AddTextWatermark(
            mark->GetText(), mark->GetUrl(), mark->GetSerifFont(), static_cast<float>(mark->GetAngle()),
            mark->GetFill(), rgb, mark->GetStroke(), mark->GetLineWeight(), mark->GetBackground() ? 2 : 1, 1, 1);
    }
    return std::make_shared<TransformationResult>(std::move(document), static_cast<uint32_t>(status));
}

// Under Transform this is caught, giving each document a failed result and no output file; through
// PdfTransformerExtensions it reaches the caller.
ITransformationResultSmartPtr ImageWatermarkTransformer::TransformDocument(PdfDocumentSmartPtr)
{
    throw not_implemented();
}

// ---------------------------------------------------------------------------
// Security

PasswordSecurityTransformer::PasswordSecurityTransformer()
{
    m_objectType = 4;
}

PasswordSecurityTransformer::PasswordSecurityTransformer(const std::wstring& ownerPassword,
                                                         uint32_t encryptionAlgorithm)
    : m_ownerPassword(ownerPassword), m_encryptionAlgorithm(encryptionAlgorithm)
{
    m_objectType = 4;
}

PasswordSecurityTransformer::PasswordSecurityTransformer(const std::wstring& ownerPassword,
                                                         const std::wstring& userPassword, uint32_t encryptionAlgorithm,
                                                         uint32_t permission)
    : m_userPassword(userPassword), m_ownerPassword(ownerPassword), m_permission(permission),
      m_encryptionAlgorithm(encryptionAlgorithm)
{
    m_objectType = 4;
}

// The string destructors release their memory without clearing it, so the passwords are wiped
// first.
PasswordSecurityTransformer::~PasswordSecurityTransformer()
{
    norva::pal::WipeText(m_userPassword);
    norva::pal::WipeText(m_ownerPassword);
}

// Wiped before the assignment, which may move to a new buffer and release the old one with the
// password still in it.
void PasswordSecurityTransformer::SetOwnerPassword(const std::wstring& password)
{
    norva::pal::WipeText(m_ownerPassword);
    m_ownerPassword = password;
}

void PasswordSecurityTransformer::SetUserPassword(const std::wstring& password)
{
    norva::pal::WipeText(m_userPassword);
    m_userPassword = password;
}

std::shared_ptr<PdfPasswordSecurityHandler> PasswordSecurityTransformer::Handler() const
{
    auto handler = std::make_shared<PdfPasswordSecurityHandler>();
    handler->SetEncryptionAlgorithm(static_cast<EncryptionAlgorithm>(m_encryptionAlgorithm));
    handler->SetOpenPassword(m_userPassword);
    handler->SetOwnerPassword(m_ownerPassword);
    handler->SetPermissions(m_permission);
    return handler;
}

// Checks the preconditions and leaves the encryption to SaveInto. An exception here makes
// Transform record a failure and skip the save. One password, owner or user, is enough.
ITransformationResultSmartPtr PasswordSecurityTransformer::TransformDocument(PdfDocumentSmartPtr document)
{
    RequireOpen(document);
    if (m_userPassword.empty() && m_ownerPassword.empty())
        throw invalid_operation("PasswordsAreEmpty");
    // The protection is written when the document is saved into the output
    // folder; the document in memory stays as it was.
    document->SetDirty(true);
    return std::make_shared<TransformationResult>(std::move(document), 0);
}

// Replaces the plain SaveAs of the base. The same-file check comes before the overwrite mode is
// used, so no mode can lift the refusal, which Transform records as a failure.
void PasswordSecurityTransformer::SaveInto(PdfDocument& document, const std::wstring& target)
{
    // The source is never replaced: a target that is the document's own
    // file is refused.
    if (SameFile(target, document.GetPath()))
        throw invalid_operation("FileAlreadyExists");
    document.SaveAsProtected(target, Handler(),
                             static_cast<NorvaFramework::Plumbing::OverwriteMode>(GetOverwriteMode()), false);
}

CertificateSecurityTransformer::CertificateSecurityTransformer(uint32_t encryptionAlgorithm, uint32_t permission)
    : m_permission(permission), m_encryptionAlgorithm(encryptionAlgorithm)
{
    m_objectType = 5;
}

ITransformationResultSmartPtr CertificateSecurityTransformer::TransformDocument(PdfDocumentSmartPtr)
{
    throw not_implemented();
}

// ---------------------------------------------------------------------------

ITransformationResultSmartPtr PdfTransformerExtensions::Transform(PdfDocumentSmartPtr document,
                                                                  PdfTransformerSmartPtr transformer)
{
    // Tested before the clear, so a call with a missing argument leaves earlier results untouched.
    if (!document || !transformer)
        return nullptr;
    transformer->GetResults().clear();
    if (!document->IsLoaded())
        document->Open(std::wstring());
    // There is no catch here: an exception goes to the caller, and the result list stays empty.
    ITransformationResultSmartPtr result = transformer->TransformDocument(std::move(document));
    transformer->GetResults().push_back(result);
    return result;
}

} // namespace NorvaFramework::Pdf::Transformers
