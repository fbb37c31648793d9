// The OCR engine over tesseract: an engine instance is a tesseract instance
// in its languages; a recognition reads one component bitmap into regions
// (tesseract's blocks), lines and words, kept until the results are
// released. Every entry point checks its handles, and nothing thrown inside
// leaves it: an exception is Fail.
#include "engines/glyphscan/cgm_bitmap.h"
#include "engines/npal/npal_never_destroyed.h"
#include "engines/ocr_norva/ocr_norva.h"
#include "engines/tessdriver/ocr_languages.h"
#include "engines/tessdriver/tesseract_driver.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Unmangled C names and default visibility let the framework find each entry point by its plain
// name, even when the library is built with symbols hidden by default.
#define NF_OCR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr EngineStatus kSuccess = EngineStatusCode::Success;
constexpr EngineStatus kFail = EngineStatusCode::Fail;
constexpr uint32_t kEngineMarker = 0x4F43524E;  // "OCRN"
constexpr uint32_t kResultsMarker = 0x4F435252; // "OCRR"
// Below this confidence (0 to 100) a word is a suspect.
constexpr float kSuspectConfidence = 60.0f;
// Bit values, combined with a bitwise or: a word both bold and italic reports 6.
constexpr int32_t kAttributeBold = 2;
constexpr int32_t kAttributeItalic = 4;
constexpr int32_t kRegionText = 1;
constexpr int32_t kRegionImage = 2;
constexpr int32_t kRegionGraphic = 3;
// The type a region starts with, and keeps when its block is neither text, image nor ruling line.
constexpr int32_t kRegionOther = 4;
constexpr int32_t kGraphicHorizontalLine = 1;
constexpr int32_t kGraphicVerticalLine = 2;

// Decodes UTF-8 by lead byte: the lead gives the number of continuation bytes and the top bits of
// the value, and each continuation byte adds six bits. The bytes C3 A9 start as 0x03 and become
// (0x03 << 6) | 0x29 = 0xE9. A null pointer gives an empty string, which lets callers pass on what
// tesseract returned without a test of their own.
std::wstring Wide(const char* utf8)
{
    std::wstring out;
    if (utf8 == nullptr) {
        return out;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p != 0) {
        uint32_t c = *p++;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
        // The closing zero byte is no continuation byte, so a sequence cut short at the end of the
        // text stops the loop before it can read past the terminator.
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra) {
            c = (c << 6) | (*p++ & 0x3F);
        }
        out += static_cast<wchar_t>(c);
    }
    return out;
}

// Pixel coordinates in the bitmap, with right and bottom inclusive: a width is right - left + 1.
// All zero when tesseract reports no box.
struct Bounds {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// One recognised word, filled completely by ReadWord. Everything is copied out of tesseract, so a
// word stays readable after the engine has gone on to another image.
struct Word {
    std::wstring text;
    std::wstring font;
    int32_t attributes = 0;
    int32_t confidence = 0;
    // 1 when the confidence lies below kSuspectConfidence, else 0.
    uint8_t suspect = 0;
    int32_t color[3] = {0, 0, 0};
    // Red, green, blue and alpha; ReadColours sets alpha to 255 for each word it reads.
    int32_t background[4] = {255, 255, 255, 255};
    // In tenths of a point: 120 is 12 points. 0 when neither tesseract nor the bitmap's resolution
    // gives a size.
    int32_t fontSize = 0;
    Bounds bounds;
    int32_t baseLine = 0;
};

// The words are held by pointer because the framework's handles are their raw addresses; these
// must not move while the results live.
struct Line {
    std::vector<std::unique_ptr<Word>> words;
};

// One tesseract block. Lines and language are filled for text regions, width and graphic type for
// ruling lines; the other types keep the defaults.
struct Region {
    int32_t type = kRegionOther;
    Bounds bounds;
    // At most three letters and a closing zero, the four wide characters that
    // OcrTextRegionGetTextLanguage copies out.
    wchar_t language[4] = {};
    std::vector<std::unique_ptr<Line>> lines;
    int32_t graphicColor[3] = {0, 0, 0};
    int32_t lineWidth = 0;
    int32_t graphicType = 0;
};

// The root of one recognition: deleting it deletes the regions, lines and words below it, and with
// them every handle and text pointer taken from it.
struct Results {
    uint32_t marker = kResultsMarker;
    std::vector<std::unique_ptr<Region>> regions;
};

struct Engine {
    uint32_t marker = kEngineMarker;
    tessdriver::TesseractDriver driver;
    std::vector<std::wstring> userWords;
    std::wstring name;
    // Owned by the engine though held as raw pointers: an entry is deleted by OcrResultsRelease
    // or, if still here, by OcrEngineRelease.
    std::vector<Results*> results;
};

// Handles are checked against what this library made and has not released.
// Instances are released by OcrEngineRelease alone (the framework releases
// those still alive before it unloads the library), never by a static
// destructor: at exit tesseract's own statics, which its instances share,
// may be gone before ours.
std::mutex g_lock;
// Guarded by g_lock. OcrEngineCreate adds an engine once its language is open, OcrEngineRelease
// takes it out before deleting it.
std::vector<Engine*>& g_engines = norva::pal::NeverDestroyed<std::vector<Engine*>>();

// Compares addresses without reading through the handle, so a released or foreign pointer can be
// tested. It takes g_lock itself; code that already holds that lock must search the list directly,
// as OcrEngineRelease does, because the mutex is not recursive.
bool IsEngine(const void* handle)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return handle != nullptr && std::find(g_engines.begin(), g_engines.end(), handle) != g_engines.end();
}

