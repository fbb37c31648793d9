/*
 * Writes the settings of each export format to the converter as keyed engine options. Every
 * Execute here calls its base first, so Options and then ExportOptions have run before a format's
 * target code and own keys follow. Word also checks its values between writes. The apartment state
 * is kept per thread and is tested when the Word document type is set, not in Execute, so
 * EnterThreadApartment must run on that same thread beforehand to have an effect.
 */
#include "model/export_options.h"

#include "converters/engine_options.h"
#include "converters/setting_failure.h"
#include "foundation/exceptions.h"

#include <initializer_list>

namespace NorvaFramework::Model::Export {

using Converters::RaiseUnsupportedSetting;
using Converters::SetEngineOptionBool;
using Converters::SetEngineOptionInt;

namespace {

// Starts as None on every thread. A later EnterThreadApartment simply replaces the kind; entries
// are not counted or nested.
thread_local ThreadApartment t_apartment = ThreadApartment::None;

bool OneOf(int32_t value, std::initializer_list<int32_t> allowed)
{
    for (const int32_t candidate : allowed) {
        if (candidate == value) {
            return true;
        }
    }
    return false;
}

void WriteTargetFormat(PDFCONVERTERHANDLE converter, int32_t format)
{
    SetEngineOptionInt(converter, L"converter.options.target.format", format);
}

// A thread that has no apartment is one for the test's duration; the answer
// is the apartment's kind, single-threaded ones passing.
bool PassesApartmentTest()
{
    const ThreadApartment apartment = t_apartment;
    return apartment != ThreadApartment::MultiThreaded;
}

} // namespace

void EnterThreadApartment(ThreadApartment apartment)
{
    t_apartment = apartment;
}

ThreadApartment CurrentThreadApartment()
{
    return t_apartment;
}

void ExportOptions::Execute(PDFCONVERTERHANDLE converter)
{
    Options::Execute(converter);
    // Written as 1 whatever m_overwriteMode holds; the mode itself is not sent to the converter
    // here.
    SetEngineOptionInt(converter, L"converter.options.replace.action", 1);
}

void ExcelOptions::Execute(PDFCONVERTERHANDLE converter)
{
    ExportOptions::Execute(converter);
    WriteTargetFormat(converter, 8);
}

void PowerPointOptions::Execute(PDFCONVERTERHANDLE converter)
{
    ExportOptions::Execute(converter);
    WriteTargetFormat(converter, 10);
}

void TxtOptions::Execute(PDFCONVERTERHANDLE converter)
{
    ExportOptions::Execute(converter);
    WriteTargetFormat(converter, 2);
    SetEngineOptionInt(converter, L"converter.options.extract.text.line.length", m_lineLength);
    SetEngineOptionInt(converter, L"converter.options.extract.text.line.ends", m_lineTerminator);
    SetEngineOptionInt(converter, L"converter.options.extract.text.encoding", m_encoding);
}

void HtmlOptions::SetImageType(int32_t value)
{
    if (value == 1 || value == 4) {
        throw invalid_operation("InvalidImageType");
    }
    m_imageType = value;
}

void HtmlOptions::Execute(PDFCONVERTERHANDLE converter)
{
    ExportOptions::Execute(converter);
    WriteTargetFormat(converter, 5);
    // This and the next two values are constants, so no HtmlOptions setter changes them.
    SetEngineOptionInt(converter, L"converter.options.reconstruction.mode", 1);
    SetEngineOptionInt(converter, L"converter.options.headers.and.footers", 2);
    SetEngineOptionInt(converter, L"converter.options.footnotes", 2);
    SetEngineOptionInt(converter, L"converter.options.html.image.export", m_images);
    // SetImageType refuses only 1 and 4, so other numbers can be stored: 3 is written as 3, while
    // 7 reads back as 7 but is written as 0.
    SetEngineOptionInt(converter, L"converter.options.html.image.format",
                       OneOf(m_imageType, {2, 3, 5}) ? m_imageType : 0);
    SetEngineOptionInt(converter, L"converter.options.html.image.width.limit", m_widthLimit);
    SetEngineOptionBool(converter, L"converter.options.detect.lists", m_detectLists);
    SetEngineOptionInt(converter, L"converter.options.html.compose.navigation", m_htmlNavigationType);
}

void WordOptions::SetWordDocumentType(int32_t value)
{
    m_wordDocumentType = value;
    if (value == 3 && !PassesApartmentTest()) {
        throw invalid_operation("BadThreadingModel");
    }
}

void WordOptions::Execute(PDFCONVERTERHANDLE converter)
{
    ExportOptions::Execute(converter);
    // Document types and target codes are numbered differently: 1 becomes 0, 3 becomes 1 and the
    // default 4 becomes 7. A type such as 2 has no code and goes to RaiseUnsupportedSetting.
    switch (m_wordDocumentType) {
    case 1:
        WriteTargetFormat(converter, 0);
        break;
    case 3:
        WriteTargetFormat(converter, 1);
        break;
    case 4:
        WriteTargetFormat(converter, 7);
        break;
    default:
        RaiseUnsupportedSetting("Unsupported outputType = %1%", m_wordDocumentType);
    }
    // Checked after the target format was written, so a value such as 13 is refused with the
    // earlier keys already set on the converter.
    if (!OneOf(m_targetWordFormat, {0, 12, 14, 15})) {
        RaiseUnsupportedSetting("Unsupported Target Word Format = %1%", m_targetWordFormat);
    }
    SetEngineOptionInt(converter, L"converter.options.msword.compatibility.version", m_targetWordFormat);
    if (!OneOf(m_docxGraphicObjectWritingMode, {0, 1, 2})) {
        RaiseUnsupportedSetting("Unsupported Docx Graphic Object Writing Mode = %1%", m_docxGraphicObjectWritingMode);
    }
    SetEngineOptionInt(converter, L"converter.options.docx.graphic.object.writing.mode",
                       m_docxGraphicObjectWritingMode);
}

} // namespace NorvaFramework::Model::Export
