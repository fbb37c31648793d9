// Text recognition of scanned pages: each page drawn at 300 dpi, read by
// tesseract, and its words written over the page as invisible text (render
// mode 3), one positioned word at a time, so that the page can be searched
// and a selection covers each word where it shows.
#include "engines/npal/npal.h"
#include "engines/pdfvault/pdfvault.h"
#include "engines/pdfvault/pdfvault_content.h"
#include "engines/pdfvault/pdfvault_internal.h"
#include "engines/pdfvault/pdfvault_ocr.h"
#include "engines/pdfvault/pdfvault_pages.h"

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pdfvault {
namespace {

constexpr double kDpi = 300;
// Tesseract's confidence (0 to 100) from which a word counts as sure.
constexpr float kConfident = 70;
// Every glyph of the text layer's font is this wide (thousandths of the
// size): the horizontal scaling then makes each word exactly as wide as
// it shows.
constexpr int kGlyphWidth = 500;
// How tall capitals and ascenders stand over the baseline, in sizes of the
// font: what tells the size from a line's ink.
constexpr double kAscent = 0.72;
// A word's advance runs past its ink by the side bearings of its first and
// last letters, about this much of the size each.
constexpr double kBearing = 0.03;

// The OCR engine's two-letter codes and the data tesseract reads for them.
std::string TesseractLanguage(const std::string& code)
{
    static const std::map<std::string, std::string> kCodes = {
        {"au", "eng"}, {"en", "eng"}, {"de", "deu"}, {"fr", "fra"}, {"es", "spa"}, {"it", "ita"}, {"pt", "por"},
        {"nl", "nld"}, {"sv", "swe"}, {"da", "dan"}, {"no", "nor"}, {"fi", "fin"}, {"pl", "pol"}, {"cs", "ces"},
        {"hu", "hun"}, {"ru", "rus"}, {"tr", "tur"}, {"el", "ell"}, {"ja", "jpn"}, {"zh", "chi_sim"},
    };
    auto found = kCodes.find(code);
    return found != kCodes.end() ? found->second : code;
}

struct OcrWord {
    std::u16string text;
    // Pixels of the drawn page, y down.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // The baseline under the word and the top of its line's ink.
    double baseline = 0;
    int lineTop = 0;
    float confidence = 0;
};

std::vector<OcrWord> ReadWords(tesseract::TessBaseAPI& api, const PdfRaster& page)
{
    // The drawing is 24-bit BGR: tesseract takes it as RGB, which is the
    // same for reading black text.
    api.SetImage(page.pixels.data(), page.width, page.height, 3, page.stride);
    api.SetSourceResolution(static_cast<int>(kDpi));
    std::vector<OcrWord> words;
    if (api.Recognize(nullptr) != 0)
        return words;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it)
        return words;
    do {
        std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
        OcrWord word;
        if (!text || !it->BoundingBox(tesseract::RIL_WORD, &word.left, &word.top, &word.right, &word.bottom))
            continue;
        word.text = norva::pal::ToUTF16(norva::pal::ToUCS2(text.get(), norva::pal::kUtf8CodePage));
        word.confidence = it->Confidence(tesseract::RIL_WORD);
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        word.baseline = it->Baseline(tesseract::RIL_WORD, &x1, &y1, &x2, &y2) ? (y1 + y2) / 2.0 : word.bottom;
        int lineLeft = 0, lineRight = 0, lineBottom = 0;
        word.lineTop = word.top;
        it->BoundingBox(tesseract::RIL_TEXTLINE, &lineLeft, &word.lineTop, &lineRight, &lineBottom);
        if (!word.text.empty() && word.right > word.left && word.bottom > word.top)
            words.push_back(std::move(word));
    } while (it->Next(tesseract::RIL_WORD));
    api.Clear();
    return words;
}

// Points of the page as it shows (y down) to its user space, through its
// crop box and its quarter turn.
struct ShownToUser {
    double llx = 0, lly = 0, urx = 0, ury = 0;
    int rotation = 0;

    void Map(double x, double y, double& ux, double& uy) const
    {
        switch (rotation) {
        case 90:
            ux = llx + y;
            uy = lly + x;
            break;
        case 180:
            ux = urx - x;
            uy = lly + y;
            break;
        case 270:
            ux = urx - y;
            uy = ury - x;
            break;
        default:
            ux = llx + x;
            uy = ury - y;
            break;
        }
    }
    // The user-space directions of the shown page's right and up.
    void Axes(double& a, double& b, double& c, double& d) const
    {
        double x0, y0, x1, y1, x2, y2;
        Map(0, 0, x0, y0);
        Map(1, 0, x1, y1);
        Map(0, -1, x2, y2);
        a = x1 - x0;
        b = y1 - y0;
        c = x2 - x0;
        d = y2 - y0;
    }
};

ShownToUser MappingOf(QPDFPageObjectHelper& page)
{
    const QPDFObjectHandle::Rectangle box = page.getCropBox(false).getArrayAsRectangle();
    ShownToUser map;
    map.llx = std::min(box.llx, box.urx);
    map.urx = std::max(box.llx, box.urx);
    map.lly = std::min(box.lly, box.ury);
    map.ury = std::max(box.lly, box.ury);
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    const long long quarter = rotate.isInteger() ? rotate.getIntValue() : 0;
    map.rotation = static_cast<int>(((quarter % 360) + 360) % 360);
    return map;
}

QPDFObjectHandle TextLayerFont(QPDF& pdf)
{
    QPDFObjectHandle font = QPDFObjectHandle::newDictionary();
    font.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    font.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
    font.replaceKey("/BaseFont", QPDFObjectHandle::newName("/Helvetica"));
    font.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
    font.replaceKey("/FirstChar", QPDFObjectHandle::newInteger(32));
    font.replaceKey("/LastChar", QPDFObjectHandle::newInteger(255));
    QPDFObjectHandle widths = QPDFObjectHandle::newArray();
    for (int c = 32; c <= 255; ++c)
        widths.appendItem(QPDFObjectHandle::newInteger(kGlyphWidth));
    font.replaceKey("/Widths", widths);
    return pdf.makeIndirectObject(font);
}

// The text layer of one page's words.
std::string TextLayer(const std::vector<OcrWord>& words, const ShownToUser& map, const std::string& fontName)
{
    double a, b, c, d;
    map.Axes(a, b, c, d);
    std::string content = "q BT 3 Tr\n";
    for (const OcrWord& word : words) {
        const std::string text = WinAnsiText(word.text.c_str());
        const double toPoints = 72.0 / kDpi;
        const double ascender = (word.baseline - std::min(word.lineTop, word.top)) * toPoints;
        const double size = std::max(1.0, ascender / kAscent);
        const double width = (word.right - word.left) * toPoints + 2 * kBearing * size;
        const double glyphs = static_cast<double>(word.text.size()) * kGlyphWidth / 1000.0 * size;
        const double scale = glyphs > 0 ? 100.0 * width / glyphs : 100.0;
        double x, y;
        map.Map(word.left * toPoints - kBearing * size, word.baseline * toPoints, x, y);
        content += fontName + " " + Number(size) + " Tf " + Number(scale) + " Tz " + Number(a) + " " + Number(b) + " " +
                   Number(c) + " " + Number(d) + " " + Number(x) + " " + Number(y) + " Tm (" + text + ") Tj\n";
    }
    content += "ET Q\n";
    return content;
}

} // namespace
} // namespace pdfvault

