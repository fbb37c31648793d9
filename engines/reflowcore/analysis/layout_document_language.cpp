// The document's language: the one the PDF declares, else the one its body
// text reads as, given as a language tag with its most usual region.
#include "engines/norvalanguage/norvalanguage.h"
#include "engines/reflowcore/analysis/layout_document_passes.h"

#include <cwctype>
#include <exception>
#include <unordered_map>

namespace reflowcore::docbuild {
namespace {

// Settles on one language tag for the document and stores it in the Document. A declared language
// is copied unchanged and ends the search; otherwise, if the option allows, paragraphs from the
// section bodies are gathered into a sample for the detector, whose code is then mapped to a tag.
// The sections must therefore be filled before this runs.
constexpr size_t kSampleChars = 4000;
constexpr size_t kMinSampleLetters = 40;

std::wstring TagOf(const std::string& code)
{
    static const std::unordered_map<std::string, const wchar_t*> regions = {
        {"en", L"en-US"}, {"de", L"de-DE"}, {"fr", L"fr-FR"}, {"es", L"es-ES"}, {"it", L"it-IT"}, {"pt", L"pt-BR"},
        {"nl", L"nl-NL"}, {"ru", L"ru-RU"}, {"pl", L"pl-PL"}, {"ja", L"ja-JP"}, {"zh", L"zh-CN"}, {"ko", L"ko-KR"},
        {"sv", L"sv-SE"}, {"da", L"da-DK"}, {"no", L"nb-NO"}, {"nb", L"nb-NO"}, {"fi", L"fi-FI"}, {"cs", L"cs-CZ"},
        {"tr", L"tr-TR"}, {"el", L"el-GR"}, {"hu", L"hu-HU"}, {"uk", L"uk-UA"}, {"ar", L"ar-SA"}, {"he", L"he-IL"},
        {"ro", L"ro-RO"}, {"bg", L"bg-BG"}, {"hr", L"hr-HR"}, {"sk", L"sk-SK"}, {"sl", L"sl-SI"}, {"ca", L"ca-ES"},
    };
    // Without a separator find_first_of gives npos and the whole code is kept; "en-GB" and "en_GB"
    // both reduce to "en".
    const std::string base = code.substr(0, code.find_first_of("-_"));
    auto found = regions.find(base);
    if (found != regions.end())
        return found->second;
    // A language outside the table gets its bare code in lower case, with no region.
    std::wstring tag;
    // The cast to unsigned char keeps a negative char from being sign-extended into a value
    // towlower does not accept.
    for (char c : base)
        tag += wchar_t(std::towlower(wint_t(static_cast<unsigned char>(c))));
    return tag;
}

} // namespace

void DetectDocumentLanguage(Work& work)
{
    if (!work.facts.language.empty()) {
        work.doc.language = work.facts.language;
        return;
    }
    if (!work.options.GetBool(keys::kDetectLanguage, true))
        return;
    std::wstring sample;
    size_t letters = 0;
    for (const Section& section : work.doc.sections)
        for (const BlockRef& block : section.body) {
            // Leaves only the inner loop; later sections stop here at their first block. The last
            // paragraph is added whole, so the sample may exceed the limit until substr cuts it.
            if (sample.size() >= kSampleChars)
                break;
            if (block.kind != BlockKind::Paragraph)
                continue;
            const std::wstring text = work.doc.paragraphs[size_t(block.index)].Text();
            for (wchar_t c : text)
                letters += std::iswalpha(wint_t(c)) ? 1 : 0;
            sample += text;
            sample += L'\n';
        }
    // Digits, blanks and punctuation do not count: a page of figures leaves the language as it
    // was.
    if (letters < kMinSampleLetters)
        return;
    try {
        LanguageDetector::Initialize();
        LanguageDetector detector;
        std::string code;
        if (detector.DetectLanguage(sample.substr(0, kSampleChars), true, code) == NorvaLanguage_Success &&
            !code.empty())
            work.doc.language = TagOf(code);
    } catch (const std::exception&) {
        // No language is a fine answer: the writers then name none.
    }
}

} // namespace reflowcore::docbuild
