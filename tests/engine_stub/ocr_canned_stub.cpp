// An OCR engine that answers every recognition with the same canned
// results, for the tests of what the framework builds from them: a text
// region with one word at the top-left pixel, then a region of a type the
// framework does not model. An image named "fail" is refused by
// OcrEngineSetName.
#include "engines/ocr_norva/ocr_norva.h"

#include <cstdint>
#include <cwchar>

// C linkage keeps the names unmangled, and default visibility keeps them exported even when the
// build hides symbols by default, so they can be looked up by name in a shared library.
#define NF_STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Handles are the addresses of these statics. Nothing is allocated, so the release functions have
// nothing to free and a handle stays valid after them.
int g_engine = 0;
int g_results = 0;
int g_regions[2] = {1, 9}; // the region types
int g_line = 0;
int g_word = 0;
const wchar_t kText[] = L"canned";
const wchar_t kFont[] = L"Sans";
} // namespace

NF_STUB_EXPORT EngineStatus OcrEngineCreate(const char*, OcrEngineHandle* out)
{
    // The comma expression stores the handle first and then returns 0, the success status; many
    // functions below use the same form.
    return *out = &g_engine, 0;
}
NF_STUB_EXPORT EngineStatus OcrEngineRelease(OcrEngineHandle)
{
    return 0;
}
NF_STUB_EXPORT EngineStatus OcrEngineAddWord(OcrEngineHandle, const wchar_t*)
{
    return 0;
}
NF_STUB_EXPORT EngineStatus OcrEngineSetName(OcrEngineHandle, const wchar_t* name)
{
    // The comparison is exact and case-sensitive, and the name must not be null. Any other name
    // gets status 0.
    return std::wcscmp(name, L"fail") == 0 ? 3 : 0;
}
NF_STUB_EXPORT EngineStatus OcrEngineProcessImage(OcrEngineHandle, CGMBitmap*, int32_t, int32_t, OcrResultsHandle* out)
{
    return *out = &g_results, 0;
}
NF_STUB_EXPORT EngineStatus OcrResultsRelease(OcrEngineHandle, OcrResultsHandle)
{
    return 0;
}
NF_STUB_EXPORT EngineStatus OcrResultsGetRegionCount(OcrResultsHandle, int32_t* count)
{
    return *count = 2, 0;
}
NF_STUB_EXPORT EngineStatus OcrResultsGetRegion(OcrResultsHandle, int32_t index, OcrRegionHandle* region)
{
    // The index is not checked: it must be 0 or 1, below the count given above. Index 0 leads to
    // type 1 and index 1 to type 9.
    return *region = &g_regions[index], 0;
}
NF_STUB_EXPORT EngineStatus OcrRegionGetType(OcrRegionHandle region, int32_t* type)
{
    // The type is read through the handle itself, so it must be one that OcrResultsGetRegion gave
    // out.
    return *type = *static_cast<int*>(region), 0;
}
NF_STUB_EXPORT EngineStatus OcrRegionGetBounds(OcrRegionHandle, int32_t* l, int32_t* t, int32_t* r, int32_t* b)
{
    *l = 5, *t = 6, *r = 14, *b = 16;
    return 0;
}
NF_STUB_EXPORT EngineStatus OcrTextRegionGetTextLanguage(OcrRegionHandle, wchar_t* language)
{
    // Two characters are written and no terminator, so the caller provides room for both and any
    // ending zero.
    language[0] = L'e', language[1] = L'n';
    return 0;
}
NF_STUB_EXPORT EngineStatus OcrTextRegionGetLineCount(OcrRegionHandle, int32_t* count)
{
    return *count = 1, 0;
}
NF_STUB_EXPORT EngineStatus OcrTextRegionGetLine(OcrRegionHandle, int32_t, OcrLineHandle* line)
{
    return *line = &g_line, 0;
}
NF_STUB_EXPORT EngineStatus OcrTextLineGetWordCount(OcrLineHandle, int32_t* count)
{
    return *count = 1, 0;
}
NF_STUB_EXPORT EngineStatus OcrTextLineGetWord(OcrLineHandle, int32_t, OcrWordHandle* word)
{
    return *word = &g_word, 0;
}
NF_STUB_EXPORT EngineStatus OcrGetLanguagesCount(int32_t* count)
{
    return *count = 0, 0;
}
NF_STUB_EXPORT EngineStatus OcrGetLanguagesCode(int32_t, const wchar_t**, int32_t*)
{
    // The count above is 0, so no index is valid: the status is non-zero and the outputs stay
    // untouched.
    return 3;
}
// The length counts characters without the terminator, 6 for "canned". The text is static, so the
// caller must not free it.
NF_STUB_EXPORT EngineStatus OcrWordGetTextString(OcrWordHandle, const wchar_t** text, int32_t* length)
{
    *text = kText, *length = 6;
    return 0;
}
NF_STUB_EXPORT EngineStatus OcrWordGetFontName(OcrWordHandle, const wchar_t** text, int32_t* length)
{
    *text = kFont, *length = 4;
    return 0;
}
NF_STUB_EXPORT EngineStatus OcrWordGetAttributes(OcrWordHandle, int32_t* attributes)
{
    return *attributes = 6, 0;
}
NF_STUB_EXPORT EngineStatus OcrWordGetConfidence(OcrWordHandle, int32_t* confidence, uint8_t* suspect)
{
    *confidence = 77, *suspect = 1;
    return 0;
}
// Red is 257, more than a byte holds: keeping the low eight bits gives 1, clamping gives 255.
NF_STUB_EXPORT EngineStatus OcrWordGetColor(OcrWordHandle, int32_t* r, int32_t* g, int32_t* b)
{
    *r = 0x101, *g = 2, *b = 3;
    return 0;
}
NF_STUB_EXPORT EngineStatus OcrWordGetBackgroundColor(OcrWordHandle, int32_t* r, int32_t* g, int32_t* b, int32_t* a)
{
    *r = *g = *b = *a = 255;
    return 0;
}
NF_STUB_EXPORT EngineStatus OcrWordGetFontSize(OcrWordHandle, int32_t* size)
{
    return *size = 105, 0;
}
NF_STUB_EXPORT EngineStatus OcrWordGetBounds(OcrWordHandle, int32_t* l, int32_t* t, int32_t* r, int32_t* b)
{
    *l = *t = *r = *b = 0;
    return 0;
}
NF_STUB_EXPORT EngineStatus OcrWordGetBaseLine(OcrWordHandle, int32_t* row)
{
    return *row = 0, 0;
}
// The graphic getters report success without writing their outputs, so the caller's variables keep
// the values they had.
NF_STUB_EXPORT EngineStatus OcrGraphicGetColor(OcrRegionHandle, int32_t*, int32_t*, int32_t*)
{
    return 0;
}
NF_STUB_EXPORT EngineStatus OcrGraphicGetLineWidth(OcrRegionHandle, int32_t*)
{
    return 0;
}
NF_STUB_EXPORT EngineStatus OcrGraphicGetType(OcrRegionHandle, int32_t*)
{
    return 0;
}
