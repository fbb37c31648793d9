// The metadata checks, one table by clause: each case puts a packet of its
// own into a file the engine converted (and so conforms), with the
// information dictionary taken out so that only the packet is judged. A
// case made to pass must conform; a case made to fail must fail and name
// its clause.
#include "tests/unit/engines/archivon/archivon_harness.h"

#include <gtest/gtest.h>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>

#include <cwchar>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace nf_archivon_test;

// The begin attribute holds the three bytes of the UTF-8 byte order mark. The two elements opened
// here stay open for the case's descriptions and are closed by kXmpTail, so a head that replaces
// this one must open the same two.
constexpr const char* kXmpHead =
    "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>"
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>";
// The opening elements without the xpacket header before them, for cases that bring a header of
// their own or none. A std::string, so that a literal can be joined in front of it with +.
const std::string kXmpMeta =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>";
// Closes the elements in the reverse of the order the head opens them. It follows a replaced head
// too, so the case without a header still ends with this trailer.
constexpr const char* kXmpTail = "</rdf:RDF></x:xmpmeta><?xpacket end='w'?>";

// Gives the packet its claimed level. The conformance is fixed at B, so the part is what varies: 1
// or 2 as ValidateWithPacket derives it from the case's code.
std::string Identification(int part)
{
    return "<rdf:Description rdf:about='' xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/'><pdfaid:part>" +
           std::to_string(part) + "</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance></rdf:Description>";
}

// The first argument is pasted into the start tag as it stands, so a caller may add property
// attributes after the namespace declarations, as in "xmlns:pdf='...' pdf:Producer='...'" with an
// empty body. It must declare the prefixes that the body uses.
std::string Description(const std::string& namespaces, const std::string& body)
{
    return "<rdf:Description rdf:about='' " + namespaces + ">" + body + "</rdf:Description>";
}

// An extension schema container describing one schema, and the schema's own text.
std::string Extension(const std::string& schemaFields, const std::string& containerPrefix = "pdfaExtension")
{
    // The container prefix goes into the declaration, the start tag and the end tag together. With
    // "ext" the text is still well-formed XML bound to the same namespace, so the prefix itself is
    // what the case puts to the test.
    return "<rdf:Description rdf:about='' xmlns:" + containerPrefix +
           "='http://www.aiim.org/pdfa/ns/extension/' xmlns:pdfaSchema='http://www.aiim.org/pdfa/ns/schema#'"
           " xmlns:pdfaProperty='http://www.aiim.org/pdfa/ns/property#' "
           "xmlns:pdfaType='http://www.aiim.org/pdfa/ns/type#'"
           " xmlns:pdfaField='http://www.aiim.org/pdfa/ns/field#'><" +
           containerPrefix + ":schemas><rdf:Bag><rdf:li rdf:parseType='Resource'>" + schemaFields +
           "</rdf:li></rdf:Bag></" + containerPrefix + ":schemas></rdf:Description>";
}

// The default URI must stay equal to the one kExample binds to ex. If they differ, the description
// covers another namespace and ex:count counts as undescribed.
std::string SchemaHead(const std::string& uri = "http://example.org/ns/")
{
    // Gives the schema's name, URI and prefix but no properties; callers append Properties() and,
    // where a case needs it, a value type or a stray field.
    return "<pdfaSchema:schema>Example</pdfaSchema:schema><pdfaSchema:namespaceURI>" + uri +
           "</pdfaSchema:namespaceURI><pdfaSchema:prefix>ex</pdfaSchema:prefix>";
}

// With the defaults the entry is complete. A failing case changes one argument, so its clause can
// be traced to one defect: PropertyItem("count", "Integer", "external", false) leaves out the
// description and nothing else.
std::string PropertyItem(const std::string& name, const std::string& type, const std::string& category = "external",
                         bool description = true)
{
    return "<rdf:li rdf:parseType='Resource'><pdfaProperty:name>" + name +
           "</pdfaProperty:name><pdfaProperty:valueType>" + type + "</pdfaProperty:valueType><pdfaProperty:category>" +
           category + "</pdfaProperty:category>" +
           (description ? "<pdfaProperty:description>d</pdfaProperty:description>" : "") + "</rdf:li>";
}

// The items must already be rdf:li elements, as PropertyItem writes them; several can be joined
// before the call.
std::string Properties(const std::string& items)
{
    return "<pdfaSchema:property><rdf:Seq>" + items + "</rdf:Seq></pdfaSchema:property>";
}

// These declarations are std::string rather than char pointers, because cases extend them with +
// to add further namespaces or attributes to one start tag.
const std::string kDc = "xmlns:dc='http://purl.org/dc/elements/1.1/'";
const std::string kXmp = "xmlns:xmp='http://ns.adobe.com/xap/1.0/'";
// Must name the same URI as the default of SchemaHead, since properties are matched to their
// schema by namespace.
const std::string kExample = "xmlns:ex='http://example.org/ns/'";

// A packet in UTF-16, big-endian with its byte order mark.
std::string Utf16(const std::string& text)
{
    // These two bytes are the byte order mark and are added once, so the whole packet has to be
    // passed in one call.
    std::string out = "\xFE\xFF";
    for (const char c : text) {
        // The high byte comes first: '<' (3C) becomes 00 3C. The widening goes byte by byte
        // without decoding, so it suits ASCII markup. A text of n bytes gives 2 + 2n bytes.
        out += '\0';
        out += c;
    }
    return out;
}

