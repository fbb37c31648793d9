#include "converters/office/office_conversion_step.h"

#include "converters/conversion_engine.h"
#include "converters/engine_options.h"
#include "engines/npal/npal.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"

#include <cwctype>

namespace NorvaFramework::Converters {

namespace {

// The target the engine writes: deleted again unless the result takes it
// over, so that a failed or refused conversion leaves no file behind.
class PendingTarget {
public:
    PendingTarget(std::wstring path, bool ours) : m_path(std::move(path)), m_ours(ours) {}
    ~PendingTarget()
    {
        if (m_ours && !m_path.empty() && npal_File_Exists(m_path.c_str()) != 0) {
            npal_File_Delete(m_path.c_str());
        }
    }
    PendingTarget(const PendingTarget&) = delete;
    PendingTarget& operator=(const PendingTarget&) = delete;

    const std::wstring& Path() const { return m_path; }
    bool Temporary() const { return m_temporary; }
    void Retarget(std::wstring path)
    {
        if (!m_path.empty()) {
            npal_File_Delete(m_path.c_str());
        }
        m_path = std::move(path);
        m_temporary = false;
    }
    // From now on the engine may write it; a failure removes what it left.
    void Own() { m_ours = true; }
    void HandOver() { m_ours = false; }

private:
    std::wstring m_path;
    bool m_ours;
    bool m_temporary = true;
};

} // namespace

Plumbing::IConversionResultSmartPtr RunOfficeConversionStep(PdfToOfficeDocumentConverter& converter,
                                                            const Converter::SourceFile& source, OfficeStepCall call)
{
    const uint64_t database = source.GetDataBase();
    const std::wstring sourcePath = source.GetPath();
    // The temporary-file manager takes the extension with its dot.
    PendingTarget target(norva::pal::NorvaTempFileManager(nullptr).GetTempFile(
                             nullptr, (L"." + converter.GetOutputFileExtension()).c_str(), nullptr),
                         true);
    const std::wstring& outputDirectory = converter.GetOutputDirectory();
    if (!outputDirectory.empty()) {
        wchar_t buffer[260] = {};
        npal_Path_GetFileNameWithoutExtension(sourcePath.c_str(), 260, buffer);
        npal_Path_Combine(outputDirectory.c_str(), buffer, 260, buffer);
        target.Retarget(std::wstring(buffer) + L"." + converter.GetOutputFileExtension());
        if (converter.GetOverwriteMode() == 0 && npal_File_Exists(target.Path().c_str()) != 0) {
            target.HandOver();
            throw invalid_operation("FileAlreadyExists");
        }
        // A file that was there before the run is replaced, never removed:
        // only what the engine writes now is the step's to clean up.
        if (npal_File_Exists(target.Path().c_str()) != 0) {
            target.HandOver();
        } else {
            target.Own();
        }
    }
    int32_t status = call == OfficeStepCall::ExtractTables
                         ? converter.ExtractTables(converter.GetEngineHandle(), sourcePath, target.Path(), database)
                         : converter.ConvertFile(converter.GetEngineHandle(), sourcePath, target.Path(), database);
    const bool converted = status == 0 || status == 20;
    if (converted && npal_File_Exists(target.Path().c_str()) == 0) {
        // The engine answered success without writing the target.
        status = static_cast<int32_t>(EngineStatusCode::IOError);
    }
    auto result = std::make_shared<Plumbing::ConversionResult>(sourcePath, status);
    if (status == 0 || status == 20) {
        result->AddResult(target.Path(), target.Temporary());
        target.HandOver();
    }
    return result;
}

std::wstring UpperCaseExtension(const std::wstring& path)
{
    wchar_t buffer[10] = {};
    if (npal_Path_GetExtension(path.c_str(), 10, buffer) == 0) {
        buffer[0] = L'\0';
    }
    std::wstring extension = buffer;
    for (wchar_t& c : extension) {
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    }
    return extension;
}

std::wstring OfficeFileConverter::GetSourceFileExtension()
{
    static const std::wstring pdf = L"pdf";
    return pdf;
}

Plumbing::IConversionResultSmartPtr OfficeFileConverter::DoConversion(SourceFile source)
{
    return RunOfficeConversionStep(*this, source);
}

bool OfficeFileConverter::GetWordInstalled()
{
    int32_t installed = 0;
    CheckEngineStatus(ConversionEngine().IsWordInstalled(m_engine, &installed),
                      "PdfConverterIsWordInstalled(%1%, %2%) == %3%", HandleNumber(m_engine), installed);
    return installed != 0;
}

} // namespace NorvaFramework::Converters
