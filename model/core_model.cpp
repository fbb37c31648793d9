/*
 * Turns a PDF file into an engine model, or wraps an existing one, then exports it and answers
 * questions about it. Create checks the path, converts the file through a short-lived Converter
 * and registers the result as a NativeModel under the registry's lock. Later calls reach the
 * engine model in two ways: OpenHandle throws once the model is closed, while LiveRecord yields
 * null, so that the page queries fall back to 0 or false. Close must be called explicitly, because
 * the destructor merely traces a model left open.
 */
#include "model/core_model.h"

#include "converters/conversion_engine.h"
#include "converters/engine_options.h"
#include "converters/repair_copy.h"
#include "engines/npal/npal.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "foundation/path_helpers.h"
#include "foundation/platform_text.h"
#include "foundation/tracer.h"
#include "pdf/repair/repair_xref.h"

#include <stdexcept>

namespace NorvaFramework::Model {

using Converters::ConversionEngine;
using Converters::HandleNumber;

namespace {

constexpr int32_t kFullPathCapacity = 1024;

// A handle as the printf-style failure texts show it (%llx).
unsigned long long Hex(const void* handle)
{
    return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle));
}

// Both builders of a model hold the registry's lock while they make it, so
// that the duplicate check and the registration are one step.
class RegistryLock {
public:
    // Pairing the calls with the object's scope releases the lock on exceptions too. In Create the
    // guard sits inside the try block, so the lock is already released when the catch handler
    // deletes the engine model.
    RegistryLock() { NativeModelsCollection::Instance().Lock(); }
    ~RegistryLock() { NativeModelsCollection::Instance().Unlock(); }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;
};

