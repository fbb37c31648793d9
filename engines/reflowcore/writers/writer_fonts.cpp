// The table of font families: matched on the family name lower-cased with
// its spaces, dashes and underscores dropped, by its start, so that the
// sizes and styles TeX and the URW fonts add to a name ("cmr10", "nimbus
// rom no9 l") match their family.
#include "engines/reflowcore/writers/writer_fonts.h"

#include <array>
#include <cwctype>
#include <string_view>

namespace reflowcore {

namespace {

struct Family {
    std::wstring_view prefix;
    const wchar_t* office; // nullptr: the name is an office family already
};

// Longer prefixes first where one starts another ("cmtt" before "cm...").
constexpr std::array kFamilies = {
    // Office families, kept.
    Family{L"timesnewroman", nullptr}, Family{L"arialnarrow", nullptr}, Family{L"arialblack", nullptr},
    Family{L"arial", nullptr}, Family{L"couriernew", nullptr}, Family{L"calibri", nullptr},
    Family{L"cambria", nullptr}, Family{L"candara", nullptr}, Family{L"consolas", nullptr},
    Family{L"constantia", nullptr}, Family{L"corbel", nullptr}, Family{L"georgia", nullptr},
    Family{L"verdana", nullptr}, Family{L"tahoma", nullptr}, Family{L"trebuchet", nullptr},
    Family{L"garamond", nullptr}, Family{L"bookantiqua", nullptr}, Family{L"bookmanoldstyle", nullptr},
    Family{L"centurygothic", nullptr}, Family{L"centuryschoolbook", nullptr}, Family{L"century", nullptr},
    Family{L"palatinolinotype", nullptr}, Family{L"segoe", nullptr}, Family{L"lucidaconsole", nullptr},
    Family{L"lucidasans", nullptr}, Family{L"franklingothic", nullptr}, Family{L"gillsansmt", nullptr},
    Family{L"comicsans", nullptr}, Family{L"impact", nullptr}, Family{L"symbol", nullptr},
    Family{L"wingdings", nullptr}, Family{L"webdings", nullptr}, Family{L"msmincho", nullptr},
    Family{L"msgothic", nullptr}, Family{L"simsun", nullptr}, Family{L"simhei", nullptr},
    Family{L"mingliu", nullptr}, Family{L"batang", nullptr}, Family{L"gulim", nullptr},
    Family{L"microsoft", nullptr}, Family{L"msreferencesans", nullptr},
    // Free families that office readers on free systems carry and that no
    // office family matches in widths: a substitute would move every line.
    Family{L"dejavu", nullptr}, Family{L"notosanscjk", nullptr}, Family{L"notoserifcjk", nullptr},
    // Fixed pitch.
    Family{L"courier", L"Courier New"}, Family{L"nimbusmon", L"Courier New"},
    Family{L"liberationmono", L"Courier New"},
    Family{L"cmtt", L"Courier New"}, Family{L"cmvtt", L"Courier New"}, Family{L"lmmono", L"Courier New"},
    Family{L"lmtypewriter", L"Courier New"}, Family{L"sfmt", L"Courier New"}, Family{L"sftt", L"Courier New"},
    Family{L"freemono", L"Courier New"}, Family{L"cousine", L"Courier New"},
    Family{L"texgyrecursor", L"Courier New"}, Family{L"inconsolata", L"Courier New"},
    Family{L"sourcecodepro", L"Courier New"}, Family{L"notomono", L"Courier New"},
    Family{L"notosansmono", L"Courier New"}, Family{L"andalemono", L"Courier New"},
    Family{L"bitstreamverasansmono", L"Courier New"}, Family{L"lettergothic", L"Courier New"},
    // Symbols.
    Family{L"standardsymbol", L"Symbol"}, Family{L"zapfdingbats", L"Wingdings"}, Family{L"dingbats", L"Wingdings"},
    Family{L"cmsy", L"Symbol"}, Family{L"cmex", L"Symbol"}, Family{L"msam", L"Symbol"}, Family{L"msbm", L"Symbol"},
    Family{L"opensymbol", L"Symbol"},
    // Sans serif.
    Family{L"helveticanarrow", L"Arial Narrow"}, Family{L"helvetica", L"Arial"},
    Family{L"nimbussansnarrow", L"Arial Narrow"}, Family{L"nimbussans", L"Arial"},
    Family{L"liberationsansnarrow", L"Arial Narrow"}, Family{L"liberationsans", L"Arial"},
    Family{L"bitstreamverasans", L"Arial"}, Family{L"freesans", L"Arial"},
    Family{L"arimo", L"Arial"}, Family{L"texgyreheros", L"Arial"}, Family{L"cmss", L"Arial"},
    Family{L"lmsans", L"Arial"}, Family{L"sfss", L"Arial"}, Family{L"opensans", L"Arial"},
    Family{L"roboto", L"Arial"}, Family{L"notosans", L"Arial"}, Family{L"sourcesans", L"Arial"},
    Family{L"myriad", L"Arial"}, Family{L"frutiger", L"Arial"}, Family{L"univers", L"Arial"},
    Family{L"avantgarde", L"Century Gothic"}, Family{L"urwgothic", L"Century Gothic"},
    Family{L"texgyreadventor", L"Century Gothic"}, Family{L"futura", L"Century Gothic"},
    Family{L"gillsans", L"Gill Sans MT"}, Family{L"lato", L"Arial"}, Family{L"ptsans", L"Arial"},
    Family{L"ubuntu", L"Arial"}, Family{L"carlito", L"Calibri"}, Family{L"caladea", L"Cambria"},
    // Serif.
    Family{L"times", L"Times New Roman"}, Family{L"nimbusrom", L"Times New Roman"},
    Family{L"liberationserif", L"Times New Roman"},
    Family{L"bitstreamveraserif", L"Times New Roman"}, Family{L"freeserif", L"Times New Roman"},
    Family{L"tinos", L"Times New Roman"}, Family{L"texgyretermes", L"Times New Roman"},
    Family{L"stix", L"Times New Roman"}, Family{L"cm", L"Times New Roman"}, Family{L"lmroman", L"Times New Roman"},
    Family{L"lmmath", L"Times New Roman"}, Family{L"sfrm", L"Times New Roman"}, Family{L"sfbx", L"Times New Roman"},
    Family{L"sfti", L"Times New Roman"}, Family{L"sfsl", L"Times New Roman"}, Family{L"ec", L"Times New Roman"},
    Family{L"utopia", L"Times New Roman"}, Family{L"charter", L"Times New Roman"},
    Family{L"minion", L"Times New Roman"}, Family{L"notoserif", L"Times New Roman"},
    Family{L"sourceserif", L"Times New Roman"}, Family{L"ptserif", L"Times New Roman"},
    Family{L"palatino", L"Palatino Linotype"}, Family{L"palladio", L"Palatino Linotype"},
    Family{L"urwpalladio", L"Palatino Linotype"}, Family{L"texgyrepagella", L"Palatino Linotype"},
    Family{L"newcenturyschlbk", L"Century Schoolbook"}, Family{L"centuryschl", L"Century Schoolbook"},
    Family{L"centuryschoolbookl", L"Century Schoolbook"}, Family{L"texgyreschola", L"Century Schoolbook"},
    Family{L"c059", L"Century Schoolbook"}, Family{L"p052", L"Palatino Linotype"},
    Family{L"bookman", L"Bookman Old Style"}, Family{L"urwbookman", L"Bookman Old Style"},
    Family{L"texgyrebonum", L"Bookman Old Style"}, Family{L"adobegaramond", L"Garamond"},
    Family{L"ebgaramond", L"Garamond"}, Family{L"baskerville", L"Times New Roman"},
    Family{L"caslon", L"Times New Roman"}, Family{L"sabon", L"Times New Roman"},
};

std::wstring Key(const std::wstring& font)
{
    std::wstring key;
    for (wchar_t c : font)
        if (c != L' ' && c != L'-' && c != L'_')
            key.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))));
    return key;
}

