/*
 * Turns the layout settings into engine option keys. WriteLayoutKeys walks the settings in a fixed
 * order and passes those with a limited set of values through MappedSetting, which translates a
 * number, or AllowedSetting, which only checks it. A value neither accepts ends the walk with an
 * exception, and the keys written before it stay written.
 */
#include "converters/office/document_layout_settings.h"

#include "converters/engine_options.h"
#include "converters/setting_failure.h"

#include <utility>

namespace NorvaFramework::Converters {

// Searches the pairs in order, so the first match wins. RaiseUnsupportedSetting must not return,
// since no value follows it.
int32_t MappedSetting(int32_t value, std::initializer_list<std::pair<int32_t, int32_t>> map, const char* failure)
{
    for (const auto& [from, to] : map) {
        if (from == value) {
            return to;
        }
    }
    RaiseUnsupportedSetting(failure, value);
}

int32_t AllowedSetting(int32_t value, std::initializer_list<int32_t> allowed, const char* failure)
{
    for (const int32_t one : allowed) {
        if (one == value) {
            return value;
        }
    }
    RaiseUnsupportedSetting(failure, value);
}

void DocumentLayoutSettings::WriteLayoutKeys(PDFCONVERTERHANDLE engine, int32_t textRecoveryType,
                                             int32_t textRecoveryNseType,
                                             const std::function<void()>& afterMarkup) const
{
    // Both helpers hold the engine handle, so the rows below read as key and value.
    auto flag = [engine](const wchar_t* key, bool value) { SetEngineOptionBool(engine, key, value); };
    auto number = [engine](const wchar_t* key, int32_t value) { SetEngineOptionInt(engine, key, value); };
    flag(L"converter.options.detect.lists", m_DetectLists);
    flag(L"converter.options.detect.styles", m_DetectStyles);
    flag(L"converter.options.detect.toc", m_DetectToc);
    flag(L"converter.options.support.rtl.writing.direction", m_SupportRightToLeftWritingDirection);
    // The setting's numbers differ from the engine's: 1 is written as 3, 2 as 1 and 3 as 2, while
    // 0 and 4 stay. A 5 raises the failure before this key is written.
    number(L"converter.options.reconstruction.mode",
           MappedSetting(m_ReconstructionMode, {{0, 0}, {1, 3}, {2, 1}, {3, 2}, {4, 4}},
                         " Unsupported reconstructionMode = %1%"));
    number(L"converter.options.markup.annotation.conversion.type",
           AllowedSetting(m_MarkupAnnotConversionType, {0, 1, 2}, " Unsupported markupAnnotConvType = %1%"));
    // An empty function is skipped; calling it would throw std::bad_function_call.
    if (afterMarkup) {
        afterMarkup();
    }
    // Shifted by one with wrap-around: 0, 1, 2 become 1, 2, 3, and 3 becomes 0.
    number(L"converter.options.image.anchoring", MappedSetting(m_ImageAnchoringMode, {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
                                                               " Unsupported imageAnchoringMode = %1%"));
    // This mode and the footnotes mode go to the engine as stored, without a check.
    number(L"converter.options.headers.and.footers", m_HeaderAndFooterMode);
    number(L"converter.options.footnotes", m_FootnotesMode);
    flag(L"converter.options.char.spacing", m_KeepCharacterSpacing);
    flag(L"converter.options.average.character.scaling", m_AverageCharacterScaling);
    flag(L"converter.options.merge.paragraph.indents", m_MergeParagraphIndents);
    flag(L"converter.options.detect.tables", m_DetectTables);
    flag(L"converter.options.detect.tagged.tables", m_DetectTaggedTables);
    flag(L"converter.options.extracttables.detect.tiled.pages", m_DetectTiledPages);
    // The NSE type is written first although it is the last of the two int32_t parameters; swapped
    // arguments would compile without complaint.
    number(L"converter.options.use.ocr.for.nse",
           AllowedSetting(textRecoveryNseType, {0, 1, 2}, " Unsupported textRecoveryNSEMode = %1%"));
    number(L"converter.options.use.ocr",
           AllowedSetting(textRecoveryType, {0, 1, 2}, " Unsupported textRecoveryMode = %1%"));
}

} // namespace NorvaFramework::Converters
