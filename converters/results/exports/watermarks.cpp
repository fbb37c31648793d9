// Exports of the text and image watermarks.
#include "converters/results/exports/watermarks_areas_exports.h"

#include "converters/results/watermarks.h"
#include "runtime/frame.h"

using NorvaFramework::Converters::Plumbing::ImageWatermark;
using NorvaFramework::Converters::Plumbing::TextWatermark;
using NorvaFramework::Interop::Color;

NF_EXPORT void* new_NorvaFramework_Converters_Plumbing_TextWatermark()
{
    // Takes no arguments: text, link, colour and the other properties start at the class's
    // defaults and are set one by one afterwards.
    return nf::create<TextWatermark>();
}
NF_EXPORT_DELETE(NorvaFramework_Converters_Plumbing_TextWatermark, TextWatermark)
NF_EXPORT_IDENTITY(NorvaFramework_Converters_Plumbing_TextWatermark, TextWatermark)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Converters_Plumbing_TextWatermark, TextWatermark)
NF_EXPORT void* NorvaFramework_Converters_Plumbing_TextWatermark_Parse(const char16_t* text)
{
    // A static factory, the other way to get a text watermark besides the empty constructor; it
    // takes no watermark handle.
    return nf::call_static(&TextWatermark::Parse, text);
}
NF_EXPORT_CALL(NorvaFramework_Converters_Plumbing_TextWatermark_ToString, TextWatermark, ToString)
NF_EXPORT_CALL(NorvaFramework_Converters_Plumbing_TextWatermark_GetText, TextWatermark, GetText)
NF_EXPORT_SETTER(NorvaFramework_Converters_Plumbing_TextWatermark_SetText, TextWatermark, SetText)
NF_EXPORT_CALL(NorvaFramework_Converters_Plumbing_TextWatermark_GetUrl, TextWatermark, GetUrl)
NF_EXPORT_SETTER(NorvaFramework_Converters_Plumbing_TextWatermark_SetUrl, TextWatermark, SetUrl)
NF_EXPORT_CALL(NorvaFramework_Converters_Plumbing_TextWatermark_GetColor, TextWatermark, GetColor)
// A null colour is the transparent black of the default colour, not an
// argument-null report.
NF_EXPORT void NorvaFramework_Converters_Plumbing_TextWatermark_SetColor(void* self, void* color)
{
    // Passing null therefore overwrites a colour set earlier. The setter is written by hand for
    // that case, where Text and Url use the general setter row. The leniency covers the colour
    // alone: the watermark is bound to a reference, so it must exist.
    nf::call<TextWatermark>(
        self, [](TextWatermark& mark, const Color* given) { mark.SetColor(given != nullptr ? *given : Color()); },
        color);
}
// Each of these rows stands for two exports, name_get and name_set, so removing or renaming one
// changes two entry points in the header.
NF_EXPORT_PROPERTY(NorvaFramework_Converters_Plumbing_TextWatermark, TextWatermark, Angle)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_Plumbing_TextWatermark, TextWatermark, Fill)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_Plumbing_TextWatermark, TextWatermark, Stroke)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_Plumbing_TextWatermark, TextWatermark, SerifFont)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_Plumbing_TextWatermark, TextWatermark, Background)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_Plumbing_TextWatermark, TextWatermark, LineWeight)

NF_EXPORT void* new_NorvaFramework_Converters_Plumbing_ImageWatermark()
{
    return nf::create<ImageWatermark>();
}
// An image watermark exposes its path and nothing else to configure; unlike the text one it has no
// Parse or ToString export.
NF_EXPORT_DELETE(NorvaFramework_Converters_Plumbing_ImageWatermark, ImageWatermark)
NF_EXPORT_IDENTITY(NorvaFramework_Converters_Plumbing_ImageWatermark, ImageWatermark)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Converters_Plumbing_ImageWatermark, ImageWatermark)
NF_EXPORT_CALL(NorvaFramework_Converters_Plumbing_ImageWatermark_GetPath, ImageWatermark, GetPath)
NF_EXPORT_SETTER(NorvaFramework_Converters_Plumbing_ImageWatermark_SetPath, ImageWatermark, SetPath)
