/*
 * Answers questions about a font from its dictionary: kind, embedding, subsetting, built-in
 * status, symbolic character set and whether its codes can be mapped to Unicode. The answers build
 * on one another: the status asks for subset, embedded and built-in in turn, and the symbolic test
 * depends on the built-in test. Nothing is cached, so each question walks the engine's entries
 * again. Absent entries and entries of the wrong type mostly lead to a negative answer, not to an
 * error.
 */
#include "pdf/objects/pdf_font.h"

#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_name.h"
#include "pdf/objects/pdf_number.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace NorvaFramework::Pdf::Plumbing {

namespace {

constexpr uint32_t kReference = static_cast<uint32_t>(PdfObjectType::Reference);
constexpr uint32_t kDictionary = static_cast<uint32_t>(PdfObjectType::Dictionary);
constexpr uint32_t kStream = static_cast<uint32_t>(PdfObjectType::StreamObject);
constexpr uint32_t kName = static_cast<uint32_t>(PdfObjectType::Name);

// The Symbolic flag of a descriptor's Flags.
constexpr int64_t kSymbolicFlag = 4;

// Compared as whole names and with case, through IsOneOf.
constexpr std::array<std::wstring_view, 8> kPredefinedEncodings{
    L"StandardEncoding", L"MacRomanEncoding",  L"WinAnsiEncoding",      L"MacExpertEncoding",
    L"LatinSetWIN",      L"SymbolSetEncoding", L"ZapfDingbatsEncoding", L"PDFDocEncoding",
};

// The keys a built-in font's dictionary may hold besides BaseFont and
// Encoding, which the walk reads.
constexpr std::array<std::wstring_view, 8> kBuiltInKeys{
    L"FirstChar", L"LastChar", L"Widths", L"FontDescriptor", L"Subtype", L"Type", L"Name", L"ToUnicode",
};

// Looked for anywhere in the font name, so "TimesNewRoman" and "Arial,Bold" count too. The search
// minds case, which is why ZapfDingbats stands here in two spellings.
constexpr std::array<std::wstring_view, 7> kBuiltInFamilies{
    L"Times", L"Courier", L"Arial", L"Helvetica", L"Symbol", L"ZapfDingbats", L"ZapfDingBats",
};

// Families of their own that share the Arial word.
constexpr std::array<std::wstring_view, 2> kNotBuiltInFamilies{L"Arial Black", L"Arial Narrow"};

constexpr std::array<std::wstring_view, 3> kSymbolicFamilies{L"Symbol", L"ZapfDingbats", L"ZapfDingBats"};

struct SubtypeRow {
    std::wstring_view name;
    PdfFontType type;
};
// A subtype not listed here makes GetPdfFontType answer Unknown.
constexpr std::array<SubtypeRow, 5> kSubtypes{{
    {L"Type1", PdfFontType::Type1},
    {L"Type3", PdfFontType::Type3},
    {L"MMType1", PdfFontType::MMType1},
    {L"TrueType", PdfFontType::TrueType},
    {L"Type0", PdfFontType::Type0},
}};

template <std::size_t N>
bool IsOneOf(std::wstring_view text, const std::array<std::wstring_view, N>& words)
{
    return std::find(words.begin(), words.end(), text) != words.end();
}

template <std::size_t N>
bool ContainsAny(std::wstring_view text, const std::array<std::wstring_view, N>& words)
{
    return std::any_of(words.begin(), words.end(),
                       [text](std::wstring_view word) { return text.find(word) != std::wstring_view::npos; });
}

// An item's engine type; an item that is absent, or whose type cannot be
// read, is of no kind any step accepts.
uint32_t EngineType(const PdfItemSmartPtr& item)
{
    return item ? item->GetPdfObjectType() : 0;
}

std::optional<std::wstring> NameText(const PdfItemSmartPtr& item)
{
    // The engine type is tested before the cast, so strings and other items give no text, just as
    // an absent item does.
    if (EngineType(item) != kName) {
        return std::nullopt;
    }
    auto name = PdfName::DynamicCast(item);
    return name ? std::optional(name->GetValue()) : std::nullopt;
}

bool IsBuiltInFamily(std::wstring_view baseFont)
{
    return ContainsAny(baseFont, kBuiltInFamilies) && !ContainsAny(baseFont, kNotBuiltInFamilies);
}

// Flags as an integer, truncated toward zero; a value beyond 64 bits holds
// no flags.
int64_t FlagBits(double value)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    // Converting a double outside the 64-bit range, or one that is not a number, would be
    // undefined, so those give 0. 2^63 itself is already too large; 36.9 becomes 36.
    return std::isfinite(value) && value > -limit && value < limit ? static_cast<int64_t>(value) : 0;
}

} // namespace

