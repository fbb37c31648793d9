/*
 * Walks the dictionaries reachable from a document's trailer to give fonts without a program an
 * installed one, and to give simple fonts without a /ToUnicode map one built from their glyph
 * names. Embedding tries a TrueType subset, then a Type 1 program of the same widths, then a
 * substitute face whose widths replace the font's own; each step returns false to hand the font to
 * the next. Changes go straight into the document's font dictionaries, and the outcomes are
 * reported as warnings in the findings. Programs embedded during one run are kept in a map so that
 * fonts alike share one descriptor. The map builder reads a Type 1 program's encoding through the
 * descriptor, so it can also use programs that an earlier embedding run added.
 */
#include "engines/archivon/archivon_fonts.h"

#include "engines/archivon/archivon_pdf.h"
#include "engines/archivon/archivon_type1.h"
#include "engines/archivon/archivon_unicode.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace archivon {

namespace {

// Bits of a font descriptor's /Flags, joined with OR and tested with AND: a serif text font has
// kNonSymbolic | kSerif, 32 + 2 = 34. Symbolic and non-symbolic exclude each other, so code that
// sets one must leave the other out.
constexpr int kFixedPitch = 1;
constexpr int kSerif = 2;
constexpr int kSymbolic = 4;
constexpr int kNonSymbolic = 32;
constexpr int kItalic = 64;
constexpr int kForceBold = 262144;

// The standard families with the installed families whose glyphs have
// their widths, so that embedding one keeps the text where it was: a
// TrueType family (none for the symbolic fonts) and a Type 1 family, whose
// glyph names serve any encoding.
struct MetricFamily {
    // Compared exactly, with case and spaces, against the part of /BaseFont before its first
    // hyphen or comma.
    std::vector<std::string> names;
    // Null when there is no TrueType family to look for; Embed tests this before it calls
    // EmbedTrueType, which passes the pointer on without a check.
    const char* lookup;
    // Written as Folded returns names, in lower case without spaces, hyphens or underscores; an
    // entry such as "Liberation Sans" would never match.
    std::vector<std::string> compatible;
    // Only what the family adds: kNonSymbolic is joined in when the descriptor is made, unless
    // kSymbolic stands here.
    int flags;
    const char* type1;
};

// The order matters: EmbedSubstitute picks its faces by position, 0 for sans, 1 for serif and 2
// for fixed pitch. New families belong at the end.
const std::vector<MetricFamily>& MetricFamilies()
{
    static const std::vector<MetricFamily> families = {
        {{"Helvetica", "Arial", "ArialMT"},
         "Liberation Sans",
         {"liberationsans", "arimo", "nimbussans", "helvetica", "arial"},
         0,
         "Nimbus Sans"},
        {{"Times", "TimesNewRoman", "TimesNewRomanPSMT", "Times New Roman"},
         "Liberation Serif",
         {"liberationserif", "tinos", "nimbusroman", "times", "timesnewroman"},
         kSerif,
         "Nimbus Roman"},
        {{"Courier", "CourierNew", "CourierNewPSMT", "Courier New"},
         "Liberation Mono",
         {"liberationmono", "cousine", "nimbusmonops", "courier", "couriernew"},
         kFixedPitch,
         "Nimbus Mono PS"},
        {{"Symbol"}, nullptr, {}, kSymbolic, "Standard Symbols PS"},
        {{"ZapfDingbats"}, nullptr, {}, kSymbolic, "D050000L"},
    };
    return families;
}

// Makes spellings of one family compare equal: "Open Sans", "Open-Sans" and "OpenSans" all become
// "opensans". The cast to unsigned char is needed because tolower is undefined for negative values
// other than EOF.
std::string Folded(const std::string& name)
{
    std::string out;
    for (char c : name) {
        if (c != ' ' && c != '-' && c != '_') {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

// Only the text is folded, so the part must already be in lower case and free of spaces, hyphens
// and underscores.
bool Contains(const std::string& text, const char* part)
{
    return Folded(text).find(part) != std::string::npos;
}

// A name of six capitals for a subset, from what the subset holds.
std::string SubsetTag(const std::string& key)
{
    unsigned long hash = 5381;
    for (char c : key) {
        hash = hash * 33 + static_cast<unsigned char>(c);
    }
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        tag += static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag + "+";
}

// The glyph names an encoding dictionary's Differences give codes, over
// those already in `names`.
void ApplyDifferences(QPDFObjectHandle encoding, std::map<int, std::string>& names)
{
    // An encoding that is a plain name or absent has no differences; the null then fails the
    // isArray test and the names stay as they were.
    QPDFObjectHandle differences =
        encoding.isDictionary() ? encoding.getKey("/Differences") : QPDFObjectHandle::newNull();
    int code = 0;
    for (int i = 0; differences.isArray() && i < differences.getArrayNItems(); ++i) {
        QPDFObjectHandle item = differences.getArrayItem(i);
        if (item.isInteger()) {
            // An integer sets the code for the names after it, and each name moves it on by one:
            // [65 /A /B 97 /a] names 65 A, 66 B and 97 a. Names that run past 255 are dropped
            // until the next integer, and a code given twice keeps its last name.
            code = static_cast<int>(item.getIntValue());
        } else if (item.isName() && code >= 0 && code <= 255) {
            // qpdf returns names with their leading slash, which glyph name lookups don't expect.
            names[code++] = item.getName().substr(1);
        }
    }
}

// What fonts with the same cache key share. The descriptor is an indirect object, so each font
// refers to it without a copy of the program.
struct Embedded {
    QPDFObjectHandle descriptor;
    // The name the descriptor was made with. EmbedTrueType writes it back to each font that shares
    // the descriptor, since /BaseFont and /FontName must agree; EmbedType1 doesn't read it.
    std::string baseFont;
};

// The encoding the embedded TrueType font keeps: WinAnsi for WinAnsi
// and the standard encoding (which differs from it in two quotes of the
// printable ASCII codes), MacRoman for MacRoman; none with differences.
struct SimpleEncoding {
    const char* name;
    // Gives the Unicode value of a code from 0 to 255; a result of 0 is taken as no character and
    // stays out of the subset.
    uint32_t (*unicodeOf)(int);
};
// Holds the cache for one run over one document. The descriptors in it belong to that QPDF, so an
// embedder can't be reused for another.
class FontEmbedder {
public:
    FontEmbedder(QPDF& pdf, Findings& findings) : m_pdf(pdf), m_findings(findings) {}

    // Handles one font dictionary, which the handle refers to, so replaced keys change the
    // document itself. A font that gets a program is skipped if it is met again, because
    // HasProgram then holds.
    void Embed(QPDFObjectHandle font)
    {
        const std::string subtype = NameOf(font, "/Subtype");
        if (subtype == "Type0") {
            QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
            // A composite font keeps its descriptor on the descendant, not on the Type0
            // dictionary. It is only reported, never changed.
            if (descendants.isArray() && descendants.getArrayNItems() > 0 &&
                !HasProgram(descendants.getArrayItem(0).getKey("/FontDescriptor"))) {
                m_findings.AddWarning(Rule::FontNotEmbeddable,
                                      NameOf(font, "/BaseFont") +
                                          ": a composite font, whose glyph numbers are those of its own program");
            }
            return;
        }
        // Type 3 fonts leave here without a warning: their glyphs are content streams in the font
        // dictionary, so there is no program to embed.
        if (!OneOf(subtype, {"Type1", "MMType1", "TrueType"}) || HasProgram(font.getKey("/FontDescriptor"))) {
            return;
        }
        std::string name = NameOf(font, "/BaseFont");
        // Drops an old subset tag: "ABCDEF+Arial-BoldMT" becomes "Arial-BoldMT". The size test
        // comes first so that index 6 exists and something is left after the plus sign.
        if (name.size() > 7 && name[6] == '+') {
            name = name.substr(7);
        }
        // Both separators occur, as in "Helvetica-BoldOblique" and "Arial,Bold". The first gives
        // family Helvetica, bold and italic; a name with neither separator is all family and has
        // an empty style.
        const std::size_t split = name.find_first_of("-,");
        const std::string family = name.substr(0, split);
        const std::string style = split == std::string::npos ? std::string() : name.substr(split + 1);
        const bool bold = Contains(style, "bold");
        const bool italic = Contains(style, "italic") || Contains(style, "oblique");
        const MetricFamily* metric = nullptr;
        for (const MetricFamily& candidate : MetricFamilies()) {
            if (std::find(candidate.names.begin(), candidate.names.end(), family) != candidate.names.end()) {
                metric = &candidate;
            }
        }
        const SimpleEncoding* encoding = EncodingOf(font);
        // TrueType is tried first, also for fonts whose subtype is Type1. It needs a simple
        // encoding, because the subset is chosen through the encoding's Unicode values, and a
        // family that has a TrueType lookup if it is a standard one.
        if (encoding != nullptr && (metric == nullptr || metric->lookup != nullptr) &&
            EmbedTrueType(font, name, family, metric, encoding, bold, italic)) {
            return;
        }
        // Reached with differences too, since a Type 1 program finds glyphs by name. A font
        // declared TrueType is left out here.
        if (metric != nullptr && subtype != "TrueType" && EmbedType1(font, name, *metric, bold, italic, true)) {
            return;
        }
        // The last resort is for families outside the table only; a standard family keeps its
        // widths or is reported.
        if (metric == nullptr && encoding != nullptr && EmbedSubstitute(font, name, bold, italic)) {
            return;
        }
        m_findings.AddWarning(Rule::FontNotEmbeddable,
                              name + (metric != nullptr ? ": no installed font of the same glyphs and widths"
                                      : encoding == nullptr
                                          ? ": its family is no standard one and its encoding not a simple one"
                                          : ": no installed TrueType font of its family"));
    }

private:
    bool EmbedTrueType(QPDFObjectHandle font, const std::string& name, const std::string& family,
                       const MetricFamily* metric, const SimpleEncoding* encoding, bool bold, bool italic)
    {
        // The italic flag comes from the font's name and also decides the /ItalicAngle in
        // TrueTypeDescriptor.
        int flags = kNonSymbolic | (italic ? kItalic : 0);
        std::optional<SystemFont> found;
        if (metric != nullptr) {
            found = FindSystemFont(metric->lookup, bold, italic);
            flags |= metric->flags;
            // The family found may differ from the one asked for, so it is checked against the
            // list: a face with other advances would no longer fit the widths the font states.
            if (found && std::find(metric->compatible.begin(), metric->compatible.end(), Folded(found->family)) ==
                             metric->compatible.end()) {
                found.reset();
            }
        } else {
            found = FindSystemFont(family, bold, italic);
            // Without a table entry only the same family will do. Folding lets "OpenSans" in the
            // document equal an installed "Open Sans".
            if (found && Folded(found->family) != Folded(family)) {
                found.reset();
            }
        }
        if (!found) {
            return false;
        }
        const std::optional<TrueType> program = TrueType::Load(found->path);
        if (!program) {
            return false;
        }
        // The three keys describe one table, so if one is missing or of the wrong type all are
        // replaced. The range 32 to 255 must match the loop in CodeWidths, which returns 224
        // widths.
        if (!font.getKey("/Widths").isArray() || !font.getKey("/FirstChar").isInteger() ||
            !font.getKey("/LastChar").isInteger()) {
            font.replaceKey("/FirstChar", QPDFObjectHandle::newInteger(32));
            font.replaceKey("/LastChar", QPDFObjectHandle::newInteger(255));
            font.replaceKey("/Widths", IntegerArray(CodeWidths(*program, encoding->unicodeOf)));
        }
        // Read after the block above, so that both keys are integers by now and the cache key
        // holds the final range.
        const int first = static_cast<int>(font.getKey("/FirstChar").getIntValue());
        const int last = static_cast<int>(font.getKey("/LastChar").getIntValue());
        // Whatever decides the subset's characters is in the key: the program, the encoding and
        // the code range. Two fonts that differ only in LastChar get separate subsets.
        const std::string key =
            found->path + "|" + encoding->name + "|" + std::to_string(first) + "|" + std::to_string(last);
        auto cached = m_embedded.find(key);
        if (cached == m_embedded.end()) {
            std::set<uint32_t> codePoints;
            // Clamped because FirstChar and LastChar come from the document, while the encoding
            // tables serve codes of one byte. The set drops characters that several codes share.
            for (int code = std::max(first, 0); code <= std::min(last, 255); ++code) {
                if (const uint32_t c = encoding->unicodeOf(code)) {
                    codePoints.insert(c);
                }
            }
            const std::string baseFont = SubsetTag(key) + name;
            Embedded embedded{
                TrueTypeDescriptor(m_pdf, *program, SubsetFont(program->Data(), codePoints), baseFont, flags),
                baseFont};
            cached = m_embedded.emplace(key, embedded).first;
        }
        // The subtype may have been Type1, and /FontFile2 in a simple font calls for TrueType. The
        // encoding is written as a plain name, also where it was a dictionary or absent, so that
        // the codes are read as they were when the subset was picked.
        font.replaceKey("/Subtype", QPDFObjectHandle::newName("/TrueType"));
        font.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + cached->second.baseFont));
        font.replaceKey("/Encoding", QPDFObjectHandle::newName(std::string("/") + encoding->name));
        font.replaceKey("/FontDescriptor", cached->second.descriptor);
        m_findings.AddWarning(Rule::FontEmbedded, name + " as " + found->family);
        return true;
    }

    // A non-symbolic font of a family that is not installed: the URW family
    // of its kind (serif, fixed pitch or sans) stands in, and the font's
    // widths become the substitute's, so that its dictionary and its program
    // agree; its text keeps its codes and characters, not its exact advances.
    bool EmbedSubstitute(QPDFObjectHandle font, const std::string& name, bool bold, bool italic)
    {
        QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
        const int flags = static_cast<int>(NumberOf(descriptor, "/Flags", 0));
        // A font flagged symbolic that names a Latin encoding (office
        // programs write such form fonts) shows its codes as that encoding's
        // letters: a text face stands in for it.
        const std::string encoding = NameOf(font, "/Encoding");
        const bool latin = OneOf(encoding, {"WinAnsiEncoding", "MacRomanEncoding", "StandardEncoding"});
        if ((flags & kSymbolic) != 0 && !latin) {
            return false;
        }
        const std::vector<MetricFamily>& families = MetricFamilies();
        // Fixed pitch is tested before serif, so flags 35 (32 + 2 + 1) give the Courier family and
        // 34 the Times family; with neither bit it is Helvetica.
        const MetricFamily& substitute = (flags & kFixedPitch) != 0 ? families[2]
                                         : (flags & kSerif) != 0    ? families[1]
                                                                    : families[0];
        // The descriptor can show a weight or slant that the name doesn't, so either source is
        // enough: a /FontWeight of 700 makes the font bold even if its name has no style part.
        const bool heavy = NumberOf(descriptor, "/FontWeight", 400) >= 600 || (flags & kForceBold) != 0;
        const bool slanted = (flags & kItalic) != 0 || NumberOf(descriptor, "/ItalicAngle", 0) != 0;
        return EmbedType1(font, name, substitute, bold || heavy, italic || slanted, false);
    }

    // The whole Type 1 program of the family's Type 1 match: the font keeps
    // its encoding and differences, its codes still name the same glyphs.
    // Its widths are kept when the family has the same ones.
    bool EmbedType1(QPDFObjectHandle font, const std::string& name, const MetricFamily& metric, bool bold, bool italic,
                    bool sameWidths)
    {
        const std::optional<SystemFont> found = FindType1Font(metric.type1, bold, italic);
        if (!found) {
            return false;
        }
        const std::optional<Type1Metrics> metrics = ReadType1Metrics(MetricsFileOf(found->path));
        if (!metrics) {
            return false;
        }
        // Existing widths stay only if the caller vouches for them and all three keys are usable;
        // otherwise the table is built from the program's metrics.
        if (!sameWidths || !font.getKey("/Widths").isArray() || !font.getKey("/FirstChar").isInteger() ||
            !font.getKey("/LastChar").isInteger()) {
            const std::map<int, std::string> names = GlyphNames(font, *metrics);
            // With no code named there is no first or last code to take from the map.
            if (names.empty()) {
                return false;
            }
            std::vector<int> widths;
            // The map is sorted, so its ends are the lowest and highest codes. /Widths needs an
            // entry for each code between them: with names for 32 and 34 only, 33 gets 0, as does
            // a glyph the metrics don't list.
            for (int code = names.begin()->first; code <= names.rbegin()->first; ++code) {
                const auto named = names.find(code);
                const auto width = named == names.end() ? metrics->widths.end() : metrics->widths.find(named->second);
                widths.push_back(width == metrics->widths.end() ? 0 : width->second);
            }
            font.replaceKey("/FirstChar", QPDFObjectHandle::newInteger(names.begin()->first));
            font.replaceKey("/LastChar", QPDFObjectHandle::newInteger(names.rbegin()->first));
            font.replaceKey("/Widths", IntegerArray(widths));
        }
        // The name is part of the key because the descriptor carries it as /FontName; two names
        // for one program get a descriptor each. The encoding isn't needed, as the whole program
        // is embedded.
        const std::string key = found->path + "|" + name;
        auto cached = m_embedded.find(key);
        if (cached == m_embedded.end()) {
            const std::optional<Type1Program> program = ReadType1Program(found->path);
            if (!program) {
                return false;
            }
            QPDFObjectHandle file = QPDFObjectHandle::newStream(&m_pdf, program->data);
            // A reader needs the three lengths to find the clear-text, encrypted and closing parts
            // of a Type 1 program.
            file.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(program->length1));
            file.getDict().replaceKey("/Length2", QPDFObjectHandle::newInteger(program->length2));
            file.getDict().replaceKey("/Length3", QPDFObjectHandle::newInteger(program->length3));
            // A symbolic family keeps its flags without kNonSymbolic. The slant is taken from the
            // request or from the metrics, whichever shows it.
            const int flags = ((metric.flags & kSymbolic) != 0 ? metric.flags : metric.flags | kNonSymbolic) |
                              (italic || metrics->italicAngle != 0 ? kItalic : 0);
            QPDFObjectHandle descriptor = QPDFObjectHandle::newDictionary();
            descriptor.replaceKey("/Type", QPDFObjectHandle::newName("/FontDescriptor"));
            descriptor.replaceKey("/FontName", QPDFObjectHandle::newName("/" + name));
            descriptor.replaceKey("/Flags", QPDFObjectHandle::newInteger(flags));
            descriptor.replaceKey("/FontBBox", IntegerArray(metrics->box));
            descriptor.replaceKey("/ItalicAngle", QPDFObjectHandle::newReal(metrics->italicAngle, 1));
            descriptor.replaceKey("/Ascent", QPDFObjectHandle::newInteger(metrics->ascender));
            descriptor.replaceKey("/Descent", QPDFObjectHandle::newInteger(metrics->descender));
            descriptor.replaceKey("/CapHeight", QPDFObjectHandle::newInteger(metrics->capHeight));
            descriptor.replaceKey("/StemV", QPDFObjectHandle::newInteger(metrics->stemV));
            descriptor.replaceKey("/FontFile", file);
            cached = m_embedded.emplace(key, Embedded{m_pdf.makeIndirectObject(descriptor), name}).first;
        }
        font.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
        font.replaceKey("/FontDescriptor", cached->second.descriptor);
        m_findings.AddWarning(Rule::FontEmbedded,
                              name + " as " + found->family + (sameWidths ? "" : ", a substitute of its own widths"));
        return true;
    }

    // The glyph name of each code the font names: its differences over its
    // base encoding, WinAnsi's names or else the program's own encoding.
    static std::map<int, std::string> GlyphNames(QPDFObjectHandle font, const Type1Metrics& metrics)
    {
        QPDFObjectHandle encoding = font.getKey("/Encoding");
        QPDFObjectHandle base = encoding.isDictionary() ? encoding.getKey("/BaseEncoding") : encoding;
        std::map<int, std::string> names;
        if (IsNamed(base, "/WinAnsiEncoding")) {
            for (int code = 32; code <= 255; ++code) {
                if (std::string glyph = GlyphNameOfWinAnsi(code); !glyph.empty()) {
                    names[code] = glyph;
                }
            }
        } else {
            // Copied, since the differences are laid over it next and the metrics must stay as
            // read.
            names = metrics.builtin;
        }
        // Must come last, so that a difference replaces the base encoding's name for its code.
        ApplyDifferences(encoding, names);
        return names;
    }

private:
    // One of the three keys is enough: /FontFile holds Type 1, /FontFile2 TrueType and /FontFile3
    // the compact and OpenType forms. A missing descriptor counts as no program.
    static bool HasProgram(QPDFObjectHandle descriptor)
    {
        return descriptor.isDictionary() &&
               (descriptor.hasKey("/FontFile") || descriptor.hasKey("/FontFile2") || descriptor.hasKey("/FontFile3"));
    }

    // Returns a pointer to a static entry that callers may keep, or null if the font has
    // differences or another encoding. An encoding dictionary without /BaseEncoding is treated
    // like a font with no /Encoding, as WinAnsi.
    static const SimpleEncoding* EncodingOf(QPDFObjectHandle font)
    {
        static const SimpleEncoding winAnsi{"WinAnsiEncoding", UnicodeOfWinAnsi};
        static const SimpleEncoding macRoman{"MacRomanEncoding", UnicodeOfMacRoman};
        QPDFObjectHandle encoding = font.getKey("/Encoding");
        if (encoding.isDictionary()) {
            if (encoding.hasKey("/Differences")) {
                return nullptr;
            }
            encoding = encoding.getKey("/BaseEncoding");
        }
        if (encoding.isNull() || IsNamed(encoding, "/WinAnsiEncoding") || IsNamed(encoding, "/StandardEncoding")) {
            return &winAnsi;
        }
        return IsNamed(encoding, "/MacRomanEncoding") ? &macRoman : nullptr;
    }

    QPDF& m_pdf;
    Findings& m_findings;
    // Keyed by the strings that EmbedTrueType and EmbedType1 build; entries are added only once
    // their program has been loaded.
    std::map<std::string, Embedded> m_embedded;
};

} // namespace