// Runs the body of an entry point: true becomes kSuccess, false or any exception kFail. Locks and
// unique pointers inside the body are unwound before the status is returned, so a failed
// allocation leaves neither a held lock nor a half-built object.
template <class Body>
EngineStatus Guarded(Body&& body) noexcept
{
    try {
        return body() ? kSuccess : kFail;
    } catch (...) {
        return kFail;
    }
}

// Converts the box at the iterator's position: tesseract's 10 to 20 becomes 10 to 19. The maximum
// keeps an empty box from turning inside out, since 10 to 10 would otherwise end at 9.
Bounds BoundsAt(const tesseract::PageIterator& it, tesseract::PageIteratorLevel level)
{
    Bounds b;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (it.BoundingBox(level, &left, &top, &right, &bottom)) {
        // Tesseract's right and bottom lie past the box; ours on its last
        // pixel.
        b = Bounds{left, top, std::max(left, right - 1), std::max(top, bottom - 1)};
    }
    return b;
}

// The text and background grey levels of a word: the mean of its darker
// and of its lighter pixels.
void ReadColours(const CGMBitmap& bitmap, const Bounds& b, Word& word)
{
    long dark = 0, darkCount = 0, light = 0, lightCount = 0;
    // The box is clipped to the bitmap on all four sides, so that bounds reaching over the edge
    // read no pixel outside it. Rows lie stride bytes apart, which may be more than the width.
    for (int32_t y = std::max(0, b.top); y <= std::min(bitmap.height - 1, b.bottom); ++y) {
        const uint8_t* row = bitmap.pixels + static_cast<std::ptrdiff_t>(y) * bitmap.stride;
        for (int32_t x = std::max(0, b.left); x <= std::min(bitmap.width - 1, b.right); ++x) {
            // Grey levels are split at 128: pixels of 10, 30, 200 and 250 give an ink of 20 and a
            // paper of 225.
            if (row[x] < 128) {
                dark += row[x];
                ++darkCount;
            } else {
                light += row[x];
                ++lightCount;
            }
        }
    }
    // A box without dark pixels has nothing to average and counts as black ink; one without light
    // pixels counts as white paper. The tests also prevent a division by zero.
    const int32_t ink = darkCount != 0 ? static_cast<int32_t>(dark / darkCount) : 0;
    const int32_t paper = lightCount != 0 ? static_cast<int32_t>(light / lightCount) : 255;
    std::fill(word.color, word.color + 3, ink);
    std::fill(word.background, word.background + 3, paper);
    word.background[3] = 255;
}