NF_PDF_DEFINE_CONSTRUCTORS(PdfFont, PdfDictionary, Font)

std::optional<std::wstring> PdfFont::NameEntry(const char* key) const
{
    return NameText(Resolved(key));
}

PdfFontType PdfFont::GetPdfFontType() const
{
    // An absent Type compares unequal as well, so a dictionary without one is Unknown even when
    // its Subtype is listed.
    if (NameEntry("Type") != L"Font") {
        return PdfFontType::Unknown;
    }
    const auto subtype = NameEntry("Subtype");
    if (!subtype) {
        return PdfFontType::Unknown;
    }
    for (const SubtypeRow& row : kSubtypes) {
        if (*subtype == row.name) {
            return row.type;
        }
    }
    return PdfFontType::Unknown;
}

PdfFontStatus PdfFont::GetPdfFontStatus() const
{
    // The order decides the answer: a subset font can have its font file embedded too and would be
    // reported as Embedded if that were asked first.
    if (IsSubset()) {
        return PdfFontStatus::Subset;
    }
    if (IsEmbedded()) {
        return PdfFontStatus::Embedded;
    }
    return IsBuiltIn() ? PdfFontStatus::BuiltIn : PdfFontStatus::Other;
}

std::wstring PdfFont::GetBaseFontName() const
{
    return NameEntry("BaseFont").value_or(std::wstring());
}

bool PdfFont::IsSubset() const
{
    // A tag and "+" alone name no font, so no subset of one.
    const std::wstring name = GetBaseFontName();
    // Six tag characters, the plus and at least one more make eight: "ABCDEF+Arial" qualifies,
    // "ABCDEF+" does not. The length test also keeps name[6] inside the text.
    if (name.size() < 8 || name[6] != L'+') {
        return false;
    }
    // Only the letters a to z in the tag rule a subset out, so "Abcdef+Arial" is none.
    return std::none_of(name.begin(), name.begin() + 6, [](wchar_t c) { return c >= L'a' && c <= L'z'; });
}

PdfItemSmartPtr PdfFont::GetFontDescriptor() const
{
    PdfItemSmartPtr descriptor = Resolved("FontDescriptor");
    // The descendant is consulted only when the font has no descriptor at all. One of the wrong
    // type is not replaced but ends as empty in the last line.
    if (!descriptor) {
        // A composite font's descriptor is its descendant's. The first
        // element is taken as stored: a dictionary, or a reference to one.
        auto descendants = PdfArray::DynamicCast(Resolved("DescendantFonts"));
        if (!descendants || descendants->GetCount() < 1) {
            return PdfItemSmartPtr();
        }
        PdfItemSmartPtr first = descendants->Get(0);
        const uint32_t type = EngineType(first);
        if (type == kReference) {
            first = GetIndirectionItem(first);
        } else if (type != kDictionary) {
            return PdfItemSmartPtr();
        }
        // The type is tested again because a reference may lead to something other than a
        // dictionary, or to nothing.
        auto descendant = EngineType(first) == kDictionary ? PdfDictionary::DynamicCast(first) : nullptr;
        if (!descendant) {
            return PdfItemSmartPtr();
        }
        descriptor = GetIndirectionItem(descendant->GetDictionaryValue(std::string("FontDescriptor")));
    }
    return EngineType(descriptor) == kDictionary ? descriptor : PdfItemSmartPtr();
}

