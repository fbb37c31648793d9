// Exports of the OCR result model and its collections.
#include "imaging/exports/imaging_exports.h"

#include "imaging/ocr_results.h"
#include "runtime/collections.h"
#include "runtime/frame.h"

using namespace NorvaFramework::Imaging;
using NorvaFramework::Interop::Color;

namespace {
// A null colour counts as a colour of all-zero bytes.
Color ColorOrZero(const Color* color)
{
    // The result is a copy, so the callers below can pass it on by value or reference without
    // caring whether the caller's pointer was null.
    return color != nullptr ? *color : Color();
}
} // namespace

// OcrWord
NF_EXPORT void* new_NorvaFramework_Imaging_OcrWord(const char16_t* text, const char16_t* fontName, uint32_t bold,
                                                   uint32_t italic, int32_t fontSizeTenths, void* color,
                                                   void* background, int32_t confidence)
{
    // A lambda is used instead of nf::create because the two colours need a step of their own:
    // they arrive as pointers that may be null and pass through ColorOrZero before the constructor
    // sees them. The lambda's parameter types also drive the conversions, from UTF-16 to
    // std::wstring, from 32-bit flags to bool and from void* to const Color*. The font size and
    // confidence are passed on unscaled and unchecked. make_shared gives the new word shared
    // ownership, which matches the smart pointers held by the word collection.
    return nf::call_static(
        [](const std::wstring& t, const std::wstring& f, bool b, bool i, int32_t size, const Color* c, const Color* bg,
           int32_t conf) { return std::make_shared<OcrWord>(t, f, b, i, size, ColorOrZero(c), ColorOrZero(bg), conf); },
        text, fontName, bold, italic, fontSizeTenths, color, background, confidence);
}
// The word has a full set of lifetime, identity and size functions because it derives from no
// other exported class; the derived regions further down rely on their base for the last two.
NF_EXPORT_DELETE(NorvaFramework_Imaging_OcrWord, OcrWord)
NF_EXPORT_IDENTITY(NorvaFramework_Imaging_OcrWord, OcrWord)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Imaging_OcrWord, OcrWord)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrWord_ToString, OcrWord, ToString)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrWord_GetFont, OcrWord, GetFont)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrWord_GetColor, OcrWord, GetColor)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrWord_GetBackground, OcrWord, GetBackground)
NF_EXPORT void NorvaFramework_Imaging_OcrWord_SetBounds(void* self, int32_t dx, int32_t dy, int32_t width,
                                                        int32_t height, int32_t baseLine)
{
    // The values go straight to the member in the order dx, dy, width, height, baseline, with no
    // range check here.
    nf::call<OcrWord>(self, &OcrWord::SetBounds, dx, dy, width, height, baseLine);
}
// The getters read back what the constructor and SetBounds supplied. The exported names mix
// GetWidth with Height_get, and both spellings must match the header.
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrWord_GetWidth, OcrWord, GetWidth)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrWord_Height_get, OcrWord, GetHeight)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrWord_Dx_get, OcrWord, GetDx)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrWord_Dy_get, OcrWord, GetDy)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrWord_BaseLine_get, OcrWord, GetBaseLine)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrWord_Pts_get, OcrWord, GetPts)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrWord_Bold_get, OcrWord, GetBold)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrWord_Italic_get, OcrWord, GetItalic)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrWord_Confidence_get, OcrWord, GetConfidence)

// OcrLine
NF_EXPORT void* new_NorvaFramework_Imaging_OcrLine(void* words)
{
    // A void* says nothing about what it points to, so nf::named pairs the handle with the
    // collection's type name. The explicit template argument makes the constructor receive the
    // collection by const reference.
    return nf::create<OcrLine, const OcrWordsCollection&>(
        nf::named(words, "NorvaFramework::Imaging::OcrWordsCollection"));
}
// Count reports on the line itself, so a caller can learn the number of words without fetching the
// collection through GetOcrWords.
NF_EXPORT_DELETE(NorvaFramework_Imaging_OcrLine, OcrLine)
NF_EXPORT_IDENTITY(NorvaFramework_Imaging_OcrLine, OcrLine)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Imaging_OcrLine, OcrLine)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrLine_GetOcrWords, OcrLine, GetOcrWords)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrLine_ToString, OcrLine, ToString)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrLine_Count_get, OcrLine, Count)

