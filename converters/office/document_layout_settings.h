// The layout settings the Word and JSON converters share (the ten detection
// and layout flags, image anchoring, reconstruction, headers and footers,
// footnotes, markup annotations) and the keys they write, in their order.
#pragma once

#include "converters/converter_setting.h"
#include "engines/reflowcore/reflowcore.h"

#include <cstdint>
#include <functional>

namespace NorvaFramework::Converters {

class DocumentLayoutSettings {
    NF_CONVERTER_SETTING(bool, DetectToc, true)
    NF_CONVERTER_SETTING(bool, DetectLists, true)
    NF_CONVERTER_SETTING(bool, DetectTables, true)
    NF_CONVERTER_SETTING(bool, DetectTaggedTables, true)
    NF_CONVERTER_SETTING(bool, DetectTiledPages, true)
    NF_CONVERTER_SETTING(bool, DetectStyles, true)
    NF_CONVERTER_SETTING(bool, KeepCharacterSpacing, true)
    NF_CONVERTER_SETTING(bool, AverageCharacterScaling, true)
    NF_CONVERTER_SETTING(bool, MergeParagraphIndents, true)
    NF_CONVERTER_SETTING(bool, SupportRightToLeftWritingDirection, true)
    NF_CONVERTER_SETTING(int32_t, ImageAnchoringMode, 0)
    NF_CONVERTER_SETTING(int32_t, ReconstructionMode, 0)
    NF_CONVERTER_SETTING(int32_t, HeaderAndFooterMode, 0)
    NF_CONVERTER_SETTING(int32_t, FootnotesMode, 1)
    NF_CONVERTER_SETTING(int32_t, MarkupAnnotConversionType, 1)

public:
    // Writes the layout keys after the target format, each value mapped or
    // validated just before its key; `afterMarkup` writes a converter's own
    // keys between the markup annotations and the image anchoring. Last come
    // the text-recovery types, validated.
    void WriteLayoutKeys(PDFCONVERTERHANDLE engine, int32_t textRecoveryType, int32_t textRecoveryNseType,
                         const std::function<void()>& afterMarkup) const;
};

// The engine's value of a setting through its map, or the setting's
// framework_error (%1% the value).
int32_t MappedSetting(int32_t value, std::initializer_list<std::pair<int32_t, int32_t>> map, const char* failure);
int32_t AllowedSetting(int32_t value, std::initializer_list<int32_t> allowed, const char* failure);

} // namespace NorvaFramework::Converters