// The tables fill this aggregate by position, so the order of the fields is part of their meaning:
// a field put in the middle would shift the values after it. The later fields are set by name once
// the table is built.
struct XmpCase {
    const char* name;
    // Used twice: it picks the part that the packet claims and the level that the file is
    // validated against, so the two agree in the cases here.
    int32_t code;
    // Inserted after the identification and directly inside rdf:RDF. It can therefore hold several
    // descriptions, none, or bare text such as "junk".
    std::string rdf;
    // Empty: the file conforms.
    const wchar_t* clause;
    // Converts the assembled packet, header included, and not just the case's own RDF.
    bool utf16 = false;
    // Leaves /Subtype out of the catalog's metadata stream while /Type stays. A page's packet is
    // not affected.
    bool untyped = false;
    // A packet of the first page's own (rdf only; no identification).
    std::string pageRdf{};
    // The packet's header, when not the plain one.
    std::string head{};
    // The information dictionary, as PDF; none when empty.
    std::string info{};
    // The catalog's metadata stream compressed with FlateDecode.
    bool filtered = false;
};

// The bytes compressed as FlateDecode writes them.
std::string Deflated(const std::string& bytes)
{
    // The pipeline ends in this buffer, and the flate stage keeps a pointer to it. The buffer is
    // declared first so that it outlives that stage.
    Pl_Buffer buffer("deflated");
    Pl_Flate flate("deflate", &buffer, Pl_Flate::a_deflate);
    flate.write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // Writes out what the compressor still holds and finishes the buffer behind it. The buffer
    // can't be read before this call.
    flate.finish();
    auto data = buffer.getBufferSharedPointer();
    // The length is passed because compressed data may contain zero bytes, at which a plain C
    // string would end.
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// newStream adds the stream to the given pdf as an indirect object, so the handle can be stored
// under a key directly. It must be used in that same document.
QPDFObjectHandle MetadataStream(QPDF& pdf, const std::string& packet, bool typed = true)
{
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, packet);
    stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    if (typed) {
        stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    }
    return stream;
}

// Builds one file for each case from a conforming base and validates it. GoogleTest makes a new
// fixture object for each test, so the bases kept here are shared between the cases of one test
// and not between tests.
class ArchivonXmpTest : public ArchivonTest {
protected:
    // A file the engine converted to the level, which conforms; one a level.
    const std::string& Base(int32_t code)
    {
        // Indexing creates an empty entry for a level not yet seen, and an empty entry means that
        // the base is still to be made. Later insertions into a std::map leave the returned
        // reference valid.
        std::string& base = m_bases[code];
        if (base.empty()) {
            base = ConformingBase(code);
        }
        return base;
    }

    // Assembles the packet, puts it into an altered copy of the level's base and validates that
    // copy. The base itself must stay unchanged, because later cases of the same level start from
    // it.
    Outcome ValidateWithPacket(const XmpCase& c)
    {
        // Any code other than k1B is taken as part 2. A level of another part would need a branch
        // here, or its packets would claim the wrong part.
        const int part = c.code == k1B ? 1 : 2;
        // A case's own head replaces the plain one entirely. The identification is put in even
        // when the case's RDF is empty, so such a case tests the header or the stream and not a
        // missing identification.
        std::string packet =
            (c.head.empty() ? std::string(kXmpHead) : c.head) + Identification(part) + c.rdf + kXmpTail;
        if (c.utf16) {
            // Has to come after the assembly, so that the byte order mark leads the packet and
            // header, body and trailer share one encoding.
            packet = Utf16(packet);
        }
        // The name is the same for each case, so a case overwrites the file of the one before.
        const std::string target = At("case.pdf");
        Alter(Base(c.code), target, [&](QPDF& pdf, QPDFWriter* writer) {
            // Replaces the packet that the conversion wrote, which would otherwise be the one
            // judged.
            pdf.getRoot().replaceKey("/Metadata", MetadataStream(pdf, packet, !c.untyped));
            if (c.filtered) {
                // The writer stores a metadata stream uncompressed: the stream is written
                // under a type name of as many bytes, which is then replaced.
                QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
                // The bytes handed over are already compressed. The filter name tells readers so,
                // and the null stands for no decode parameters.
                metadata.replaceStreamData(Deflated(packet), QPDFObjectHandle::newName("/FlateDecode"),
                                           QPDFObjectHandle::newNull());
                // Both names are nine bytes long with the slash. A stream's dictionary is never
                // stored inside an object stream, so the name can be found as plain text in the
                // written file.
                metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/MetadatX"));
                // With decoding off here and compression off on the next line, the writer passes
                // the prepared bytes through together with their /Filter entry.
                writer->setDecodeLevel(qpdf_dl_none);
                writer->setCompressStreams(false);
            }
            // The base's dictionary describes the converted file and not this packet. Left in, it
            // could disagree with the packet and add a failure the case does not mean.
            pdf.getTrailer().removeKey("/Info");
            if (!c.info.empty()) {
                // The text is read as PDF syntax, so a case can give a value of the wrong kind,
                // such as /Title 12. The trailer's /Info has to be a reference, hence the indirect
                // object.
                pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(QPDFObjectHandle::parse(c.info)));
            }
            if (!c.pageRdf.empty()) {
                QPDFObjectHandle page = pdf.getAllPages().at(0);
                // This packet has the plain head and its /Subtype whatever the case sets for the
                // catalog, and it has no identification.
                page.replaceKey("/Metadata", MetadataStream(pdf, kXmpHead + c.pageRdf + kXmpTail));
            }
        });
        // The type name can be put back only once the file is written, since the writer would
        // treat a stream of type /Metadata differently.
        if (c.filtered) {
            std::ifstream in(target, std::ios::binary);
            // The extra parentheses around the first iterator keep this from being read as the
            // declaration of a function.
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::size_t at = bytes.find("/MetadatX");
            // Records a clear failure if the name is not in the file; the replace that follows
            // would then throw std::out_of_range.
            EXPECT_NE(at, std::string::npos);
            // Nine bytes replace nine, so the offsets in the cross-reference table still point at
            // their objects.
            bytes.replace(at, 9, "/Metadata");
            // The stream is a temporary, closed at the end of this statement, so the bytes are on
            // file before Validate opens it.
            std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes;
        }
        return session.Validate(target, c.code);
    }

    void Run(const std::vector<XmpCase>& cases)
    {
        for (const XmpCase& c : cases) {
            // Adds the case's name to the failures reported in this pass, as the expectations are
            // shared by every table.
            SCOPED_TRACE(c.name);
            const Outcome outcome = ValidateWithPacket(c);
            if (c.clause == nullptr) {
                EXPECT_EQ(outcome.status, 0);
                // The message is evaluated only when the expectation fails, that is when there is
                // at least one clause, so begin() is not dereferenced on an empty set.
                EXPECT_TRUE(outcome.clauses.empty()) << *outcome.clauses.begin();
            } else {
                // A file that does not conform is expected to give 2 and not just any nonzero
                // status, so an error of another kind would not pass for a finding.
                EXPECT_EQ(outcome.status, 2);
                // Other clauses may be reported beside the expected one without failing the case.
                // The message narrows the clause character by character, which is enough for
                // digits and dots.
                EXPECT_EQ(outcome.clauses.count(c.clause), 1u)
                    << "not named: " << std::string(c.clause, c.clause + std::wcslen(c.clause));
            }
        }
    }