// Reads the word at the iterator's position without moving it; ReadRegions does the stepping.
std::unique_ptr<Word> ReadWord(tesseract::ResultIterator& it, const CGMBitmap& bitmap)
{
    auto word = std::make_unique<Word>();
    // Tesseract hands over this text as a new array for the caller to delete, hence the array form
    // of the pointer. The font name further down stays tesseract's and is only copied.
    std::unique_ptr<char[]> text(it.GetUTF8Text(tesseract::RIL_WORD));
    word->text = Wide(text.get());
    word->bounds = BoundsAt(it, tesseract::RIL_WORD);
    const float confidence = it.Confidence(tesseract::RIL_WORD);
    // Rounded to the nearest whole number, while the suspect test uses the unrounded value: 59.6
    // is reported as 60 and is still a suspect.
    word->confidence = static_cast<int32_t>(confidence + 0.5f);
    word->suspect = confidence < kSuspectConfidence ? 1 : 0;
    bool bold = false, italic = false, underlined = false, monospace = false, serif = false, smallcaps = false;
    int pointSize = 0, fontId = 0;
    const char* font =
        it.WordFontAttributes(&bold, &italic, &underlined, &monospace, &serif, &smallcaps, &pointSize, &fontId);
    word->font = Wide(font);
    word->attributes = (bold ? kAttributeBold : 0) | (italic ? kAttributeItalic : 0);
    // For example, a word from row 100 to row 149 at 300 dpi is 50 pixels high: 50 * 72 / 300 = 12
    // points, stored as 120. Without a resolution the size stays as tesseract gave it.
    if (pointSize <= 0 && bitmap.dpiY > 0) {
        // Without the font's own size: the line's height in points.
        pointSize = (word->bounds.bottom - word->bounds.top + 1) * 72 / bitmap.dpiY;
    }
    word->fontSize = pointSize * 10;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The baseline runs between two points and may slope; one row is kept, the middle of both
    // ends: 100 and 104 give 102. Without a baseline the bottom of the word's box stands in.
    word->baseLine = it.Baseline(tesseract::RIL_WORD, &x1, &y1, &x2, &y2) ? (y1 + y2) / 2 : word->bounds.bottom;
    ReadColours(bitmap, word->bounds, *word);
    return word;
}

// Walks tesseract's results with a single iterator, block by block, and inside a text block line
// by line and word by word. It must run after a successful Recognize and before Clear, as the
// iterator points into the results that Clear frees.
void ReadRegions(tesseract::TessBaseAPI& api, const CGMBitmap& bitmap, Results& results)
{
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    // Without an iterator there is nothing to read: the results stay without regions, and the
    // recognition still counts as a success.
    if (!it) {
        return;
    }
    it->Begin();
    do {
        auto region = std::make_unique<Region>();
        region->bounds = BoundsAt(*it, tesseract::RIL_BLOCK);
        const tesseract::PolyBlockType type = it->BlockType();
        if (tesseract::PTIsTextType(type)) {
            region->type = kRegionText;
        } else if (tesseract::PTIsImageType(type)) {
            region->type = kRegionImage;
        } else if (tesseract::PTIsLineType(type)) {
            region->type = kRegionGraphic;
            region->graphicType = type == tesseract::PT_HORZ_LINE ? kGraphicHorizontalLine : kGraphicVerticalLine;
            const Bounds& b = region->bounds;
            // The shorter side of the box is the thickness: a rule from column 10 to 209 and row
            // 50 to 52 gives min(199, 2) + 1 = 3 pixels.
            region->lineWidth = std::min(b.right - b.left, b.bottom - b.top) + 1;
        }
        // Lines and words are read for text alone; for other blocks the iterator goes straight on
        // to the next block.
        if (region->type == kRegionText) {
            std::string language;
            // Next moves on across the end of a line or block. Each inner loop therefore asks
            // first whether it stands on the last element of its parent; without that test, words
            // of the following line or block would be added to this one.
            do {
                auto line = std::make_unique<Line>();
                do {
                    // The first word that names its recognition language decides for the whole
                    // region; later words are not asked. If none does, the language stays empty.
                    if (language.empty() && it->WordRecognitionLanguage() != nullptr) {
                        language = tessdriver::CodeOfTesseractName(it->WordRecognitionLanguage());
                    }
                    line->words.push_back(ReadWord(*it, bitmap));
                } while (!it->IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_WORD) &&
                         it->Next(tesseract::RIL_WORD));
                region->lines.push_back(std::move(line));
            } while (!it->IsAtFinalElement(tesseract::RIL_BLOCK, tesseract::RIL_TEXTLINE) &&
                     it->Next(tesseract::RIL_TEXTLINE));
            // Stops at three letters, so that the fourth element stays zero and closes the string.
            for (std::size_t i = 0; i < language.size() && i < 3; ++i) {
                region->language[i] = static_cast<wchar_t>(language[i]);
            }
        }
        results.regions.push_back(std::move(region));
    } while (it->Next(tesseract::RIL_BLOCK));
}

