// The edit of one XMP property in a packet's text: where the property goes,
// what of the packet is kept, and which packets are refused.
#include "engines/pdfvault/pdfvault.h"
#include "engines/xmlparser/xml_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts the elements of a packet; the parse tells whether it is well-formed.
class Counter : public nf::xmlparser::Handler {
public:
    bool StartElement(const char*, const char**, unsigned long) override
    {
        ++elements;
        return true;
    }
    void EndElement() override {}
    void CharacterData(const char*, int) override {}
    void StartCdata() override {}
    void EndCdata() override {}
    void Comment(const char*) override {}
    void ProcessingInstruction(const char*, const char*) override {}
    void Declaration(const char*, const char*) override {}
    bool DescribeEncoding(const char*, int (&)[256]) override { return false; }
    int elements = 0;
};

// The whole packet goes to the parser in one call, with its size narrowed to int. Only results of
// successful edits come here, so the case of over 16 million spaces, which is refused, never does.
bool WellFormed(const std::string& packet)
{
    // Declared before the parser that is built on it, so it is destroyed after it.
    Counter counter;
    nf::xmlparser::Parser parser(counter);
    return parser.Feed(packet.data(), static_cast<int>(packet.size()), true);
}

// A packet as other writers leave it: properties as attributes and as
// elements, another schema, a comment, single-quoted declarations.
const std::string kWritten = R"(<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about="uuid:1" xmlns:dc='http://purl.org/dc/elements/1.1/'
      xmlns:pdfx="http://ns.adobe.com/pdfx/1.3/" pdfx:other="worlds">
   <!-- kept -->
   <dc:title><rdf:Alt><rdf:li xml:lang="x-default">Old title</rdf:li></rdf:Alt></dc:title>
   <dc:date>1990-04-28</dc:date>
  </rdf:Description>
  <rdf:Description rdf:about="uuid:1" xmlns:p="http://ns.adobe.com/pdf/1.3/" p:Producer="Old producer"/>
 </rdf:RDF>
</x:xmpmeta>
<?xpacket end="w"?>)";

// A well-formed packet whose RDF holds elements nested `depth` deep.
std::string Nested(int depth)
{
    // The elements sit inside rdf:RDF, itself inside x:xmpmeta, so the innermost one is at level
    // depth + 2: Nested(200) reaches 202 levels and Nested(300) reaches 302. The RDF namespace is
    // the real one, which leaves the depth as the only difference between the accepted and the
    // refused packet.
    std::string packet = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                         "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
    for (int i = 0; i < depth; ++i) {
        packet += "<a>";
    }
    // As many end tags as start tags, so a refusal cannot come from unbalanced XML.
    for (int i = 0; i < depth; ++i) {
        packet += "</a>";
    }
    return packet + "</rdf:RDF></x:xmpmeta>";
}