private:
    std::map<int32_t, std::string> m_bases;
};

// Properties of the predefined schemas: known at the level, each value of
// its type (simple values of each kind, arrays of the right kind, language
// alternatives, structures with their fields).
TEST_F(ArchivonXmpTest, PredefinedPropertiesHaveTheirValueTypes)
{
    // One item for each precision a date may have: year, month, day, minutes with a zone, and
    // seconds with a fraction.
    const std::string dates =
        "<dc:date><rdf:Seq><rdf:li>1997</rdf:li><rdf:li>1997-07</rdf:li><rdf:li>1997-07-16</rdf:li>"
        "<rdf:li>1997-07-16T19:20+01:00</rdf:li><rdf:li>1997-07-16T19:20:15.45Z</rdf:li>"
        "</rdf:Seq></dc:date>";
    const std::string mm = "xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/' "
                           "xmlns:stRef='http://ns.adobe.com/xap/1.0/sType/ResourceRef#' "
                           "xmlns:stEvt='http://ns.adobe.com/xap/1.0/sType/ResourceEvent#'";
    const std::string exif = "xmlns:exif='http://ns.adobe.com/exif/1.0/'";
    const std::string rights = "xmlns:xmpRights='http://ns.adobe.com/xap/1.0/rights/'";
    // In this table a failure at k1B names 6.7.2 and one at k2B names 6.6.2.3.1, so a case moved
    // to another level needs its clause changed too. Month 13, day 32 and hour 25 have the shape
    // of a date, which shows that ranges are judged as well as form.
    const std::vector<XmpCase> cases = {
        {"dc values of their types", k1B,
         Description(kDc, "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>T</rdf:li></rdf:Alt></dc:title>"
                          "<dc:creator><rdf:Seq><rdf:li>A</rdf:li></rdf:Seq></dc:creator>"
                          "<dc:subject><rdf:Bag><rdf:li>S</rdf:li></rdf:Bag></dc:subject>" +
                              dates),
         nullptr},
        {"attribute values and qualified items", k1B,
         Description(kXmp + " xmlns:xmpidq='http://ns.adobe.com/xmp/Identifier/qual/1.0/' "
                            "xmp:CreateDate='2016-02-01T13:19:21+01:00' xmp:BaseURL='http://example.org/'",
                     "<xmp:Identifier><rdf:Bag><rdf:li><rdf:Description><rdf:value>v</rdf:value>"
                     "<xmpidq:Scheme>s</xmpidq:Scheme></rdf:Description></rdf:li></rdf:Bag></xmp:Identifier>"),
         nullptr},
        {"structures", k1B,
         Description(mm, "<xmpMM:DerivedFrom rdf:parseType='Resource'><stRef:documentID>uuid:1</stRef:documentID>"
                         "</xmpMM:DerivedFrom><xmpMM:History><rdf:Seq><rdf:li stEvt:action='saved' "
                         "stEvt:when='2016-02-01T13:19:21Z'/></rdf:Seq></xmpMM:History>"),
         nullptr},
        {"exif numbers", k1B,
         Description(exif, "<exif:Flash rdf:parseType='Resource'><exif:Fired>True</exif:Fired><exif:Mode>0</exif:Mode>"
                           "</exif:Flash><exif:GPSLatitude>52,31.5N</exif:GPSLatitude>"
                           "<exif:FNumber>152/30</exif:FNumber><exif:SubjectArea><rdf:Seq><rdf:li>-12</rdf:li>"
                           "<rdf:li>+26</rdf:li></rdf:Seq></exif:SubjectArea>"),
         nullptr},
        {"xmp:Label is predefined from part 2 on", k2B, Description(kXmp, "<xmp:Label>L</xmp:Label>"), nullptr},
        {"xmp:Label is not predefined at part 1", k1B, Description(kXmp, "<xmp:Label>L</xmp:Label>"), L"6.7.2"},
        {"a deprecated property", k1B,
         Description("xmlns:pdf='http://ns.adobe.com/pdf/1.3/'", "<pdf:Author>A</pdf:Author>"), L"6.7.2"},
        {"a schema of a later specification", k1B,
         Description("xmlns:crs='http://ns.adobe.com/camera-raw-settings/1.0/'", "<crs:Exposure>0.5</crs:Exposure>"),
         L"6.7.2"},
        {"Lang Alt as a simple value", k1B, Description(kDc, "<dc:title>T</dc:title>"), L"6.7.2"},
        {"Lang Alt items without a language", k1B,
         Description(kDc, "<dc:title><rdf:Alt><rdf:li>T</rdf:li></rdf:Alt></dc:title>"), L"6.7.2"},
        {"a Bag where a Seq is defined", k2B,
         Description(kDc, "<dc:creator><rdf:Bag><rdf:li>A</rdf:li></rdf:Bag></dc:creator>"), L"6.6.2.3.1"},
        {"a Boolean other than True or False", k1B, Description(rights, "<xmpRights:Marked>FALSE</xmpRights:Marked>"),
         L"6.7.2"},
        {"a date with two zones", k1B, Description(kXmp, "<xmp:CreateDate>2016-02-01T13:19:21Z+01:00</xmp:CreateDate>"),
         L"6.7.2"},
        {"a real where an integer is defined", k2B,
         Description("xmlns:tiff='http://ns.adobe.com/tiff/1.0/'", "<tiff:ImageWidth>256.0</tiff:ImageWidth>"),
         L"6.6.2.3.1"},
        {"a text where a structure is defined", k1B, Description(mm, "<xmpMM:DerivedFrom>x</xmpMM:DerivedFrom>"),
         L"6.7.2"},
        {"a field the structure does not define", k1B,
         Description(mm, "<xmpMM:DerivedFrom rdf:parseType='Resource'><stRef:colour>red</stRef:colour>"
                         "</xmpMM:DerivedFrom>"),
         L"6.7.2"},
        {"a rational that is no fraction", k1B, Description(exif, "<exif:FNumber>1.5</exif:FNumber>"), L"6.7.2"},
        {"a date of month 13", k2B, Description(kXmp, "<xmp:CreateDate>2020-13-02</xmp:CreateDate>"), L"6.6.2.3.1"},
        {"a date of day 32", k2B, Description(kXmp, "<xmp:CreateDate>2020-01-32</xmp:CreateDate>"), L"6.6.2.3.1"},
        {"a time of hour 25", k1B, Description(kXmp, "<xmp:CreateDate>2020-01-02T25:00Z</xmp:CreateDate>"), L"6.7.2"},
        {"a structure's date field out of range", k2B,
         Description(mm, "<xmpMM:History><rdf:Seq><rdf:li stEvt:action='saved' stEvt:when='2020-00'/></rdf:Seq>"
                         "</xmpMM:History>"),
         L"6.6.2.3.1"},
    };
    Run(cases);
}

