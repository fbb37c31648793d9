// A font the text of a document model uses: its name, weight, slant and
// East Asian flag, glyph widths, and the conversion of text written in a
// symbol font's private-use characters.
#pragma once

#include "model/norva_object.h"
#include "runtime/crossing.h"

#include <memory>
#include <string>

namespace NorvaFramework::Model::Plumbing {

class Font : public NorvaObject {
public:
    Font(NativeModelPtr model, uint64_t handle);

    std::wstring GetName();
    // Thousandths of the em.
    double GetGlyphWidth(uint32_t glyph);
    bool GetBold();
    bool GetItalic();
    bool GetEastAsiaFont();
    std::wstring TransformPrivateToUnicode(const std::wstring& text);

    static std::shared_ptr<Font> DynamicCast(NorvaObjectSmartPtr object);
};

using FontSmartPtr = std::shared_ptr<Font>;

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::Font);
