/*
 * Cuts wide text into half-open index ranges, one per word, and brings two-letter language codes
 * to lower case; neither step consults a dictionary.
 */
#include "engines/norvalanguage/language_internal.h"

#include "engines/npal/npal.h"

#include <cwctype>

namespace norvalanguage {
namespace {

bool IsLetter(wchar_t c)
{
    // Combining marks belong to the letter before them.
    const auto u = static_cast<uint32_t>(c);
    return norva::pal::IsWAlpha(static_cast<int32_t>(c)) != 0 || (u >= 0x0300 && u <= 0x036F);
}

bool IsApostrophe(wchar_t c)
{
    return c == L'\'' || c == 0x2019;
}

} // namespace

std::vector<WordSpan> FindWords(const std::wstring& text)
{
    std::vector<WordSpan> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsLetter(text[i])) {
            ++i;
            continue;
        }
        const std::size_t begin = i;
        // An apostrophe counts only with a letter on both sides: in "don't'" the range is 0 to 5,
        // and the closing quote is skipped by the outer loop.
        while (i < text.size() &&
               (IsLetter(text[i]) || (IsApostrophe(text[i]) && i + 1 < text.size() && IsLetter(text[i + 1])))) {
            ++i;
        }
        words.push_back({begin, i});
    }
    return words;
}

std::string NormalizeLanguageCode(const std::string& language)
{
    // ASCII letters only: "EN" becomes "en", while "e1" and "eng" come back empty.
    if (language.size() != 2) {
        return {};
    }
    std::string code;
    for (char c : language) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c < 'a' || c > 'z') {
            return {};
        }
        code.push_back(c);
    }
    return code;
}

} // namespace norvalanguage