// A closed choice whose values the specification lists takes one of them;
// an integer's is compared as a number.
TEST_F(ArchivonXmpTest, ClosedChoicesTakeTheirListedValues)
{
    const std::string tiff = "xmlns:tiff='http://ns.adobe.com/tiff/1.0/'";
    const std::string exif = "xmlns:exif='http://ns.adobe.com/exif/1.0/'";
    const std::string pdf = "xmlns:pdf='http://ns.adobe.com/pdf/1.3/'";
    // Orientation '08' passes because it is compared as the number 8, while 9 is a proper integer
    // outside the list. In the Flash case Fired is valid, so the failure comes from Return.
    const std::vector<XmpCase> cases = {
        {"listed values", k2B,
         Description(tiff + " " + pdf + " tiff:Orientation='08'", "<pdf:Trapped>Unknown</pdf:Trapped>"), nullptr},
        {"an integer choice of a value not listed", k1B, Description(tiff, "<tiff:Orientation>9</tiff:Orientation>"),
         L"6.7.2"},
        {"a text choice of a value not listed", k2B, Description(pdf, "<pdf:Trapped>yes</pdf:Trapped>"), L"6.6.2.3.1"},
        {"a structure's field", k2B,
         Description(exif, "<exif:Flash rdf:parseType='Resource'><exif:Fired>True</exif:Fired>"
                           "<exif:Return>1</exif:Return></exif:Flash>"),
         L"6.6.2.3.1"},
        // Producers write light sources and renderings of later EXIF versions: those choices are read by type only.
        {"choices whose lists producers extend", k2B,
         Description(exif, "<exif:LightSource>16</exif:LightSource><exif:CustomRendered>8</exif:CustomRendered>"),
         nullptr},
    };
    Run(cases);
}

