// Language services for the front end: the language of a text, candidate
// languages with scores, words, soft hyphens and harvested words. The class
// keeps no state; each operation uses a detector of its own.
#pragma once

#include "foundation/memory_size.h"
#include "runtime/collection_types.h"

#include <memory>
#include <string>

namespace NorvaFramework::Language {

class Language : public MemorySized {
public:
    Language();
    ~Language() override = default;

    uint32_t CalcMemorySize() override { return 16; }

    // The two-letter code, or empty when the text's language is not found.
    std::wstring Detect(const std::wstring& text, bool option);
    // Both lists are emptied first and stay empty when nothing is found.
    void DetectLanguages(const std::wstring& text, bool option, StringsArray& languages, FloatsArray& scores);
    bool IsWord(std::wstring word, std::wstring language);
    bool IsSoftHyphen(std::wstring first, std::wstring second, std::wstring language);
    bool HarvestWords(std::wstring text, std::wstring language);
};

using LanguageSmartPtr = std::shared_ptr<Language>;

// A code of exactly two units becomes their low bytes; any other length, empty.
std::string NarrowLanguageCode(const std::wstring& language);
// Each byte becomes the character of the same value.
std::wstring WidenLanguageCode(const std::string& code);

} // namespace NorvaFramework::Language
