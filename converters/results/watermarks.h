// Watermark settings carried from the front end to the code that stamps
// them; neither class stamps anything itself.
#pragma once

#include "foundation/memory_size.h"
#include "interop/color.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Converters::Plumbing {

class TextWatermark : public MemorySized {
public:
    TextWatermark() = default;

    // The twelve fields joined by "|": Text, Url, SerifFont, Angle, Fill,
    // alpha, red, green, blue, Stroke, LineWeight, Background. A watermark
    // that form cannot carry back unchanged is written in the escaped form
    // (see the source); Parse reads both.
    virtual std::wstring ToString() const;
    uint32_t CalcMemorySize() override { return sizeof(*this); }

    const std::wstring& GetText() const { return m_text; }
    // Every carriage-return line-feed pair is stored as one line feed.
    void SetText(const std::wstring& text);
    const std::wstring& GetUrl() const { return m_url; }
    void SetUrl(const std::wstring& url);

    Interop::Color GetColor() const { return m_color; }
    // A colour with the stored red, green and blue changes nothing, its
    // alpha included.
    void SetColor(const Interop::Color& color);

    int32_t GetAngle() const { return m_angle; }
    void SetAngle(int32_t angle) { m_angle = angle; }
    bool GetFill() const { return m_fill; }
    void SetFill(bool on) { m_fill = on; }
    bool GetStroke() const { return m_stroke; }
    void SetStroke(bool on) { m_stroke = on; }
    bool GetSerifFont() const { return m_serifFont; }
    void SetSerifFont(bool on) { m_serifFont = on; }
    bool GetBackground() const { return m_background; }
    void SetBackground(bool on) { m_background = on; }
    float GetLineWeight() const { return m_lineWeight; }
    void SetLineWeight(float weight) { m_lineWeight = weight; }

    static std::shared_ptr<TextWatermark> Parse(const std::wstring& text);

private:
    int32_t m_angle = 0;
    bool m_fill = true;
    bool m_stroke = true;
    bool m_serifFont = true;
    bool m_background = true;
    float m_lineWeight = 0;
    std::wstring m_url;
    std::wstring m_text;
    Interop::Color m_color;
};

class ImageWatermark : public MemorySized {
public:
    ImageWatermark() = default;

    uint32_t CalcMemorySize() override { return sizeof(*this); }

    const std::wstring& GetPath() const { return m_path; }
    // Passed through NormalizePathSeparators; the file is not looked at.
    void SetPath(const std::wstring& path);

private:
    std::wstring m_path;
};

} // namespace NorvaFramework::Converters::Plumbing

NF_TYPE_NAME(NorvaFramework::Converters::Plumbing::TextWatermark);
NF_TYPE_NAME(NorvaFramework::Converters::Plumbing::ImageWatermark);