// The RDF forms of one value read alike: attributes, elements, nested
// descriptions, rdf:value with qualifiers (as elements or attributes), and
// xml:lang where the XML scope gives it.
TEST_F(ArchivonXmpTest, EveryRdfFormOfAValueReadsAlike)
{
    const std::string mm = "xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/' "
                           "xmlns:stRef='http://ns.adobe.com/xap/1.0/sType/ResourceRef#'";
    // The second namespace is for qualifiers. A value that carries one is still judged by the type
    // of its property: the date 2020-01-01 passes and "yesterday" fails.
    const std::string qualified = kXmp + " xmlns:xmpidq='http://ns.adobe.com/xmp/Identifier/qual/1.0/'";
    // The item has no language of its own, so the cases that use it pass only if xml:lang is
    // inherited from the property element or the description.
    const std::string title = "<rdf:Alt><rdf:li>T</rdf:li></rdf:Alt>";
    std::string deep;
    // Each round opens two elements, so the innermost lies 200000 elements deep. The end tags need
    // a loop of their own, as they must all follow the start tags.
    for (int i = 0; i < 100000; ++i) {
        deep += "<rdf:Seq><rdf:li>";
    }
    for (int i = 0; i < 100000; ++i) {
        deep += "</rdf:li></rdf:Seq>";
    }
    // An inner xml:lang='' cancels the outer 'en', so that item counts as having no language. The
    // split number 25 and 6 reads as 256 once the comment and the blanks are dropped. The d2
    // prefix is resolved by its namespace, so d2:title is judged as dc:title and fails as plain
    // text.
    const std::vector<XmpCase> cases = {
        {"a structure as attributes of its property element", k2B,
         Description(mm, "<xmpMM:DerivedFrom stRef:instanceID='uuid:1' stRef:documentID='uuid:2'/>"), nullptr},
        {"a structure as a nested description's attributes", k2B,
         Description(mm, "<xmpMM:DerivedFrom><rdf:Description stRef:instanceID='uuid:1'/></xmpMM:DerivedFrom>"),
         nullptr},
        {"a field the structure lacks, as an attribute", k2B,
         Description(mm, "<xmpMM:DerivedFrom stRef:colour='red'/>"), L"6.6.2.3.1"},
        {"rdf:value and a qualifier as attributes", k2B,
         Description(qualified, "<xmp:CreateDate rdf:value='2020-01-01' xmpidq:Scheme='s'/>"), nullptr},
        {"rdf:value as an attribute is still typed", k1B,
         Description(qualified, "<xmp:CreateDate rdf:value='yesterday' xmpidq:Scheme='s'/>"), L"6.7.2"},
        {"a language on the array", k2B,
         Description(kDc, "<dc:title><rdf:Alt xml:lang='en'><rdf:li>T</rdf:li>"
                          "</rdf:Alt></dc:title>"),
         nullptr},
        {"a language on the property element", k2B,
         Description(kDc, "<dc:title xml:lang='en'>" + title + "</dc:title>"), nullptr},
        {"a language on the description", k1B,
         "<rdf:Description rdf:about='' xml:lang='en' " + kDc + "><dc:title>" + title + "</dc:title></rdf:Description>",
         nullptr},
        {"an empty language declares none", k2B,
         Description(kDc, "<dc:title xml:lang='en'><rdf:Alt><rdf:li xml:lang=''>T</rdf:li></rdf:Alt></dc:title>"),
         L"6.6.2.3.1"},
        {"comments and blanks inside values", k2B,
         Description("xmlns:tiff='http://ns.adobe.com/tiff/1.0/'",
                     "<!-- c --><tiff:ImageWidth>\n 25<!-- c -->6 \n</tiff:ImageWidth>"),
         nullptr},
        {"empty arrays", k2B,
         Description(kDc, "<dc:subject><rdf:Bag/></dc:subject><dc:title><rdf:Alt></rdf:Alt></dc:title>"), nullptr},
        {"one namespace under another prefix", k2B,
         "<rdf:Description rdf:about='' xmlns:d2='http://purl.org/dc/elements/1.1/'><d2:title>T</d2:title>"
         "</rdf:Description>",
         L"6.6.2.3.1"},
        // Read in time and without exhausting the stack; what lies beyond the
        // depth the checks read is reported, and the value's type still judged.
        {"a value nested a hundred thousand deep", k2B, Description(kDc, "<dc:title>" + deep + "</dc:title>"),
         L"6.6.2.3.1"},
        {"descriptions about the document and about its uuid", k2B,
         "<rdf:Description rdf:about='uuid:a' " + kDc + "><dc:format>application/pdf</dc:format></rdf:Description>",
         nullptr},
    };
    Run(cases);
}

