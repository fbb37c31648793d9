// Language services: detection of a text's language and, from the
// installed spelling dictionaries, words, soft hyphens and harvested words.
// Language codes are the two-letter ISO 639-1 codes ("en", "de").
#pragma once

#include <string>
#include <vector>

enum tNorvaLanguageResult {
    NorvaLanguage_Success = 0,
    NorvaLanguage_No = 1,
    NorvaLanguage_NotDetected = 2,
    NorvaLanguage_BadArgument = 3,
    NorvaLanguage_NoDictionary = 4,
    NorvaLanguage_Failure = 5,
    // Candidates were found, but the text is too short or too mixed to trust them.
    NorvaLanguage_Unreliable = 7,
    NorvaLanguage_Yes = 8,
};

class LanguageDetector {
public:
    // Prepares the process-wide detector tables and dictionary list; cheap
    // after the first call.
    static void Initialize();

    LanguageDetector();
    virtual ~LanguageDetector();
    LanguageDetector(const LanguageDetector&) = delete;
    LanguageDetector& operator=(const LanguageDetector&) = delete;

    // bestEffort: a short or ambiguous text still gets its most likely language.
    tNorvaLanguageResult DetectLanguage(const std::wstring& text, bool bestEffort, std::string& language);
    // Candidates best first, each with a score between 0 and 1.
    tNorvaLanguageResult DetectLanguages(const std::wstring& text, bool bestEffort, std::vector<std::string>& languages,
                                         std::vector<float>& scores);
    tNorvaLanguageResult IsWord(std::wstring word, std::string language);
    // Whether the hyphen that ended `first` at a line end only broke one word.
    tNorvaLanguageResult IsSoftHyphen(std::wstring first, std::wstring second, std::string language);
    // Adds the words of the text to the language's dictionary for this
    // process; `replace` first forgets the words harvested before.
    tNorvaLanguageResult HarvestWords(std::wstring text, std::string language, bool replace);
};
