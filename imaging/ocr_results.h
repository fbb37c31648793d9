// The result model of a recognition run: the regions found in one component
// image in engine order (text with lines of words, images, graphics), placed
// in the page image's pixels with y growing upwards.
#pragma once

#include "foundation/memory_size.h"
#include "interop/color.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework {
class OcrEngineInstance;
} // namespace NorvaFramework

namespace NorvaFramework::Imaging {

class IOcrRegion : public MemorySized {
public:
    IOcrRegion() = default;
    uint32_t CalcMemorySize() override { return 32; }

    int32_t GetDx() const { return m_dx; }
    int32_t GetDy() const { return m_dy; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetObjectType() const { return m_objectType; }

protected:
    explicit IOcrRegion(int32_t objectType) : m_objectType(objectType) {}
    void StoreBounds(int32_t dx, int32_t dy, int32_t width, int32_t height);

private:
    int32_t m_dx = 0;
    int32_t m_dy = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_objectType = 0;
};

using IOcrRegionSmartPtr = std::shared_ptr<IOcrRegion>;
using IOcrRegionsCollection = std::vector<IOcrRegionSmartPtr>;

class OcrImageRegion : public IOcrRegion {
public:
    OcrImageRegion() : IOcrRegion(1) {}
    void SetBounds(int32_t dx, int32_t dy, int32_t width, int32_t height) { StoreBounds(dx, dy, width, height); }
};

class OcrGraphicRegion : public IOcrRegion {
public:
    OcrGraphicRegion() : IOcrRegion(3) {}
    uint32_t CalcMemorySize() override { return 64; }
    void SetBounds(int32_t dx, int32_t dy, int32_t width, int32_t height, int32_t lineWidth,
                   const Interop::Color& color, int32_t graphicType);
    int32_t GetLineWidth() const { return m_lineWidth; }
    Interop::Color GetColor() const { return m_color; }
    int32_t GetGraphicType() const { return m_graphicType; }

private:
    int32_t m_lineWidth = 0;
    Interop::Color m_color;
    int32_t m_graphicType = 0;
};

class OcrWord : public MemorySized {
public:
    OcrWord(std::wstring text, std::wstring fontName, bool bold, bool italic, int32_t fontSizeTenths,
            const Interop::Color& color, const Interop::Color& background, int32_t confidence);
    uint32_t CalcMemorySize() override { return 152; }

    // Stored when any of the five differs.
    void SetBounds(int32_t dx, int32_t dy, int32_t width, int32_t height, int32_t baseLine);

    std::wstring ToString() const { return m_text; }
    std::wstring GetFont() const { return m_fontName; }
    Interop::Color GetColor() const { return m_color; }
    Interop::Color GetBackground() const { return m_background; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetDx() const { return m_dx; }
    int32_t GetDy() const { return m_dy; }
    int32_t GetBaseLine() const { return m_baseLine; }
    double GetPts() const { return m_pts; }
    bool GetBold() const { return m_bold; }
    bool GetItalic() const { return m_italic; }
    int32_t GetConfidence() const { return m_confidence; }

private:
    std::wstring m_text;
    std::wstring m_fontName;
    double m_pts = 0;
    Interop::Color m_color;
    Interop::Color m_background;
    bool m_bold = false;
    bool m_italic = false;
    int32_t m_confidence = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_dx = 0;
    int32_t m_dy = 0;
    int32_t m_baseLine = 0;
};

using OcrWordSmartPtr = std::shared_ptr<OcrWord>;
using OcrWordsCollection = std::vector<OcrWordSmartPtr>;

class OcrLine : public MemorySized {
public:
    explicit OcrLine(const OcrWordsCollection& words) : m_words(words) {}
    uint32_t CalcMemorySize() override;

    OcrWordsCollection& GetOcrWords() { return m_words; }
    int32_t Count() const { return static_cast<int32_t>(m_words.size()); }
    // The words' texts joined by blanks; an empty entry adds its blank only.
    std::wstring ToString() const;

private:
    OcrWordsCollection m_words;
};

using OcrLineSmartPtr = std::shared_ptr<OcrLine>;
using OcrLinesCollection = std::vector<OcrLineSmartPtr>;

class OcrTextRegion : public IOcrRegion {
public:
    explicit OcrTextRegion(const OcrLinesCollection& lines) : IOcrRegion(2), m_lines(lines) {}
    uint32_t CalcMemorySize() override;

    void SetBounds(int32_t dx, int32_t dy, int32_t width, int32_t height) { StoreBounds(dx, dy, width, height); }
    void SetOcrWords(int32_t wordCount, int32_t confidentWords);
    void SetTextLanguage(const std::wstring& language);
    std::wstring GetTextLanguage() const { return m_language; }
    OcrLinesCollection& GetOcrLines() { return m_lines; }
    int32_t OcrLineCount() const { return static_cast<int32_t>(m_lines.size()); }
    int32_t OcrWordCount() const { return m_wordCount; }
    int32_t OcrConfidentWords() const { return m_confidentWords; }
    // The lines' texts joined by the platform's newline.
    std::wstring ToString() const;

private:
    int32_t m_wordCount = 0;
    int32_t m_confidentWords = 0;
    std::wstring m_language;
    OcrLinesCollection m_lines;
};

// The regions of one recognition, and the engine's results behind them,
// released through the engine instance that made them. The results share
// that instance, so they may outlive the Ocr that made them.
class OcrResults : public MemorySized {
public:
    // Results made by recognition, owning the engine's results handle.
    OcrResults(std::shared_ptr<OcrEngineInstance> engine, void* resultsHandle, const IOcrRegionsCollection& regions);
    // Results the front end builds: a results handle is owned by the results
    // recognition made, so only a null one is taken here (any other is
    // std::invalid_argument "InvalidParameter", never read); the engine
    // handle is kept as a value and never used.
    OcrResults(void* engineHandle, void* resultsHandle, const IOcrRegionsCollection& regions);
    ~OcrResults() override;
    OcrResults(const OcrResults&) = delete;
    OcrResults& operator=(const OcrResults&) = delete;
    uint32_t CalcMemorySize() override;

    IOcrRegionsCollection& GetOcrResults() { return m_regions; }
    int32_t Count() const { return static_cast<int32_t>(m_regions.size()); }

private:
    std::shared_ptr<OcrEngineInstance> m_engine;
    void* m_engineHandle = nullptr;
    void* m_resultsHandle = nullptr;
    IOcrRegionsCollection m_regions;
};

using OcrResultsSmartPtr = std::shared_ptr<OcrResults>;

} // namespace NorvaFramework::Imaging

NF_TYPE_NAME(NorvaFramework::Imaging::IOcrRegion);
NF_TYPE_NAME(NorvaFramework::Imaging::OcrImageRegion);
NF_TYPE_NAME(NorvaFramework::Imaging::OcrGraphicRegion);
NF_TYPE_NAME(NorvaFramework::Imaging::OcrTextRegion);
NF_TYPE_NAME(NorvaFramework::Imaging::OcrWord);
NF_TYPE_NAME(NorvaFramework::Imaging::OcrLine);
NF_TYPE_NAME(NorvaFramework::Imaging::OcrResults);