// Packet, header and identification.
TEST_F(ArchivonXmpTest, ThePacketAndItsIdentificationAreWrittenAsTheLevelRequires)
{
    // A head replaces kXmpHead as a whole, so this one also opens the two elements that kXmpTail
    // closes.
    const std::string withBytes = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d' bytes='1024'?>"
                                  "<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
                                  "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>";
    // Not const, because the last six entries are completed after the table. The fifth and sixth
    // values are utf16 and untyped, so "false, true" means a stream without its /Subtype.
    std::vector<XmpCase> cases = {
        {"UTF-16 at part 1", k1B, std::string(), nullptr, true},
        {"UTF-16 at part 2", k2B, std::string(), L"6.6.2.1", true},
        {"no Subtype /XML", k2B, std::string(), L"6.6.2.1", false, true},
        {"no Subtype /XML (part 1)", k1B, std::string(), L"6.7.2", false, true},
        {"pdfaid:corr before part 2", k1B,
         "<rdf:Description rdf:about='' xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/' pdfaid:corr='1'/>", L"6.7.11"},
        {"pdfaid:corr at part 2", k2B,
         "<rdf:Description rdf:about='' xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/' pdfaid:corr='1'/>", nullptr},
        {"another prefix for the identification", k2B,
         "<rdf:Description rdf:about='' xmlns:id='http://www.aiim.org/pdfa/ns/id/' id:amd='1'/>", L"6.6.4"},
        {"an array item that is no rdf:li", k1B,
         Description(kDc, "<dc:subject><rdf:Bag><rdf:value>S</rdf:value></rdf:Bag></dc:subject>"), L"6.7.9"},
        {"a property of both text and elements", k2B,
         Description(kDc, "<dc:subject>S<rdf:Bag><rdf:li>S</rdf:li></rdf:Bag></dc:subject>"), L"6.6.2.1"},
        {"a filtered catalog metadata stream at part 1", k1B, std::string(), L"6.7.2"},
        {"a filtered catalog metadata stream at part 2", k2B, std::string(), nullptr},
        {"a header with the bytes attribute", k1B, std::string(), L"6.7.5"},
        {"a header with the bytes attribute (part 2)", k2B, std::string(), L"6.6.2.1"},
        {"a header with a spaced encoding attribute", k2B, std::string(), L"6.6.2.1"},
        {"a packet without its header", k2B, std::string(), nullptr},
    };
    // These lines count from the end of the table: with fifteen entries, size() - 6 is index 9,
    // the filtered stream at part 1. New cases belong before the last six; one added at the end
    // would shift the settings onto the wrong entries.
    cases[cases.size() - 6].filtered = true;
    cases[cases.size() - 5].filtered = true;
    cases[cases.size() - 4].head = withBytes;
    cases[cases.size() - 3].head = withBytes;
    // The blanks around the equals sign are the point: the attribute has to be recognized in this
    // form too.
    cases[cases.size() - 2].head = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d' encoding = 'UTF-8'?>" + kXmpMeta;
    // A head that is not empty replaces the plain one, so the packet starts at x:xmpmeta with no
    // header before it.
    cases[cases.size() - 1].head = kXmpMeta;
    Run(cases);
}

// RDF that serializes no XMP data: each names the packet's clause.
TEST_F(ArchivonXmpTest, RdfThatSerializesNoXmpValueFails)
{
    // Valid by itself, so the cases that use it fail for the repetition or for the second resource
    // and not for the title's type.
    const std::string title = "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>T</rdf:li></rdf:Alt></dc:title>";
    // The rdf:value case names 6.6.2.3.1 and not the packet's clause: the dc:title beside it is
    // plain text, and it must still be found and judged by its type.
    std::vector<XmpCase> cases = {
        {"an XML literal", k2B, Description(kDc, "<dc:source rdf:parseType='Literal'><b>x</b></dc:source>"),
         L"6.6.2.1"},
        {"an XML literal (part 1)", k1B, Description(kDc, "<dc:source rdf:parseType='Literal'><b>x</b></dc:source>"),
         L"6.7.9"},
        {"descriptions of two resources", k2B,
         "<rdf:Description rdf:about='uuid:a' " + kDc + ">" + title +
             "</rdf:Description><rdf:Description rdf:about='uuid:b' " + kXmp + " xmp:Nickname='n'/>",
         L"6.6.2.1"},
        {"a property given twice", k2B, Description(kDc, title) + Description(kDc, title), L"6.6.2.1"},
        {"a field given twice", k1B,
         Description("xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/' "
                     "xmlns:stRef='http://ns.adobe.com/xap/1.0/sType/ResourceRef#'",
                     "<xmpMM:DerivedFrom rdf:parseType='Resource'><stRef:instanceID>a</stRef:instanceID>"
                     "<stRef:instanceID>b</stRef:instanceID></xmpMM:DerivedFrom>"),
         L"6.7.9"},
        {"two arrays in one property", k2B,
         Description(kDc, "<dc:subject><rdf:Bag><rdf:li>S</rdf:li></rdf:Bag><rdf:Bag/></dc:subject>"), L"6.6.2.1"},
        {"an array item outside an array", k2B, Description(kDc, "<rdf:li>x</rdf:li>"), L"6.6.2.1"},
        {"an attribute the revised syntax removed", k2B, Description(kDc, "<dc:source rdf:bagID='b'>S</dc:source>"),
         L"6.6.2.1"},
        {"a prefix no namespace declares", k2B, "<rdf:Description rdf:about=''><zz:foo>1</zz:foo></rdf:Description>",
         L"6.6.2.1"},
        {"text inside rdf:RDF", k1B, "junk", L"6.7.9"},
        {"an rdf:value of the document, which hides no property", k2B,
         "<rdf:Description rdf:about='' " + kDc + "><rdf:value>v</rdf:value><dc:title>T</dc:title></rdf:Description>",
         L"6.6.2.3.1"},
        {"a declaration of another encoding", k2B, std::string(), L"6.6.2.1"},
    };
    // Applies to the last entry, so that case must stay last. An XML declaration may stand only at
    // the very start of a document, hence it goes before the xpacket header.
    cases.back().head = "<?xml version='1.0' encoding='ISO-8859-1'?>" + std::string(kXmpHead);
    Run(cases);
}

