// The one tesseract driver of the PDF engine, the conversion engine and
// the OCR engine library: it resolves the languages asked for through the
// language table, refuses one that cannot be read with its reason (never
// an engine that then recognises nothing), loads tesseract, and reads the
// words of a recognition.
#pragma once

#include "engines/engine_status.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Pix;
namespace tesseract {
class TessBaseAPI;
}

namespace tessdriver {

// What the automatic language ("au", or nothing) reads with.
enum class Automatic {
    English,
    EveryInstalled,
};

// The tesseract languages ("deu+eng") of engine codes joined by '+'
// ("de+en"). A code the table does not know, or whose data the directory
// lacks, is UnavailableAction with the reason.
EngineStatus ResolveOcrLanguages(const std::string& codes, Automatic automatic, const std::string& directory,
                                 std::string& tesseractNames, std::string& reason);

// Why the codes cannot be read from TessdataDirectory(), or empty when
// they can: the check before a recognition.
std::string OcrLanguageRefusal(const std::string& codes, Automatic automatic);

struct RecognisedWord {
    std::string text; // UTF-8
    // Pixels of the image, y down; right and bottom lie just past the ink.
    int left = 0, top = 0, right = 0, bottom = 0;
    int lineLeft = 0, lineTop = 0, lineRight = 0, lineBottom = 0;
    bool hasBaseline = false;
    double baseline = 0;  // y of the baseline under the word's middle
    float confidence = 0; // 0 to 100
    bool hasFont = false;
    bool bold = false, italic = false, monospace = false;
    int pointSize = 0;
    std::string font;
    bool lastInLine = false;
};

class TesseractDriver {
public:
    TesseractDriver();
    ~TesseractDriver();
    TesseractDriver(const TesseractDriver&) = delete;
    TesseractDriver& operator=(const TesseractDriver&) = delete;

    // Loads the languages of `codes` (as ResolveOcrLanguages takes them)
    // from `directory` (empty: TessdataDirectory()). On failure the driver
    // stays closed and `reason` says why.
    EngineStatus Open(const std::string& codes, Automatic automatic, std::string& reason,
                      const std::string& directory = {});
    bool IsOpen() const { return m_open; }
    // The tesseract languages loaded ("deu+eng").
    const std::string& Loaded() const { return m_loaded; }
    // For what the driver does not wrap (orientation, block layout).
    tesseract::TessBaseAPI& Api() { return *m_api; }

    // Recognises an 8-bit grey image, or a leptonica picture at its own
    // resolution; false when tesseract fails.
    bool Recognise(const uint8_t* pixels, int width, int height, int stride, int dpi);
    bool Recognise(Pix* picture);
    // The words of the last recognition, at most `limit` of them, in
    // reading order; the recognition is cleared.
    std::vector<RecognisedWord> TakeWords(std::size_t limit = SIZE_MAX);

private:
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    std::string m_loaded;
    bool m_open = false;
};

} // namespace tessdriver