bool PdfFont::IsEmbedded() const
{
    auto descriptor = PdfDictionary::DynamicCast(GetFontDescriptor());
    if (!descriptor) {
        return false;
    }
    // One of the three keys is enough. Their presence is all that is tested; the font file is not
    // fetched.
    return descriptor->ContainsKey(std::string("FontFile")) || descriptor->ContainsKey(std::string("FontFile2")) ||
           descriptor->ContainsKey(std::string("FontFile3"));
}

bool PdfFont::IsBuiltIn() const
{
    if (IsEmbedded() || IsSubset()) {
        return false;
    }
    const int32_t count = GetCount();
    bool named = false;
    bool encoded = false;
    // One key outside the known set ends the walk with false, so a composite font with
    // DescendantFonts is never built-in. A dictionary of Type, Subtype, BaseFont Helvetica and
    // Encoding passes; without Encoding it does not.
    for (int32_t i = 0; i < count; ++i) {
        const std::wstring key = GetDictionaryKey(i);
        if (key == L"BaseFont") {
            const auto baseFont = NameText(GetIndirectionItem(GetDictionaryValueByIndex(i)));
            named = baseFont && IsBuiltInFamily(*baseFont);
        } else if (key == L"Encoding") {
            // The presence of the key counts, whatever its value is.
            encoded = true;
        } else if (!IsOneOf(key, kBuiltInKeys)) {
            return false;
        }
    }
    return named && encoded;
}

bool PdfFont::IsPredefinedEncodingName(PdfItemSmartPtr item)
{
    // References are followed here, so callers can pass an entry just as it is stored.
    const auto name = NameText(GetIndirectionItem(std::move(item)));
    return name && IsOneOf(*name, kPredefinedEncodings);
}

bool PdfFont::IsPredefinedEncoding() const
{
    PdfItemSmartPtr encoding = GetDictionaryValue(std::string("Encoding"));
    return encoding && IsPredefinedEncodingName(std::move(encoding));
}

bool PdfFont::IsSymbolic() const
{
    // A built-in font is judged by its names alone; the Flags of a descriptor it may have are not
    // read.
    if (IsBuiltIn()) {
        if (ContainsAny(GetBaseFontName(), kSymbolicFamilies)) {
            return true;
        }
        const auto encoding = NameEntry("Encoding");
        // An absent encoding equals neither name, so the answer is then false.
        return encoding == L"SymbolSetEncoding" || encoding == L"ZapfDingbatsEncoding";
    }
    auto descriptor = PdfDictionary::DynamicCast(GetFontDescriptor());
    if (!descriptor) {
        return false;
    }
    auto flags = PdfNumber::DynamicCast(GetIndirectionItem(descriptor->GetDictionaryValue(std::string("Flags"))));
    // The flag is one bit among others: Flags of 36 is 32 + 4 and symbolic, 32 is not. Missing or
    // non-numeric Flags mean not symbolic.
    return flags && (FlagBits(flags->GetValue()) & kSymbolicFlag) != 0;
}

bool PdfFont::HasToUnicode() const
{
    // Three sources are tried in turn: a ToUnicode stream, an Encoding that is a predefined name,
    // and an Encoding dictionary whose BaseEncoding is one. A ToUnicode entry that is no stream
    // does not count by itself, but the other two are still asked.
    if (EngineType(Resolved("ToUnicode")) == kStream) {
        return true;
    }
    if (IsPredefinedEncoding()) {
        return true;
    }
    auto encoding = PdfDictionary::DynamicCast(Resolved("Encoding"));
    // An Encoding dictionary without BaseEncoding, for example one with Differences alone, ends as
    // false.
    PdfItemSmartPtr baseEncoding = encoding ? encoding->GetDictionaryValue(std::string("BaseEncoding")) : nullptr;
    return baseEncoding && IsPredefinedEncodingName(std::move(baseEncoding));
}

} // namespace NorvaFramework::Pdf::Plumbing