// One edit and what must come of it. The two lists are read only when the status is Success; for
// any other status the packet itself is the expectation, as it must come back unchanged.
struct Case {
    const char* what;
    std::string packet;
    const char* name;
    const char* value;
    EngineStatus status;
    // Pieces of text that must each occur somewhere in the result; neither their order nor how
    // often they occur is checked here.
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

TEST(PdfXmpSetProperty, EditsOnePropertyAndKeepsTheRest)
{
    // Looked for in every successful result, so packets started from empty text must declare the
    // RDF namespace as well.
    const std::string rdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
    // Properties are matched by namespace, not prefix: the written packet binds p to the PDF
    // schema, and setting pdf:Producer must remove p:Producer. Three blanks count as no packet and
    // get a new one, while 16777217 spaces are refused, so size matters even for blank text. The
    // literal "A\x01" "da" is split because a hex escape takes every hex digit after it, and d and
    // a are hex digits.
    const std::vector<Case> cases = {
        {"a new packet for none",
         "",
         "dc:title",
         "Titel für alle",
         EngineStatusCode::Success,
         {"<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">", "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"",
          "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Titel für alle</rdf:li></rdf:Alt></dc:title>",
          "<?xpacket end=\"w\"?>"},
         {}},
        {"white space is no packet",
         " \n\t",
         "dc:creator",
         "Ada",
         EngineStatusCode::Success,
         {"<dc:creator><rdf:Seq><rdf:li>Ada</rdf:li></rdf:Seq></dc:creator>"},
         {}},
        {"an element replaced where its prefix is declared",
         kWritten,
         "dc:title",
         "New & <better>",
         EngineStatusCode::Success,
         {"New &amp; &lt;better&gt;", "<!-- kept -->", "<dc:date>1990-04-28</dc:date>", "pdfx:other=\"worlds\""},
         {"Old title"}},
        {"an attribute under another prefix replaced",
         kWritten,
         "pdf:Producer",
         "Norva 2",
         EngineStatusCode::Success,
         {"<pdf:Producer>Norva 2</pdf:Producer>", "rdf:about=\"uuid:1\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\""},
         {"Old producer", "p:Producer"}},
        {"control codes XML cannot hold are dropped, a carriage return kept",
         "",
         "dc:creator",
         "A\x01"
         "da\x1F\r\n",
         EngineStatusCode::Success,
         {"<rdf:li>Ada&#13;\n</rdf:li>"},
         {"\x01", "\x1F"}},
        {"an empty value removes", kWritten, "dc:title", "", EngineStatusCode::Success, {"<dc:date>"}, {"dc:title"}},
        {"keywords in the PDF schema",
         "",
         "pdf:Keywords",
         "a, b",
         EngineStatusCode::Success,
         {"<pdf:Keywords>a, b</pdf:Keywords>"},
         {"dc:Keywords"}},
        {"a date as given",
         "",
         "xmp:CreateDate",
         "2024-01-02T03:04:05+01:00",
         EngineStatusCode::Success,
         {"<xmp:CreateDate>2024-01-02T03:04:05+01:00</xmp:CreateDate>", "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\""},
         {}},
        {"no XML", "<x:xmpmeta><rdf:RDF>", "dc:title", "x", EngineStatusCode::BadData, {}, {}},
        {"no RDF", "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>", "dc:title", "x", EngineStatusCode::BadData, {}, {}},
        {"RDF under a prefix that is not its namespace",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"urn:other\"/></x:xmpmeta>",
         "dc:title",
         "x",
         EngineStatusCode::BadData,
         {},
         {}},
        {"nesting within bounds", Nested(200), "dc:title", "x", EngineStatusCode::Success, {"<dc:title>"}, {}},
        {"nesting no packet has", Nested(300), "dc:title", "x", EngineStatusCode::BadData, {}, {}},
        {"a stream far beyond any packet",
         std::string((std::size_t{16} << 20) + 1, ' '),
         "dc:title",
         "x",
         EngineStatusCode::BadData,
         {},
         {}},
        {"a name no property has", "", "dc:Keywords", "x", EngineStatusCode::UnavailableAction, {}, {}},
    };
    for (const Case& c : cases) {
        // Adds the case's description to every failure below, which would otherwise show only a
        // line shared by all cases.
        SCOPED_TRACE(c.what);
        // The edit works in place, so it gets a copy and the case keeps the original for the
        // comparison after a refusal.
        std::string packet = c.packet;
        // A wrong status ends the whole test here, since the checks that follow depend on which
        // outcome was reached.
        ASSERT_EQ(PdfXmpSetProperty(packet, c.name, c.value), c.status);
        if (c.status != EngineStatusCode::Success) {
            // A refused edit must leave the text byte for byte as it was, also when the refusal
            // comes from the content, such as RDF under a foreign namespace.
            EXPECT_EQ(packet, c.packet);
            continue;
        }
        // Checked apart from the text searches, which would also succeed on a packet with broken
        // tags around the right pieces.
        EXPECT_TRUE(WellFormed(packet)) << packet;
        EXPECT_NE(packet.find(rdf), std::string::npos);
        for (const std::string& text : c.present) {
            EXPECT_NE(packet.find(text), std::string::npos) << text << "\n" << packet;
        }
        for (const std::string& text : c.absent) {
            EXPECT_EQ(packet.find(text), std::string::npos) << text << "\n" << packet;
        }
    }
}

// Covers what the single edits cannot show: a text search passes just as well when a property is
// there twice.
TEST(PdfXmpSetProperty, RepeatedEditsLeaveOneProperty)
{
    // One string is carried through all six edits, so each reads what the one before it wrote. The
    // written packet has a dc:title but no xmp:CreatorTool, so the first round replaces one and
    // adds the other, and later rounds replace both.
    std::string packet = kWritten;
    for (const char* value : {"one", "two", "three"}) {
        ASSERT_EQ(PdfXmpSetProperty(packet, "xmp:CreatorTool", value), EngineStatusCode::Success);
        ASSERT_EQ(PdfXmpSetProperty(packet, "dc:title", value), EngineStatusCode::Success);
    }
    EXPECT_TRUE(WellFormed(packet));
    // Each text must occur exactly once. Besides the two properties this covers the xmp namespace
    // declaration and the packet header, which an edit could add again each time.
    for (const std::string name : {"<xmp:CreatorTool>", "<dc:title>", "xmlns:xmp=", "<?xpacket begin"}) {
        const auto first = packet.find(name);
        // Must stop the test when nothing is found: npos + 1 wraps to 0, and the next search would
        // start over from the beginning.
        ASSERT_NE(first, std::string::npos) << name;
        EXPECT_EQ(packet.find(name, first + 1), std::string::npos) << name << "\n" << packet;
    }
    // The last value given is the one that stays.
    EXPECT_NE(packet.find("<xmp:CreatorTool>three</xmp:CreatorTool>"), std::string::npos) << packet;
    // A null name gives Fail, a different status from the UnavailableAction that an unknown name
    // such as dc:Keywords gets.
    EXPECT_EQ(PdfXmpSetProperty(packet, nullptr, "x"), EngineStatusCode::Fail);
}

} // namespace
