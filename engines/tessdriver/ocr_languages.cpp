/*
 * Maps between the language names a caller may give, short language codes and the names Tesseract
 * uses for its data files. One table drives all of it: NormalizedOcrLanguage looks up its accepted
 * forms, while TesseractName and CodeOfTesseractName translate codes to engine names and back.
 * InstalledOcrLanguages applies the latter to the files of a folder, which TessdataDirectory can
 * supply.
 */
#include "engines/tessdriver/ocr_languages.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace tessdriver {
namespace {

constexpr const char* kDebianTessdata = "/usr/share/tesseract-ocr/5/tessdata";

// The names are Latin letters: ASCII and Latin-1 capitals are all that
// need lowering (the OCR engine library links no platform layer).
wchar_t Lower(wchar_t c)
{
    const bool capital = (c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
    return capital ? static_cast<wchar_t>(c + 0x20) : c;
}

} // namespace

const std::vector<OcrLanguage>& OcrLanguages()
{
    // Each row holds the code, the engine's name and the accepted forms, which must be in lower
    // case and without spaces to match. An empty engine name marks a row that has no data file of
    // its own.
    static const std::vector<OcrLanguage> languages = {
        {"ca", "cat", {L"cat", L"ca"}},
        {"cs", "ces", {L"ces", L"cze", L"cs"}},
        {"cu", "cym", {L"wel", L"cym", L"cy"}},
        {"da", "dan", {L"dan", L"da"}},
        {"de", "deu", {L"ger", L"deu", L"de"}},
        {"el", "ell", {L"ell", L"gre", L"el"}},
        {"en", "eng", {L"eng", L"en"}},
        {"es", "spa", {L"sp", L"spa", L"esp", L"es"}},
        {"fi", "fin", {L"fin", L"fi", L"suo"}},
        {"fr", "fra", {L"fra", L"fre", L"fr"}},
        {"hu", "hun", {L"hun", L"hu"}},
        {"id", "ind", {L"id", L"ind"}},
        {"it", "ita", {L"ita", L"it"}},
        {"ja", "jpn", {L"jpn", L"ja"}},
        {"mi", "mri", {L"mao", L"mri", L"mi"}},
        {"ms", "msa", {L"mal", L"msa", L"ms"}},
        {"nl", "nld", {L"dut", L"ned", L"nld", L"nl"}},
        {"no", "nor", {L"bo", L"nor", L"nob", L"nb", L"no"}},
        {"pl", "pol", {L"pol", L"pl"}},
        {"pt", "por", {L"por", L"pt"}},
        {"ro", "ron", {L"rom", L"rum", L"ron", L"ro"}},
        {"ru", "rus", {L"rus", L"ru"}},
        {"sv", "swe", {L"sve", L"swe", L"sv"}},
        {"tr", "tur", {L"tur", L"t\u00fcr", L"tu", L"tr"}},
        {"xh", "", {L"xho", L"xh"}},
        {"zh", "chi_sim", {L"chi", L"zho", L"zh-cn", L"zh"}},
        {"zt", "chi_tra", {L"zh-tw", L"zt"}},
        {"zu", "", {L"zul", L"zu"}},
        {kAutomatic, "", {L"aut", L"au"}},
    };
    return languages;
}

std::wstring NormalizedOcrLanguage(const std::wstring& name)
{
    static const std::map<std::wstring, std::wstring> kForms = [] {
        std::map<std::wstring, std::wstring> forms;
        for (const OcrLanguage& language : OcrLanguages()) {
            for (const std::wstring& form : language.forms) {
                // emplace keeps an existing entry, so a form listed in two rows would belong to
                // the earlier one.
                forms.emplace(form, std::wstring(language.code.begin(), language.code.end()));
            }
        }
        return forms;
    }();
    std::wstring text;
    for (wchar_t c : name) {
        if (c != L' ') {
            text += Lower(c);
        }
    }
    auto found = kForms.find(text);
    // " ENG" becomes "eng" and gives "en"; a name that matches no form comes back lowered and
    // without spaces, not as an error.
    return found != kForms.end() ? found->second : text;
}

std::string TesseractName(const std::string& code)
{
    for (const OcrLanguage& language : OcrLanguages()) {
        if (language.code == code) {
            return language.tesseract;
        }
    }
    // An unknown code and a row without an engine name both give an empty text.
    return {};
}

std::string CodeOfTesseractName(const std::string& name)
{
    for (const OcrLanguage& language : OcrLanguages()) {
        // Without the check for empty, an empty name would match the first row that has no engine
        // name.
        if (!language.tesseract.empty() && language.tesseract == name) {
            return language.code;
        }
    }
    return {};
}

std::string TessdataDirectory()
{
    const char* configured = std::getenv("TESSDATA_PREFIX");
    return configured != nullptr && *configured != '\0' ? configured : kDebianTessdata;
}

std::vector<std::string> InstalledOcrLanguages(const std::string& directory)
{
    std::vector<std::string> codes;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (entry.path().extension() == ".traineddata") {
            // "eng.traineddata" gives "eng" and then "en"; data files whose name is not in the
            // table are left out.
            const std::string code = CodeOfTesseractName(entry.path().stem().string());
            if (!code.empty()) {
                codes.push_back(code);
            }
        }
    }
    // Directory order is unspecified, so sorting keeps the result stable.
    std::sort(codes.begin(), codes.end());
    return codes;
}

} // namespace tessdriver
