// The formatting of text read through small value classes: a style is a
// view of one engine object (a paragraph or a style template) at one
// member index, and each property is one read of a named member there.
#pragma once

#include "foundation/memory_size.h"
#include "interop/color.h"
#include "model/native_model.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Model::Plumbing {

class Font;
class TextStyleTemplate;

// The member index of paragraph-level values and of style templates.
inline constexpr uint32_t kParagraphLevel = 0xFFFFFFFFu;

class Style : public MemorySized {
public:
    Style(NativeModelPtr model, uint64_t handle, uint32_t index);
    ~Style() override;

    uint32_t CalcMemorySize() override;
    int32_t GetObjectType() const { return m_objectType; }

    uint64_t Handle() const { return m_handle; }
    uint32_t Index() const { return m_index; }
    const NativeModelPtr& Model() const { return m_model; }

protected:
    // The reads of every property: the model is open and the handle set, or
    // they raise before the engine is asked.
    int32_t ReadIntegral(const wchar_t* name) const;
    double ReadDouble(const wchar_t* name) const;
    bool ReadFlag(const wchar_t* name) const { return ReadIntegral(name) != 0; }

    uint64_t m_handle = 0;
    NativeModelPtr m_model;
    int32_t m_objectType = 0; // 0 Style, 1 TextStyle, 2 ParagraphStyle, 3 ListStyle
    uint32_t m_index = 0;
};

class TextStyle : public Style {
public:
    TextStyle(NativeModelPtr model, uint64_t handle, uint32_t index);

    bool GetItalic() const { return ReadFlag(L"Italic"); }
    bool GetSmallCaps() const { return ReadFlag(L"SmallCaps"); }
    bool GetRightToLeft() const { return ReadFlag(L"RightToLeft"); }
    uint32_t GetFontWeight() const { return static_cast<uint32_t>(ReadIntegral(L"FontWeight")); }
    double GetFontSize() const { return ReadDouble(L"FontSize"); }
    double GetTextScale() const { return ReadDouble(L"TextScale"); }
    double GetCharSpacing() const { return ReadDouble(L"CharSpacing"); }
    double GetWordSpacing() const { return ReadDouble(L"WordSpacing"); }
    double GetTextRise() const { return ReadDouble(L"TextRise"); }
    // 1 raised, 2 lowered, 0 on the baseline.
    int32_t GetCharacterPosition() const;
    // 1 single, 2 to 5 the engine's other kinds, -1 none.
    int32_t GetUnderlineType() const;
    bool GetHasTextColor() const { return ReadIntegral(L"TextColor") != -1; }
    bool GetHasHighlightColor() const { return ReadIntegral(L"HighlightColor") != -1; }
    bool GetHasUnderlineColor() const { return ReadIntegral(L"UnderlineColor") != -1; }
    Interop::Color GetTextColor() const { return ColorOf(L"TextColor"); }
    Interop::Color GetHighlightColor() const { return ColorOf(L"HighlightColor"); }
    Interop::Color GetUnderlineColor() const { return ColorOf(L"UnderlineColor"); }
    bool GetStrikeThrough() const { return ReadFlag(L"StrikeThrough"); }
    std::shared_ptr<TextStyleTemplate> GetBasedOn() const;
    std::shared_ptr<Font> GetFont() const;

    static std::shared_ptr<TextStyle> DynamicCast(std::shared_ptr<Style> style);

private:
    Interop::Color ColorOf(const wchar_t* name) const;
};

class ParagraphStyle : public TextStyle {
public:
    ParagraphStyle(NativeModelPtr model, uint64_t handle, uint32_t index);

    int32_t GetAlignment() const { return ReadIntegral(L"Alignment"); }
    int32_t GetLineSpacingType() const { return ReadIntegral(L"LineSpacingType"); }
    int32_t GetOutlineLevel() const { return ReadIntegral(L"OutlineLevel"); }
    double GetLeftIndent() const { return ReadDouble(L"LeftIndent"); }
    double GetRightIndent() const { return ReadDouble(L"RightIndent"); }
    double GetFirstLineIndent() const { return ReadDouble(L"FirstLineIndent"); }
    double GetBeforeSpacing() const { return ReadDouble(L"BeforeSpacing"); }
    double GetAfterSpacing() const { return ReadDouble(L"AfterSpacing"); }
    double GetLineSpacing() const { return ReadDouble(L"LineSpacing"); }

    static std::shared_ptr<ParagraphStyle> DynamicCast(std::shared_ptr<Style> style);
};

using StyleSmartPtr = std::shared_ptr<Style>;
using TextStyleSmartPtr = std::shared_ptr<TextStyle>;
using ParagraphStyleSmartPtr = std::shared_ptr<ParagraphStyle>;

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::Style);
NF_TYPE_NAME(NorvaFramework::Model::Plumbing::TextStyle);
NF_TYPE_NAME(NorvaFramework::Model::Plumbing::ParagraphStyle);
