/*
 * Builds the event objects handed to progress and warning handlers. An engine's raw progress
 * values become a shared ProgressEventArgs, and a warning's key is sorted once, at construction,
 * into kind 0 or 1.
 */
#include "foundation/event_args.h"

#include <array>
#include <string_view>
#include <utility>

namespace NorvaFramework {

namespace {

// Exact keys only: case and trailing characters matter. The CJK key keeps
// the default kind; it is listed so that nobody takes it for a forgotten
// symbolic-font key.
uint32_t WarningKindOf(const std::wstring& description)
{
    struct Kind {
        std::wstring_view key;
        uint32_t warning;
    };
    static constexpr std::array<Kind, 4> kinds{{
        {L"converter.warning.symbolic.font", 0},
        {L"converter.warning.symbolic.font.ocr", 0},
        {L"converter.warning.symbolic.font.ocr.from.office", 0},
        {L"converter.warning.cjk.font", 1},
    }};
    // The whole string must match: "converter.warning.symbolic.font.ocr" gives 0, while the same
    // key with a trailing space gives 1, as do unknown keys and the empty one.
    for (const Kind& kind : kinds) {
        if (description == kind.key) {
            return kind.warning;
        }
    }
    return 1;
}

} // namespace

ProgressEventArgs::ProgressEventArgs(int progress, int maxProgress, int statusCode, std::wstring statusDescription,
                                     uint64_t customData)
    : m_progress(progress), m_maxProgress(maxProgress), m_customData(customData),
      m_statusDescription(std::move(statusDescription)), m_statusCode(statusCode)
{
}

ProgressEventArgsSmartPtr EngineProgressEvent(uint32_t progress, uint32_t maximum, uint32_t statusCode,
                                              const wchar_t* statusText, uint64_t customData, bool canceled)
{
    // A null text is replaced because a std::wstring must not be built from a null pointer.
    auto args = std::make_shared<ProgressEventArgs>(static_cast<int>(progress), static_cast<int>(maximum),
                                                    static_cast<int>(statusCode),
                                                    statusText != nullptr ? statusText : L"", customData);
    if (canceled) {
        args->Cancel();
    }
    return args;
}

// The kind is read from the member, since the parameter has been moved from by then; this relies
// on m_description being declared before m_warning.
WarningEventArgs::WarningEventArgs(std::wstring description, uint64_t customData)
    : m_description(std::move(description)), m_customData(customData), m_warning(WarningKindOf(m_description))
{
}

PdfAWarningEventArgs::PdfAWarningEventArgs(std::wstring description, uint64_t customData)
    : WarningEventArgs(std::move(description), customData)
{
    // Independent of the warning kind: a symbolic-font key here gives object type 1 and warning 0.
    SetObjectType(1);
}

} // namespace NorvaFramework
