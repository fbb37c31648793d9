/*
 * Runs the recognition engine over one component image and turns the regions, lines and words it
 * finds into objects. Ocr::Process checks the image, hands its bitmap to the engine and wraps the
 * returned handle in OcrResults. A RegionReader then walks the regions, and a Placement moves
 * their coordinates into the parent page image. The engine's functions are reached through the
 * table of the shared engine instance. The directory settings are static and serve the whole
 * process, and the Tesseract one must be set before the engine instance that should use it is
 * created.
 */
#include "imaging/ocr.h"

#include "engines/npal/npal.h"
#include "engines/tessdriver/ocr_languages.h"
#include "foundation/crash_report.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "foundation/ocr_engine.h"
#include "foundation/path_helpers.h"

#include <cstdlib>
#include <stdexcept>

namespace NorvaFramework::Imaging {

namespace {

// Used when no language is given and also when the given one is empty.
constexpr const char* kDefaultLanguage = "au";
// The bit of the page statistics that tells the engine it reads a whole page.
constexpr int32_t kPageStatisticsPageBit = 128;
// The values OcrRegionGetType is compared with; they choose how RegionReader reads a region.
constexpr int32_t kRegionText = 1;
constexpr int32_t kRegionImage = 2;
constexpr int32_t kRegionGraphic = 3;
// Bits of one attribute word: 2 is bold only, 4 italic only, and 6 both.
constexpr int32_t kAttributeBold = 2;
constexpr int32_t kAttributeItalic = 4;

std::string ToNarrow(const std::wstring& text)
{
    return norva::pal::ToMBCS(text, norva::pal::kDefaultCodePage);
}

// Tested after narrowing, so it is the string the engine would really get that decides whether the
// default steps in.
std::string EngineLanguage(const std::wstring& language)
{
    std::string narrow = ToNarrow(language);
    return narrow.empty() ? kDefaultLanguage : narrow;
}

// Engine rows and columns, rows counting downwards, placed in the parent page
// image with y upwards: Dy is the lower edge.
struct Placement {
    // The component's height and its offset in the parent image, not the size of the page.
    int32_t height = 0;
    int32_t dx = 0;
    int32_t dy = 0;