// Properties of other schemas need a description in the packet, itself
// written as the extension schema container schema defines.
TEST_F(ArchivonXmpTest, OtherPropertiesNeedAWellFormedExtensionSchema)
{
    // Describes one property, ex:count of type Integer, so the value 3 conforms and "three" fails
    // on its type.
    const std::string described = Extension(SchemaHead() + Properties(PropertyItem("count", "Integer")));
    // The property's type, Extent, is defined in the same schema: one field, w, of type Real, in a
    // namespace of its own. The value 2.5 in ext:w therefore conforms, while ext:h is a field the
    // type lacks.
    const std::string typed = Extension(
        SchemaHead() + Properties(PropertyItem("size", "Extent")) +
        "<pdfaSchema:valueType><rdf:Seq><rdf:li rdf:parseType='Resource'><pdfaType:type>Extent</pdfaType:type>"
        "<pdfaType:namespaceURI>http://example.org/extent#</pdfaType:namespaceURI>"
        "<pdfaType:prefix>ext</pdfaType:prefix><pdfaType:description>d</pdfaType:description>"
        "<pdfaType:field><rdf:Seq><rdf:li rdf:parseType='Resource'><pdfaField:name>w</pdfaField:name>"
        "<pdfaField:valueType>Real</pdfaField:valueType><pdfaField:description>d</pdfaField:description>"
        "</rdf:li></rdf:Seq></pdfaType:field></rdf:li></rdf:Seq></pdfaSchema:valueType>");
    // The URI of ext must equal the pdfaType:namespaceURI given above, or ext:w would not be
    // recognized as the type's field.
    const std::string extent = "xmlns:ex='http://example.org/ns/' xmlns:ext='http://example.org/extent#'";
    // The cases with a faulty container carry the value 3, which fits Integer, so the clause they
    // name concerns the description and not the value. An undescribed property names 6.7.8 at part
    // 1 and 6.6.2.3.1 at part 2.
    const std::vector<XmpCase> cases = {
        {"a described property", k1B, described + Description(kExample, "<ex:count>3</ex:count>"), nullptr},
        {"a described structured type", k2B,
         typed + Description(extent, "<ex:size rdf:parseType='Resource'><ext:w>2.5</ext:w></ex:size>"), nullptr},
        {"a value not of the described type", k1B, described + Description(kExample, "<ex:count>three</ex:count>"),
         L"6.7.2"},
        {"a field the described type lacks", k2B,
         typed + Description(extent, "<ex:size rdf:parseType='Resource'><ext:h>2.5</ext:h></ex:size>"), L"6.6.2.3.1"},
        {"an undescribed property", k1B, Description(kExample, "<ex:count>3</ex:count>"), L"6.7.8"},
        {"an undescribed property (part 2)", k2B, Description(kExample, "<ex:count>3</ex:count>"), L"6.6.2.3.1"},
        {"the container under another prefix", k2B,
         Extension(SchemaHead() + Properties(PropertyItem("count", "Integer")), "ext") +
             Description(kExample, "<ex:count>3</ex:count>"),
         L"6.6.2.3.3"},
        {"a property description without its description", k1B,
         Extension(SchemaHead() + Properties(PropertyItem("count", "Integer", "external", false))) +
             Description(kExample, "<ex:count>3</ex:count>"),
         L"6.7.8"},
        {"a category other than internal or external", k2B,
         Extension(SchemaHead() + Properties(PropertyItem("count", "Integer", "inner"))) +
             Description(kExample, "<ex:count>3</ex:count>"),
         L"6.6.2.3.3"},
        {"a value type nobody defines", k1B,
         Extension(SchemaHead() + Properties(PropertyItem("count", "Gadget"))) +
             Description(kExample, "<ex:count>3</ex:count>"),
         L"6.7.8"},
        {"a field the container schema does not define", k2B,
         Extension(SchemaHead() + "<pdfaSchema:author>me</pdfaSchema:author>" +
                   Properties(PropertyItem("count", "Integer"))) +
             Description(kExample, "<ex:count>3</ex:count>"),
         L"6.6.2.3.2"},
    };
    Run(cases);
}

