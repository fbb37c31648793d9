/*
 * Turns engine language codes into tesseract data names and runs tesseract over images to get
 * words with their boxes, baselines and fonts. ResolveOcrLanguages does the mapping for both the
 * OcrLanguageRefusal check and Open, so the two give the same reasons for the same folder. The
 * driver is used in order: Open loads the data, Recognise runs on one image, and TakeWords copies
 * the results out and clears them. The m_open flag guards these steps; without a successful Open,
 * Recognise returns false and TakeWords returns no words.
 */
#include "engines/tessdriver/tesseract_driver.h"

#include "engines/tessdriver/ocr_languages.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <filesystem>

namespace tessdriver {
namespace {

// Empty parts are dropped: "de++en+" gives "de" and "en", and an empty string gives an empty list,
// which the caller reads as automatic.
std::vector<std::string> Split(const std::string& codes)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= codes.size()) {
        // Without a further '+', find returns npos, and min turns that into the end of the string.
        // The last part is then taken and start moves to size + 1, which ends the loop.
        const std::size_t plus = std::min(codes.find('+', start), codes.size());
        if (plus > start) {
            parts.push_back(codes.substr(start, plus - start));
        }
        start = plus + 1;
    }
    return parts;
}

// The error_code overload does not throw, so a missing or unreadable directory counts as not
// installed.
bool Installed(const std::string& directory, const std::string& tesseract)
{
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(directory) / (tesseract + ".traineddata"), error);
}

} // namespace

// Works in two passes: the codes are first expanded into `wanted`, then each is mapped and checked
// on disk. The first code that fails ends the call, and tesseractNames may by then hold the names
// before it, so use it only on Success.
EngineStatus ResolveOcrLanguages(const std::string& codes, Automatic automatic, const std::string& directory,
                                 std::string& tesseractNames, std::string& reason)
{
    tesseractNames.clear();
    std::vector<std::string> asked = Split(codes);
    if (asked.empty()) {
        asked.emplace_back(kAutomatic);
    }
    std::vector<std::string> wanted;
    for (const std::string& code : asked) {
        if (code != kAutomatic) {
            wanted.push_back(code);
        } else if (automatic == Automatic::English) {
            wanted.emplace_back("en");
        } else {
            const std::vector<std::string> installed = InstalledOcrLanguages(directory);
            // The installed codes go in where the automatic code stood, so codes named before it
            // keep their place at the front.
            wanted.insert(wanted.end(), installed.begin(), installed.end());
        }
    }
    // Reached when the automatic language stands alone and the directory holds no known data; a
    // code asked for by name would already be in the list.
    if (wanted.empty()) {
        reason = "no OCR language is installed in " + directory;
        return EngineStatusCode::UnavailableAction;
    }
    for (const std::string& code : wanted) {
        // Tesseract's own names ("deu") are taken as they stand.
        const std::string name = !CodeOfTesseractName(code).empty() ? code : TesseractName(code);
        if (name.empty()) {
            reason = "the OCR language \"" + code + "\" is not one that can be recognised";
            return EngineStatusCode::UnavailableAction;
        }
        if (!Installed(directory, name)) {
            reason =
                "the OCR language \"" + code + "\" is not installed (no " + name + ".traineddata in " + directory + ")";
            return EngineStatusCode::UnavailableAction;
        }
        if (tesseractNames.find(name) == std::string::npos) {
            tesseractNames += (tesseractNames.empty() ? "" : "+") + name;
        }
    }
    // OcrLanguageRefusal ignores the status and returns the reason alone, so success has to leave
    // it empty.
    reason.clear();
    return EngineStatusCode::Success;
}

std::string OcrLanguageRefusal(const std::string& codes, Automatic automatic)
{
    std::string names, reason;
    ResolveOcrLanguages(codes, automatic, TessdataDirectory(), names, reason);
    return reason;
}

TesseractDriver::TesseractDriver() : m_api(std::make_unique<tesseract::TessBaseAPI>()) {}

TesseractDriver::~TesseractDriver()
{
    if (m_open) {
        m_api->End();
    }
}