QPDFObjectHandle IntegerArray(const std::vector<int>& values)
{
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (int value : values) {
        array.appendItem(QPDFObjectHandle::newInteger(value));
    }
    return array;
}

// Entry i belongs to code 32 + i, so "A", code 65, is at index 33. Callers must pair the result
// with FirstChar 32 and LastChar 255.
std::vector<int> CodeWidths(const TrueType& font, uint32_t (*unicodeOf)(int))
{
    std::vector<int> widths;
    for (int code = 32; code <= 255; ++code) {
        widths.push_back(font.Width(unicodeOf(code)));
    }
    return widths;
}

std::vector<int> WinAnsiWidths(const TrueType& font)
{
    return CodeWidths(font, UnicodeOfWinAnsi);
}

// The program must be the bytes to embed, often a subset, while the box and heights come from the
// full font. The caller's name must also be the font's /BaseFont.
QPDFObjectHandle TrueTypeDescriptor(QPDF& pdf, const TrueType& font, const std::string& program,
                                    const std::string& name, int flags)
{
    QPDFObjectHandle file = QPDFObjectHandle::newStream(&pdf, program);
    // The length of the program before any compression, which is why it is taken from the string.
    file.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(static_cast<long long>(program.size())));
    QPDFObjectHandle descriptor = QPDFObjectHandle::newDictionary();
    descriptor.replaceKey("/Type", QPDFObjectHandle::newName("/FontDescriptor"));
    descriptor.replaceKey("/FontName", QPDFObjectHandle::newName("/" + name));
    descriptor.replaceKey("/Flags", QPDFObjectHandle::newInteger(flags));
    descriptor.replaceKey("/FontBBox", IntegerArray(font.BoundingBox()));
    // Angle, cap height and stem width aren't measured: the angle follows the italic flag, the cap
    // height is the ascent and the stem width is the same for every font.
    descriptor.replaceKey("/ItalicAngle", QPDFObjectHandle::newInteger((flags & kItalic) != 0 ? -12 : 0));
    descriptor.replaceKey("/Ascent", QPDFObjectHandle::newInteger(font.Ascent()));
    descriptor.replaceKey("/Descent", QPDFObjectHandle::newInteger(font.Descent()));
    descriptor.replaceKey("/CapHeight", QPDFObjectHandle::newInteger(font.Ascent()));
    descriptor.replaceKey("/StemV", QPDFObjectHandle::newInteger(80));
    descriptor.replaceKey("/FontFile2", file);
    return pdf.makeIndirectObject(descriptor);
}

