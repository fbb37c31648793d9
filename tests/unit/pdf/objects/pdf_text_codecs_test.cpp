/*
 * Checks the conversions between PDF bytes and wide text in both directions: text strings, names,
 * dictionary keys, and the syntax forms of strings, names and reals. Tables of samples fix the
 * exact output, and round trips over whole character ranges then show that decoding undoes
 * encoding. Text strings switch between single bytes and marked UTF-16, whereas names go through
 * UTF-8 with # escapes, so the two families differ in what they can carry and in how they treat a
 * zero character.
 */
#include "foundation/exceptions.h"
#include "pdf/objects/pdf_text_codecs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace NorvaFramework;
using namespace NorvaFramework::Pdf::Plumbing;

namespace {

// Takes ints so that values above 0x7F need no casts, and appends one by one so that zero bytes
// stay in the string, where a C literal would end.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values) {
        s.push_back(static_cast<char>(v));
    }
    return s;
}

} // namespace

// With the FE FF marker the rest is read as big-endian pairs, and an odd last byte is dropped.
// Without it each byte is looked up alone, and 0x7F, 0x9F and 0xAD vanish because they have no
// character, yet a zero byte stays as a zero character. The pair D83D DE00 gives 0x10000 + 0x3D *
// 0x400 + 0x200 = 0x1F600.
TEST(PdfTextString, Decodes)
{
    const struct {
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"", L""},
        {Bytes({0xFE, 0xFF, 0x00, 0x41, 0x00, 0x42}), L"AB"},
        {Bytes({0xFE, 0xFF}), L""},
        {Bytes({0xFE, 0xFF, 0x00, 0x41, 0x00}), L"A"},
        // Only FE FF marks UTF-16; these are four PDFDocEncoding bytes.
        {Bytes({0xFF, 0xFE, 0x41, 0x00}), std::wstring{L'\u00FF', L'\u00FE', L'A', L'\0'}},
        {Bytes({0x41, 0x7F, 0x42, 0xAD, 0x43, 0x9F}), L"ABC"},
        {Bytes({0x80, 0x93, 0xA0, 0x18, 0x16, 0x01, 0xE9}), L"\u2022\uFB01\u20AC\u02D8\u0017\u0001\u00E9"},
        // Surrogate pairs become one character; a lone surrogate is kept.
        {Bytes({0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00, 0x00, 0x21}), L"\U0001F600!"},
        {Bytes({0xFE, 0xFF, 0xDC, 0x00, 0x00, 0x41}), std::wstring{wchar_t(0xDC00), L'A'}},
        {Bytes({0xFE, 0xFF, 0xD8, 0x00}), std::wstring{wchar_t(0xD800)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodePdfTextString(c.bytes), c.text) << testing::PrintToString(c.bytes);
    }
}

// One character outside the plain set turns the whole string into UTF-16, so the A before a bullet
// becomes 00 41. A zero character does this too, and is kept rather than ending the text.
TEST(PdfTextString, Encodes)
{
    const struct {
        std::wstring text;
        std::string bytes;
    } cases[] = {
        {L"", ""},
        {L"Hello\r\n", "Hello\r\n"},
        {L"a\tb ~", "a\tb ~"},
        {L"A\u2022", Bytes({0xFE, 0xFF, 0x00, 0x41, 0x20, 0x22})},
        // PDFDocEncoding could hold e acute, but only ASCII is written as bytes.
        {L"\u00E9", Bytes({0xFE, 0xFF, 0x00, 0xE9})},
        // DEL has no PDFDocEncoding character: as a byte it would be dropped.
        {L"A\u007F", Bytes({0xFE, 0xFF, 0x00, 0x41, 0x00, 0x7F})},
        {L"\U0001F600", Bytes({0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00})},
        {std::wstring{L'a', L'\0'}, Bytes({0xFE, 0xFF, 0x00, 0x61, 0x00, 0x00})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodePdfTextString(c.text), c.bytes) << testing::PrintToString(c.text);
    }
}

TEST(PdfTextString, EveryCharacterComesBackUnchanged)
{
    auto roundTrip = [](const std::wstring& text) {
        EXPECT_EQ(DecodePdfTextString(EncodePdfTextString(text)), text) << testing::PrintToString(text);
    };
    // Lone surrogates are part of this range and must survive. The x and y on either side show
    // that a character neither swallows nor shifts its neighbours.
    for (uint32_t c = 0; c < 0x10000; ++c) {
        roundTrip(std::wstring(1, static_cast<wchar_t>(c)));
        roundTrip(std::wstring{L'x', static_cast<wchar_t>(c), L'y'});
    }
    for (uint32_t c : {0x10000u, 0x1F600u, 0x10FFFFu}) {
        roundTrip(std::wstring(1, static_cast<wchar_t>(c)));
    }
    // Only the first marker is removed on reading, so a U+FEFF that belongs to the text stays. The
    // next text would be mistaken for the marker if it were written as the single bytes FE FF.
    roundTrip(L"\uFEFFstarts with a marker");
    roundTrip(L"\u00FE\u00FF");
}

