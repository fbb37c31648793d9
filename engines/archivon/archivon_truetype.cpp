/*
 * Translates between WinAnsi or MacRoman codes and Unicode, looks up installed fonts through
 * fontconfig, and reduces a font program to chosen characters with HarfBuzz. The two font searches
 * share one path: SortedFonts ranks the installed fonts, FindInstalled walks that ranking, and a
 * callback from the public function accepts or refuses each candidate. The state kept between
 * calls is the fontconfig configuration, which is loaded on first use and guarded by a mutex.
 * Subsetting works on bytes in memory and is independent of the search.
 */
#include "engines/archivon/archivon_truetype.h"

#include <fontconfig/fontconfig.h>
#include <harfbuzz/hb-subset.h>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

namespace archivon {

// The code points of WinAnsi codes 128 to 159 (0: none).
namespace {

constexpr uint16_t kWinAnsiHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The code points of MacRoman codes 128 to 255; the PDF encoding has
// the currency sign at 219 and nothing at 240.
constexpr uint16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x00A4, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0,      0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

} // namespace

// Only 128 to 159 need the table, as the other WinAnsi codes equal their code points: 233 gives
// U+00E9, 128 gives U+20AC and the unassigned 129 gives 0. Codes below 32 come back unchanged, not
// as 0.
uint32_t UnicodeOfWinAnsi(int code)
{
    return code >= 128 && code < 160 ? kWinAnsiHigh[code - 128] : static_cast<uint32_t>(code);
}

// Unlike the WinAnsi lookup, this gives 0 for control codes, for 127 and for values outside 0 to
// 255.
uint32_t UnicodeOfMacRoman(int code)
{
    return code >= 128 && code < 256  ? kMacRomanHigh[code - 128]
           : code >= 32 && code < 127 ? static_cast<uint32_t>(code)
                                      : 0;
}

char WinAnsiOfUnicode(uint32_t c)
{
    if ((c >= 32 && c < 127) || (c >= 160 && c <= 255)) {
        return static_cast<char>(c);
    }
    for (int i = 0; i < 32; ++i) {
        // Zero marks an unassigned slot, so without the first test U+0000 would match the slot of
        // code 129. A real match adds its index to 128: U+2022 stands at index 21 and gives 149.
        if (kWinAnsiHigh[i] != 0 && kWinAnsiHigh[i] == c) {
            return static_cast<char>(128 + i);
        }
    }
    return '?';
}

std::string ToWinAnsi(const std::string& utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shift leaves the payload bits of the lead byte: mask 0x1F for two bytes, 0x0F for
        // three, 0x07 for four. E2 82 AC thus starts with 2, grows by six bits a byte to 0x20AC,
        // and comes out as code 128.
        uint32_t c = length == 1 ? lead : lead & (0xFFu >> (length + 1));
        // The second condition keeps a character cut off at the end of the text from reading past
        // it.
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out += WinAnsiOfUnicode(c);
        i += length;
    }
    return out;
}

