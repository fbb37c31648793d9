// The table of font families: matched on the family name lower-cased with
// its spaces, dashes and underscores dropped, by its start, so that the
// sizes and styles TeX and the URW fonts add to a name ("cmr10", "nimbus
// rom no9 l") match their family.
#include "engines/reflowcore/writers/writer_fonts.h"

#include <array>
#include <cwctype>
#include <iterator>
#include <string_view>
#include <vector>

namespace reflowcore {

namespace {

// Families by the office family they are written as, in the order they are
// tried: a longer prefix comes in a group before a shorter one it starts
// with ("helveticanarrow" before "helvetica", "cmtt" before "cm").
struct Families {
    const wchar_t* office; // nullptr: these are office families already, kept
    std::vector<std::wstring_view> prefixes;
};

const std::vector<Families>& FamilyTable()
{
    static const std::vector<Families> table = {
        {nullptr,
         {L"timesnewroman", L"arialnarrow", L"arialblack", L"arial", L"couriernew", L"calibri", L"cambria", L"candara",
          L"consolas", L"constantia", L"corbel", L"georgia", L"verdana", L"tahoma", L"trebuchet", L"garamond",
          L"bookantiqua", L"bookmanoldstyle", L"centurygothic", L"centuryschoolbook", L"century", L"palatinolinotype",
          L"segoe", L"lucidaconsole", L"lucidasans", L"franklingothic", L"gillsansmt", L"comicsans", L"impact",
          L"symbol", L"wingdings", L"webdings", L"msmincho", L"msgothic", L"simsun", L"simhei", L"mingliu", L"batang",
          L"gulim", L"microsoft", L"msreferencesans",
          // Free families that office readers on free systems carry and that
          // no office family matches in widths: a substitute would move
          // every line.
          L"dejavu", L"notosanscjk", L"notoserifcjk"}},
        {L"Courier New",
         {L"courier", L"nimbusmon", L"liberationmono", L"cmtt", L"cmvtt", L"lmmono", L"lmtypewriter", L"sfmt", L"sftt",
          L"freemono", L"cousine", L"texgyrecursor", L"inconsolata", L"sourcecodepro", L"notomono", L"notosansmono",
          L"andalemono", L"bitstreamverasansmono", L"lettergothic"}},
        {L"Symbol", {L"standardsymbol", L"cmsy", L"cmex", L"msam", L"msbm", L"opensymbol"}},
        {L"Wingdings", {L"zapfdingbats", L"dingbats"}},
        {L"Arial Narrow", {L"helveticanarrow", L"nimbussansnarrow", L"liberationsansnarrow"}},
        {L"Arial", {L"helvetica", L"nimbussans", L"liberationsans", L"bitstreamverasans",
                    L"freesans",  L"arimo",      L"texgyreheros",   L"cmss",
                    L"lmsans",    L"sfss",       L"opensans",       L"roboto",
                    L"notosans",  L"sourcesans", L"myriad",         L"frutiger",
                    L"univers",   L"lato",       L"ptsans",         L"ubuntu"}},
        {L"Century Gothic", {L"avantgarde", L"urwgothic", L"texgyreadventor", L"futura"}},
        {L"Gill Sans MT", {L"gillsans"}},
        {L"Calibri", {L"carlito"}},
        {L"Cambria", {L"caladea"}},
        {L"Palatino Linotype", {L"palatino", L"palladio", L"urwpalladio", L"texgyrepagella", L"p052"}},
        {L"Century Schoolbook",
         {L"newcenturyschlbk", L"centuryschl", L"centuryschoolbookl", L"texgyreschola", L"c059"}},
        {L"Bookman Old Style", {L"bookman", L"urwbookman", L"texgyrebonum"}},
        {L"Garamond", {L"adobegaramond", L"ebgaramond"}},
        {L"Times New Roman",
         {L"times",
          L"nimbusrom",
          L"liberationserif",
          L"bitstreamveraserif",
          L"freeserif",
          L"tinos",
          L"texgyretermes",
          L"stix",
          L"cm",
          L"lmroman",
          L"lmmath",
          L"sfrm",
          L"sfbx",
          L"sfti",
          L"sfsl",
          L"ec",
          L"utopia",
          L"charter",
          L"minion",
          L"notoserif",
          L"sourceserif",
          L"ptserif",
          L"baskerville",
          L"caslon",
          L"sabon"}},
    };
    return table;
}

// The family a font without a name of the table is written as, by kind.
constexpr const wchar_t* kByKind[] = {nullptr, L"Times New Roman", L"Arial", L"Courier New", L"Symbol"};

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
    static constexpr std::array kFaces = {L"r",  L"bx", L"ti",  L"sl",   L"mi", L"b",  L"csc", L"bxti",
                                          L"it", L"u",  L"ssi", L"dunh", L"ff", L"fi", L"fib", L"rm"};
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
    for (const Families& families : FamilyTable())
        for (std::wstring_view prefix : families.prefixes)
            if (Matches(key, prefix))
                return families.office == nullptr ? font : std::wstring(families.office);
    const auto k = size_t(kind);
    return k < std::size(kByKind) && kByKind[k] != nullptr ? std::wstring(kByKind[k]) : font;
}

std::wstring OfficeFontName(const TextStyle& style)
{
    return OfficeFontName(style.font, style.fontKind);
}

} // namespace reflowcore