using namespace pdfvault;

// One recognition stands behind every engine choice here.
int32_t SetupOCREngine(uint32_t /*engine*/)
{
    return 0;
}

EngineStatus PdfDocumentRecognize(PdfDocumentHandle document, const char16_t* language, uint8_t always,
                                  int32_t /*ocrType*/, uint8_t /*autoRotate*/, int32_t /*imageCompression*/,
                                  void* context)
{
    std::string code;
    if (!Utf8FromUtf16(language, code))
        return EngineStatusCode::BadData;
    auto* details = static_cast<OCRDocumentDetails*>(context);
    return WithDocument(document, [&](Document& d) -> EngineStatus {
        if (!d.pdf)
            return EngineStatusCode::UnavailableAction;
        tesseract::TessBaseAPI api;
        if (api.Init(nullptr, TesseractLanguage(code.empty() ? "au" : code).c_str(), tesseract::OEM_DEFAULT) != 0)
            return EngineStatusCode::UnavailableAction;
        api.SetPageSegMode(tesseract::PSM_AUTO);
        QPDFObjectHandle font;
        QPDFPageDocumentHelper pages(*d.pdf);
        // Resources a page takes from its ancestors become its own, so that
        // the font joins the page's resources without hiding the others.
        pages.pushInheritedAttributesToPage();
        for (QPDFPageObjectHelper& page : pages.getAllPages()) {
            std::vector<OcrWord> words;
            const EngineStatus status = WithPageObject(document, page.getObjectHandle(), [&](PageContext& shown) {
                if (always == 0 && !IsScannedPage(shown))
                    return EngineStatusCode::Success;
                PdfRaster drawn;
                RenderRegion(shown, kDpi, -1, -1, -1, -1, false, true, drawn);
                words = ReadWords(api, drawn);
                return EngineStatusCode::Success;
            });
            if (status != EngineStatusCode::Success)
                return status;
            OCRPageDetails counts;
            counts.wordCount = static_cast<uint32_t>(words.size());
            counts.confidentWordCount = static_cast<uint32_t>(
                std::count_if(words.begin(), words.end(), [](const OcrWord& w) { return w.confidence >= kConfident; }));
            if (!words.empty()) {
                if (!font.isInitialized())
                    font = TextLayerFont(*d.pdf);
                QPDFObjectHandle dict = page.getObjectHandle();
                QPDFObjectHandle resources = DirectDictionaryEntry(dict, "/Resources");
                QPDFObjectHandle fonts = DirectDictionaryEntry(resources, "/Font");
                const std::string fontName = FreeName(fonts, "/NFText");
                fonts.replaceKey(fontName, font);
                page.addPageContents(QPDFObjectHandle::newStream(d.pdf.get(), "q\n"), true);
                page.addPageContents(QPDFObjectHandle::newStream(d.pdf.get(), "Q\n" + TextLayer(words, MappingOf(page), fontName)),
                                     false);
                NoteEdit();
                d.dirty = true;
            }
            if (details != nullptr) {
                details->pages.push_back(counts);
                details->totals.wordCount += counts.wordCount;
                details->totals.confidentWordCount += counts.confidentWordCount;
            }
        }
        return EngineStatusCode::Success;
    });
}
