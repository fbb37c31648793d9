/*
 * Answers the front end's language questions by passing them to a LanguageDetector made for the
 * one call. Codes are wide text outside and bytes inside, so they pass through the two conversion
 * functions at the boundary. Result codes of the detector do not reach the caller: they become
 * empty text, empty lists or false.
 */
#include "foundation/language.h"

#include "engines/norvalanguage/norvalanguage.h"

namespace NorvaFramework::Language {

std::string NarrowLanguageCode(const std::wstring& language)
{
    if (language.size() != 2) {
        return {};
    }
    return {static_cast<char>(language[0] & 0xFF), static_cast<char>(language[1] & 0xFF)};
}

std::wstring WidenLanguageCode(const std::string& code)
{
    std::wstring wide;
    for (char c : code) {
        // The step through unsigned char stops sign extension where char is signed: byte 0xE9
        // becomes 0x00E9, not a value with its high bits set.
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    return wide;
}

Language::Language()
{
    LanguageDetector::Initialize();
}

std::wstring Language::Detect(const std::wstring& text, bool option)
{
    LanguageDetector detector;
    std::string code;
    if (detector.DetectLanguage(text, option, code) != NorvaLanguage_Success) {
        return {};
    }
    // Only the first two bytes are kept, so "en-US" would come back as "en"; DetectLanguages
    // passes its codes on whole.
    return WidenLanguageCode(code.substr(0, 2));
}

void Language::DetectLanguages(const std::wstring& text, bool option, StringsArray& languages, FloatsArray& scores)
{
    languages.clear();
    scores.clear();
    LanguageDetector detector;
    std::vector<std::string> codes;
    std::vector<float> found;
    // An unreliable result still fills the lists, as the scores let the caller judge it. Detect
    // has no score to give and returns empty text for it.
    const tNorvaLanguageResult result = detector.DetectLanguages(text, option, codes, found);
    if ((result != NorvaLanguage_Success && result != NorvaLanguage_Unreliable) || codes.size() != found.size() ||
        codes.empty()) {
        return;
    }
    for (std::size_t i = 0; i < codes.size(); ++i) {
        languages.push_back(WidenLanguageCode(codes[i]));
        scores.push_back(found[i]);
    }
}

bool Language::IsWord(std::wstring word, std::wstring language)
{
    LanguageDetector detector;
    // A failure reads the same as a plain no.
    return detector.IsWord(std::move(word), NarrowLanguageCode(language)) == NorvaLanguage_Yes;
}

bool Language::IsSoftHyphen(std::wstring first, std::wstring second, std::wstring language)
{
    LanguageDetector detector;
    return detector.IsSoftHyphen(std::move(first), std::move(second), NarrowLanguageCode(language)) ==
           NorvaLanguage_Yes;
}

bool Language::HarvestWords(std::wstring text, std::wstring language)
{
    LanguageDetector detector;
    return detector.HarvestWords(std::move(text), NarrowLanguageCode(language), false) == NorvaLanguage_Yes;
}

} // namespace NorvaFramework::Language