// A plain cast that checks nothing: the caller must have tested the handle and must name the type
// it was made from.
template <class T>
T* As(void* handle)
{
    return static_cast<T*>(handle);
}

} // namespace

NF_OCR_EXPORT EngineStatus OcrEngineCreate(const char* language, OcrEngineHandle* out)
{
    if (language == nullptr || out == nullptr) {
        return kFail;
    }
    return Guarded([&] {
        // The automatic language reads with every language installed; a
        // language that cannot be read is refused here, not at the first
        // recognition.
        auto engine = std::make_unique<Engine>();
        // Stays inside this function: the framework learns only that the creation failed.
        std::string reason;
        if (engine->driver.Open(language, tessdriver::Automatic::EveryInstalled, reason) != EngineStatusCode::Success) {
            return false;
        }
        // Taken after the language has been opened, so that calls on other engines do not wait for
        // the loading.
        std::lock_guard<std::mutex> guard(g_lock);
        // Entered in the list while the unique pointer still owns the engine: if the list cannot
        // grow, the engine is deleted and the caller's handle is left unwritten.
        g_engines.push_back(engine.get());
        *out = engine.release();
        return true;
    });
}

// Looks the handle up and deletes the engine under one lock. A second release of the same handle
// no longer finds it and gets kFail.
NF_OCR_EXPORT EngineStatus OcrEngineRelease(OcrEngineHandle handle)
{
    std::lock_guard<std::mutex> guard(g_lock);
    auto found = std::find(g_engines.begin(), g_engines.end(), handle);
    if (found == g_engines.end()) {
        return kFail;
    }
    g_engines.erase(found);
    if (g_engines.empty()) {
        // Nothing held once the last instance goes, so that unloading the
        // library then leaves no memory behind.
        g_engines.shrink_to_fit();
    }
    Engine* engine = As<Engine>(handle);
    // Results the framework has not released go with their engine, and their region, line, word
    // and text pointers end here too.
    for (Results* results : engine->results) {
        delete results;
    }
    engine->marker = 0;
    delete engine;
    return kSuccess;
}

NF_OCR_EXPORT EngineStatus OcrEngineAddWord(OcrEngineHandle handle, const wchar_t* word)
{
    if (!IsEngine(handle) || word == nullptr) {
        return kFail;
    }
    return Guarded([&] {
        // The text is copied, so the caller's buffer need not outlive the call.
        As<Engine>(handle)->userWords.emplace_back(word);
        return true;
    });
}

NF_OCR_EXPORT EngineStatus OcrEngineSetName(OcrEngineHandle handle, const wchar_t* name)
{
    if (!IsEngine(handle) || name == nullptr) {
        return kFail;
    }
    return Guarded([&] {
        As<Engine>(handle)->name = name;
        return true;
    });
}

