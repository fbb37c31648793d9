#include "engines/norvalanguage/language_internal.h"

#include "engines/npal/npal.h"

#include <cld2/public/compact_lang_det.h>
#include <cstdio>

#include <climits>

namespace norvalanguage {

Detected DetectWithTables(const std::wstring& text, bool bestEffort)
{
    Detected detected;
    std::string utf8 = norva::pal::ToUTF8(text);
    if (utf8.size() > static_cast<std::size_t>(INT_MAX)) {
        utf8.resize(static_cast<std::size_t>(INT_MAX));
    }
    CLD2::Language language3[3];
    int percent3[3] = {0, 0, 0};
    double normalized3[3] = {0, 0, 0};
    int textBytes = 0;
    int validPrefix = 0;
    bool reliable = false;
    CLD2::ExtDetectLanguageSummaryCheckUTF8(utf8.data(), static_cast<int>(utf8.size()), true, nullptr,
                                            bestEffort ? CLD2::kCLDFlagBestEffort : 0, language3, percent3, normalized3,
                                            nullptr, &textBytes, &reliable, &validPrefix);
    for (int i = 0; i < 3; ++i) {
        if (language3[i] != CLD2::UNKNOWN_LANGUAGE && percent3[i] > 0) {
            detected.languages.emplace_back(CLD2::LanguageCode(language3[i]));
            detected.shares.push_back(static_cast<float>(percent3[i]) / 100.0f);
        }
    }
    detected.reliable = reliable;
    return detected;
}

} // namespace norvalanguage