// A page's own packet is checked as the catalog's; from part 2 on it may
// use the extension schemas the catalog's packet describes.
TEST_F(ArchivonXmpTest, OtherMetadataStreamsAreCheckedToo)
{
    const std::string described = Extension(SchemaHead() + Properties(PropertyItem("count", "Integer")));
    const std::string counted = Description(kExample, "<ex:count>3</ex:count>");
    // The third value is the catalog's RDF, which conforms in each case here. The page's packet is
    // set below by index, so the entries and those lines must keep the same order.
    std::vector<XmpCase> cases = {
        {"a page packet of predefined properties", k1B, std::string(), nullptr},
        {"a page packet of a wrong value type", k2B, std::string(), L"6.6.2.3.1"},
        {"a page packet of an undescribed property", k2B, std::string(), L"6.6.2.3.1"},
        {"a page packet using the catalog's extension schema", k2B, described, nullptr},
        {"the catalog's extension schema does not serve the page at part 1", k1B, described, L"6.7.8"},
    };
    cases[0].pageRdf =
        Description(kDc, "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>T</rdf:li></rdf:Alt></dc:title>");
    cases[1].pageRdf = Description(kDc, "<dc:title>T</dc:title>");
    cases[2].pageRdf = counted;
    cases[3].pageRdf = counted;
    // The same two packets as in the case before, now at part 1: the catalog's description no
    // longer covers the page, and ex:count is undescribed there.
    cases[4].pageRdf = counted;
    Run(cases);
}

// The conversion writes the catalog's packet anew; a page's packet that
// does not conform at the level cannot be mended and goes, one that
// conforms stays.
TEST_F(ArchivonXmpTest, TheConversionDropsOnlyNonconformingPagePackets)
{
    // Separate from XmpCase because these files are converted and not just validated: what counts
    // is whether the page's packet is still there afterwards.
    const struct {
        const char* name;
        std::string rdf;
        bool kept;
    } cases[] = {
        {"conforming",
         Description(kDc, "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>T</rdf:li></rdf:Alt></dc:title>"), true},
        {"undescribed", Description(kExample, "<ex:count>3</ex:count>"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so both start from the same plain file without a packet on
        // its page.
        WritePlainPdf(At("plain.pdf"));
        Alter(At("plain.pdf"), At("paged.pdf"), [&](QPDF& pdf, QPDFWriter*) {
            QPDFObjectHandle page = pdf.getAllPages().at(0);
            page.replaceKey("/Metadata", MetadataStream(pdf, kXmpHead + c.rdf + kXmpTail));
        });
        const Outcome converted = session.Convert(At("paged.pdf"), At("converted.pdf"), k2B);
        EXPECT_EQ(converted.status, 0);
        // Holds for the dropped packet too: a conversion that removes it still succeeds and
        // reports no clause.
        EXPECT_TRUE(converted.clauses.empty());
        // Validates the written file on its own and does not rely on the status that Convert
        // returned.
        EXPECT_EQ(session.Validate(At("converted.pdf"), k2B).status, 0);
        QPDF pdf;
        pdf.processFile(At("converted.pdf").c_str());
        QPDFObjectHandle page = pdf.getAllPages().at(0);
        // For an absent key getKey returns a null object, which is no stream, so one comparison
        // covers both the kept and the dropped packet.
        EXPECT_EQ(page.getKey("/Metadata").isStream(), c.kept);
    }
}

// The information dictionary's entries agree with their properties to the
// character; dates name the same instant.
TEST_F(ArchivonXmpTest, TheInformationDictionaryAgreesWithTheMetadata)
{
    // Written as an attribute so that the blank after 1.0 is plainly part of the value; XML keeps
    // it, as the attribute has no declared type that would trim it.
    const std::string producer = Description("xmlns:pdf='http://ns.adobe.com/pdf/1.3/' pdf:Producer='Maker 1.0 '", "");
    const std::string creators = Description(kDc, "<dc:creator><rdf:Seq><rdf:li>A</rdf:li><rdf:li>B</rdf:li></rdf:Seq>"
                                                  "</dc:creator>");
    // 13:19:21 at +01:00 is 12:19:21 in UTC. The entry D:20160201121921Z thus names the same
    // instant, while D:20160201131921Z repeats the local digits and is an hour later.
    const std::string created = Description(kXmp, "<xmp:CreateDate>2016-02-01T13:19:21+01:00</xmp:CreateDate>");
    // Keeps info beside the other values in the table; in XmpCase it comes after several fields
    // that these cases do not use.
    struct InfoCase {
        const char* name;
        std::string rdf;
        std::string info;
        const wchar_t* clause;
    };
    // In the case with /Title 12 the Producer agrees with the packet, so the failure comes from
    // the number in place of a string.
    const InfoCase infoCases[] = {
        {"the same text, trailing blank and all", producer, "<< /Producer (Maker 1.0 ) >>", nullptr},
        {"the text without its blank", producer, "<< /Producer (Maker 1.0) >>", L"6.7.3"},
        {"one Author for two creators", creators, "<< /Author (A) >>", L"6.7.3"},
        {"an entry that is no string", producer, "<< /Producer (Maker 1.0 ) /Title 12 >>", L"6.7.3"},
        {"the same instant in another zone", created, "<< /CreationDate (D:20160201121921Z) >>", nullptr},
        {"another instant", created, "<< /CreationDate (D:20160201131921Z) >>", L"6.7.3"},
    };
    std::vector<XmpCase> cases;
    for (const InfoCase& c : infoCases) {
        // The fields not given take their defaults, so the information dictionary is set on the
        // entry just added.
        cases.push_back({c.name, k1B, c.rdf, c.clause});
        cases.back().info = c.info;
    }
    Run(cases);
}

} // namespace