EngineStatus TesseractDriver::Open(const std::string& codes, Automatic automatic, std::string& reason,
                                   const std::string& directory)
{
    // Reopening first gives up the loaded languages, so a failure further down leaves the driver
    // closed rather than on its old languages.
    if (m_open) {
        m_api->End();
        m_open = false;
    }
    const std::string folder = directory.empty() ? TessdataDirectory() : directory;
    // m_loaded is written before tesseract loads anything, so it names loaded languages only while
    // IsOpen() is true.
    const EngineStatus resolved = ResolveOcrLanguages(codes, automatic, folder, m_loaded, reason);
    if (resolved != EngineStatusCode::Success) {
        return resolved;
    }
    // Init returns 0 on success. The folder must be the one just checked, or the names could point
    // to data that is not there.
    if (m_api->Init(folder.c_str(), m_loaded.c_str(), tesseract::OEM_DEFAULT) != 0) {
        reason = "tesseract could not load " + m_loaded + " from " + folder;
        return EngineStatusCode::UnavailableAction;
    }
    m_api->SetPageSegMode(tesseract::PSM_AUTO);
    m_open = true;
    return EngineStatusCode::Success;
}

bool TesseractDriver::Recognise(const uint8_t* pixels, int width, int height, int stride, int dpi)
{
    // At one byte per pixel a row needs at least `width` bytes, so a smaller stride is refused; a
    // larger one allows padded rows.
    if (!m_open || pixels == nullptr || width <= 0 || height <= 0 || stride < width) {
        return false;
    }
    m_api->SetImage(pixels, width, height, 1, stride);
    // An unknown resolution, zero or negative, is taken as 300 dpi.
    m_api->SetSourceResolution(dpi > 0 ? dpi : 300);
    if (m_api->Recognize(nullptr) != 0) {
        // Drops the image and any partial result, so that TakeWords cannot return words from a
        // failed run.
        m_api->Clear();
        return false;
    }
    return true;
}

bool TesseractDriver::Recognise(Pix* picture)
{
    if (!m_open || picture == nullptr) {
        return false;
    }
    m_api->SetImage(picture);
    // Leptonica gives 0 for a picture that carries no resolution, which leads to the same 300 dpi
    // as above.
    const int dpi = pixGetYRes(picture);
    m_api->SetSourceResolution(dpi > 0 ? dpi : 300);
    if (m_api->Recognize(nullptr) != 0) {
        m_api->Clear();
        return false;
    }
    return true;
}

std::vector<RecognisedWord> TesseractDriver::TakeWords(std::size_t limit)
{
    std::vector<RecognisedWord> words;
    std::unique_ptr<tesseract::ResultIterator> it(m_open ? m_api->GetIterator() : nullptr);
    if (it) {
        do {
            // Tested before a word is read, so a limit of 0 returns none.
            if (words.size() >= limit) {
                break;
            }
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
            RecognisedWord word;
            if (!text || text[0] == '\0' ||
                !it->BoundingBox(tesseract::RIL_WORD, &word.left, &word.top, &word.right, &word.bottom)) {
                // In a do-while loop, continue jumps to the condition, so the iterator still moves
                // on past the skipped word.
                continue;
            }
            word.text = text.get();
            // The line box starts as the word's own box, which stands if tesseract gives no box
            // for the line.
            word.lineLeft = word.left;
            word.lineTop = word.top;
            word.lineRight = word.right;
            word.lineBottom = word.bottom;
            it->BoundingBox(tesseract::RIL_TEXTLINE, &word.lineLeft, &word.lineTop, &word.lineRight, &word.lineBottom);
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            word.hasBaseline = it->Baseline(tesseract::RIL_WORD, &x1, &y1, &x2, &y2);
            // The baseline may slope, so the height at its middle is taken: ends at y 100 and 103
            // give 101.5. Without a baseline, the bottom of the word serves.
            word.baseline = word.hasBaseline ? (y1 + y2) / 2.0 : word.bottom;
            word.confidence = it->Confidence(tesseract::RIL_WORD);
            bool underlined = false, serif = false, smallCaps = false;
            int fontId = 0;
            // The result is null when tesseract knows no font for the word. A std::string cannot
            // be built from null, hence the test before the name is copied.
            const char* font = it->WordFontAttributes(&word.bold, &word.italic, &underlined, &word.monospace, &serif,
                                                      &smallCaps, &word.pointSize, &fontId);
            word.hasFont = font != nullptr;
            word.font = font != nullptr ? font : "";
            word.lastInLine = it->IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_WORD);
            words.push_back(std::move(word));
        } while (it->Next(tesseract::RIL_WORD));
    }
    // Words beyond the limit are dropped here too; a second call without a new recognition finds
    // nothing.
    m_api->Clear();
    return words;
}

} // namespace tessdriver
