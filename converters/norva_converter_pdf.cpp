/*
 * Runs conversions through one engine handle: the constructor creates it and writes the defaults,
 * and Convert writes the current settings as option keys, attaches the progress callbacks and
 * calls the derived converter's DoConversion for each source. AttachedCallbacks ties the callbacks
 * to the scope of one run, so they also come off when an exception leaves it. Close and the
 * destructor both give the handle back; whichever comes first sets m_engine to null, and the other
 * then does nothing. Convert needs the handle, so it belongs before Close.
 */
#include "converters/norva_converter_pdf.h"

#include "converters/conversion_engine.h"
#include "converters/engine_options.h"
#include "foundation/document.h"
#include "foundation/engine_failure.h"
#include "foundation/page_range.h"
#include "foundation/tracer.h"
#include "pdf/document/pdf_document.h"

#include <stdexcept>

namespace NorvaFramework::Converters {

namespace {

// Detaches the engine callbacks when the run ends, however it ends; only a
// run that ends normally reports a failed detach.
class AttachedCallbacks {
public:
    AttachedCallbacks(PDFCONVERTERHANDLE engine, Converter* converter) : m_engine(engine)
    {
        const EngineStatus status = ConversionEngine().AttachProgressCallback(engine, &Converter::OnEngineProgress,
                                                                              &Converter::OnEngineWarning, converter);
        // The status fills the placeholder after the last argument: four arguments take %1% to
        // %4%, the status %5%. If the check throws, the object was never constructed, so its
        // destructor makes no detach call.
        CheckEngineStatus(status, "PdfConverterAttachProgressCallback(%1%, %2%, %3%, %4%) == %5%", HandleNumber(engine),
                          reinterpret_cast<void*>(&Converter::OnEngineProgress),
                          reinterpret_cast<void*>(&Converter::OnEngineWarning), static_cast<void*>(converter));
    }
    ~AttachedCallbacks()
    {
        // The status is dropped here: this may run while another exception unwinds, and a second
        // one leaving the destructor would end the process.
        if (m_attached) {
            ConversionEngine().DetachProgressCallback(m_engine);
        }
    }
    void Detach()
    {
        // Cleared before the call, so that a failed check does not make the destructor detach a
        // second time.
        m_attached = false;
        CheckEngineStatus(ConversionEngine().DetachProgressCallback(m_engine),
                          "PdfConverterDetachProgressCallback(%1%) == %2%", HandleNumber(m_engine));
    }
    AttachedCallbacks(const AttachedCallbacks&) = delete;
    AttachedCallbacks& operator=(const AttachedCallbacks&) = delete;

private:
    PDFCONVERTERHANDLE m_engine;
    bool m_attached = true;
};

} // namespace

NorvaConverterPdf::NorvaConverterPdf(bool tagging)
{
    TraceDebug(L"NorvaConverterPdf::NorvaConverterPdf()");
    SetObjectType(ConverterType::NorvaConverterPdf);
    const ConversionEngineTable& engine = ConversionEngine();
    // Stands before the try block: a failed creation is raised without a call to Close.
    CheckEngineStatus(engine.Create(&m_engine), "PdfConverterCreate(%1%) == %2%", HandleNumber(m_engine));
    TraceDebug(L"PdfConverterCreate() returns Success");
    try {
        const int64_t h = HandleNumber(m_engine);
        // The message texts name the constants behind the numbers below: 0 is LM_NONE for the
        // viewer, 2 is PDAM_Hide for the progress dialog, 1 is RAForceOverwrite for existing
        // files.
        CheckEngineStatus(engine.SetOptionBool(m_engine, L"converter.options.show.wizard", false),
                          "PdfConverterSetOptionBool(%1%, \"converter.options.show.wizard\", false) == %2%", h);
        CheckEngineStatus(engine.SetOptionInt(m_engine, L"converter.options.launch.viewer", 0),
                          "PdfConverterSetOptionInt(%1%, \"converter.options.launch.viewer\", LM_NONE) == %2%", h);
        CheckEngineStatus(engine.SetOptionInt(m_engine, L"converter.options.close.progress.dlg", 2),
                          "PdfConverterSetOptionInt(%1%, \"converter.options.close.progress.dlg\", PDAM_Hide) == %2%",
                          h);
        CheckEngineStatus(engine.SetOptionInt(m_engine, L"converter.options.prompt.for.pwd", 0),
                          "PdfConverterSetOptionInt(%1%, \"converter.options.prompt.for.pwd\", 0) == %2%", h);
        CheckEngineStatus(
            engine.SetOptionInt(m_engine, L"converter.options.replace.action", 1),
            "PdfConverterSetOptionInt(%1%, \"converter.options.replace.action\", RAForceOverwrite) == %2%", h);
        // Tagging is chosen once, at construction; Convert below does not write these three keys
        // again.
        if (tagging) {
            CheckEngineStatus(
                engine.SetOptionInt(m_engine, L"converter.options.convert.mode", 3),
                "PdfConverterSetOptionInt(%1%, \"converter.options.convert.mode\", PDF_CM_CREATE_TAGS) == %2%", h);
            CheckEngineStatus(
                engine.SetOptionBool(m_engine, L"converter.options.average.character.scaling", false),
                "PdfConverterSetOptionBool(%1%, \"converter.options.average.character.scaling\", %2%) == %3%", h,
                "false");
            CheckEngineStatus(engine.SetOptionInt(m_engine, L"converter.options.use.ocr", 0),
                              "PdfConverterSetOptionInt(%1%, \"converter.options.use.ocr\", %2%) == %3%", h, 0);
        }
    } catch (...) {
        // The handle is the constructor's to release: no destructor runs.
        engine.Close(m_engine);
        m_engine = nullptr;
        throw;
    }
}

NorvaConverterPdf::~NorvaConverterPdf()
{
    if (m_engine != nullptr) {
        PDFCONVERTERHANDLE engine = m_engine;
        m_engine = nullptr;
        // A failed close is traced, not raised, because a destructor must not throw.
        TraceEngineStatus(ConversionEngine().Close(engine), L"PdfConverterClose(%1%) == %2%", HandleNumber(engine));
    }
}

void NorvaConverterPdf::CloseEngine()
{
    if (m_engine == nullptr) {
        return;
    }
    PDFCONVERTERHANDLE engine = m_engine;
    // Set to null before the check: if the close fails, the exception leaves with the handle
    // already given up, and the destructor does not close it again.
    m_engine = nullptr;
    CheckEngineStatus(ConversionEngine().Close(engine), "PdfConverterClose(%1%) == %2%", HandleNumber(engine));
}

void NorvaConverterPdf::Close()
{
    CloseEngine();
}

void NorvaConverterPdf::SetImageWatermark(std::shared_ptr<Plumbing::ImageWatermark> watermark)
{
    // Compares the pointers, not the contents: passing the same object again after changing it
    // does not refresh the memory size. Null is accepted and removes the watermark.
    if (watermark != m_imageWatermark) {
        m_imageWatermark = std::move(watermark);
        RefreshMemorySize();
    }
}

void NorvaConverterPdf::AddSourceFile(std::shared_ptr<NorvaFramework::Plumbing::Document> document)
{
    if (!document) {
        throw std::invalid_argument("ArgumentNull");
    }
    // A PdfDocument goes to the base as an object; for another kind of document only its path is
    // passed on. The qualified calls reach the base's overloads directly and cannot come back to
    // this override.
    if (Pdf::PdfDocument::DynamicCast(document)) {
        Converter::AddSourceFile(std::move(document));
    } else {
        Converter::AddSourceFile(document->GetPath());
    }
}

void NorvaConverterPdf::Convert()
{
    // A vector of its own, so a change to the converter's source list during the run does not
    // disturb the loop below.
    const std::vector<SourceFile> sources = GetSourceFiles();
    ClearCanceled();
    // The range is turned into text at each run, so changes made to the PageRange object after
    // SetPageRange still count. Without a range the key is "all".
    SetEngineOptionString(m_engine, L"converter.options.page.range", m_pageRange ? m_pageRange->ToString() : L"all",
                          true);
    // A password moves the prompt key from the constructor's 0 to 2; without one, neither key is
    // written here.
    if (!m_password.empty()) {
        SetEngineOptionString(m_engine, L"converter.options.pwd", m_password, false);
        SetEngineOptionInt(m_engine, L"converter.options.prompt.for.pwd", 2);
    }
    if (m_imageWatermark) {
        const std::wstring& path = ImageWatermarkPath(*m_imageWatermark);
        if (!path.empty()) {
            SetEngineOptionString(m_engine, L"converter.options.image.trial.watermark.file.name", path, true);
        }
    }
    SetEngineOptionInt(m_engine, L"converter.options.replace.action", 1);
    SetEngineOptionBool(m_engine, L"converter.options.convert.graphics.to.image", m_graphicsAsImages);
    SetEngineOptionBool(m_engine, L"converter.options.keep.background.color.text", m_keepBackgroundColorText);
    SetEngineOptionBool(m_engine, L"converter.options.keep.invisible.text", m_keepInvisibleText);
    SetEngineOptionBool(m_engine, L"converter.options.detect.softhyphens", m_detectSoftHyphens);
    SetEngineOptionBool(m_engine, L"converter.options.keep.line.breaks", m_keepLineBreaks);
    SetEngineOptionBool(m_engine, L"converter.options.detect.language", m_detectLanguage);

    AttachedCallbacks callbacks(m_engine, this);
    // Old results go only after the options are written and the callbacks attached: an exception
    // raised before this point leaves them in place.
    ClearResults();
    for (const SourceFile& source : sources) {
        AppendResult(DoConversion(source));
        // Comes after the append, so the result of the source just converted is kept when this
        // throws; the sources after it are then not converted.
        RaiseHandlerFailure();
    }
    callbacks.Detach();
}

uint32_t NorvaConverterPdf::CalcMemorySize()
{
    // Swaps the base class's share for the full size of this class: if the base returns 500 with
    // sizes 200 and 320, the sum is 620. The range and the watermark live in objects of their own
    // and are added when set.
    uint32_t size = Converter::CalcMemorySize() + sizeof(NorvaConverterPdf) - sizeof(Converter);
    if (m_pageRange) {
        size += m_pageRange->GetMemorySize();
    }
    if (m_imageWatermark) {
        size += ImageWatermarkMemorySize(*m_imageWatermark);
    }
    return size;
}

} // namespace NorvaFramework::Converters