// Recognises one bitmap and hands out a new Results, which stays valid through later recognitions
// until it or the engine is released. Suspect flags are set on each word whatever the third
// argument says.
NF_OCR_EXPORT EngineStatus OcrEngineProcessImage(OcrEngineHandle handle, CGMBitmap* bitmap, int32_t, int32_t page,
                                                 OcrResultsHandle* out)
{
    // The null tests stand before the marker test, which reads the bitmap. The image is read as
    // one byte a pixel, so a row 100 pixels wide needs a stride of at least 100.
    if (!IsEngine(handle) || bitmap == nullptr || out == nullptr || bitmap->marker != kCGMBitmapMarker ||
        bitmap->pixels == nullptr || bitmap->width <= 0 || bitmap->height <= 0 || bitmap->stride < bitmap->width) {
        return kFail;
    }
    return Guarded([&] {
        Engine* engine = As<Engine>(handle);
        tesseract::TessBaseAPI& api = engine->driver.Api();
        // A page is laid out by tesseract; a component is one block of text.
        api.SetPageSegMode(page != 0 ? tesseract::PSM_AUTO : tesseract::PSM_SINGLE_BLOCK);
        api.SetImage(bitmap->pixels, bitmap->width, bitmap->height, 1, bitmap->stride);
        // Tesseract expects the resolution after the image, and derives font sizes from it. A
        // bitmap without one is read as 300 dpi.
        api.SetSourceResolution(bitmap->dpiY > 0 ? bitmap->dpiY : 300);
        if (api.Recognize(nullptr) != 0) {
            api.Clear();
            return false;
        }
        auto results = std::make_unique<Results>();
        // Copies everything out first; the Clear that follows frees the image and the recognition
        // results inside tesseract.
        ReadRegions(api, *bitmap, *results);
        api.Clear();
        // Listed before the unique pointer lets go, as in OcrEngineCreate: if this throws, the
        // results are deleted and not leaked.
        engine->results.push_back(results.get());
        *out = results.release();
        return true;
    });
}

NF_OCR_EXPORT EngineStatus OcrResultsRelease(OcrEngineHandle handle, OcrResultsHandle results)
{
    if (!IsEngine(handle)) {
        return kFail;
    }
    Engine* engine = As<Engine>(handle);
    // Only results in this engine's own list are deleted. A second release, or results of another
    // engine, end in kFail without the pointer being read.
    auto found = std::find(engine->results.begin(), engine->results.end(), results);
    if (found == engine->results.end()) {
        return kFail;
    }
    engine->results.erase(found);
    delete As<Results>(results);
    return kSuccess;
}

// Region, line and word handles belong to their results and are read as
// they came: the framework takes them only from the calls below.
NF_OCR_EXPORT EngineStatus OcrResultsGetRegionCount(OcrResultsHandle results, int32_t* count)
{
    if (results == nullptr || count == nullptr || As<Results>(results)->marker != kResultsMarker) {
        return kFail;
    }
    *count = static_cast<int32_t>(As<Results>(results)->regions.size());
    return kSuccess;
}

NF_OCR_EXPORT EngineStatus OcrResultsGetRegion(OcrResultsHandle results, int32_t index, OcrRegionHandle* region)
{
    // The sign is tested before the cast, which would turn -1 into a huge index. With three
    // regions, 0 to 2 are accepted.
    if (results == nullptr || region == nullptr || As<Results>(results)->marker != kResultsMarker || index < 0 ||
        static_cast<std::size_t>(index) >= As<Results>(results)->regions.size()) {
        return kFail;
    }
    *region = As<Results>(results)->regions[static_cast<std::size_t>(index)].get();
    return kSuccess;
}

// Returns kFail from the function that uses it when the handle is null or the condition fails.
// Functions whose helper tests the output pointers pass true. The condition is variadic so that
// commas inside it do not split it.
#define NF_OCR_CHECK(handle, ...)                                                                                      \
    if ((handle) == nullptr || !(__VA_ARGS__)) {                                                                       \
        return kFail;                                                                                                  \
    }

NF_OCR_EXPORT EngineStatus OcrRegionGetType(OcrRegionHandle region, int32_t* type)
{
    NF_OCR_CHECK(region, type != nullptr);
    *type = As<Region>(region)->type;
    return kSuccess;
}

namespace {
// Tests all four outputs before writing the first, so a failed call changes none of them.
EngineStatus WriteBounds(const Bounds& b, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom)
{
    if (left == nullptr || top == nullptr || right == nullptr || bottom == nullptr) {
        return kFail;
    }
    *left = b.left;
    *top = b.top;
    *right = b.right;
    *bottom = b.bottom;
    return kSuccess;
}

// The shared look-up of lines in a region and words in a line: the member pointer selects the
// list, and both types are deduced from it. The child remains owned by its parent; the caller
// receives its bare address.
template <class Parent, class Child>
EngineStatus ChildAt(void* parent, int32_t index, void** out, std::vector<std::unique_ptr<Child>> Parent::*list)
{
    if (parent == nullptr || out == nullptr || index < 0) {
        return kFail;
    }
    auto& children = As<Parent>(parent)->*list;
    if (static_cast<std::size_t>(index) >= children.size()) {
        return kFail;
    }
    *out = children[static_cast<std::size_t>(index)].get();
    return kSuccess;
}
} // namespace

