/*
 * Takes each source through one document: optional recognition, then the watermark, then either
 * tagging or an optimised save into the output directory or a temporary file. A single status
 * links the steps: once it is nonzero the later ones are skipped and the result carries the status
 * without an output. Other failures leave as exceptions, and two guards then remove a temporary
 * target and close a document that was opened here. The static overloads set up a local converter
 * for one file.
 */
#include "converters/pdf/pdf_to_pdf_converter.h"

#include "converters/pdf/document_passes.h"
#include "converters/pdf_to_office_document_converter.h"
#include "converters/results/conversion_result.h"
#include "engines/npal/npal.h"
#include "engines/npal/npal_secure_text.h"
#include "foundation/exceptions.h"
#include "foundation/path_helpers.h"
#include "pdf/document/pdf_document.h"

namespace NorvaFramework::Converters {

namespace {

// Given by ApplyWatermark when a watermark applies but there is no document to put it on.
constexpr uint32_t kFail = 3;

// Where one source is written: the output directory's file of the source's
// name, or a temporary file the result owns.
struct Target {
    std::wstring path;
    bool temporary = true;
};

} // namespace

PdfToPdfConverter::PdfToPdfConverter()
{
    SetObjectType(ConverterType::PdfToPdf);
}

PdfToPdfConverter::~PdfToPdfConverter()
{
    // Freeing a string does not clear its characters, so the password is overwritten before the
    // memory goes back.
    norva::pal::WipeText(m_password);
}

void PdfToPdfConverter::SetPassword(const std::wstring& password)
{
    // Wiped first because the assignment may move to a new buffer, or fill just part of the old
    // one, and leave old characters in memory.
    norva::pal::WipeText(m_password);
    m_password = password;
}

void PdfToPdfConverter::SetTextWatermark(std::shared_ptr<Plumbing::TextWatermark> watermark)
{
    // Compares pointers, not contents: setting the same object again does not refresh the memory
    // size.
    if (watermark != m_textWatermark) {
        m_textWatermark = std::move(watermark);
        RefreshMemorySize();
    }
}

uint32_t PdfToPdfConverter::CalcMemorySize()
{
    return Converter::CalcMemorySize() + static_cast<uint32_t>(sizeof(*this) - sizeof(Converter)) +
           (m_textWatermark ? m_textWatermark->GetMemorySize() : 0);
}

void PdfToPdfConverter::Convert()
{
    // Results of an earlier run go first. An exception from DoConversion ends the loop: results
    // already appended stay, later sources are not tried.
    ClearResults();
    for (const SourceFile& source : GetSourceFiles())
        AppendResult(DoConversion(source));
}

int32_t PdfToPdfConverter::ApplyWatermark(std::shared_ptr<Pdf::PdfDocument> document)
{
    // A mark without text, or with neither fill nor stroke, would draw nothing and counts as
    // success, even when document is null.
    const Plumbing::TextWatermark* mark = m_textWatermark.get();
    if (mark == nullptr || mark->GetText().empty() || (!mark->GetFill() && !mark->GetStroke()))
        return 0;
    // A watermark that applies needs a document to stamp.
    if (!document)
        return static_cast<int32_t>(kFail);
    return static_cast<int32_t>(GetDocumentPasses().watermark(document, m_textWatermark));
}

Plumbing::IConversionResultSmartPtr PdfToPdfConverter::DoConversion(SourceFile source)
{
    const std::wstring sourcePath = source.GetPath();
    Target target;
    // The temporary file manager takes the extension with its dot.
    const std::wstring extension = L"." + GetOutputFileExtension();
    target.path = norva::pal::NorvaTempFileManager(nullptr).GetTempFile(nullptr, extension.c_str(), nullptr);
    if (!GetOutputDirectory().empty()) {
        // The temporary path is about to be replaced and nothing will know it afterwards, so a
        // file left there has to go now.
        npal_File_Delete(target.path.c_str());
        target.path =
            Combine(GetOutputDirectory(), GetFileNameWithoutExtension(sourcePath) + L"." + GetOutputFileExtension());
        target.temporary = false;
        // A source named a.pdf becomes a.pdf in the output directory. Two sources of that name
        // from different folders share the target, so with overwrite mode 0 the second throws once
        // the first is written.
        if (GetOverwriteMode() == 0 && npal_File_Exists(target.path.c_str()) != 0)
            throw invalid_operation("FileAlreadyExists");
    }
    // A temporary target that ends up holding nothing goes with this run.
    bool recorded = false;
    // Holds references, so it sees recorded change later on. Locals are destroyed in reverse
    // order: closeGuard closes the document before this guard deletes the file.
    struct TemporaryGuard {
        const Target& target;
        const bool& recorded;
        ~TemporaryGuard()
        {
            if (target.temporary && !recorded)
                npal_File_Delete(target.path.c_str());
        }
    } guard{target, recorded};

    // The cast gives null both for no document and for one of another type; the source is then
    // opened from its path, and only then is m_password used.
    std::shared_ptr<Pdf::PdfDocument> document = std::dynamic_pointer_cast<Pdf::PdfDocument>(source.GetDocument());
    const bool supplied = document != nullptr;
    if (!supplied) {
        document = std::make_shared<Pdf::PdfDocument>(sourcePath);
        if (!m_password.empty())
            document->Open(m_password);
        else
            document->Open();
    }
    struct CloseGuard {
        const std::shared_ptr<Pdf::PdfDocument>& document;
        bool supplied;
        ~CloseGuard()
        {
            if (!supplied && document->IsLoaded()) {
                // An exception that escapes a destructor ends the process, so a failing Close is
                // swallowed.
                try {
                    document->Close();
                } catch (...) {
                }
            }
        }
    } closeGuard{document, supplied};

    uint32_t status = 0;
    // Type 2, the default, skips recognition; other values reach the pass as they are.
    const bool ocrPass = m_OcrType != 2;
    OcrPassOutcome ocr;
    if (ocrPass) {
        OcrPassSettings settings;
        settings.ocrType = m_OcrType;
        settings.language = m_ocrLanguage;
        settings.autoRotate = m_OcrAutoRotate;
        settings.always = m_OcrAlways;
        settings.engine = m_OcrEngine;
        settings.imageCompression = m_OcrImageCompression;
        ocr = GetDocumentPasses().ocr(document, settings);
        status = ocr.status;
    }
    // A virtual call, so a director's override takes part here and its status counts like that of
    // the built-in pass.
    if (status == 0)
        status = static_cast<uint32_t>(ApplyWatermark(document));
    bool tagged = false;
    if (m_CreateTags && status == 0) {
        // The tagging engine gets the open document's database as a number, which keeps nothing
        // alive: the local document pointer has to last until ConvertFile returns.
        const uint64_t database = reinterpret_cast<uint64_t>(document->NativeDataBase());
        PdfToOfficeDocumentConverter tagging(true);
        // The tagging converter starts with rotation on and this class with it off, so the setting
        // has to be handed over.
        tagging.SetAutoRotate(m_OcrAutoRotate);
        status =
            static_cast<uint32_t>(tagging.ConvertFile(tagging.GetEngineHandle(), sourcePath, target.path, database));
        tagged = status == 0;
    }
    // If recognition ends with status 5, for example, watermark, tagging and save are skipped, and
    // the result carries 5, the OCR step result if there is one, and no output.
    auto result = std::make_shared<Plumbing::ConversionResult>(sourcePath, static_cast<int32_t>(status));
    if (ocrPass && ocr.stepResult)
        result->SetOcrStepResults(ocr.stepResult);
    bool written = tagged;
    // The tagging pass wrote the target from the document: saving the
    // document over it would drop the tags.
    if (!supplied && status == 0 && !tagged) {
        document->SetPath(target.path);
        // Name clashes were settled when the target was chosen, so the save runs with mode 1
        // whatever the converter's own overwrite mode is.
        document->SetOverwriteMode(1);
        document->SaveOptimizedAs(target.path);
        written = true;
    }
    // A supplied document stays open and unsaved, as the caller left it:
    // only a file this run wrote is an output.
    if (status == 0 && written) {
        result->AddResult(target.path, target.temporary);
        recorded = true;
    }
    return result;
}

int32_t PdfToPdfConverter::Convert(const std::wstring& source, const std::wstring& target)
{
    return Convert(source, target, false);
}

int32_t PdfToPdfConverter::Convert(const std::wstring& source, const std::wstring& target, bool overwrite)
{
    PdfToPdfConverter converter;
    converter.AddSourceFile(source);
    return converter.ConvertTo(target, overwrite);
}

int32_t PdfToPdfConverter::Convert(const std::wstring& source, const std::wstring& target, bool overwrite,
                                   const std::wstring& language)
{
    PdfToPdfConverter converter;
    converter.AddSourceFile(source);
    converter.SetOcrLanguage(language);
    // Without this the default type 2 would skip recognition and the language would have no
    // effect.
    converter.SetOcrType(1);
    return converter.ConvertTo(target, overwrite);
}

} // namespace NorvaFramework::Converters