// IOcrRegion
NF_EXPORT void* new_NorvaFramework_Imaging_IOcrRegion()
{
    // The base region can be created by itself, which requires it to be a concrete class with a
    // default constructor, despite the interface-like name.
    return nf::create<IOcrRegion>();
}
// The identity, size and position functions are exported once, on the base. Text, image and
// graphic regions reach them through a handle obtained from their upcast.
NF_EXPORT_DELETE(NorvaFramework_Imaging_IOcrRegion, IOcrRegion)
NF_EXPORT_IDENTITY(NorvaFramework_Imaging_IOcrRegion, IOcrRegion)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Imaging_IOcrRegion, IOcrRegion)
NF_EXPORT_CALL(NorvaFramework_Imaging_IOcrRegion_Dx_get, IOcrRegion, GetDx)
NF_EXPORT_CALL(NorvaFramework_Imaging_IOcrRegion_Dy_get, IOcrRegion, GetDy)
NF_EXPORT_CALL(NorvaFramework_Imaging_IOcrRegion_Width_get, IOcrRegion, GetWidth)
NF_EXPORT_CALL(NorvaFramework_Imaging_IOcrRegion_Height_get, IOcrRegion, GetHeight)
NF_EXPORT_CALL(NorvaFramework_Imaging_IOcrRegion_GetObjectType, IOcrRegion, GetObjectType)

// OcrTextRegion
NF_EXPORT void* new_NorvaFramework_Imaging_OcrTextRegion(void* lines)
{
    // This follows the same pattern as OcrLine, one level up: lines are built from words and a
    // text region from lines. The collection has to be filled before the region is built from it.
    return nf::create<OcrTextRegion, const OcrLinesCollection&>(
        nf::named(lines, "NorvaFramework::Imaging::OcrLinesCollection"));
}
// Upcast and dynamic cast are a pair that goes between OcrTextRegion and its base IOcrRegion. The
// upcast is known to succeed at compile time, while the dynamic cast depends on the real type of
// the region. Regions read from a results collection come as the base type, so a caller needs the
// cast before using the text functions below.
NF_EXPORT_DELETE(NorvaFramework_Imaging_OcrTextRegion, OcrTextRegion)
NF_EXPORT_UPCAST(NorvaFramework_Imaging_OcrTextRegion, OcrTextRegion, IOcrRegion)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Imaging_OcrTextRegion, OcrTextRegion, IOcrRegion)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrTextRegion_GetOcrLines, OcrTextRegion, GetOcrLines)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrTextRegion_GetTextLanguage, OcrTextRegion, GetTextLanguage)
NF_EXPORT_SETTER(NorvaFramework_Imaging_OcrTextRegion_SetTextLanguage, OcrTextRegion, SetTextLanguage)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrTextRegion_ToString, OcrTextRegion, ToString)
NF_EXPORT_CALL2(NorvaFramework_Imaging_OcrTextRegion_SetOcrWords, OcrTextRegion, SetOcrWords)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrTextRegion_OcrWordCount_get, OcrTextRegion, OcrWordCount)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrTextRegion_OcrConfidentWords_get, OcrTextRegion, OcrConfidentWords)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrTextRegion_OcrLineCount_get, OcrTextRegion, OcrLineCount)

// The four-value bounds of the text and image regions.
#define NF_EXPORT_REGION_BOUNDS(Prefix, T)                                                                             \
    NF_EXPORT void Prefix##_SetBounds(void* self, int32_t dx, int32_t dy, int32_t width, int32_t height)               \
    {                                                                                                                  \
        ::nf::call<T>(self, &T::SetBounds, dx, dy, width, height);                                                     \
    }
NF_EXPORT_REGION_BOUNDS(NorvaFramework_Imaging_OcrTextRegion, OcrTextRegion)
NF_EXPORT_REGION_BOUNDS(NorvaFramework_Imaging_OcrImageRegion, OcrImageRegion)