NF_OCR_EXPORT EngineStatus OcrRegionGetBounds(OcrRegionHandle region, int32_t* left, int32_t* top, int32_t* right,
                                              int32_t* bottom)
{
    NF_OCR_CHECK(region, true);
    return WriteBounds(As<Region>(region)->bounds, left, top, right, bottom);
}

NF_OCR_EXPORT EngineStatus OcrTextRegionGetTextLanguage(OcrRegionHandle region, wchar_t* language)
{
    NF_OCR_CHECK(region, language != nullptr);
    // Copies all four elements, closing zero included, so the buffer must have room for four. A
    // region without a language gives four zeros.
    std::copy_n(As<Region>(region)->language, 4, language);
    return kSuccess;
}

// The region type is not tested: a region that is not text has no lines and answers 0.
NF_OCR_EXPORT EngineStatus OcrTextRegionGetLineCount(OcrRegionHandle region, int32_t* count)
{
    NF_OCR_CHECK(region, count != nullptr);
    *count = static_cast<int32_t>(As<Region>(region)->lines.size());
    return kSuccess;
}

NF_OCR_EXPORT EngineStatus OcrTextRegionGetLine(OcrRegionHandle region, int32_t index, OcrLineHandle* line)
{
    return ChildAt(region, index, line, &Region::lines);
}

NF_OCR_EXPORT EngineStatus OcrTextLineGetWordCount(OcrLineHandle line, int32_t* count)
{
    NF_OCR_CHECK(line, count != nullptr);
    *count = static_cast<int32_t>(As<Line>(line)->words.size());
    return kSuccess;
}

NF_OCR_EXPORT EngineStatus OcrTextLineGetWord(OcrLineHandle line, int32_t index, OcrWordHandle* word)
{
    return ChildAt(line, index, word, &Line::words);
}

namespace {
std::mutex g_languagesLock;
// Filled by OcrGetLanguagesCount and read by OcrGetLanguagesCode, both under g_languagesLock.
// Until the first count it is empty, and each index is refused.
std::vector<std::wstring> g_languages;
} // namespace

// Looks up the installed languages anew on each call and rebuilds the list. Code pointers handed
// out before are invalid from then on, so a caller counts first and then reads the codes.
NF_OCR_EXPORT EngineStatus OcrGetLanguagesCount(int32_t* count)
{
    if (count == nullptr) {
        return kFail;
    }
    return Guarded([&] {
        std::lock_guard<std::mutex> guard(g_languagesLock);
        g_languages.clear();
        for (const std::string& code : tessdriver::InstalledOcrLanguages(tessdriver::TessdataDirectory())) {
            // Widens the code one char at a time, which suits plain ASCII.
            g_languages.emplace_back(code.begin(), code.end());
        }
        // Added last, and only if a language is installed: two languages give a count of 3 with
        // this entry at index 2, none gives 0.
        if (!g_languages.empty()) {
            g_languages.emplace_back(L"au");
        }
        *count = static_cast<int32_t>(g_languages.size());
        return true;
    });
}

// The pointer leads into g_languages and holds until the next count. The value written is the
// index itself.
NF_OCR_EXPORT EngineStatus OcrGetLanguagesCode(int32_t index, const wchar_t** code, int32_t* value)
{
    std::lock_guard<std::mutex> guard(g_languagesLock);
    if (code == nullptr || value == nullptr || index < 0 || static_cast<std::size_t>(index) >= g_languages.size()) {
        return kFail;
    }
    *code = g_languages[static_cast<std::size_t>(index)].c_str();
    *value = index;
    return kSuccess;
}

namespace {
// Hands out the stored string without copying it: the pointer holds until the results are
// released. The length excludes the closing zero; an empty text gives 0 and a pointer to that
// zero.
EngineStatus WriteText(const std::wstring& text, const wchar_t** out, int32_t* length)
{
    if (out == nullptr || length == nullptr) {
        return kFail;
    }
    *out = text.c_str();
    *length = static_cast<int32_t>(text.size());
    return kSuccess;
}
} // namespace

