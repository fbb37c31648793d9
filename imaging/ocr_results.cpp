/*
 * Builds, measures and prints the tree that a recognition run returns: results hold regions, text
 * regions hold lines, and lines hold words. Sizes and texts are gathered from the leaves upwards,
 * and null entries are tolerated on the way. The results object also keeps the engine instance
 * alive, because its native results handle has to be released through that instance.
 */
#include "imaging/ocr_results.h"

#include "foundation/ocr_engine.h"

#include <stdexcept>

namespace NorvaFramework::Imaging {

namespace {
// The platform's newline.
constexpr const wchar_t* kNewLine = L"\n";

// Adds the parts' sizes to the owner's own, skipping null entries. A line with two words reporting
// 152 each and one null entry gives 40 + 152 + 152 = 344.
template <class Parts>
uint32_t SizeWith(uint32_t own, const Parts& parts)
{
    for (const auto& part : parts) {
        if (part) {
            own += part->GetMemorySize();
        }
    }
    return own;
}
} // namespace

void IOcrRegion::StoreBounds(int32_t dx, int32_t dy, int32_t width, int32_t height)
{
    m_dx = dx;
    m_dy = dy;
    m_width = width;
    m_height = height;
}

void OcrGraphicRegion::SetBounds(int32_t dx, int32_t dy, int32_t width, int32_t height, int32_t lineWidth,
                                 const Interop::Color& color, int32_t graphicType)
{
    StoreBounds(dx, dy, width, height);
    m_lineWidth = lineWidth;
    m_color = color;
    m_graphicType = graphicType;
}

// The font size arrives in tenths of a point; dividing by 10.0 keeps the fraction, so 105 becomes
// 10.5.
OcrWord::OcrWord(std::wstring text, std::wstring fontName, bool bold, bool italic, int32_t fontSizeTenths,
                 const Interop::Color& color, const Interop::Color& background, int32_t confidence)
    : m_text(std::move(text)), m_fontName(std::move(fontName)), m_pts(fontSizeTenths / 10.0), m_color(color),
      m_background(background), m_bold(bold), m_italic(italic), m_confidence(confidence)
{
}

void OcrWord::SetBounds(int32_t dx, int32_t dy, int32_t width, int32_t height, int32_t baseLine)
{
    m_dx = dx;
    m_dy = dy;
    m_width = width;
    m_height = height;
    m_baseLine = baseLine;
}

uint32_t OcrLine::CalcMemorySize()
{
    return SizeWith(40, m_words);
}

std::wstring OcrLine::ToString() const
{
    std::wstring text;
    for (const auto& word : m_words) {
        // Tests the text so far, not the position, so empty entries at the front add no blank. The
        // entries "", "a", null, "b" give "a", two blanks, "b".
        if (!text.empty()) {
            text += L' ';
        }
        if (word) {
            text += word->ToString();
        }
    }
    return text;
}

uint32_t OcrTextRegion::CalcMemorySize()
{
    return SizeWith(96, m_lines);
}

void OcrTextRegion::SetOcrWords(int32_t wordCount, int32_t confidentWords)
{
    m_wordCount = wordCount;
    m_confidentWords = confidentWords;
}

void OcrTextRegion::SetTextLanguage(const std::wstring& language)
{
    if (language != m_language) {
        m_language = language;
    }
}

std::wstring OcrTextRegion::ToString() const
{
    std::wstring text;
    for (const auto& line : m_lines) {
        // As with words, leading empty lines vanish, while an empty line after some text still
        // adds its newline.
        if (!text.empty()) {
            text += kNewLine;
        }
        if (line) {
            text += line->ToString();
        }
    }
    return text;
}

OcrResults::OcrResults(std::shared_ptr<OcrEngineInstance> engine, void* resultsHandle,
                       const IOcrRegionsCollection& regions)
    : m_engine(std::move(engine)), m_resultsHandle(resultsHandle), m_regions(regions)
{
    // Reads the member, since the parameter was moved from in the initialiser list.
    m_engineHandle = m_engine ? m_engine->Handle() : nullptr;
}

OcrResults::OcrResults(void* engineHandle, void* resultsHandle, const IOcrRegionsCollection& regions)
    : m_engineHandle(engineHandle), m_regions(regions)
{
    // On success m_engine and m_resultsHandle stay null, so the destructor has nothing to release.
    if (resultsHandle != nullptr) {
        throw std::invalid_argument("InvalidParameter");
    }
}

OcrResults::~OcrResults()
{
    // The regions go before the native results. m_engine is destroyed only after this body, so the
    // instance is still there for the release call.
    m_regions.clear();
    if (m_resultsHandle != nullptr && m_engine) {
        m_engine->ReleaseResults(m_resultsHandle);
    }
    m_resultsHandle = nullptr;
}

uint32_t OcrResults::CalcMemorySize()
{
    return SizeWith(56, m_regions);
}

} // namespace NorvaFramework::Imaging
