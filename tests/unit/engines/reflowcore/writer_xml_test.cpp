/*
 * Checks both halves of the XML output: the escaping function, run over a table of wide strings as
 * element content and as attribute value, and the element builder, whose chained calls append to a
 * string compared whole at the end.
 */
#include "engines/reflowcore/writers/writer_xml.h"

#include <gtest/gtest.h>

#include <string>

using namespace reflowcore;

TEST(WriterXml, EscapesTextAndAttributes)
{
    // Quotes, tabs and line breaks stay literal in content but are escaped in attributes; other
    // control characters, U+FFFE and U+FFFF vanish from both.
    const struct {
        const wchar_t* text;
        const char* content;
        const char* attribute;
    } cases[] = {
        {L"a<b>&c", "a&lt;b&gt;&amp;c", "a&lt;b&gt;&amp;c"},
        {L"\"q\" 'a'", "\"q\" 'a'", "&quot;q&quot; &apos;a&apos;"},
        {L"t\tn\nr\r", "t\tn\nr\r", "t&#9;n&#10;r&#13;"},
        {L"\x01\x08\x1F\xFFFE\xFFFF|", "|", "|"},
        {L"\xE9\x20AC\x1F600", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        std::string content, attribute;
        AppendXmlEscaped(content, c.text);
        AppendXmlEscaped(attribute, c.text, true);
        EXPECT_EQ(content, c.content) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(attribute, c.attribute) << testing::PrintToString(std::wstring(c.text));
    }
}

TEST(WriterXml, ElementsCloseInOrderAndEmptyOnesSelfClose)
{
    std::string out;
    XmlWriter xml(out);
    xml.Start("a").Attr("n", 5).Attr("s", L"x<\"").Attr("raw", "r");
    xml.Empty("b");
    xml.Empty("c", "v", -7);
    xml.Start("d").Text(L"1 & 2").End();
    xml.Start("e").Start("f").End().End();
    // Only "a" is open: Empty opens nothing, and d, f and e were ended.
    EXPECT_EQ(xml.Depth(), 1u);
    xml.End();
    xml.End(); // nothing left open: no effect
    EXPECT_EQ(out, "<a n=\"5\" s=\"x&lt;&quot;\" raw=\"r\"><b/><c v=\"-7\"/><d>1 &amp; 2</d><e><f/></e></a>");
}