namespace {

// Takes the first value of the property. The text belongs to the pattern, so it is copied; the
// copy stays valid after FindInstalled destroys the set.
std::string FontString(FcPattern* font, const char* key)
{
    FcChar8* value = nullptr;
    return FcPatternGetString(font, key, 0, &value) == FcResultMatch ? reinterpret_cast<const char*>(value)
                                                                     : std::string();
}

// The installed fonts in fontconfig's order of preference for the family
// and style; null when fontconfig fails. The caller destroys the set.
FcFontSet* SortedFonts(const std::string& family, bool bold, bool italic)
{
    // fontconfig's configuration is read once; matching on it is guarded,
    // since sessions may convert on several threads.
    static std::mutex lock;
    // Kept for the life of the process. A failed load leaves it null, so the next call tries
    // again.
    static FcConfig* config = nullptr;
    std::lock_guard<std::mutex> guard(lock);
    if (config == nullptr) {
        config = FcInitLoadConfigAndFonts();
        if (config == nullptr) {
            return nullptr;
        }
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must come before the sort: the first applies the configured aliases and
    // rules to the request, the second fills in the properties still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off, so fonts that add no new characters stay in the list.
    // FindType1Font needs them, as its match may stand behind another font of the same family.
    FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    return sorted;
}

// The first of the installed fonts, in fontconfig's order for the family
// and style, that `pick` takes: it is given each one's file and family,
// and its format.
template <class Pick>
std::optional<SystemFont> FindInstalled(const std::string& family, bool bold, bool italic, Pick&& pick)
{
    FcFontSet* sorted = SortedFonts(family, bold, italic);
    if (sorted == nullptr) {
        return std::nullopt;
    }
    std::optional<SystemFont> found;
    for (int i = 0; i < sorted->nfont && !found; ++i) {
        const std::string file = FontString(sorted->fonts[i], FC_FILE);
        const std::string name = FontString(sorted->fonts[i], FC_FAMILY);
        // Fonts without a file or family name are passed over before the callback sees them, so
        // they don't count as the best match there.
        if (!file.empty() && !name.empty()) {
            found = pick(SystemFont{file, name}, FontString(sorted->fonts[i], FC_FONTFORMAT));
        }
    }
    FcFontSetDestroy(sorted);
    return found;
}

} // namespace

std::optional<SystemFont> FindSystemFont(const std::string& family, bool bold, bool italic)
{
    // Cleared by the first candidate offered. If that one is not TrueType, the later ones are
    // refused too and the result is empty, rather than a font from further down the ranking.
    bool first = true;
    return FindInstalled(family, bold, italic,
                         [&first](const SystemFont& font, const std::string& format) -> std::optional<SystemFont> {
                             // The best match only, and only a TrueType one.
                             const bool best = std::exchange(first, false);
                             if (best && format == "TrueType") {
                                 return font;
                             }
                             return std::nullopt;
                         });
}

std::optional<SystemFont> FindType1Font(const std::string& family, bool bold, bool italic)
{
    // Set by the first candidate, whatever its format, and then fixed: a later font is taken only
    // if it has this family, is Type 1 and has its metrics file.
    std::string bestFamily;
    return FindInstalled(family, bold, italic,
                         [&bestFamily](const SystemFont& font, const std::string& format) -> std::optional<SystemFont> {
                             if (bestFamily.empty()) {
                                 bestFamily = font.family;
                             }
                             std::error_code error;
                             if (font.family == bestFamily && format == "Type 1" &&
                                 std::filesystem::exists(MetricsFileOf(font.path), error)) {
                                 return font;
                             }
                             return std::nullopt;
                         });
}

std::string MetricsFileOf(const std::string& program)
{
    return std::filesystem::path(program).replace_extension(".afm").string();
}

std::string SubsetFont(const std::string& program, const std::set<uint32_t>& codePoints)
{
    // The blob refers to the bytes of `program` without copying them, so the face must be gone
    // before the caller's string is; it is destroyed before the return.
    hb_blob_t* blob = hb_blob_create(program.data(), static_cast<unsigned>(program.size()), HB_MEMORY_MODE_READONLY,
                                     nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    // The fallback result, replaced only once HarfBuzz has delivered a subset that is not empty.
    std::string subset = program;
    if (hb_subset_input_t* input = hb_subset_input_create_or_fail()) {
        // Hinting is for screens of low resolution; without it a subset is a fraction of its size.
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NO_HINTING);
        hb_set_t* unicodes = hb_subset_input_unicode_set(input);
        for (uint32_t c : codePoints) {
            hb_set_add(unicodes, c);
        }
        if (hb_face_t* reduced = hb_subset_or_fail(face, input)) {
            hb_blob_t* data = hb_face_reference_blob(reduced);
            unsigned length = 0;
            const char* bytes = hb_blob_get_data(data, &length);
            if (bytes != nullptr && length > 0) {
                subset.assign(bytes, length);
            }
            hb_blob_destroy(data);
            hb_face_destroy(reduced);
        }
        hb_subset_input_destroy(input);
    }
    hb_face_destroy(face);
    return subset;
}

} // namespace archivon
