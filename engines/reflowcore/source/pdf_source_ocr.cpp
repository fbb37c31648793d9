// OCR of a rendered page: the engine is made once per reader and language
// (its start-up costs far more than one page), words come from the shared
// tesseract driver with boxes turned back into points.
#include "engines/reflowcore/source/pdf_source_ocr.h"
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/source/pdf_source_qpdf.h"
#include "engines/tessdriver/tesseract_driver.h"

#include <cmath>

namespace reflowcore::source {

struct OcrReader::Engine {
    tessdriver::TesseractDriver driver;
    std::string language;
    bool ready = false;
};

OcrReader::OcrReader() = default;
OcrReader::~OcrReader() = default;

std::string OcrReader::Refusal(const std::string& language)
{
    return tessdriver::OcrLanguageRefusal(language, tessdriver::Automatic::English);
}

bool OcrReader::Read(const GrayPage& page, const std::string& language, std::vector<SourceWord>& words)
{
    if (!m_engine || m_engine->language != language) {
        m_engine = std::make_unique<Engine>();
        m_engine->language = language;
        std::string reason;
        m_engine->ready =
            m_engine->driver.Open(language, tessdriver::Automatic::English, reason) == EngineStatusCode::Success;
    }
    if (!m_engine->ready ||
        !m_engine->driver.Recognise(page.pixels, page.width, page.height, page.stride, static_cast<int>(page.dpi))) {
        return false;
    }
    const double toPoints = 72.0 / page.dpi;
    std::vector<SourceWord> found;
    for (const tessdriver::RecognisedWord& read :
         m_engine->driver.TakeWords(static_cast<std::size_t>(kMaxWordsPerPage))) {
        SourceWord word;
        word.text = WideFromUtf8(read.text);
        word.box = {read.left * toPoints, read.top * toPoints, read.right * toPoints, read.bottom * toPoints};
        const double lineHeight = (read.lineBottom - read.lineTop) * toPoints;
        // The ink of a line runs from its ascenders to its descenders,
        // a little less than the size it was set in.
        word.fontSize = std::max(1.0, std::round(lineHeight / 0.95 * 2) / 2);
        word.baseline = read.hasBaseline ? read.baseline * toPoints : word.box.bottom - 0.2 * word.fontSize;
        if (read.hasFont) {
            word.weight = read.bold ? 700 : 400;
            word.italic = read.italic;
            word.monospace = read.monospace;
        }
        word.spaceAfter = !read.lastInLine;
        found.push_back(std::move(word));
    }
    words = std::move(found);
    return true;
}

} // namespace reflowcore::source
