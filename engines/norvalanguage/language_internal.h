// The pieces behind LanguageDetector, shared by its source files only.
#pragma once

#include "engines/norvalanguage/norvalanguage.h"

#include <string>
#include <vector>

namespace norvalanguage {

// The words of a text: runs of letters (marks included) that may hold an
// apostrophe between two letters.
struct WordSpan {
    std::size_t begin;
    std::size_t end;
};
std::vector<WordSpan> FindWords(const std::wstring& text);

// A two-letter code in either case, else empty.
std::string NormalizeLanguageCode(const std::string& language);

// Detection over the statistical detector: up to three candidates with their
// share of the text (0 to 1), best first.
struct Detected {
    std::vector<std::string> languages;
    std::vector<float> shares;
    bool reliable = false;
};
Detected DetectWithTables(const std::wstring& text, bool bestEffort);

// The installed dictionaries, one per language, loaded on first use and kept
// for the process; every call is serialised.
std::vector<std::string> DictionaryLanguages();
// Spells each word; false for a language without a dictionary.
bool SpellWords(const std::string& code, const std::vector<std::wstring>& words, std::vector<bool>& known);
// Adds words for this process; `replace` first removes the ones added before.
bool AddWords(const std::string& code, const std::vector<std::wstring>& words, bool replace);

} // namespace norvalanguage