NF_OCR_EXPORT EngineStatus OcrWordGetTextString(OcrWordHandle word, const wchar_t** text, int32_t* length)
{
    NF_OCR_CHECK(word, true);
    return WriteText(As<Word>(word)->text, text, length);
}

NF_OCR_EXPORT EngineStatus OcrWordGetFontName(OcrWordHandle word, const wchar_t** name, int32_t* length)
{
    NF_OCR_CHECK(word, true);
    return WriteText(As<Word>(word)->font, name, length);
}

NF_OCR_EXPORT EngineStatus OcrWordGetAttributes(OcrWordHandle word, int32_t* attributes)
{
    NF_OCR_CHECK(word, attributes != nullptr);
    *attributes = As<Word>(word)->attributes;
    return kSuccess;
}

NF_OCR_EXPORT EngineStatus OcrWordGetConfidence(OcrWordHandle word, int32_t* confidence, uint8_t* suspect)
{
    NF_OCR_CHECK(word, confidence != nullptr && suspect != nullptr);
    *confidence = As<Word>(word)->confidence;
    *suspect = As<Word>(word)->suspect;
    return kSuccess;
}

namespace {
// Writes the first channels of a colour to the given outputs, all or none.
template <class... Out>
EngineStatus WriteColor(const int32_t* color, Out*... out)
{
    if (((out == nullptr) || ...)) {
        return kFail;
    }
    // The comma fold runs from left to right, so the outputs receive the channels in the order
    // they are passed; alpha, the fourth, takes element 3. There must be no more outputs than the
    // array has elements.
    std::size_t i = 0;
    ((*out = color[i++]), ...);
    return kSuccess;
}
} // namespace

NF_OCR_EXPORT EngineStatus OcrWordGetColor(OcrWordHandle word, int32_t* red, int32_t* green, int32_t* blue)
{
    NF_OCR_CHECK(word, true);
    return WriteColor(As<Word>(word)->color, red, green, blue);
}

NF_OCR_EXPORT EngineStatus OcrWordGetBackgroundColor(OcrWordHandle word, int32_t* red, int32_t* green, int32_t* blue,
                                                     int32_t* alpha)
{
    NF_OCR_CHECK(word, true);
    return WriteColor(As<Word>(word)->background, red, green, blue, alpha);
}

NF_OCR_EXPORT EngineStatus OcrWordGetFontSize(OcrWordHandle word, int32_t* size)
{
    NF_OCR_CHECK(word, size != nullptr);
    *size = As<Word>(word)->fontSize;
    return kSuccess;
}

NF_OCR_EXPORT EngineStatus OcrWordGetBounds(OcrWordHandle word, int32_t* left, int32_t* top, int32_t* right,
                                            int32_t* bottom)
{
    NF_OCR_CHECK(word, true);
    return WriteBounds(As<Word>(word)->bounds, left, top, right, bottom);
}

// A row of the bitmap, counted from the top like the word's bounds.
NF_OCR_EXPORT EngineStatus OcrWordGetBaseLine(OcrWordHandle word, int32_t* baseLine)
{
    NF_OCR_CHECK(word, baseLine != nullptr);
    *baseLine = As<Word>(word)->baseLine;
    return kSuccess;
}

NF_OCR_EXPORT EngineStatus OcrGraphicGetColor(OcrRegionHandle region, int32_t* red, int32_t* green, int32_t* blue)
{
    NF_OCR_CHECK(region, true);
    return WriteColor(As<Region>(region)->graphicColor, red, green, blue);
}

// In pixels; 0 for a region that is not a ruling line.
NF_OCR_EXPORT EngineStatus OcrGraphicGetLineWidth(OcrRegionHandle region, int32_t* width)
{
    NF_OCR_CHECK(region, width != nullptr);
    *width = As<Region>(region)->lineWidth;
    return kSuccess;
}

// 1 for a horizontal and 2 for a vertical line; 0 for a region that is neither.
NF_OCR_EXPORT EngineStatus OcrGraphicGetType(OcrRegionHandle region, int32_t* type)
{
    NF_OCR_CHECK(region, type != nullptr);
    *type = As<Region>(region)->graphicType;
    return kSuccess;
}