// TeX's two-letter families ("cm", "ec") name fonts only when a size or a
// face code follows, not a word ("cmyk", "echo").
bool Matches(std::wstring_view key, std::wstring_view prefix)
{
    if (key.substr(0, prefix.size()) != prefix)
        return false;
    if (prefix.size() > 2 || key.size() == prefix.size())
        return true;
    const std::wstring_view rest = key.substr(prefix.size());
    static constexpr std::array kFaces = {L"r", L"bx", L"ti", L"sl", L"mi", L"b", L"csc", L"bxti", L"it", L"u",
                                          L"ssi", L"dunh", L"ff", L"fi", L"fib", L"rm"};
    for (std::wstring_view face : kFaces)
        if (rest.substr(0, face.size()) == face &&
            (rest.size() == face.size() || std::iswdigit(static_cast<wint_t>(rest[face.size()]))))
            return true;
    return false;
}

} // namespace

std::wstring OfficeFontName(const std::wstring& font, FontKind kind)
{
    const std::wstring key = Key(font);
    for (const Family& family : kFamilies)
        if (Matches(key, family.prefix))
            return family.office == nullptr ? font : std::wstring(family.office);
    switch (kind) {
    case FontKind::Serif:
        return L"Times New Roman";
    case FontKind::FixedPitch:
        return L"Courier New";
    case FontKind::Symbol:
        return L"Symbol";
    case FontKind::Sans:
        return L"Arial";
    default:
        return font;
    }
}

std::wstring OfficeFontName(const TextStyle& style)
{
    return OfficeFontName(style.font, style.fontKind);
}

} // namespace reflowcore
