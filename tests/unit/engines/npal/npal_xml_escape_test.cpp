/*
 * Pins how text is made fit for XML and how single UTF-8 sequences are decoded. Each table row
 * stands alone, pairing an input and, for escaping, a set of choices with the exact result. The
 * first table goes from UTF-8 to UTF-8, the second from wide text to both UTF-8 and wide text, and
 * the third checks the decoder's value together with the length it reports.
 */
#include "engines/npal/npal_utf8.h"
#include "engines/npal/npal_xml_escape.h"

#include <gtest/gtest.h>

#include <string>

using namespace norva::pal;

namespace {

// The default choices: text content, double and single quotes left alone, a carriage return
// written as a decimal reference, unfit characters dropped.
constexpr XmlEscaping kText{};
// Differs from kText in the place alone, which is enough to escape the double quote, tab and line
// feed as well.
constexpr XmlEscaping kAttribute{.place = XmlPlace::Attribute};

} // namespace

TEST(NpalXmlEscape, EachChoiceOverUtf8)
{
    // Rows that share an input show what one choice changes: tab, line feed and carriage return
    // become "\t\n&#13;" in text but "&#9;&#10;&#13;" in an attribute. The control code row gives
    // its length, 8, because a literal with a zero byte inside would otherwise end there and lose
    // the final c.
    const struct {
        const char* what;
        std::string in;
        XmlEscaping how;
        std::string out;
    } cases[] = {
        {"markup, text", "a<b>&c", kText, "a&lt;b&gt;&amp;c"},
        {"markup, attribute", "a<b>&c", kAttribute, "a&lt;b&gt;&amp;c"},
        {"quotes stay in text", "\"'", kText, "\"'"},
        {"the double quote in an attribute", "\"'", kAttribute, "&quot;'"},
        {"both quotes in an attribute", "\"'",
         XmlEscaping{.place = XmlPlace::Attribute, .quotes = XmlQuotes::BothInAttributes}, "&quot;&apos;"},
        {"both quotes, text", "\"'", XmlEscaping{.quotes = XmlQuotes::BothInAttributes}, "\"'"},
        {"both quotes everywhere", "\"'", XmlEscaping{.quotes = XmlQuotes::BothEverywhere}, "&quot;&apos;"},
        {"white space in text", "\t\n\r", kText, "\t\n&#13;"},
        {"a raw carriage return in text", "\t\n\r", XmlEscaping{.carriageReturn = XmlCarriageReturn::AsIsInText},
         "\t\n\r"},
        {"white space in an attribute", "\t\n\r", kAttribute, "&#9;&#10;&#13;"},
        {"no raw carriage return in an attribute", "\r",
         XmlEscaping{.place = XmlPlace::Attribute, .carriageReturn = XmlCarriageReturn::AsIsInText}, "&#13;"},
        {"hexadecimal references", "\t\n\r",
         XmlEscaping{.place = XmlPlace::Attribute, .references = XmlReferences::Hexadecimal}, "&#x9;&#xA;&#xD;"},
        {"characters beyond ASCII", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x7F", kText,
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x7F"},
        {"control codes dropped", std::string("a\x01\x08\x1F b\0c", 8), kAttribute, "a bc"},
        {"U+FFFE, U+FFFF and a surrogate dropped", "\xEF\xBF\xBE\xEF\xBF\xBF\xED\xA0\x80|", kText, "|"},
        {"bytes that are no UTF-8 dropped", "\xFF|\xC0\xAF|\xC3", kText, "||"},
        {"control codes kept", "a\x01\x1F", XmlEscaping{.unfit = XmlUnfit::Keep}, "a\x01\x1F"},
        {"bytes that are no UTF-8 kept as they came", "\xFF\xED\xA0\x80<", XmlEscaping{.unfit = XmlUnfit::Keep},
         "\xFF\xED\xA0\x80&lt;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XmlEscaped(c.in, c.how), c.out) << c.what;
    }
}

TEST(NpalXmlEscape, WideTextEscapesAlikeInBothOutputs)
{
    // The wide literals hold one character per code point, which needs a 32-bit wchar_t: \x1F600
    // is a single element and becomes four bytes of UTF-8. The utf8 and wide columns differ in
    // content only where unfit characters are kept.
    const struct {
        const char* what;
        std::wstring in;
        XmlEscaping how;
        std::string utf8;
        std::wstring wide;
    } cases[] = {
        {"markup and quotes", L"<\"'\x00E9>", kAttribute, "&lt;&quot;'\xC3\xA9&gt;", L"&lt;&quot;'\x00E9&gt;"},
        {"beyond the basic plane", L"\x1F600&", kText, "\xF0\x9F\x98\x80&amp;", L"\x1F600&amp;"},
        {"unfit characters dropped", L"a\x01\xFFFE\xD800\x110000z", kText, "az", L"az"},
        // UTF-8 cannot hold a surrogate or a value past U+10FFFF at all.
        {"unfit characters kept", L"a\x01\xD800\x110000z", XmlEscaping{.unfit = XmlUnfit::Keep}, "a\x01z",
         L"a\x01\xD800\x110000z"},
        {"hexadecimal references", L"\r\n",
         XmlEscaping{.place = XmlPlace::Attribute, .references = XmlReferences::Hexadecimal}, "&#xD;&#xA;",
         L"&#xD;&#xA;"},
    };
    for (const auto& c : cases) {
        // The text already in the string must survive, since AppendXmlEscaped adds to its output
        // and does not replace it.
        std::string utf8 = "prefix ";
        AppendXmlEscaped(utf8, c.in, c.how);
        EXPECT_EQ(utf8, "prefix " + c.utf8) << c.what;
        EXPECT_EQ(XmlEscaped(c.in, c.how), c.wide) << c.what;
    }
}

TEST(NpalUtf8, DecodesOneSequenceOrNone)
{
    // A failed decode has length 1 however many bytes looked plausible, so a caller can step on by
    // one byte and try again: the cut "\xE2\x82" gives 1, not 2. In "\xC3\xA9z" the length is 2,
    // leaving the z for the next call.
    const struct {
        std::string bytes;
        char32_t value;
        std::size_t length;
    } cases[] = {
        {"A", U'A', 1},
        {"\xC3\xA9z", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"\x80", kNotUtf8, 1},             // a continuation byte first
        {"\xC3", kNotUtf8, 1},             // cut
        {"\xE2\x82", kNotUtf8, 1},         // cut
        {"\xC3\x41", kNotUtf8, 1},         // no continuation
        {"\xC0\xAF", kNotUtf8, 1},         // overlong
        {"\xE0\x80\xAF", kNotUtf8, 1},     // overlong
        {"\xED\xA0\x80", kNotUtf8, 1},     // a surrogate
        {"\xF4\x90\x80\x80", kNotUtf8, 1}, // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", kNotUtf8, 1},
    };
    for (const auto& c : cases) {
        std::size_t length = 0;
        // Seen as unsigned, bytes from 0x80 up keep their values where plain char is signed.
        const char32_t value =
            DecodeUtf8At(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), length);
        EXPECT_EQ(value, c.value) << testing::PrintToString(c.bytes);
        EXPECT_EQ(length, c.length) << testing::PrintToString(c.bytes);
    }
}