    int32_t Left(int32_t left) const { return left + dx; }
    // With height 100 and dy 40, an engine bottom of 79 becomes 100 - 79 + 40 = 61.
    int32_t Bottom(int32_t bottom) const { return height - bottom + dy; }
    // The same turn for a single row, used for a word's baseline: with the values above, row 75
    // becomes 65, which is 4 above the bottom edge at 61.
    int32_t Row(int32_t row) const { return height - row + dy; }
};

// Both edges belong to the box, hence the + 1: left 10 and right 19 make a width of 10, and equal
// edges make 1.
struct EngineBounds {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left + 1; }
    int32_t Height() const { return bottom - top + 1; }
};

// Copies by the given length and does not look for a terminator. A null pointer or a length of 0
// or less gives an empty string.
std::wstring CopyText(const wchar_t* text, int32_t length)
{
    return text == nullptr || length <= 0 ? std::wstring() : std::wstring(text, static_cast<std::size_t>(length));
}

// Keeps the lowest eight bits and does not clamp: 300 becomes 44 and -1 becomes 255.
uint8_t LowByte(int32_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

// Reads the regions of one recognition.
class RegionReader {
public:
    // The table is held by reference, so the reader must not outlive the engine instance that
    // supplied it. Process uses it only as a local.
    RegionReader(OcrEngineTable& table, const Placement& placement) : t(table), at(placement) {}

    // Type and bounds are read first because each kind of region needs them. A failed engine call
    // raises and ends the whole reading.
    IOcrRegionSmartPtr Read(OcrRegionHandle region)
    {
        int32_t type = 0;
        CheckEngineStatus(t.OcrRegionGetType(region, &type), "OcrRegionGetType(%1%, %2%) == %3%", region, &type);
        EngineBounds b;
        CheckEngineStatus(t.OcrRegionGetBounds(region, &b.left, &b.top, &b.right, &b.bottom),
                          "OcrRegionGetBounds(%1%, %2%, %3%, %4%, %5%) == %6%", region, &b.left, &b.top, &b.right,
                          &b.bottom);
        switch (type) {
        case kRegionText:
            return ReadText(region, b);
        case kRegionImage: {
            auto image = std::make_shared<OcrImageRegion>();
            image->SetBounds(at.Left(b.left), at.Bottom(b.bottom), b.Width(), b.Height());
            return image;
        }
        case kRegionGraphic:
            return ReadGraphic(region, b);
        default:
            // Kept as an empty entry, so that the list has one per region.
            return nullptr;
        }
    }

private:
    IOcrRegionSmartPtr ReadGraphic(OcrRegionHandle region, const EngineBounds& b)
    {
        int32_t red = 0, green = 0, blue = 0, lineWidth = 0, graphicType = 0;
        CheckEngineStatus(t.OcrGraphicGetColor(region, &red, &green, &blue),
                          "OcrGraphicGetColor(%1%, %2%, %3%, %4%) == %5%", region, &red, &green, &blue);
        CheckEngineStatus(t.OcrGraphicGetLineWidth(region, &lineWidth), "OcrGraphicGetLineWidth(%1%, %2%) == %3%",
                          region, &lineWidth);
        CheckEngineStatus(t.OcrGraphicGetType(region, &graphicType), "OcrGraphicGetType(%1%, %2%) == %3%", region,
                          &graphicType);
        // The engine reports red, green and blue only, and the fourth value of the colour is
        // passed as 0.
        auto graphic = std::make_shared<OcrGraphicRegion>();
        graphic->SetBounds(at.Left(b.left), at.Bottom(b.bottom), b.Width(), b.Height(), lineWidth,
                           Interop::Color(LowByte(red), LowByte(green), LowByte(blue), 0), graphicType);
        return graphic;
    }

    IOcrRegionSmartPtr ReadText(OcrRegionHandle region, const EngineBounds& b)
    {
        int32_t lineCount = 0;
        CheckEngineStatus(t.OcrTextRegionGetLineCount(region, &lineCount), "OcrTextRegionGetLineCount(%1%, %2%) == %3%",
                          region, &lineCount);
        // Room for three characters and a terminator. The array starts zeroed and its last element
        // is cleared again after the call, so the text ends inside the array even if all four were
        // written.
        wchar_t language[4] = {};
        CheckEngineStatus(t.OcrTextRegionGetTextLanguage(region, language),
                          "OcrTextRegionGetTextLanguage(%1%, %2%) == %3%", region, static_cast<void*>(language));
        language[3] = L'\0';
        // Totals over all lines of the region, handed to SetOcrWords once the region object
        // exists.
        int32_t wordCount = 0, confidentWords = 0;
        OcrLinesCollection lines;
        for (int32_t lineIndex = 0; lineIndex < lineCount; ++lineIndex) {
            OcrLineHandle line = nullptr;
            CheckEngineStatus(t.OcrTextRegionGetLine(region, lineIndex, &line),
                              "OcrTextRegionGetLine(%1%, %2%, %3%) == %4%", region, lineIndex, &line);
            int32_t words = 0;
            CheckEngineStatus(t.OcrTextLineGetWordCount(line, &words), "OcrTextLineGetWordCount(%1%, %2%) == %3%", line,
                              &words);
            OcrWordsCollection lineWords;
            for (int32_t wordIndex = 0; wordIndex < words; ++wordIndex) {
                bool confident = false;
                OcrWordSmartPtr word = ReadWord(line, wordIndex, confident);
                // A word without text stays in its line but is not counted. Of three words, one
                // empty and one suspect, the totals are 2 words and 1 confident. The test has to
                // come before the push, which moves the word away.
                if (!word->ToString().empty()) {
                    ++wordCount;
                    confidentWords += confident ? 1 : 0;
                }
                lineWords.push_back(std::move(word));
            }
            lines.push_back(std::make_shared<OcrLine>(lineWords));
        }
        auto text = std::make_shared<OcrTextRegion>(lines);
        // Only the region and its words are given bounds here; the lines get none.
        text->SetBounds(at.Left(b.left), at.Bottom(b.bottom), b.Width(), b.Height());
        text->SetOcrWords(wordCount, confidentWords);
        text->SetTextLanguage(language);
        return text;
    }

    // Reads one word and reports through `confident` whether the engine left it unmarked, so that
    // ReadText can count it.
    OcrWordSmartPtr ReadWord(OcrLineHandle line, int32_t index, bool& confident)
    {
        OcrWordHandle w = nullptr;
        CheckEngineStatus(t.OcrTextLineGetWord(line, index, &w), "OcrTextLineGetWord(%1%, %2%, %3%) == %4%", line,
                          index, &w);
        const wchar_t* text = nullptr;
        const wchar_t* font = nullptr;
        int32_t textLength = 0, fontLength = 0, attributes = 0, size = 0, confidence = 0;
        uint8_t suspect = 0;
        int32_t red = 0, green = 0, blue = 0, bgRed = 0, bgGreen = 0, bgBlue = 0, bgAlpha = 0, baseLine = 0;
        EngineBounds b;
        CheckEngineStatus(t.OcrWordGetTextString(w, &text, &textLength), "OcrWordGetTextString(%1%, %2%, %3%) == %4%",
                          w, &text, &textLength);
        // Copied at once, because the pointer leads into the engine's memory and the later calls
        // should not depend on how long that text stays there. The font name is treated the same
        // way.
        std::wstring wordText = CopyText(text, textLength);
        CheckEngineStatus(t.OcrWordGetFontName(w, &font, &fontLength), "OcrWordGetFontName(%1%, %2%, %3%) == %4%", w,
                          &font, &fontLength);
        std::wstring fontName = CopyText(font, fontLength);
        CheckEngineStatus(t.OcrWordGetAttributes(w, &attributes), "OcrWordGetAttributes(%1%, %2%) == %3%", w,
                          &attributes);
        CheckEngineStatus(t.OcrWordGetFontSize(w, &size), "OcrWordGetFontSize(%1%, %2%) == %3%", w, &size);
        CheckEngineStatus(t.OcrWordGetConfidence(w, &confidence, &suspect),
                          "OcrWordGetConfidence(%1%, %2%, %3%) == %4%", w, &confidence, &suspect);
        CheckEngineStatus(t.OcrWordGetColor(w, &red, &green, &blue), "OcrWordGetColor(%1%, %2%, %3%, %4%) == %5%", w,
                          &red, &green, &blue);
        CheckEngineStatus(t.OcrWordGetBackgroundColor(w, &bgRed, &bgGreen, &bgBlue, &bgAlpha),
                          "OcrWordGetBackgroundColor(%1%, %2%, %3%, %4%, %5%) == %6%", w, &bgRed, &bgGreen, &bgBlue,
                          &bgAlpha);
        CheckEngineStatus(t.OcrWordGetBounds(w, &b.left, &b.top, &b.right, &b.bottom),
                          "OcrWordGetBounds(%1%, %2%, %3%, %4%, %5%) == %6%", w, &b.left, &b.top, &b.right, &b.bottom);
        CheckEngineStatus(t.OcrWordGetBaseLine(w, &baseLine), "OcrWordGetBaseLine(%1%, %2%) == %3%", w, &baseLine);
        // The background is passed on with alpha 255 only when it is pure white and the engine
        // gave alpha 255. Any other background keeps its red, green and blue but gets alpha 0, so
        // 250, 255, 255 at alpha 255 ends with 0.
        const bool opaque =
            LowByte(bgRed) == 255 && LowByte(bgGreen) == 255 && LowByte(bgBlue) == 255 && bgAlpha == 255;
        auto word = std::make_shared<OcrWord>(
            std::move(wordText), std::move(fontName), (attributes & kAttributeBold) != 0,
            (attributes & kAttributeItalic) != 0, size, Interop::Color(LowByte(red), LowByte(green), LowByte(blue), 0),
            Interop::Color(LowByte(bgRed), LowByte(bgGreen), LowByte(bgBlue), opaque ? 255 : 0), confidence);
        // The baseline is a row of its own and is turned by the same height and offset as the box,
        // so the two stay comparable.
        word->SetBounds(at.Left(b.left), at.Bottom(b.bottom), b.Width(), b.Height(), at.Row(baseLine));
        // Decided by the engine's suspect mark alone; the confidence number is stored in the word
        // but not compared with anything here.
        confident = suspect == 0;
        return word;
    }

    OcrEngineTable& t;
    Placement at;
};

// Holds the copy that GetTesseractDataDirectoryLocation returns by reference, apart from the
// setting itself.
std::wstring& TesseractDirectoryText()
{
    static std::wstring text;
    return text;
}

// The platform's values of the two directories. The Tesseract data
// directory also reaches the engine, in another library, through the
// process environment (TESSDATA_PREFIX), which the engine reads when it
// creates an instance.
std::wstring& TesseractDirectory()
{
    static std::wstring directory;
    return directory;
}

// Unlike the Tesseract directory, this value is stored without being written to the environment.
std::wstring& IrisDirectory()
{
    static std::wstring directory;
    return directory;
}

} // namespace

Ocr::Ocr() : m_engine(std::make_shared<OcrEngineInstance>(kDefaultLanguage)) {}

// An empty language gives the same engine language as the default constructor.
Ocr::Ocr(const std::wstring& language) : m_engine(std::make_shared<OcrEngineInstance>(EngineLanguage(language))) {}

Ocr::~Ocr() = default;

// The handle still belongs to m_engine; the caller only borrows it.
void* Ocr::GetOcrEngine() const
{
    return m_engine->Handle();
}

void Ocr::AddWord(const std::wstring& word)
{
    OcrEngineTable& t = m_engine->Table("OcrEngineAddWord");
    // The engine receives the wide text itself. The narrow copy serves only the failure message.
    CheckEngineStatus(t.OcrEngineAddWord(m_engine->Handle(), word.c_str()), "OcrEngineAddWord(%1%, %2%) == %3%",
                      m_engine->HandleAddress(), ToNarrow(word));
}

// Expects a component that needs OCR, as GetComponentImages produces. The returned results share
// the engine instance, so they may outlive this Ocr object.
std::shared_ptr<OcrResults> Ocr::Process(const ImageSmartPtr& image)
{
    if (!image) {
        throw std::invalid_argument("ArgumentNull");
    }
    if (!image->IsNeedingOCR()) {
        throw invalid_operation("Image must be IsTextComponent");
    }
    // Component analysis fills the bitmap for components that need OCR, and SetCGMBitmap can set
    // or clear it, so it is tested apart from the flag above.
    CGMBitmap* bitmap = image->GetCGMBitmap();
    if (bitmap == nullptr) {
        throw invalid_operation("");
    }
    OcrEngineTable& t = m_engine->Table("OcrEngineProcessImage");
    OcrEngineHandle engine = m_engine->Handle();
    // A processor fault inside the engine leaves its crash report.
    const CSE::Scope crashReport;
    const std::wstring name = image->GetName();
    // An unnamed image makes no OcrEngineSetName call at all.
    if (!name.empty()) {
        CheckEngineStatus(t.OcrEngineSetName(engine, name.c_str()), "OcrEngineSetName(%1%, %2%) == %3%", engine,
                          ToNarrow(name));
    }
    const int32_t suspects = m_textRecoverySuspects ? 1 : 0;
    // Turns the bit into 0 or 1: statistics of 130 contain 128 and give 1, while 3 gives 0.
    const int32_t page = (image->GetPageStatistics() & kPageStatisticsPageBit) != 0 ? 1 : 0;
    OcrResultsHandle handle = nullptr;
    CheckEngineStatus(t.OcrEngineProcessImage(engine, bitmap, suspects, page, &handle),
                      "OcrEngineProcessImage(%1%, %2%, %3%, %4%, %5%) == %6%", engine, static_cast<void*>(bitmap),
                      suspects, page, &handle);
    // The results own the handle from here, whatever fails below.
    auto results = std::make_shared<OcrResults>(m_engine, handle, IOcrRegionsCollection{});
    int32_t count = 0;
    CheckEngineStatus(t.OcrResultsGetRegionCount(handle, &count), "OcrResultsGetRegionCount(%1%, %2%) == %3%", handle,
                      &count);
    // The regions are measured inside the component's bitmap, so the component's own height and
    // offset are what place them in the parent.
    RegionReader reader(t, Placement{image->GetHeight(), image->GetDx(), image->GetDy()});
    // The regions go straight into the results' own list. If a later read raises, the results are
    // dropped with the regions gathered so far, and the caller never sees a partial list.
    IOcrRegionsCollection& regions = results->GetOcrResults();
    for (int32_t index = 0; index < count; ++index) {
        OcrRegionHandle region = nullptr;
        CheckEngineStatus(t.OcrResultsGetRegion(handle, index, &region), "OcrResultsGetRegion(%1%, %2%, %3%) == %4%",
                          handle, index, &region);
        // Pushed even when null, so position n in the list is always the engine's region n.
        regions.push_back(reader.Read(region));
    }
    return results;
}

StringsArray& Ocr::GetLanguages()
{
    return OcrEngineLanguages();
}

int32_t Ocr::Count()
{
    return static_cast<int32_t>(GetLanguages().size());
}

std::wstring Ocr::NormalizeOcrLanguage(const std::wstring& language)
{
    return tessdriver::NormalizedOcrLanguage(language);
}

void Ocr::SetTesseractDataDirectoryLocation(const std::wstring& path)
{
    // The normalized path is stored first, and the environment value is made from that stored
    // text, so the getter and the engine see the same directory.
    TesseractDirectory() = NormalizePathSeparators(path);
    const std::string narrow = ToNarrow(TesseractDirectory());
    // An empty path removes the variable instead of leaving it set to an empty value.
    if (narrow.empty()) {
        unsetenv("TESSDATA_PREFIX");
    } else {
        // The last argument lets the call replace a value already present, including one the
        // process was started with.
        setenv("TESSDATA_PREFIX", narrow.c_str(), 1);
    }
}

const std::wstring& Ocr::GetTesseractDataDirectoryLocation()
{
    // Refreshed on each call. A reference kept from an earlier call therefore changes at the next
    // get, not at the next set.
    TesseractDirectoryText() = TesseractDirectory();
    return TesseractDirectoryText();
}

void Ocr::SetIRISBinaryDirectoryLocation(const std::wstring& path)
{
    IrisDirectory() = NormalizePathSeparators(path);
}

// Returned by value, so a later set does not touch what the caller already has.
std::wstring Ocr::GetIRISBinaryDirectoryLocation()
{
    return IrisDirectory();
}

} // namespace NorvaFramework::Imaging
