// XMP metadata as the checks read it, and the packet the conversion writes.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace archivon {

// A property named by its namespace and local name.
using XmpName = std::pair<std::string, std::string>;

// One value of the XMP data model as the RDF of a packet spells it: a
// simple value, a structure of named fields, or an array of items. The
// several RDF forms of one value (attribute, element, rdf:resource,
// rdf:parseType="Resource", a nested rdf:Description) all read alike.
struct XmpNode {
    enum class Kind { Simple, Struct, Bag, Seq, Alt };
    Kind kind = Kind::Simple;
    // The property or field; "rdf:li" for an array item.
    XmpName name;
    // The prefix the packet wrote the name with.
    std::string prefix;
    std::string value;
    // The xml:lang qualifier; empty when there is none.
    std::string language;
    bool hasLanguage = false;
    // Fields of a structure, or items of an array.
    std::vector<XmpNode> children;
    // Qualifiers other than xml:lang (rdf:value form).
    std::vector<XmpNode> qualifiers;
};

struct XmpFacts {
    bool wellFormed = false;
    bool packetHeaderAttributes = false;
    // Elements nested too deep to be read were skipped.
    bool tooDeep = false;
    // The first RDF construct that serializes no XMP value (an array item
    // other than rdf:li, text beside elements, an unknown rdf:parseType);
    // empty when there is none.
    std::string rdfFault;
    // The character encoding the packet was read in ("UTF-8", "UTF-16BE", ...).
    std::string encoding = "UTF-8";
    std::string part;
    std::string conformance;
    // Top-level properties of the packet in document order.
    std::vector<XmpName> properties;
    // The same properties with their values.
    std::vector<XmpNode> tree;
    // Properties that the packet's extension schemas describe.
    std::set<XmpName> described;
    // Simple values: a property's text, or the x-default (else first) item of its array.
    std::map<XmpName, std::string> values;
    // Items of array values, for properties whose count matters.
    std::map<XmpName, std::size_t> itemCounts;
};

// Reads a packet in UTF-8, UTF-16 or UTF-32 (by its byte order mark, or by
// where its first '<' falls); a packet that is no well-formed XML leaves
// wellFormed false.
XmpFacts ReadXmp(const std::string& packet);

namespace ns {
inline constexpr const char* kDc = "http://purl.org/dc/elements/1.1/";
inline constexpr const char* kXmp = "http://ns.adobe.com/xap/1.0/";
inline constexpr const char* kPdf = "http://ns.adobe.com/pdf/1.3/";
inline constexpr const char* kPdfaId = "http://www.aiim.org/pdfa/ns/id/";
inline constexpr const char* kPdfaExtension = "http://www.aiim.org/pdfa/ns/extension/";
inline constexpr const char* kPdfaSchema = "http://www.aiim.org/pdfa/ns/schema#";
inline constexpr const char* kPdfaProperty = "http://www.aiim.org/pdfa/ns/property#";
inline constexpr const char* kPdfaType = "http://www.aiim.org/pdfa/ns/type#";
inline constexpr const char* kPdfaField = "http://www.aiim.org/pdfa/ns/field#";
inline constexpr const char* kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
inline constexpr const char* kXml = "http://www.w3.org/XML/1998/namespace";
} // namespace ns

// The document's descriptive values as both the information dictionary
// and the metadata carry them; dates as XMP dates.
struct DocumentValues {
    std::string title, author, subject, keywords, creator, producer;
    std::string created, modified;
};

// A complete packet declaring the level and the values.
std::string WriteXmp(int part, char conformance, const DocumentValues& values);

// A PDF date ("D:YYYYMMDDHHmmSSOHH'mm'") as an XMP date, and back; "" for
// a text that is no date.
std::string PdfDateToXmp(const std::string& pdfDate);
std::string XmpDateToPdf(const std::string& xmpDate);
// The current time as an XMP date in UTC.
std::string CurrentXmpDate();
// Whether two XMP dates name the same instant as far as both are given.
bool SameXmpDate(const std::string& a, const std::string& b);

} // namespace archivon