namespace {

// The glyph names of a Type 1 program's own encoding: its "dup code /name
// put" entries, in the clear-text part before the encrypted one.
void AddProgramEncoding(QPDFObjectHandle descriptor, std::map<int, std::string>& names)
{
    // When there is no descriptor its own handle passes through, and the stream test below ends
    // the call. TrueType and compact programs end there too, as only /FontFile is read.
    QPDFObjectHandle program = descriptor.isDictionary() ? descriptor.getKey("/FontFile") : descriptor;
    if (!program.isStream()) {
        return;
    }
    std::string text = StreamText(program);
    const double clear = NumberOf(program.getDict(), "/Length1", static_cast<double>(text.size()));
    // Cuts off the encrypted part, where "dup " could turn up by chance. The clamp keeps a
    // /Length1 that is negative or beyond the data from growing the text or wrapping round.
    text.resize(std::min(text.size(), static_cast<std::size_t>(std::max(0.0, clear))));
    for (std::size_t at = text.find("dup "); at != std::string::npos; at = text.find("dup ", at + 4)) {
        char* end = nullptr;
        // In "dup 65 /A put" this reads 65, the slash is found after the space and the name ends
        // at the next one, giving 65 the name A. Other uses of dup, with no number or no name
        // after it, are skipped.
        const long code = std::strtol(text.c_str() + at + 4, &end, 10);
        if (end == text.c_str() + at + 4 || code < 0 || code > 255) {
            continue;
        }
        const std::size_t slash = text.find_first_not_of(' ', static_cast<std::size_t>(end - text.c_str()));
        if (slash == std::string::npos || text[slash] != '/') {
            continue;
        }
        const std::size_t stop = text.find_first_of(" \r\n\t/[]{}()<>", slash + 1);
        // emplace leaves names already present, so the font's Differences win over the program; of
        // two entries for one code the first counts.
        names.emplace(static_cast<int>(code), text.substr(slash + 1, stop - slash - 1));
    }
}

// The code's text by the font's Differences, else by its program's own
// encoding, else, for a non-symbolic font, by the standard encoding's ASCII
// names, which are WinAnsi's but for two quotes.
std::map<int, std::u32string> UnicodeOfCodes(QPDFObjectHandle font)
{
    std::map<int, std::string> names;
    QPDFObjectHandle encoding = font.getKey("/Encoding");
    // Must run before AddProgramEncoding, which fills only codes that have no name yet.
    ApplyDifferences(encoding, names);
    QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
    AddProgramEncoding(descriptor, names);
    const int flags = static_cast<int>(NumberOf(descriptor, "/Flags", 0));
    const bool nonSymbolic = (flags & kNonSymbolic) != 0 && (flags & 4) == 0;
    const bool dingbats = IsDingbatsFont(NameOf(font, "/BaseFont"));
    std::map<int, std::u32string> codes;
    for (int c = 0; c <= 255; ++c) {
        const auto named = names.find(c);
        std::u32string text;
        // A named code whose glyph name yields no text is left out rather than read as ASCII,
        // since the name shows that the code means another glyph.
        if (named != names.end()) {
            text = TextOfGlyphName(named->second, dingbats);
        } else if (nonSymbolic && c >= 32 && c < 127) {
            // In the standard encoding codes 39 and 96 are the curly quotes U+2019 and U+2018; the
            // other codes from 32 to 126 equal their ASCII values.
            text = std::u32string(1, c == 39 ? U'\u2019' : c == 96 ? U'\u2018' : static_cast<char32_t>(c));
        }
        if (!text.empty()) {
            codes[c] = text;
        }
    }
    return codes;
}

} // namespace