// A converter of the engine for one creation or export, released on every
// path; a creation's converter has its progress callbacks detached first.
class Converter {
public:
    explicit Converter(bool forCreation) : m_forCreation(forCreation)
    {
        // If this fails, the constructor throws and the destructor does not run, so neither the
        // detach nor the close is attempted for a converter that was not created.
        const EngineStatus status = ConversionEngine().Create(&m_handle);
        if (status != EngineStatusCode::Success) {
            throw framework_error(
                PrintfFailureText("PdfConverterCreate(%llx) == %s", Hex(m_handle), StatusName(status).c_str()));
        }
    }
    ~Converter()
    {
        // The detach comes before the close because the engine holds a raw pointer to the options
        // until then. It also runs when creation failed before the callbacks were attached; a
        // failing status is only traced, since a destructor must not throw. Export converters
        // attach no callbacks and skip this.
        if (m_forCreation) {
            TraceEngineStatus(ConversionEngine().DetachProgressCallback(m_handle),
                              L"PdfConverterDetachProgressCallback(%1%) == %2%", HandleNumber(m_handle));
        }
        ConversionEngine().Close(m_handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    PDFCONVERTERHANDLE Handle() const { return m_handle; }

    void AttachProgress(PdfOptions& options)
    {
        // These two copies serve the failure text alone. What the engine receives is the typed
        // callbacks and the bare address of the options, so the options must outlive this
        // converter; Create ensures that by holding its shared pointer until after the converter
        // is destroyed.
        void* const progress = reinterpret_cast<void*>(&PdfOptions::ProgressCallback);
        void* const warning = reinterpret_cast<void*>(&PdfOptions::WarningCallback);
        const EngineStatus status = ConversionEngine().AttachProgressCallback(m_handle, &PdfOptions::ProgressCallback,
                                                                              &PdfOptions::WarningCallback, &options);
        if (status != EngineStatusCode::Success) {
            throw framework_error(PrintfFailureText("PdfConverterAttachProgressCallback(%llx, %llx, %llx, %llx) == %s",
                                                    Hex(m_handle), Hex(progress), Hex(warning), Hex(&options),
                                                    StatusName(status).c_str()));
        }
    }

private:
    PDFCONVERTERHANDLE m_handle = nullptr;
    bool m_forCreation;
};

// The engine model of the file, built with the converter's options; the
// repaired copy of a file the engine rejects is tried once.
NORVAMODELHANDLE CreateNativeModel(Converter& converter, const std::wstring& path, PdfOptions& options,
                                   bool noRepairing, int32_t& conversionStatus)
{
    // The order matters: an options object can be reused, so a cancellation left from an earlier
    // run is cleared before the new callbacks can report one. Otherwise a plain engine failure
    // below would be taken for a cancellation.
    options.Execute(converter.Handle());
    options.ClearCanceled();
    converter.AttachProgress(options);
    NORVAMODELHANDLE model = nullptr;
    EngineStatus status = NorvaModelCreate(converter.Handle(), path.c_str(), &conversionStatus, &model);
    if (status == EngineStatusCode::Success) {
        return model;
    }
    // Looked at once the engine has reported something other than success, and before any repair,
    // so that a cancelled creation is not started again on a repaired copy.
    if (options.IsCanceled()) {
        throw invalid_operation("CoreModelCreationCancelled");
    }
    if (!noRepairing) {
        {
            // The copy object spans the second attempt, so its path stays in use while the engine
            // reads it. If no copy path is available or the rebuild does not end in Repaired,
            // status keeps the first attempt's failure, which is then the one reported below.
            const Converters::RepairCopy copy;
            if (!copy.Path().empty() &&
                Pdf::Repair::RepairXRef::Rebuild(path, copy.Path(), true) == Pdf::Repair::RepairStatus::Repaired) {
                status = NorvaModelCreate(converter.Handle(), copy.Path().c_str(), &conversionStatus, &model);
            }
        }
        if (options.IsCanceled()) {
            throw invalid_operation("CoreModelCreationCancelled");
        }
    }
    if (status != EngineStatusCode::Success) {
        throw framework_error(PrintfFailureText("NorvaModelCreate(%llx, ...) == %s", Hex(converter.Handle()),
                                                StatusName(status).c_str()));
    }
    return model;
}

} // namespace

CoreModel::~CoreModel()
{
    // Close empties m_nativeModel, so a properly closed model is destroyed without this trace.
    // Nothing is closed here on the owner's behalf.
    if (m_nativeModel) {
        TraceInfo(L"CoreModel::~CoreModel()  - CoreModel needs to be manually closed. Memory leak otherwise.");
    }
}

std::shared_ptr<CoreModel> CoreModel::Create(const std::wstring& path, PdfOptionsSmartPtr options, bool noRepairing)
{
    // The path checks run before a converter exists, each with its own exception: an empty path is
    // an invalid argument, one that cannot be expanded an invalid operation, and a missing file is
    // file_not_found.
    const std::wstring normalized = NormalizePathSeparators(path);
    if (normalized.empty()) {
        throw std::invalid_argument("ArgumentNull");
    }
    const std::wstring fullPath = platform_text::Query<kFullPathCapacity>(npal_Path_GetFullPath, normalized, true);
    if (fullPath.empty()) {
        throw invalid_operation();
    }
    if (npal_File_Exists(fullPath.c_str()) == 0) {
        throw file_not_found(fullPath);
    }
    // The model keeps this same object, not a copy. Changes the caller makes to its options later
    // therefore affect GetLanguage and the format fallback in Export.
    if (!options) {
        options = std::make_shared<PdfOptions>();
    }
    Converter converter(true);
    int32_t conversionStatus = 0;
    const NORVAMODELHANDLE handle = CreateNativeModel(converter, fullPath, *options, noRepairing, conversionStatus);
    try {
        // Taken after the conversion has finished, so a long conversion does not keep other models
        // from being registered.
        const RegistryLock lock;
        std::shared_ptr<CoreModel> model(new CoreModel(options, static_cast<uint32_t>(conversionStatus)));
        // The final argument is true here and false in WrapNativeModel, where the engine model
        // belongs to somebody else.
        model->m_nativeModel = std::make_shared<NativeModel>(handle, options->GetTransformPrivateUnicode(), true);
        return model;
    } catch (...) {
        // Not registered, so nothing else would ever delete it.
        NorvaModelDelete(handle);
        throw;
    }
}

std::shared_ptr<CoreModel> CoreModel::WrapNativeModel(NORVAMODELHANDLE handle)
{
    // Only a live engine model's record may be read: any other value from
    // the front end is refused without being dereferenced.
    if (reflowcore::ModelDocument(handle) == nullptr || handle->marker != kNorvaModelMarker) {
        throw framework_error("nativeModel argument does not point to a valid native model");
    }
    auto options = std::make_shared<PdfOptions>();
    int32_t detectLanguage = 0;
    // Carries over the language detection setting the engine model was made with. Without an
    // option source, or when it lacks the option, the default of PdfOptions stays.
    if (handle->optionSource != nullptr &&
        handle->optionSource->GetIntOption(L"converter.options.detect.language", &detectLanguage)) {
        options->SetDetectLanguage(detectLanguage != 0);
    }
    options->SetTransformPrivateUnicode(false);
    const RegistryLock lock;
    std::shared_ptr<CoreModel> model(new CoreModel(options, 0));
    model->m_nativeModel = std::make_shared<NativeModel>(handle, false, false);
    return model;
}

void CoreModel::Export(const std::wstring& path, bool overwrite)
{
    std::wstring extension = GetExtension(NormalizePathSeparators(path));
    // Lower case lets "Report.DOCX" match as well as "report.docx".
    ToLowerInPlace(extension);
    Export::ExportOptionsSmartPtr options;
    if (extension == L".docx") {
        options = std::make_shared<Export::WordOptions>();
    } else if (extension == L".doc" || extension == L".rtf") {
        auto word = std::make_shared<Export::WordOptions>();
        // One options class serves three Word formats: .doc selects type 3, .rtf type 1, and .docx
        // keeps the class's default.
        word->SetWordDocumentType(extension == L".doc" ? 3 : 1);
        options = word;
    } else if (extension == L".xlsx") {
        options = std::make_shared<Export::ExcelOptions>();
    } else if (extension == L".pptx") {
        options = std::make_shared<Export::PowerPointOptions>();
    } else if (extension == L".htm" || extension == L".html") {
        options = std::make_shared<Export::HtmlOptions>();
    } else if (extension == L".txt") {
        options = std::make_shared<Export::TxtOptions>();
    } else {
        // For an unknown extension the creation mode decides: "out.dat" gets Excel options under
        // mode 2, PowerPoint options under mode 3 and Word options otherwise. A model without
        // options counts as mode 0 and so gets Word.
        const int32_t mode = m_options ? m_options->GetConvertMode() : 0;
        if (mode == 2) {
            options = std::make_shared<Export::ExcelOptions>();
        } else if (mode == 3) {
            options = std::make_shared<Export::PowerPointOptions>();
        } else {
            options = std::make_shared<Export::WordOptions>();
        }
    }
    options->SetOverwriteMode(overwrite ? 1 : 0);
    Export(path, options);
}

void CoreModel::Export(const std::wstring& path, Export::ExportOptionsSmartPtr options)
{
    if (!options) {
        throw std::invalid_argument("ArgumentNull");
    }
    const std::wstring target = NormalizePathSeparators(path);
    // A closed model is refused here, and an existing target just below, before a converter is
    // opened. Mode 0 is the one that protects an existing file; with other modes the path goes
    // straight to the engine.
    const NORVAMODELHANDLE handle = OpenHandle();
    if (options->GetOverwriteMode() == 0 && npal_File_Exists(target.c_str()) != 0) {
        throw invalid_operation("FileAlreadyExists");
    }
    Converter converter(false);
    options->Execute(converter.Handle());
    int32_t status = 0;
    const EngineStatus result = NorvaModelExport(converter.Handle(), handle, target.c_str(), &status);
    if (result != EngineStatusCode::Success) {
        throw framework_error(PrintfFailureText("NorvaModelExport(%llx, %llx, ...) == %s", Hex(converter.Handle()),
                                                Hex(handle), StatusName(result).c_str()));
    }
    // Replaces the status left by creation or an earlier export. A failed export throws above and
    // leaves the old value in place.
    m_conversionStatus = static_cast<uint32_t>(status);
}

void CoreModel::Close()
{
    // The member is emptied before the engine model is closed, so this object already counts as
    // closed while that happens; the local pointer keeps the NativeModel alive for the call.
    NativeModelPtr model = m_nativeModel;
    m_nativeModel.reset();
    NativeModel::closeNativeModel(model);
}

NORVAMODELHANDLE CoreModel::OpenHandle() const
{
    CheckModelOpen(m_nativeModel);
    return NativeModel::GetHandle(m_nativeModel);
}

// The non-throwing counterpart of OpenHandle. The record is read directly through the returned
// pointer, so callers should fetch it anew for each query and not store it.
const NorvaModelRecord* CoreModel::LiveRecord() const
{
    if (!NativeModel::IsValid(m_nativeModel)) {
        return nullptr;
    }
    // A wrapped model's owner may have deleted it behind our back.
    const NORVAMODELHANDLE handle = NativeModel::GetHandle(m_nativeModel);
    return reflowcore::ModelDocument(handle) != nullptr ? handle : nullptr;
}

std::wstring CoreModel::GetLanguage()
{
    const NORVAMODELHANDLE handle = OpenHandle();
    uint32_t unused1 = 0;
    uint32_t unused2 = 0;
    const wchar_t* language = nullptr;
    // The detection setting is read on each call, as false when the model has no options. The
    // engine's text is copied into a string before returning, and a null result becomes an empty
    // string.
    CheckEngineStatus(NorvaModelGetLanguage(handle, m_options ? m_options->GetDetectLanguage() : false, &unused1,
                                            &unused2, &language),
                      "NorvaModelGetLanguage(%1%, ...) == %2%", static_cast<const void*>(handle));
    return language != nullptr ? std::wstring(language) : std::wstring();
}

int32_t CoreModel::PageCount()
{
    const NorvaModelRecord* record = LiveRecord();
    // The pages lie in one contiguous array, so the pointer difference is the number of pages, not
    // of bytes.
    return record != nullptr ? static_cast<int32_t>(record->pagesEnd - record->pagesBegin) : 0;
}

bool CoreModel::WasOCRd()
{
    const NorvaModelRecord* record = LiveRecord();
    return record != nullptr && record->ocred != 0;
}

bool CoreModel::WasAutoRotated()
{
    const NorvaModelRecord* record = LiveRecord();
    return record != nullptr && record->autoRotated != 0;
}

bool CoreModel::GetPageWasOCRd(int32_t page)
{
    const NorvaModelRecord* record = LiveRecord();
    // The null test must stay first, as the page bound is read from the record. With three pages,
    // 1 to 3 pass, and page 3 reads element 2.
    if (record == nullptr || page < 1 || page > record->pagesEnd - record->pagesBegin) {
        return false;
    }
    return record->pagesBegin[page - 1].ocred != 0;
}

int32_t CoreModel::GetPageWasAutoRotated(int32_t page)
{
    const NorvaModelRecord* record = LiveRecord();
    if (record == nullptr || page < 1 || page > record->pagesEnd - record->pagesBegin) {
        return 0;
    }
    // The engine's rotation value is passed on unchanged. Since 0 also stands for a closed model
    // or a page out of range, it does not prove that the page exists.
    return static_cast<int32_t>(record->pagesBegin[page - 1].autoRotation);
}

uint32_t CoreModel::CalcMemorySize()
{
    // Options and native model add their own reported sizes when present, so a default-constructed
    // model counts just its own object.
    uint32_t size = sizeof(CoreModel);
    if (m_options) {
        size += m_options->GetMemorySize();
    }
    if (m_nativeModel) {
        size += m_nativeModel->GetMemorySize();
    }
    return size;
}

} // namespace NorvaFramework::Model
