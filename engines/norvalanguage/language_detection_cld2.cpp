#include "engines/norvalanguage/language_internal.h"

#include "engines/npal/npal.h"

#include <cld2/public/compact_lang_det.h>
#include <cstdio>

#include <climits>

namespace norvalanguage {

namespace {

// The detector judges nothing of a text holding a character not meant for
// interchange (a control character, a noncharacter), as page text with a
// stray code from a font's map often does: such characters become spaces.
bool InterchangeValid(wchar_t c)
{
    const auto code = static_cast<char32_t>(c);
    if (code < 0x20) {
        return code == U'\t' || code == U'\n' || code == U'\r';
    }
    if (code >= 0x7F && code <= 0x9F) {
        return false;
    }
    if (code >= 0xFDD0 && code <= 0xFDEF) {
        return false;
    }
    return (code & 0xFFFE) != 0xFFFE;
}

std::wstring ForInterchange(const std::wstring& text)
{
    std::wstring out = text;
    for (wchar_t& c : out) {
        if (!InterchangeValid(c)) {
            c = L' ';
        }
    }
    return out;
}

} // namespace

Detected DetectWithTables(const std::wstring& text, bool bestEffort)
{
    Detected detected;
    std::string utf8 = norva::pal::ToUTF8(ForInterchange(text));
    if (utf8.size() > static_cast<std::size_t>(INT_MAX)) {
        utf8.resize(static_cast<std::size_t>(INT_MAX));
    }
    // The detector returns early on text that is not valid UTF-8 and then
    // leaves its result slots as they were: start them as "nothing found".
    CLD2::Language language3[3] = {CLD2::UNKNOWN_LANGUAGE, CLD2::UNKNOWN_LANGUAGE, CLD2::UNKNOWN_LANGUAGE};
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
