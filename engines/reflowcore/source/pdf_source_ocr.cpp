// OCR of a rendered page: the engine is made once per reader and language
// (its start-up costs far more than one page), words come from its word
// iterator with boxes turned back into points.
#include "engines/reflowcore/source/pdf_source_ocr.h"
#include "engines/reflowcore/source/pdf_source_qpdf.h"
#include "engines/reflowcore/model/reflow_options.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <cmath>

namespace reflowcore::source {

struct OcrReader::Engine {
    tesseract::TessBaseAPI api;
    std::string language;
    bool ready = false;
};

OcrReader::OcrReader() = default;
OcrReader::~OcrReader()
{
    if (m_ && m_->ready) {
        m_->api.End();
    }
}

bool OcrReader::Read(const GrayPage& page, const std::string& language, std::vector<SourceWord>& words)
{
    const std::string wanted = language.empty() ? "eng" : language;
    if (!m_ || m_->language != wanted) {
        m_ = std::make_unique<Engine>();
        m_->language = wanted;
        // The default data path of the installed engine.
        m_->ready = m_->api.Init(nullptr, wanted.c_str(), tesseract::OEM_DEFAULT) == 0;
        if (m_->ready) {
            m_->api.SetPageSegMode(tesseract::PSM_AUTO);
        }
    }
    if (!m_->ready || page.pixels == nullptr || page.width <= 0 || page.height <= 0) {
        return false;
    }
    tesseract::TessBaseAPI& api = m_->api;
    api.SetImage(page.pixels, page.width, page.height, 1, page.stride);
    api.SetSourceResolution(static_cast<int>(page.dpi));
    if (api.Recognize(nullptr) != 0) {
        api.Clear();
        return false;
    }
    const double toPoints = 72.0 / page.dpi;
    std::vector<SourceWord> found;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (it) {
        do {
            if (found.size() >= static_cast<size_t>(kMaxWordsPerPage)) {
                break;
            }
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
            if (!text || text[0] == '\0') {
                continue;
            }
            int l = 0, t = 0, r = 0, b = 0;
            if (!it->BoundingBox(tesseract::RIL_WORD, &l, &t, &r, &b)) {
                continue;
            }
            SourceWord word;
            word.text = WideFromUtf8(text.get());
            word.box = {l * toPoints, t * toPoints, r * toPoints, b * toPoints};
            int lineLeft = 0, lineTop = 0, lineRight = 0, lineBottom = 0;
            double lineHeight = word.box.Height();
            if (it->BoundingBox(tesseract::RIL_TEXTLINE, &lineLeft, &lineTop, &lineRight, &lineBottom)) {
                lineHeight = (lineBottom - lineTop) * toPoints;
            }
            // The ink of a line runs from its ascenders to its descenders,
            // a little less than the size it was set in.
            word.fontSize = std::max(1.0, std::round(lineHeight / 0.95 * 2) / 2);
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            word.baseline = it->Baseline(tesseract::RIL_WORD, &x1, &y1, &x2, &y2) ? (y1 + y2) / 2.0 * toPoints
                                                                                   : word.box.bottom - 0.2 * word.fontSize;
            bool bold = false, italic = false, underlined = false, mono = false, serif = false, smallCaps = false;
            int pointSize = 0, fontId = 0;
            const char* font =
                it->WordFontAttributes(&bold, &italic, &underlined, &mono, &serif, &smallCaps, &pointSize, &fontId);
            if (font != nullptr) {
                word.weight = bold ? 700 : 400;
                word.italic = italic;
                word.monospace = mono;
            }
            word.spaceAfter = !it->IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_WORD);
            found.push_back(std::move(word));
        } while (it->Next(tesseract::RIL_WORD));
    }
    api.Clear();
    words = std::move(found);
    return true;
}

} // namespace reflowcore::source
