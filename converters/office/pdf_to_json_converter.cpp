/*
 * Converts PDF sources to JSON and keeps each JSON file together with its folder of images.
 * Convert writes the engine options and hands over to the office base, while DoConversion runs the
 * shared step for one source and adds the image folder to its result. ConvertTo serves a single
 * target: it has the output written to a temporary file, runs Convert, then moves what was
 * produced to the destination.
 */
#include "converters/office/pdf_to_json_converter.h"

#include "converters/engine_options.h"
#include "converters/html/html_placement.h"
#include "converters/office/office_conversion_step.h"
#include "engines/npal/npal.h"
#include "foundation/exceptions.h"
#include "foundation/path_helpers.h"
#include "foundation/tracer.h"

namespace NorvaFramework::Converters {

PdfToJsonConverter::PdfToJsonConverter()
{
    SetObjectType(ConverterType::PdfToJson);
    SetEngineOptionInt(m_engine, L"converter.options.convert.mode", 0);
}

PdfToJsonConverter::~PdfToJsonConverter() = default;

std::wstring PdfToJsonConverter::GetOutputFileExtension()
{
    return L"json";
}

void PdfToJsonConverter::Convert()
{
    TraceText(5, L"PdfToJsonConverter::Convert()");
    // The reset comes before the keys below so that it cannot undo them, and the base run comes
    // last so that the engine has them all.
    ResetEngineOptions(m_engine);
    SetEngineOptionBool(m_engine, L"converter.options.expose.source.document.pagination", true);
    SetEngineOptionBool(m_engine, L"converter.options.expose.target.document.pagination", true);
    SetEngineOptionInt(m_engine, L"converter.options.target.format", 11);
    WriteLayoutKeys(m_engine, GetTextRecoveryType(), GetTextRecoveryNseType(), nullptr);
    PdfToOfficeDocumentConverter::Convert();
}

Plumbing::IConversionResultSmartPtr PdfToJsonConverter::DoConversion(SourceFile source)
{
    Plumbing::IConversionResultSmartPtr result = RunOfficeConversionStep(*this, source);
    const StringsArray& paths = result->GetPaths();
    // The step adds a path only for status 0 or 20, so a failed conversion has none and skips
    // this. For a.json the folder looked for is a_files in the same directory.
    if (paths.size() == 1) {
        // The folder the document's images went to: a temporary document's
        // goes with it.
        const std::wstring companion =
            CombinePathChecked(GetDirectoryName(paths.front()), GetFileNameWithoutExtension(paths.front()) + L"_files");
        if (npal_Directory_Exists(companion.c_str()) != 0) {
            Plumbing::AddResultFolderWithContents(*result, companion, GetOutputDirectory().empty());
        }
    }
    return result;
}

int32_t PdfToJsonConverter::ConvertTo(const std::wstring& path, bool overwrite)
{
    TraceText(5, L"PdfToJsonConverter::ConvertTo(path, overwrite)");
    std::wstring destination = ConvertToTarget(path);
    // A wildcard extension is filled in: report.* becomes report.json.
    if (GetExtension(destination) == L".*") {
        destination = ChangeExtension(destination, GetOutputFileExtension());
    }
    SetOverwriteMode(overwrite ? 1 : 0);
    // An empty directory makes the step write to a temporary file. This and the overwrite mode
    // stay changed on the converter after the call.
    SetOutputDirectory(std::wstring());
    Convert();
    Plumbing::IConversionResultsCollection& results = GetResults();
    if (results.size() != 1 || !results.front()) {
        throw invalid_operation("ResultsFilesMustBeOne");
    }
    const int32_t status = results.front()->GetStatus();
    // Status 20 counts as converted, as it does in the step, and is returned unchanged once the
    // move succeeds.
    if (status != 0 && status != 20) {
        return status;
    }
    const StringsArray& paths = results.front()->GetPaths();
    if (paths.empty() || paths.size() > 2) {
        throw invalid_operation("ResultsFilesMustBeOne");
    }
    // The temporary result deletes what is left of the run once it goes.
    return MoveHtmlOutput(paths.front(), destination, overwrite) ? status
                                                                 : static_cast<int32_t>(EngineStatusCode::IOFileLocked);
}

int32_t PdfToJsonConverter::Convert(const std::wstring& source, const std::wstring& target)
{
    return ConvertOnce<PdfToJsonConverter>(source, target, false);
}

int32_t PdfToJsonConverter::Convert(const std::wstring& source, const std::wstring& target, bool overwrite)
{
    return ConvertOnce<PdfToJsonConverter>(source, target, overwrite);
}

uint32_t PdfToJsonConverter::CalcMemorySize()
{
    // Swaps the size of the base class for that of this class, which includes the layout settings.
    return PdfToOfficeDocumentConverter::CalcMemorySize() + sizeof(PdfToJsonConverter) -
           sizeof(PdfToOfficeDocumentConverter);
}

} // namespace NorvaFramework::Converters