// OcrImageRegion
NF_EXPORT void* new_NorvaFramework_Imaging_OcrImageRegion()
{
    // An image region starts without bounds from the caller; they are set afterwards through the
    // SetBounds that the macro above generates.
    return nf::create<OcrImageRegion>();
}
// The image region exports nothing beyond its casts, deletion and bounds, so its position and size
// are read through the base.
NF_EXPORT_DELETE(NorvaFramework_Imaging_OcrImageRegion, OcrImageRegion)
NF_EXPORT_UPCAST(NorvaFramework_Imaging_OcrImageRegion, OcrImageRegion, IOcrRegion)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Imaging_OcrImageRegion, OcrImageRegion, IOcrRegion)

// OcrGraphicRegion
NF_EXPORT void* new_NorvaFramework_Imaging_OcrGraphicRegion()
{
    // Line width, colour and graphic type are not constructor arguments; they arrive together with
    // the bounds in SetBounds.
    return nf::create<OcrGraphicRegion>();
}
// Deletion is exported for each derived region separately, so a handle is released through the
// function of the class it was created or cast as.
NF_EXPORT_DELETE(NorvaFramework_Imaging_OcrGraphicRegion, OcrGraphicRegion)
NF_EXPORT_UPCAST(NorvaFramework_Imaging_OcrGraphicRegion, OcrGraphicRegion, IOcrRegion)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Imaging_OcrGraphicRegion, OcrGraphicRegion, IOcrRegion)
NF_EXPORT void NorvaFramework_Imaging_OcrGraphicRegion_SetBounds(void* self, int32_t dx, int32_t dy, int32_t width,
                                                                 int32_t height, int32_t lineWidth, void* color,
                                                                 int32_t graphicType)
{
    // The shared bounds macro does not fit, as this region takes seven values and one of them is a
    // colour pointer. The lambda receives that pointer as const Color* and replaces null with the
    // zero colour, just as the word constructor does. The colour sits between line width and
    // graphic type, an order that the exported signature, the lambda and the member call must
    // keep.
    nf::call<OcrGraphicRegion>(
        self,
        [](OcrGraphicRegion& region, int32_t x, int32_t y, int32_t w, int32_t h, int32_t line, const Color* c,
           int32_t type) { region.SetBounds(x, y, w, h, line, ColorOrZero(c), type); },
        dx, dy, width, height, lineWidth, color, graphicType);
}
// These three getters cover what the graphic region adds to the base: the values SetBounds takes
// after the height.
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrGraphicRegion_GetColor, OcrGraphicRegion, GetColor)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrGraphicRegion_LineWidth_get, OcrGraphicRegion, GetLineWidth)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrGraphicRegion_GraphicType_get, OcrGraphicRegion, GetGraphicType)

// OcrResults
NF_EXPORT void* new_NorvaFramework_Imaging_OcrResults(void* engineHandle, void* resultsHandle, void* regions)
{
    // The first two arguments are declared as void* in the template list, so they reach the
    // constructor as raw pointers with no type name attached. The regions are a typed collection
    // and are therefore wrapped with nf::named and passed by const reference.
    return nf::create<OcrResults, void*, void*, const IOcrRegionsCollection&>(
        engineHandle, resultsHandle, nf::named(regions, "NorvaFramework::Imaging::IOcrRegionsCollection"));
}
// GetOcrResults and Count are the way down into a result: regions first, then the lines of a text
// region, then the words of a line. The lists below hold those levels; their string arguments
// spell out the vector type with its smart pointer elements, unlike the short collection names
// given to nf::named above.
NF_EXPORT_DELETE(NorvaFramework_Imaging_OcrResults, OcrResults)
NF_EXPORT_IDENTITY(NorvaFramework_Imaging_OcrResults, OcrResults)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Imaging_OcrResults, OcrResults)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrResults_GetOcrResults, OcrResults, GetOcrResults)
NF_EXPORT_CALL(NorvaFramework_Imaging_OcrResults_Count_get, OcrResults, Count)

NF_EXPORT_LIST(NorvaFramework_Imaging_IOcrRegionsCollection, NorvaFramework::Imaging::IOcrRegionsCollection,
               "std::vector< NorvaFramework::Imaging::IOcrRegionSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Imaging_OcrLinesCollection, NorvaFramework::Imaging::OcrLinesCollection,
               "std::vector< NorvaFramework::Imaging::OcrLineSmartPtr >")
NF_EXPORT_LIST(NorvaFramework_Imaging_OcrWordsCollection, NorvaFramework::Imaging::OcrWordsCollection,
               "std::vector< NorvaFramework::Imaging::OcrWordSmartPtr >")