void AddUnicodeMaps(QPDF& pdf, Findings& findings)
{
    ForEachDictionary(pdf.getTrailer(), [&](QPDFObjectHandle font) {
        // Fonts that already have a map are left alone, which also covers a font met twice. Type 0
        // fonts aren't handled: their codes can be longer than the single byte UnicodeOfCodes goes
        // through.
        if (!font.isDictionary() || NameOf(font, "/Type") != "Font" || font.hasKey("/ToUnicode") ||
            !OneOf(NameOf(font, "/Subtype"), {"Type1", "MMType1", "TrueType", "Type3"}) ||
            EncodingMapsToUnicode(font)) {
            return;
        }
        const std::map<int, std::u32string> codes = UnicodeOfCodes(font);
        // A font with no code that can be read as text gets neither an empty map nor a finding.
        if (codes.empty()) {
            return;
        }
        font.replaceKey("/ToUnicode", QPDFObjectHandle::newStream(&pdf, ToUnicodeCMap(codes)));
        findings.AddWarning(Rule::UnicodeMapMade, NameOf(font, "/BaseFont"));
    });
}

void EmbedMissingFonts(QPDF& pdf, Findings& findings)
{
    // One embedder serves the whole walk, so that its cache spans all the fonts of the document.
    FontEmbedder embedder(pdf, findings);
    ForEachDictionary(pdf.getTrailer(), [&embedder](QPDFObjectHandle object) {
        if (object.isDictionary() && NameOf(object, "/Type") == "Font") {
            embedder.Embed(object);
        }
    });
}

} // namespace archivon