// Escapes become bytes first, then a zero byte ends the name, and what is left is read as UTF-8. A
// # without two hex digits after it stays as it is, and the result is not unescaped again: in
// "##23" the first # is kept and #23 gives the second.
TEST(PdfName, Decodes)
{
    const struct {
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"A#20B", L"A B"},
        {"A#2", L"A#2"},
        {"A#zzB", L"A#zzB"},
        {"AB#00CD", L"AB"},
        {"Caf#C3#A9", L"Caf\u00E9"},
        {"Caf#c3#a9", L"Caf\u00E9"},
        {"#", L"#"},
        {"a#2F#28b", L"a/(b"},
        {Bytes({'A', 0, 'B'}), L"A"},
        {"", L""},
        {"##23", L"##"},
        // Bytes that are no UTF-8 (a name written in a single-byte encoding).
        {"Caf#E9", L"Caf\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodePdfName(c.bytes), c.text) << c.bytes;
    }
}

// Escapes are written per UTF-8 byte with lower-case digits, so e acute takes two, #c3#a9. The #
// itself must be escaped, or a literal #20 in a name would read back as a space.
TEST(PdfName, Encodes)
{
    const struct {
        std::wstring text;
        std::string bytes;
    } cases[] = {
        {L"Type", "Type"},
        {L"A B", "A#20B"},
        {L"Caf\u00E9", "Caf#c3#a9"},
        {L"#", "#23"},
        {L"a\tb\nc", "a#09b#0ac"},
        {L"A\u007FB", "A#7fB"},
        // Delimiters would end the name where it is written.
        {L"a/b(c)", "a#2fb#28c#29"},
        {L"100%", "100#25"},
        {L"<>[]{}", "#3c#3e#5b#5d#7b#7d"},
        {L"~!\"&'*+,-.:;=?@\\^_`|", "~!\"&'*+,-.:;=?@\\^_`|"},
        {std::wstring{L'A', L'\0', L'B'}, "A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodePdfName(c.text, false), c.bytes) << testing::PrintToString(c.text);
    }
}

TEST(PdfName, EmptyNamesAreRefusedUnlessAllowed)
{
    // A zero character ends the name, so the last two texts are as empty as the first even though
    // their length is not 0.
    for (const std::wstring& text : {std::wstring(), std::wstring(1, L'\0'), std::wstring{L'\0', L'A'}}) {
        try {
            EncodePdfName(text, false);
            ADD_FAILURE() << "no exception";
        } catch (const invalid_operation& e) {
            EXPECT_STREQ(e.what(), "InvalidParameter");
            EXPECT_EQ(e.error_kind(), ErrorKind::InvalidOperation);
        }
        EXPECT_EQ(EncodePdfName(text, true), "");
    }
}

TEST(PdfName, EveryCharacterComesBackUnchanged)
{
    for (uint32_t c = 1; c < 0x10000; ++c) {
        // Surrogates have no UTF-8 form, and the loop starts at 1 because a zero would cut the
        // name short.
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        // The literal #20 at the end is written as #2320 and must come back as three characters,
        // not as a space.
        const std::wstring text{L'n', static_cast<wchar_t>(c), L'#', L'2', L'0'};
        EXPECT_EQ(DecodePdfName(EncodePdfName(text, false)), text) << c;
    }
    EXPECT_EQ(DecodePdfName(EncodePdfName(L"\U0001F600 /x", false)), L"\U0001F600 /x");
}

// A key argument held as bytes in the call gives the engine what the wide
// form gives it, and raises where that raises: the short plain keys, and
// each reason to leave the short form (length, escapes, characters beyond
// ASCII, a lone surrogate, no text at all).
TEST(PdfName, KeyArgumentsEncodeAsTheirWideForms)
{
    const std::u16string keys[] = {u"Type",
                                   u"FontFile2",
                                   u"A",
                                   u"",
                                   u"a b",
                                   u"x#20y",
                                   u"/Name",
                                   u"(p)",
                                   std::u16string(22, u'k'),
                                   std::u16string(23, u'k'),
                                   std::u16string(24, u'k'),
                                   std::u16string(40, u'k'),
                                   u"caf\u00E9",
                                   u"\u00E9",
                                   u"\U0001F600x",
                                   u"\x7F",
                                   u"\x01ctl",
                                   std::u16string{u'a', 0xD800, u'b'}};
    for (const std::u16string& key : keys) {
        const nf::KeyText text(key.c_str());
        try {
            // Empty names are allowed here because an empty key is one of the samples; without the
            // flag it would raise.
            const std::string expected = EncodePdfName(nf::FromUtf16(key.c_str()), true);
            EXPECT_EQ(PdfKeyBytes(text).c_str(), expected) << testing::PrintToString(key);
        } catch (const invalid_operation&) {
            // A text the wide form refuses must be refused by the key form as well, instead of
            // yielding some other key.
            EXPECT_THROW(PdfKeyBytes{text}, invalid_operation) << testing::PrintToString(key);
        }
    }
    EXPECT_STREQ(PdfKeyBytes(nf::KeyText(nullptr)).c_str(), "");
    // Narrow tells whether the short form is in use: seven ASCII characters fit, while 24 are too
    // long and one character beyond ASCII is enough to rule it out.
    EXPECT_TRUE(nf::KeyText(u"Subtype").Narrow());
    EXPECT_FALSE(nf::KeyText(std::u16string(24, u'k').c_str()).Narrow());
    EXPECT_FALSE(nf::KeyText(u"\u00E9").Narrow());
}

TEST(BytesArrayToString, KeepsEveryByteInOrder)
{
    // The zeros at the start and in the middle show that the length comes from the array and not
    // from a terminator.
    const BytesArray bytes = {0x00, 0x41, 0xFF, 0x00, 0x7F};
    EXPECT_EQ(BytesArrayToString(bytes), Bytes({0x00, 0x41, 0xFF, 0x00, 0x7F}));
    EXPECT_EQ(BytesArrayToString({}), "");
}

TEST(PdfSyntax, TextFormsReadBackAsTheSameObject)
{
    const struct {
        std::wstring text;
        std::wstring expected;
    } cases[] = {
        {PdfStringSyntax("a(b"), L"(a\\(b)"},
        {PdfStringSyntax("(x)"), L"(\\(x\\))"},
        {PdfStringSyntax("c:\\dir"), L"(c:\\\\dir)"},
        // A raw CR would read back as LF; the escapes keep each byte.
        {PdfStringSyntax("l1\r\nl2\rl3\n\t\b\f"), L"(l1\\r\\nl2\\rl3\\n\\t\\b\\f)"},
        {PdfStringSyntax(""), L"()"},
        {PdfStringSyntax(Bytes({'c', 'a', 'f', 0xE9, 0x7F})), L"(caf\\351\\177)"},
        {PdfStringSyntax(Bytes({0x00, 0xFF, 0x10})), L"<00FF10>"},
        {PdfStringSyntax(Bytes({0xFE, 0xFF, 0x00, 'h'})), L"<FEFF0068>"},
        {PdfNameSyntax("Type"), L"/Type"},
        {PdfNameSyntax("A#20B"), L"/A#20B"},
        {PdfNameSyntax("N#23ame"), L"/N#23ame"},
        {PdfNameSyntax("x#28#29#2F#5b#25"), L"/x#28#29#2f#5b#25"},
        // Bytes that are not UTF-8 stay the bytes they were.
        {PdfNameSyntax("caf#E9"), L"/caf#e9"},
        {PdfNameSyntax("#41"), L"/A"},
        {PdfNameSyntax(""), L"/"},
        {PdfRealSyntax(0), L"0"},
        {PdfRealSyntax(-0.0), L"0"},
        {PdfRealSyntax(612), L"612"},
        {PdfRealSyntax(0.5), L"0.5"},
        {PdfRealSyntax(-12.5), L"-12.5"},
        {PdfRealSyntax(0.1), L"0.1"},
        {PdfRealSyntax(0.1 + 0.2), L"0.30000000000000004"},
        {PdfRealSyntax(1e-7), L"0.0000001"},
        {PdfRealSyntax(123456.789), L"123456.789"},
        {PdfRealSyntax(595.2756), L"595.2756"},
        {PdfRealSyntax(1234567), L"1234567"},
        {PdfRealSyntax(1e21), L"1000000000000000000000"},
        {PdfRealSyntax(-2147483648.0), L"-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(PdfSyntax, EveryRealComesBackUnchanged)
{
    // The values stretch the digits both ways: 5e-324 is the smallest positive double and needs
    // hundreds of zeros after the point, and 1e15 + 0.5 must keep its fraction behind sixteen
    // digits.
    for (const double value : {1.0 / 3, 2.0 / 3 * 1e-12, 1e300, 5e-324, -0.000123456789, 72.25, 1e15 + 0.5}) {
        const std::wstring text = PdfRealSyntax(value);
        // PDF numbers have no exponent form, so even 1e300 has to be written out in full.
        EXPECT_EQ(text.find_first_of(L"eE"), std::wstring::npos) << value;
        EXPECT_EQ(std::strtod(std::string(text.begin(), text.end()).c_str(), nullptr), value);
    }
}
