// Language detection, words, soft hyphens and harvesting through the exports.
#include "tests/abi/abi_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fe;

namespace {

// All tests in this file share this one instance. Words harvested through one handle are visible
// to other handles, so a test that adds words should pick ones no other test relies on.
Library& Lib()
{
    static Library lib(NF_LIBRARY);
    return lib;
}

class LanguageAbi : public ::testing::Test {
protected:
    void SetUp() override
    {
        Lib().RegisterAll();
        // The handle is created after registration, so that the callbacks are in place, and before
        // the reports are cleared, so that each test starts with an empty list.
        m_handle = NF_FN(Lib(), new_NorvaFramework_Language_Language)();
        ASSERT_NE(m_handle, nullptr);
        ClearReports();
    }
    // GoogleTest runs this even if the assertion in SetUp failed, in which case the handle is
    // null. That is fine, because the delete export accepts null.
    void TearDown() override { NF_FN(Lib(), delete_NorvaFramework_Language_Language)(m_handle); }

    // The option is the best effort switch: with it the detector may guess from little text,
    // without it such text gives an empty result.
    std::u16string Detect(const char16_t* text, bool option)
    {
        return Lib().TakeString(
            NF_FN(Lib(), NorvaFramework_Language_Language_Detect__SWIG_0)(m_handle, text, option ? 1 : 0));
    }
    // Uses the overload without the option. For the sample texts it must agree with both settings
    // of the other one.
    std::u16string DetectPlain(const char16_t* text)
    {
        return Lib().TakeString(NF_FN(Lib(), NorvaFramework_Language_Language_Detect__SWIG_1)(m_handle, text));
    }
    // The lists go in as the library's own collections, made with the given
    // contents and read back after the call; a null list stays null.
    void DetectLanguages(const char16_t* text, bool option, std::vector<std::wstring>* languages,
                         std::vector<float>* scores)
    {
        void* names = nullptr;
        if (languages != nullptr) {
            names = NF_FN(Lib(), new_NorvaFramework_StringsArray__SWIG_0)();
            for (const std::wstring& name : *languages) {
                // Each wchar_t becomes one UTF-16 unit, which is right only for characters up to
                // U+FFFF. The names used here are plain ASCII.
                const std::u16string text16(name.begin(), name.end());
                NF_FN(Lib(), NorvaFramework_StringsArray_Add)(names, text16.c_str());
            }
        }
        void* values = nullptr;
        if (scores != nullptr) {
            values = NF_FN(Lib(), new_NorvaFramework_FloatsArray__SWIG_0)();
            for (float score : *scores) {
                NF_FN(Lib(), NorvaFramework_FloatsArray_Add)(values, score);
            }
        }
        NF_FN(Lib(), NorvaFramework_Language_Language_DetectLanguages)(m_handle, text, option ? 1 : 0, names, values);
        // The handle is read as a pointer to the vector itself, so the test and the library must
        // be built with the same layout of std::vector and std::wstring. The contents have to be
        // copied out before the delete. This also runs after a refused call, which lets a test
        // check that its lists were left alone.
        if (names != nullptr) {
            *languages = *static_cast<std::vector<std::wstring>*>(names);
            NF_FN(Lib(), delete_NorvaFramework_StringsArray)(names);
        }
        if (values != nullptr) {
            *scores = *static_cast<std::vector<float>*>(values);
            NF_FN(Lib(), delete_NorvaFramework_FloatsArray)(values);
        }
    }
    uint32_t IsWord(const char16_t* word, const char16_t* language)
    {
        return NF_FN(Lib(), NorvaFramework_Language_Language_IsWord)(m_handle, word, language);
    }
    uint32_t IsSoftHyphen(const char16_t* first, const char16_t* second, const char16_t* language)
    {
        return NF_FN(Lib(), NorvaFramework_Language_Language_IsSoftHyphen)(m_handle, first, second, language);
    }
    uint32_t Harvest(const char16_t* text, const char16_t* language)
    {
        return NF_FN(Lib(), NorvaFramework_Language_Language_HarvestWords)(m_handle, text, language);
    }

