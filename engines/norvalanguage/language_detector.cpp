/*
 * Judges which language a text is in and answers questions about single words, handing back result
 * codes instead of exceptions. Detection starts from DetectWithTables; DetectLanguage uses those
 * tables alone, while DetectLanguages also weighs in how many of the words each dictionary knows.
 * IsWord, IsSoftHyphen and HarvestWords first normalize the language code, then reach the
 * dictionaries through SpellWords or AddWords. The methods here keep no state in the detector
 * object: harvested words go into dictionaries shared by the whole process, so they change the
 * later answers of every detector.
 */
#include "engines/norvalanguage/language_internal.h"

#include <algorithm>
#include <exception>
#include <map>

namespace norvalanguage {
namespace {

// Enough words to tell the dictionaries apart; longer texts are sampled
// from their start.
constexpr std::size_t kMaxScoredWords = 1000;

// Each span runs from begin up to but not including end, so its length is end minus begin.
std::vector<std::wstring> Words(const std::wstring& text, std::size_t limit = SIZE_MAX)
{
    std::vector<std::wstring> words;
    for (const WordSpan& span : FindWords(text)) {
        if (words.size() == limit) {
            break;
        }
        words.push_back(text.substr(span.begin, span.end - span.begin));
    }
    return words;
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == 0x00A0;
}

std::wstring Trimmed(const std::wstring& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    // Testing end > begin stops this loop where the first one stopped, so an all-blank text gives
    // an empty string.
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

bool IsHyphen(wchar_t c)
{
    return c == L'-' || c == 0x00AD || c == 0x2010 || c == 0x2011;
}

// Every operation answers with a result code; nothing escapes the engine.
template <class Body>
tNorvaLanguageResult Guarded(Body body)
{
    try {
        return body();
    } catch (const std::exception&) {
        return NorvaLanguage_Failure;
    }
}

} // namespace
} // namespace norvalanguage

using namespace norvalanguage;

// Lists the installed dictionaries ahead of the first request. The call is optional, because the
// list is otherwise built on first use, and it does not load a dictionary yet.
void LanguageDetector::Initialize()
{
    try {
        DictionaryLanguages();
    } catch (const std::exception&) {
        // an unreadable dictionary folder leaves detection without words
    }
}

LanguageDetector::LanguageDetector() = default;
LanguageDetector::~LanguageDetector() = default;

tNorvaLanguageResult LanguageDetector::DetectLanguage(const std::wstring& text, bool bestEffort, std::string& language)
{
    return Guarded([&] {
        const Detected detected = DetectWithTables(text, bestEffort);
        if (detected.languages.empty()) {
            return NorvaLanguage_NotDetected;
        }
        // Without best effort a doubtful guess is withheld and language keeps its old value; with
        // best effort the top guess counts as a success.
        if (!detected.reliable && !bestEffort) {
            return NorvaLanguage_Unreliable;
        }
        language = detected.languages.front();
        return NorvaLanguage_Success;
    });
}

// A candidate's score is the mean of the evidence there is for it: its share
// of the text by the detector's tables, and, where the language has a
// dictionary, the share of the text's words the dictionary knows.
tNorvaLanguageResult LanguageDetector::DetectLanguages(const std::wstring& text, bool bestEffort,
                                                       std::vector<std::string>& languages, std::vector<float>& scores)
{
    return Guarded([&] {
        const Detected detected = DetectWithTables(text, bestEffort);
        std::map<std::string, float> share;
        for (std::size_t i = 0; i < detected.languages.size(); ++i) {
            share[detected.languages[i]] = detected.shares[i];
        }
        const std::vector<std::wstring> words = Words(text, kMaxScoredWords);
        std::map<std::string, float> score = share;
        if (!words.empty()) {
            // Every language with a dictionary is tried, not just those the tables found, so the
            // first call with words in it loads all the dictionaries.
            for (const std::string& code : DictionaryLanguages()) {
                std::vector<bool> known;
                if (!SpellWords(code, words, known)) {
                    continue;
                }
                const float coverage =
                    static_cast<float>(std::count(known.begin(), known.end(), true)) / static_cast<float>(words.size());
                // With a share of 0.6 and 150 of 200 words known, coverage is 0.75 and the score
                // 0.675. A language the tables missed counts with share 0, so coverage 0.3 gives
                // 0.15. A language without a dictionary keeps its plain share.
                const auto found = share.find(code);
                score[code] = ((found != share.end() ? found->second : 0.0f) + coverage) / 2.0f;
            }
        }
        std::vector<std::pair<std::string, float>> ranked;
        for (const auto& entry : score) {
            if (entry.second > 0.0f) {
                ranked.push_back(entry);
            }
        }
        if (ranked.empty()) {
            return NorvaLanguage_NotDetected;
        }
        // The entries arrive in code order from the map, and the stable sort keeps that order
        // between equal scores.
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        // The outputs are replaced only once there is something to report; NotDetected leaves them
        // as they were. Unlike DetectLanguage, an Unreliable result still fills both lists, which
        // run in parallel.
        languages.clear();
        scores.clear();
        for (const auto& [code, s] : ranked) {
            languages.push_back(code);
            scores.push_back(s);
        }
        return detected.reliable ? NorvaLanguage_Success : NorvaLanguage_Unreliable;
    });
}

tNorvaLanguageResult LanguageDetector::IsWord(std::wstring word, std::string language)
{
    return Guarded([&] {
        const std::string code = NormalizeLanguageCode(language);
        if (code.empty()) {
            return NorvaLanguage_BadArgument;
        }
        const std::wstring trimmed = Trimmed(word);
        const std::vector<WordSpan> spans = FindWords(trimmed);
        std::vector<bool> known;
        if (!SpellWords(code, {trimmed}, known)) {
            return NorvaLanguage_NoDictionary;
        }
        // The span must cover the whole trimmed text, so two words, or a word with punctuation
        // that FindWords leaves out, answer No whatever the dictionary says.
        const bool oneWord = spans.size() == 1 && spans[0].begin == 0 && spans[0].end == trimmed.size();
        return oneWord && known[0] ? NorvaLanguage_Yes : NorvaLanguage_No;
    });
}

// The hyphen is soft when the piece before it and the piece after it make
// one word of the dictionary; a real hyphen joins two words that do not.
tNorvaLanguageResult LanguageDetector::IsSoftHyphen(std::wstring first, std::wstring second, std::string language)
{
    return Guarded([&] {
        const std::string code = NormalizeLanguageCode(language);
        if (code.empty()) {
            return NorvaLanguage_BadArgument;
        }
        std::wstring head = Trimmed(first);
        while (!head.empty() && IsHyphen(head.back())) {
            head.pop_back();
        }
        const std::wstring tail = Trimmed(second);
        const std::vector<WordSpan> headWords = FindWords(head);
        const std::vector<WordSpan> tailWords = FindWords(tail);
        // The pieces can join only if a word touches the break on both sides. Otherwise the empty
        // word list merely asks whether the language has a dictionary, so that a missing one is
        // still reported as such.
        if (headWords.empty() || tailWords.empty() || headWords.back().end != head.size() ||
            tailWords.front().begin != 0) {
            std::vector<bool> unused;
            return SpellWords(code, {}, unused) ? NorvaLanguage_No : NorvaLanguage_NoDictionary;
        }
        // Only the words next to the break are joined: "the exam-" and "ple shows" give "example".
        const std::wstring joined =
            head.substr(headWords.back().begin) + tail.substr(0, tailWords.front().end - tailWords.front().begin);
        std::vector<bool> known;
        if (!SpellWords(code, {joined}, known)) {
            return NorvaLanguage_NoDictionary;
        }
        return known[0] ? NorvaLanguage_Yes : NorvaLanguage_No;
    });
}

tNorvaLanguageResult LanguageDetector::HarvestWords(std::wstring text, std::string language, bool replace)
{
    return Guarded([&] {
        const std::string code = NormalizeLanguageCode(language);
        if (code.empty()) {
            return NorvaLanguage_BadArgument;
        }
        std::vector<std::wstring> words;
        for (std::wstring& word : Words(text)) {
            // One-character pieces are dropped, so they can never become known words.
            if (word.size() >= 2) {
                words.push_back(std::move(word));
            }
        }
        // This runs even with no words left: with replace set, the earlier harvest is then cleared
        // and the answer is No.
        if (!AddWords(code, words, replace)) {
            return NorvaLanguage_NoDictionary;
        }
        return words.empty() ? NorvaLanguage_No : NorvaLanguage_Yes;
    });
}