    void* m_handle = nullptr;
};

struct Sample {
    const char16_t* text;
    const char16_t* code;
};

// Other tests pick entries by index and expect English at 0 and German at 1, so new samples belong
// at the end. Each text is long enough to be detected without best effort.
const Sample kSamples[] = {
    {u"The committee published its annual report on Tuesday. It describes how the city plans to improve public "
     u"transport, reduce traffic in the old town and build more affordable housing over the next ten years.",
     u"en"},
    {u"Der Ausschuss hat am Dienstag seinen Jahresbericht veröffentlicht. Er beschreibt, wie die Stadt den "
     u"öffentlichen Nahverkehr verbessern, den Verkehr in der Altstadt verringern und in den nächsten zehn Jahren "
     u"mehr bezahlbaren Wohnraum schaffen will.",
     u"de"},
    {u"Le comité a publié mardi son rapport annuel. Il décrit comment la ville prévoit d'améliorer les transports "
     u"publics, de réduire la circulation dans la vieille ville et de construire davantage de logements abordables "
     u"au cours des dix prochaines années.",
     u"fr"},
    {u"El comité publicó el martes su informe anual. En él se describe cómo la ciudad piensa mejorar el transporte "
     u"público, reducir el tráfico en el casco antiguo y construir más viviendas asequibles durante los próximos "
     u"diez años.",
     u"es"},
};

TEST_F(LanguageAbi, DetectsTheLanguageOfSampleTexts)
{
    for (const Sample& s : kSamples) {
        EXPECT_EQ(Detect(s.text, false), std::u16string(s.code));
        EXPECT_EQ(Detect(s.text, true), std::u16string(s.code));
        EXPECT_EQ(DetectPlain(s.text), std::u16string(s.code));
    }
    // Too little text: nothing without best effort, a guess with it.
    EXPECT_EQ(Detect(u"hello", false), u"");
    EXPECT_EQ(Detect(u"hello there my friend", true), u"en");
    // Best effort does not invent an answer where there is nothing to go by: empty text, null and
    // a string of digits and punctuation give an empty code, without a report.
    EXPECT_EQ(Detect(u"", true), u"");
    EXPECT_EQ(Detect(nullptr, true), u"");
    EXPECT_EQ(Detect(u"1234 5678 !!", true), u"");
    EXPECT_TRUE(Reports().empty());
}

// The strays cover control codes, noncharacters and, with U+1FFFF, one that takes a surrogate
// pair. Best effort stays off, so the detector must still be sure of its answer.
TEST_F(LanguageAbi, StrayControlCodesInPageTextDoNotHideItsLanguage)
{
    // Page text often carries a code a font's map gave no character for.
    for (const char16_t* stray : {u"\u0001", u"\u0085", u"\uFFFE", u"\uFDD0", u"\U0001FFFF"}) {
        std::u16string text = kSamples[0].text;
        // The stray goes in before the first space, so it sticks to the end of a word: "The" is
        // followed directly by the code and then by " committee". The text is copied afresh for
        // each round, so strays do not add up.
        text.insert(text.find(u' '), stray);
        EXPECT_EQ(Detect(text.c_str(), false), std::u16string(kSamples[0].code))
            << "stray U+" << std::hex << static_cast<int>(stray[0]);
    }
}

TEST_F(LanguageAbi, DetectLanguagesScoresSeveralCandidatesBestFirst)
{
    for (const Sample& s : kSamples) {
        // The lists start with an old entry to show that the call replaces the contents instead of
        // appending. If "stale" were kept in front, the check of the first language would fail.
        std::vector<std::wstring> languages{L"stale"};
        std::vector<float> scores{9.0f};
        DetectLanguages(s.text, false, &languages, &scores);
        ASSERT_EQ(languages.size(), scores.size());
        ASSERT_GE(languages.size(), 2u) << "several candidates";
        EXPECT_EQ(std::u16string(languages[0].begin(), languages[0].end()), std::u16string(s.code));
        // The winner must be clear: above 0.8, with the runner-up below 0.5. The loop starts at 1
        // because each score is compared with the one before it; equal neighbours are allowed, but
        // no score may be zero.
        EXPECT_GT(scores[0], 0.8f);
        for (std::size_t i = 1; i < scores.size(); ++i) {
            EXPECT_LE(scores[i], scores[i - 1]);
            EXPECT_GT(scores[i], 0.0f);
        }
        EXPECT_LT(scores[1], 0.5f);
    }

    // A text of two languages ranks both above the rest.
    std::vector<std::wstring> languages;
    std::vector<float> scores;
    std::u16string mixed = std::u16string(kSamples[0].text) + u" " + kSamples[1].text;
    DetectLanguages(mixed.c_str(), true, &languages, &scores);
    ASSERT_GE(languages.size(), 3u);
    // The two halves are of similar length, so either may come first. What counts is the distance
    // to the third: if that scores 0.1, the second must score more than 0.2.
    EXPECT_TRUE((languages[0] == L"en" && languages[1] == L"de") || (languages[0] == L"de" && languages[1] == L"en"));
    EXPECT_GT(scores[1], 2 * scores[2]);

    // Nothing to detect empties both lists.
    languages = {L"stale"};
    scores = {1.0f};
    DetectLanguages(u"1234 5678", true, &languages, &scores);
    EXPECT_TRUE(languages.empty());
    EXPECT_TRUE(scores.empty());
    EXPECT_TRUE(Reports().empty());
}

// Each call leaves out a different collection. With both missing, the report names the strings, so
// that argument is checked first. The lists that were passed keep their contents, which shows that
// the refusal comes before anything is cleared or written.
TEST_F(LanguageAbi, NullCollectionsAreReportedAndNothingRuns)
{
    std::vector<std::wstring> languages{L"kept"};
    std::vector<float> scores{1.0f};
    DetectLanguages(kSamples[0].text, false, nullptr, &scores);
    EXPECT_EQ(Single().slot, "argnull");
    EXPECT_EQ(Single().message, "NorvaFramework::StringsArray & type is null");
    ClearReports();
    DetectLanguages(kSamples[0].text, false, nullptr, nullptr);
    EXPECT_EQ(Single().message, "NorvaFramework::StringsArray & type is null");
    ClearReports();
    DetectLanguages(kSamples[0].text, false, &languages, nullptr);
    EXPECT_EQ(Single().message, "NorvaFramework::FloatsArray & type is null");
    EXPECT_EQ(languages, std::vector<std::wstring>{L"kept"});
    EXPECT_EQ(scores, std::vector<float>{1.0f});
}

TEST_F(LanguageAbi, WordsComeFromTheLanguagesDictionary)
{
    // Letter case and surrounding spaces do not matter, as "Example" and " house " show, but a
    // space inside makes it two words and gives 0. Each language has its own words: "perro" counts
    // in Spanish and not in French. A null word or language is answered with 0 and no report,
    // unlike a null handle.
    struct Case {
        const char16_t* word;
        const char16_t* language;
        uint32_t expected;
    } cases[] = {
        {u"example", u"en", 1},
        {u"Example", u"en", 1},
        {u" house ", u"en", 1},
        {u"exampel", u"en", 0},
        {u"Beispiel", u"en", 0},
        {u"Beispiel", u"de", 1},
        {u"Häuser", u"de", 1},
        {u"maison", u"fr", 1},
        {u"français", u"fr", 1},
        {u"perro", u"es", 1},
        {u"año", u"es", 1},
        {u"perro", u"fr", 0},
        {u"two words", u"en", 0},
        {u"", u"en", 0},
        {nullptr, u"en", 0},
        {u"example", u"EN", 1},
        // Only a code of exactly two units names a language.
        {u"example", u"eng", 0},
        {u"example", u"e", 0},
        {u"example", u"", 0},
        {u"example", nullptr, 0},
        {u"example", u"xx", 0},
        {u"example", u"e1", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWord(c.word, c.language), c.expected)
            << std::string(c.word ? std::u16string(c.word).begin() : std::u16string().begin(),
                           c.word ? std::u16string(c.word).end() : std::u16string().end());
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(LanguageAbi, SoftHyphensJoinOneWordBrokenAtALineEnd)
{
    // Only the words next to the break count: "an exam-" and "ple of it" are tried as "example",
    // with the hyphen dropped. The joined word must exist in the given language, so "well" and
    // "known" fail although both are words. A full stop after "exam" ends the word, and an empty
    // second part never joins.
    struct Case {
        const char16_t* first;
        const char16_t* second;
        const char16_t* language;
        uint32_t expected;
    } cases[] = {
        {u"exam", u"ple", u"en", 1},   {u"an exam-", u"ple of it", u"en", 1},
        {u"class", u"room", u"en", 1}, {u"well", u"known", u"en", 0},
        {u"exam", u"room", u"en", 0},  {u"Bei", u"spiel", u"de", 1},
        {u"Bei", u"spiel", u"en", 0},  {u"exam", u"", u"en", 0},
        {u"exam.", u"ple", u"en", 0},  {u"exam", u"ple", u"eng", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSoftHyphen(c.first, c.second, c.language), c.expected);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(LanguageAbi, HarvestedWordsCountAsWordsAfterwards)
{
    // These checks come first to show that the word is unknown at the start, so the later results
    // of 1 can only come from harvesting. The words are made up and appear in no other test here.
    EXPECT_EQ(IsWord(u"Quillmarkify", u"en"), 0u);
    EXPECT_EQ(IsSoftHyphen(u"Quill", u"markify", u"en"), 0u);
    // The result tells whether the call took in words, not how many: this text adds two unknown
    // words and still gives 1.
    EXPECT_EQ(Harvest(u"Please Quillmarkify the zorbulent report.", u"en"), 1u);
    EXPECT_EQ(IsWord(u"Quillmarkify", u"en"), 1u);
    EXPECT_EQ(IsWord(u"zorbulent", u"en"), 1u);
    // The soft hyphen check draws on the harvested words too: the same two halves gave 0 before.
    EXPECT_EQ(IsSoftHyphen(u"Quill", u"markify", u"en"), 1u);
    // Another handle sees them too, and another language does not.
    void* other = NF_FN(Lib(), new_NorvaFramework_Language_Language)();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Language_Language_IsWord)(other, u"zorbulent", u"en"), 1u);
    NF_FN(Lib(), delete_NorvaFramework_Language_Language)(other);
    EXPECT_EQ(IsWord(u"zorbulent", u"de"), 0u);

    EXPECT_EQ(Harvest(u"12 34 !", u"en"), 0u);
    // A language code that is not two units long is refused and nothing is stored. The next line
    // looks under "en" because that is where the word would land if "eng" were cut short.
    EXPECT_EQ(Harvest(u"gribblewort", u"eng"), 0u);
    EXPECT_EQ(IsWord(u"gribblewort", u"en"), 0u);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(LanguageAbi, GenericMembersAndNullHandles)
{
    // The size is a fixed figure of 16, and announcing a size change does not alter it.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Language_Language_GetMemorySize)(m_handle), 16u);
    NF_FN(Lib(), NorvaFramework_Language_Language_OnMemorySizeChanged)(m_handle);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Language_Language_GetMemorySize)(m_handle), 16u);
    // Both handles are alive during the comparison, so they cannot share an address by reuse, and
    // equality has to tell two separate objects apart.
    void* other = NF_FN(Lib(), new_NorvaFramework_Language_Language)();
    auto isEqual = NF_FN(Lib(), NorvaFramework_Language_Language_IsEqual);
    EXPECT_EQ(isEqual(m_handle, m_handle), 1u);
    EXPECT_EQ(isEqual(m_handle, other), 0u);
    EXPECT_NE(NF_FN(Lib(), NorvaFramework_Language_Language_GetNativeHashCode)(m_handle), 0);
    NF_FN(Lib(), delete_NorvaFramework_Language_Language)(other);
    NF_FN(Lib(), delete_NorvaFramework_Language_Language)(nullptr);
    EXPECT_TRUE(Reports().empty());

    EXPECT_EQ(
        Lib().TakeString(NF_FN(Lib(), NorvaFramework_Language_Language_Detect__SWIG_1)(nullptr, kSamples[0].text)),
        u"");
    EXPECT_EQ(Single().slot, "argnull");
    ClearReports();
    // With a valid handle this word gives 1, so the 0 here comes from the refused handle and not
    // from the dictionary.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Language_Language_IsWord)(nullptr, u"example", u"en"), 0u);
    EXPECT_EQ(Single().slot, "argnull");
}

} // namespace
