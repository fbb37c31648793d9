// XMP read with the engine's XML parser: prefixes resolved to namespaces,
// the top-level properties of each rdf:Description under rdf:RDF listed,
// and the properties that pdfaExtension schemas describe collected.
#include "engines/archivon/archivon_xmp.h"

#include "engines/archivon/archivon_text.h"
#include "engines/xmlparser/xml_parser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>
#include <strings.h>

namespace archivon {

namespace {

using ns::kRdf;
using ns::kXml;

// An XmpName is a pair of namespace URI and local name, so a match never depends on the prefix
// that the packet chose.
bool Is(const XmpName& name, const char* uri, const char* local)
{
    return name.first == uri && name.second == local;
}

// The packet as XML elements, names resolved to their namespaces.
struct XmlAttribute {
    // Holds an empty namespace when the attribute has no prefix, or one that no declaration binds.
    XmpName name;
    // Kept for messages and for the prefix of the XmpNode; comparisons use the resolved name.
    std::string prefix;
    std::string value;
};

// One element of the tree that TreeBuilder makes and ReadValue and ReadFields turn into XmpNodes.
// Each element owns its children by value, so the whole tree lives as long as its root.
struct XmlElement {
    XmpName name;
    std::string prefix;
    // The language in scope: the element's own xml:lang, else its nearest
    // ancestor's (an empty xml:lang declares none).
    std::string language;
    std::vector<XmlAttribute> attributes;
    // Character data of this element alone, all its pieces joined; where they stood between child
    // elements is lost. It is kept untrimmed, so indentation between children also lands here.
    std::string text;
    std::vector<XmlElement> children;

    // The pointer points into this element's own vector and is null when the attribute is absent.
    // Names are compared after namespace resolution, so rdf:about is found under any prefix bound
    // to the RDF namespace.
    const XmlAttribute* Attribute(const char* uri, const char* local) const
    {
        for (const XmlAttribute& attribute : attributes) {
            if (Is(attribute.name, uri, local)) {
                return &attribute;
            }
        }
        return nullptr;
    }
};

// The part before the first colon: "dc:title" gives "dc", "title" gives an empty string. Resolve
// splits at the same colon, so prefix and local name fit together.
std::string PrefixOf(const char* qualified)
{
    const char* colon = std::strchr(qualified, ':');
    return colon != nullptr ? std::string(qualified, colon) : std::string();
}

bool StartsIgnoringCase(const std::string& text, const char* start)
{
    const std::size_t length = std::strlen(start);
    return text.size() >= length && strncasecmp(text.c_str(), start, length) == 0;
}

bool EqualsIgnoringCase(const std::string& text, const char* other)
{
    return text.size() == std::strlen(other) && StartsIgnoringCase(text, other);
}

// Whether a processing instruction's data holds the pseudo-attribute
// `name` (`name='...'`, blanks allowed around the equals sign).
bool HasPseudoAttribute(const char* data, const char* name)
{
    const std::size_t length = std::strlen(name);
    // A hit may lie inside a longer word, so the search goes on after a failed one. With `name`
    // "bytes", the text "xbytes='1' bytes='2'" fails at the first hit, where no blank stands
    // before it, and succeeds at the second.
    for (const char* at = std::strstr(data, name); at != nullptr; at = std::strstr(at + 1, name)) {
        const bool starts = at == data || std::isspace(static_cast<unsigned char>(at[-1])) != 0;
        const char* next = at + length;
        // The loop ends at the terminating zero at the latest, since that is no blank. The cast is
        // needed because isspace is undefined for negative char values.
        while (std::isspace(static_cast<unsigned char>(*next)) != 0) {
            ++next;
        }
        if (starts && *next == '=') {
            return true;
        }
    }
    return false;
}

// Builds the element tree from parser events with a stack: StartElement pushes, EndElement pops
// and moves the finished element into its parent. Root is therefore filled only once the outermost
// element has closed. The XmpFacts passed in are written to during the parse and must outlive the
// builder.
class TreeBuilder final : public nf::xmlparser::Handler {
public:
    explicit TreeBuilder(XmpFacts& facts) : m_facts(facts) {}

    // A name whose prefix no namespace declaration binds; empty when none.
    const std::string& UnboundPrefix() const { return m_unbound; }
    // The encoding the XML declaration names; empty when it names none.
    const std::string& DeclaredEncoding() const { return m_declaredEncoding; }

    bool StartElement(const char* name, const char** attributes, unsigned long) override
    {
        // Elements this deep serialize no XMP value the checks read; they are
        // skipped, and the packet is reported as not read completely.
        if (m_open.size() >= kDeepest || m_skipped > 0) {
            // Counts the open skipped elements so that EndElement can pair each end tag with its
            // start tag. Without the count, the end of a skipped element would pop a real one from
            // the stack.
            ++m_skipped;
            m_facts.tooDeep = true;
            return true;
        }
        // Declarations are collected in a pass of their own, because a namespace declared on an
        // element applies to that element's own name and to attributes written before the
        // declaration.
        for (const char** a = attributes; a[0] != nullptr; a += 2) {
            if (std::strcmp(a[0], "xmlns") == 0) {
                // A default namespace is stored under the empty prefix. The depth is the stack
                // size before this element is pushed, which is the size EndElement sees again
                // after popping it.
                m_bindings.push_back({std::string(), a[1], m_open.size()});
            } else if (std::strncmp(a[0], "xmlns:", 6) == 0) {
                m_bindings.push_back({a[0] + 6, a[1], m_open.size()});
            }
        }
        XmlElement element;
        element.name = Resolve(name, true);
        element.prefix = PrefixOf(name);
        // The language is inherited first and replaced below if the element has its own xml:lang.
        // An empty xml:lang thus clears an inherited one.
        element.language = m_open.empty() ? std::string() : m_open.back().language;
        for (const char** a = attributes; a[0] != nullptr; a += 2) {
            // Namespace declarations are not attributes of the element in the tree; left in, they
            // would reach the checks as attributes.
            if (std::strncmp(a[0], "xmlns", 5) != 0) {
                element.attributes.push_back({Resolve(a[0], false), PrefixOf(a[0]), a[1]});
                if (element.attributes.back().name == XmpName(kXml, "lang")) {
                    element.language = a[1];
                }
            }
        }
        m_open.push_back(std::move(element));
        return true;
    }

    void EndElement() override
    {
        if (m_skipped > 0) {
            --m_skipped;
            return;
        }
        XmlElement element = std::move(m_open.back());
        m_open.pop_back();
        // Ends the scope of the declarations this element made. For the root they carry depth 0,
        // and the stack size is 0 again once it is popped. Declarations of the elements still open
        // have a smaller depth and stay.
        while (!m_bindings.empty() && m_bindings.back().depth == m_open.size()) {
            m_bindings.pop_back();
        }
        if (m_open.empty()) {
            m_root = std::move(element);
        } else {
            m_open.back().children.push_back(std::move(element));
        }
    }

    void CharacterData(const char* text, int length) override
    {
        // Text outside the root element, or inside a skipped one, is dropped. The parser may
        // deliver one text in several pieces, hence append and not assign.
        if (!m_open.empty() && m_skipped == 0) {
            m_open.back().text.append(text, static_cast<std::size_t>(length));
        }
    }
    void StartCdata() override {}
    void EndCdata() override {}
    void Comment(const char*) override {}
    void ProcessingInstruction(const char* target, const char* data) override
    {
        // Only the xpacket instruction counts, whether it opens or closes the packet; the other
        // instructions are ignored.
        if (std::strcmp(target, "xpacket") == 0 &&
            (HasPseudoAttribute(data, "bytes") || HasPseudoAttribute(data, "encoding"))) {
            m_facts.packetHeaderAttributes = true;
        }
    }
    void Declaration(const char*, const char* encoding) override
    {
        // The declaration may name no encoding, and a string cannot be assigned from a null
        // pointer.
        if (encoding != nullptr) {
            m_declaredEncoding = encoding;
        }
    }
    bool DescribeEncoding(const char*, int (&)[256]) override { return false; }

    const XmlElement& Root() const { return m_root; }

private:
    // A namespace declaration and the depth of the element that makes it.
    struct Binding {
        std::string prefix;
        std::string uri;
        std::size_t depth;
    };
    static constexpr std::size_t kDeepest = 256;

    // Turns a qualified name into namespace and local name. `element` matters only for names
    // without a prefix: the default namespace applies to elements, while such an attribute has no
    // namespace.
    XmpName Resolve(const char* qualified, bool element) const
    {
        const std::string prefix = PrefixOf(qualified);
        const char* colon = std::strchr(qualified, ':');
        const std::string local = colon != nullptr ? std::string(colon + 1) : std::string(qualified);
        // The prefix xml is bound by the XML namespaces standard itself, so it needs no
        // declaration.
        if (prefix == "xml") {
            return {kXml, local};
        }
        if (prefix.empty() && !element) {
            return {std::string(), local};
        }
        // Searched from the newest binding back, so that an inner declaration hides an outer one
        // of the same prefix.
        for (auto binding = m_bindings.rbegin(); binding != m_bindings.rend(); ++binding) {
            if (binding->prefix == prefix) {
                return {binding->uri, local};
            }
        }
        // Only the first such name is kept; ReadXmp reports it after the parse. An element without
        // a prefix and without a default namespace is no fault and simply gets an empty namespace.
        if (!prefix.empty() && m_unbound.empty()) {
            m_unbound = qualified;
        }
        return {std::string(), local};
    }

    XmpFacts& m_facts;
    // Mutable because Resolve is const yet records the first unbound name here.
    mutable std::string m_unbound;
    std::string m_declaredEncoding;
    // Ordered by depth, the innermost last; both the search in Resolve and the removal in
    // EndElement rely on this.
    std::vector<Binding> m_bindings;
    std::size_t m_skipped = 0;
    // The elements not closed yet, from the root to the innermost; at most kDeepest of them.
    std::vector<XmlElement> m_open;
    XmlElement m_root;
};

// Attributes that are RDF or XML markup rather than properties.
bool IsMarkup(const XmlAttribute& attribute)
{
    // An empty namespace covers attributes without a prefix and those with an undeclared one, so
    // neither becomes a field.
    return attribute.name.first == kRdf || attribute.name.first == kXml || attribute.name.first.empty();
}

// Declared ahead because ReadValue and ReadFields call each other. `depth` counts the nesting of
// values from the document's properties, which are at 1.
XmpNode ReadValue(const XmlElement& element, int depth, std::string& fault);

// The first construct that RDF does not allow where it stands goes to `fault`.
void Fault(std::string& fault, const std::string& what)
{
    if (fault.empty()) {
        fault = what;
    }
}

// Attributes that the revised RDF/XML syntax removed.
void CheckAttributes(const XmlElement& element, std::string& fault)
{
    for (const XmlAttribute& attribute : element.attributes) {
        if (attribute.name.first == kRdf && (attribute.name.second == "bagID" || attribute.name.second == "aboutEach" ||
                                             attribute.name.second == "aboutEachPrefix")) {
            Fault(fault, "the attribute rdf:" + attribute.name.second);
        }
    }
}

// A property or field named twice in one structure (or one packet) has no
// single value in the data model.
void CheckRepeatedNames(const std::vector<XmpNode>& nodes, std::string& fault)
{
    // Names are compared by namespace and local name, so the same property under two prefixes
    // still counts as repeated.
    std::set<XmpName> seen;
    for (const XmpNode& node : nodes) {
        if (!seen.insert(node.name).second) {
            Fault(fault, "the property " + node.prefix + ":" + node.name.second + " given twice");
        }
    }
}

// The fields of an rdf:Description or a parseType="Resource" element; an
// rdf:value field makes the whole a simple value with qualifiers.
void ReadFields(const XmlElement& element, XmpNode& node, bool attributesAreFields, int depth, std::string& fault)
{
    node.kind = XmpNode::Kind::Struct;
    if (attributesAreFields) {
        for (const XmlAttribute& attribute : element.attributes) {
            // rdf:value is the one RDF attribute that carries data, so it passes although IsMarkup
            // is true for it.
            if (!IsMarkup(attribute) || Is(attribute.name, kRdf, "value")) {
                XmpNode field;
                field.name = attribute.name;
                field.prefix = attribute.prefix;
                field.value = attribute.value;
                node.children.push_back(std::move(field));
            }
        }
    }
    for (const XmlElement& child : element.children) {
        // Of the RDF names only rdf:value and rdf:type name a property; the
        // others are node elements or array items, never fields.
        if (child.name.first == kRdf && child.name.second != "value" && child.name.second != "type") {
            // The fault is recorded, but the child is still read as a field, so the checks that
            // follow see all the content.
            Fault(fault, "rdf:" + child.name.second + " where a property belongs");
        }
        node.children.push_back(ReadValue(child, depth + 1, fault));
    }
    CheckRepeatedNames(node.children, fault);
    const auto value = std::find_if(node.children.begin(), node.children.end(),
                                    [](const XmpNode& field) { return Is(field.name, kRdf, "value"); });
    // The document itself has properties, no value: an rdf:value there must
    // not turn its properties into qualifiers that no check reads.
    if (value != node.children.end() && depth == 0) {
        Fault(fault, "rdf:value of the document's description");
        node.children.erase(value);
    } else if (value != node.children.end()) {
        // Moved out before the erase, which destroys the element and shifts those behind it. What
        // is left in node.children then becomes the qualifiers, and the node takes over kind,
        // children and text of the rdf:value, which may itself be an array.
        XmpNode simple = std::move(*value);
        node.children.erase(value);
        node.qualifiers = std::move(node.children);
        node.children = std::move(simple.children);
        node.kind = simple.kind;
        node.value = std::move(simple.value);
    }
}

// Reads one property, field or array item. The forms are tried in a fixed order: rdf:resource,
// parseType, a single array or rdf:Description child, fields given directly, and last plain text.
// Faults go to `fault` and do not stop the reading.
XmpNode ReadValue(const XmlElement& element, int depth, std::string& fault)
{
    XmpNode node;
    node.name = element.name;
    node.prefix = element.prefix;
    node.language = element.language;
    // Also true for a language inherited from an ancestor, since element.language holds the one in
    // scope.
    node.hasLanguage = !element.language.empty();
    // Bounds the recursion. A node deeper than this keeps its name, prefix and language but no
    // value or children.
    if (depth > 32) {
        return node;
    }
    CheckAttributes(element, fault);
    // The URI is the value; any content of the element is not looked at.
    if (const XmlAttribute* resource = element.Attribute(kRdf, "resource")) {
        node.value = resource->value;
        return node;
    }
    const XmlAttribute* parseType = element.Attribute(kRdf, "parseType");
    if (parseType != nullptr && parseType->value == "Resource") {
        // Here the property element itself holds the fields. Its attributes are not read as
        // fields, hence false.
        ReadFields(element, node, false, depth, fault);
        return node;
    }
    // XMP has no value for an XML literal, nor for the other parse types.
    if (parseType != nullptr) {
        Fault(fault, "rdf:parseType='" + parseType->value + "'");
    }
    // Blanks between child elements are mere indentation and are allowed, so the text is trimmed
    // before the test.
    if (!element.children.empty() && !Trim(element.text).empty()) {
        Fault(fault, "a property element of both text and elements");
    }
    // An array or an rdf:Description counts as the value only when it is the sole child. Next to
    // siblings it falls through to ReadFields, which records the RDF name as a fault.
    if (element.children.size() == 1) {
        const XmlElement& inner = element.children.front();
        const struct {
            const char* local;
            XmpNode::Kind kind;
        } arrays[] = {{"Bag", XmpNode::Kind::Bag}, {"Seq", XmpNode::Kind::Seq}, {"Alt", XmpNode::Kind::Alt}};
        for (const auto& array : arrays) {
            if (Is(inner.name, kRdf, array.local)) {
                node.kind = array.kind;
                for (const XmlElement& item : inner.children) {
                    // A wrong item is recorded and still added, so it also counts in the array's
                    // item count.
                    if (!Is(item.name, kRdf, "li")) {
                        Fault(fault, "an array item that is no rdf:li");
                    }
                    node.children.push_back(ReadValue(item, depth + 1, fault));
                }
                return node;
            }
        }
        if (Is(inner.name, kRdf, "Description")) {
            // The fields come from the inner rdf:Description, but name, prefix and language stay
            // those of the property element. The depth is at least 1 here, so an rdf:value inside
            // makes a qualified value.
            ReadFields(inner, node, true, depth, fault);
            return node;
        }
    }
    // Covers the short form in which a property carries its fields as attributes and has no child
    // elements.
    const bool fieldAttributes = std::any_of(element.attributes.begin(), element.attributes.end(),
                                             [](const XmlAttribute& attribute) { return !IsMarkup(attribute); });
    if (!element.children.empty() || fieldAttributes) {
        ReadFields(element, node, true, depth, fault);
        return node;
    }
    // Kept with its blanks; callers that need it trimmed do so themselves.
    node.value = element.text;
    return node;
}

// Searches depth first in document order and returns the first rdf:RDF, or null. The name is
// tested before the depth, so the element is found down to five levels below the root.
const XmlElement* FindRdf(const XmlElement& element, int depth = 0)
{
    if (Is(element.name, kRdf, "RDF")) {
        return &element;
    }
    if (depth > 4) {
        return nullptr;
    }
    for (const XmlElement& child : element.children) {
        if (const XmlElement* found = FindRdf(child, depth + 1)) {
            return found;
        }
    }
    return nullptr;
}

// Returns the first field of that name, or null. The pointer is into node.children and holds only
// while that vector is unchanged.
const XmpNode* Field(const XmpNode& node, const char* uri, const char* local)
{
    for (const XmpNode& field : node.children) {
        if (Is(field.name, uri, local)) {
            return &field;
        }
    }
    return nullptr;
}

// The text a property gives the information dictionary: a simple value,
// or the x-default item (else the first) of an array, blanks and all (the
// dictionary's entries must agree to the character).
std::string TextOf(const XmpNode& node)
{
    if (node.kind == XmpNode::Kind::Simple) {
        return node.value;
    }
    if (node.kind == XmpNode::Kind::Struct || node.children.empty()) {
        return std::string();
    }
    // The language in scope is compared, so an xml:lang on an enclosing element counts too. Items
    // that are themselves arrays or structures give no text.
    for (const XmpNode& item : node.children) {
        if (item.language == "x-default" && item.kind == XmpNode::Kind::Simple) {
            return item.value;
        }
    }
    return node.children.front().kind == XmpNode::Kind::Simple ? node.children.front().value : std::string();
}

// Each child of `container` is one schema description. Its namespace URI is paired with the name
// of each property it lists; a schema without a URI or property list, or a property without a
// name, adds nothing. Both parts are trimmed so that they compare equal to names resolved from the
// packet.
void CollectDescribed(const XmpNode& container, std::set<XmpName>& described)
{
    for (const XmpNode& schema : container.children) {
        const XmpNode* uri = Field(schema, ns::kPdfaSchema, "namespaceURI");
        const XmpNode* properties = Field(schema, ns::kPdfaSchema, "property");
        if (uri == nullptr || properties == nullptr) {
            continue;
        }
        for (const XmpNode& property : properties->children) {
            if (const XmpNode* name = Field(property, ns::kPdfaProperty, "name")) {
                described.emplace(Trim(uri->value), Trim(name->value));
            }
        }
    }
}

// The packet in UTF-8. The XML parser reads UTF-8 and UTF-16 but not
// UTF-32, which the XMP packet format also allows, so every wide form is
// turned into UTF-8 here, and an XML declaration naming the old encoding
// is dropped with it.
std::string ToUtf8Packet(const std::string& packet, std::string& encoding)
{
    const auto byte = [&packet](std::size_t at) {
        // Past the end this gives 0x100, a value no byte has, so the tests below fail cleanly on a
        // packet shorter than four bytes.
        return at < packet.size() ? static_cast<unsigned char>(packet[at]) : 0x100u;
    };
    std::size_t width = 1;
    bool big = true;
    std::size_t skip = 0;
    // The four-byte patterns must come before the two-byte ones: FF FE 00 00 also begins with the
    // UTF-16 mark FF FE, and '<' 00 00 00 also begins like UTF-16 without a mark.
    if (byte(0) == 0 && byte(1) == 0 && byte(2) == 0xFE && byte(3) == 0xFF) {
        width = 4, skip = 4;
    } else if (byte(0) == 0xFF && byte(1) == 0xFE && byte(2) == 0 && byte(3) == 0) {
        width = 4, big = false, skip = 4;
    } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
        width = 2, skip = 2;
    } else if (byte(0) == 0xFF && byte(1) == 0xFE) {
        width = 2, big = false, skip = 2;
    } else if (byte(0) == 0 && byte(1) == 0 && byte(2) == 0 && byte(3) == '<') {
        width = 4;
    } else if (byte(0) == '<' && byte(1) == 0 && byte(2) == 0 && byte(3) == 0) {
        width = 4, big = false;
    } else if (byte(0) == 0 && byte(1) == '<') {
        width = 2;
    } else if (byte(0) == '<' && byte(1) == 0) {
        width = 2, big = false;
    }
    // One-byte text is passed on unchanged, with its XML declaration. ReadXmp later replaces the
    // encoding set here if that declaration names another one.
    if (width == 1) {
        encoding = "UTF-8";
        return packet;
    }
    encoding = std::string(width == 2 ? "UTF-16" : "UTF-32") + (big ? "BE" : "LE");
    std::string out;
    out.reserve(packet.size() / width + 16);
    unsigned long high = 0;
    // Starts behind the byte order mark, so that a declaration stands at the very start of `out`.
    // Trailing bytes too few for a whole unit are ignored.
    for (std::size_t at = skip; at + width <= packet.size(); at += width) {
        unsigned long code = 0;
        for (std::size_t i = 0; i < width; ++i) {
            // Takes the most significant byte first in either byte order: for little-endian units
            // of two bytes it reads index 1, then 0.
            const unsigned long b = static_cast<unsigned char>(packet[at + (big ? i : width - 1 - i)]);
            code = (code << 8) | b;
        }
        if (width == 2 && code >= 0xD800 && code <= 0xDBFF) {
            high = code;
            continue;
        }
        if (width == 2 && code >= 0xDC00 && code <= 0xDFFF && high != 0) {
            // Joins a surrogate pair. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((high - 0xD800) << 10) + (code - 0xDC00);
        }
        high = 0;
        AppendUtf8(out, static_cast<uint32_t>(code));
    }
    // With the declaration gone, the builder's DeclaredEncoding stays empty and the encoding found
    // here, such as UTF-16LE, remains in the facts.
    if (out.compare(0, 5, "<?xml") == 0) {
        const std::size_t close = out.find("?>");
        out.erase(0, close == std::string::npos ? out.size() : close + 2);
    }
    return out;
}

// Date fields of a PDF or XMP date; an absent field reads as its least value.
struct DateParts {
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool zoned = false;
    int offsetMinutes = 0;
};

// Reads exactly `count` decimal digits at `at`; signs and blanks are refused. When the text is too
// short, `value` is left untouched, which lets ReadDate keep its defaults for absent fields.
bool Digits(const std::string& text, std::size_t at, std::size_t count, int& value)
{
    if (at + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Reads "YYYY[sep]MM[sep]DD[T]HH[sep]mm[sep]SS" with the separators given
// (0 for none), then the zone; the position after the fields read.
std::optional<DateParts> ReadDate(const std::string& text, char dateSep, char timeSep, char dayTime)
{
    DateParts parts;
    std::size_t at = 0;
    // The year is the only field a date must have; without it there is no result.
    if (!Digits(text, at, 4, parts.year)) {
        return std::nullopt;
    }
    at += 4;
    int* fields[] = {&parts.month, &parts.day, &parts.hour, &parts.minute, &parts.second};
    // Each entry is the separator that stands before the field of the same index; `dayTime` thus
    // comes before the hour.
    const char separators[] = {dateSep, dateSep, dayTime, timeSep, timeSep};
    for (int i = 0; i < 5; ++i) {
        std::size_t next = at;
        if (separators[i] != 0) {
            if (next >= text.size() || text[next] != separators[i]) {
                // The date ends here and the later fields keep their defaults: "2024-03" gives
                // March 1, 2024 at 00:00:00. `at` stays behind the last field read, where the zone
                // is looked for.
                break;
            }
            ++next;
        }
        if (!Digits(text, next, 2, *fields[i])) {
            break;
        }
        at = next + 2;
    }
    if (at < text.size() && text[at] == '.') { // fractions of a second
        // Fractions are skipped, not stored, so two dates that differ only in them compare equal.
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
    }
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        parts.zoned = true;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int hours = 0;
        int minutes = 0;
        if (Digits(text, at + 1, 2, hours)) {
            std::size_t m = at + 3;
            // The apostrophe is the PDF form (+01'00'), the colon the XMP form (+01:00); either is
            // accepted, or none.
            if (m < text.size() && (text[m] == '\'' || text[m] == ':')) {
                ++m;
            }
            // The minutes may be missing, so the result is not tested: "+01" ends here and leaves
            // them 0.
            Digits(text, m, 2, minutes);
            parts.zoned = true;
            // The sign covers hours and minutes together: "-05:30" gives -(5 * 60 + 30) = -330.
            parts.offsetMinutes = (text[at] == '-' ? -1 : 1) * (hours * 60 + minutes);
        }
    }
    return parts;
}

std::string Format(const char* format, int a, int b = 0, int c = 0)
{
    char text[32];
    // Arguments beyond those the format names are ignored by snprintf, so formats with one or two
    // fields can share this function.
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

std::string ZoneText(const DateParts& parts, bool pdf)
{
    // A date without a zone stays without one; writing Z would claim a time in UTC that the source
    // did not state.
    if (!parts.zoned) {
        return std::string();
    }
    if (parts.offsetMinutes == 0) {
        return "Z";
    }
    // Division and remainder of a negative offset would both be negative, so the sign is split
    // off: -330 becomes "-", 5 and 30.
    const int magnitude = parts.offsetMinutes < 0 ? -parts.offsetMinutes : parts.offsetMinutes;
    const std::string sign = parts.offsetMinutes < 0 ? "-" : "+";
    return sign + Format(pdf ? "%02d'%02d'" : "%02d:%02d", magnitude / 60, magnitude % 60);
}

// Days from 1970-01-01 in the Gregorian calendar, negative before it. The year is counted from
// March, so a leap day falls at its end and needs no special case.
long long DaysFromCivil(int y, int m, int d)
{
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years of 146097 days. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306
    // and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

long long Seconds(const DateParts& parts, bool applyZone)
{
    const long long days = DaysFromCivil(parts.year, parts.month, parts.day);
    const long long local = ((days * 24 + parts.hour) * 60 + parts.minute) * 60 + parts.second;
    // Subtracting the offset gives UTC: 12:00 at +02:00 loses 7200 seconds and becomes 10:00.
    return applyZone ? local - parts.offsetMinutes * 60LL : local;
}

} // namespace

// Parses the packet into a tree, reads the properties of all descriptions into facts.tree, then
// derives the lookups from it. A packet that is not well-formed returns early with only the
// encoding and what the builder noted so far, so callers must look at wellFormed first.
XmpFacts ReadXmp(const std::string& packet)
{
    XmpFacts facts;
    const std::string text = ToUtf8Packet(packet, facts.encoding);
    TreeBuilder builder(facts);
    {
        nf::xmlparser::Parser parser(builder);
        facts.wellFormed = parser.Feed(text.data(), static_cast<int>(text.size()), true);
    }
    if (!facts.wellFormed) {
        return facts;
    }
    const XmlElement* rdf = FindRdf(builder.Root());
    if (rdf == nullptr) {
        facts.rdfFault = "no rdf:RDF element";
    } else {
        if (!Trim(rdf->text).empty()) {
            Fault(facts.rdfFault, "text inside rdf:RDF");
        }
        // All descriptions describe one resource; an absent or empty rdf:about
        // (the containing document) agrees with any.
        std::string about;
        for (const XmlElement& description : rdf->children) {
            if (!Is(description.name, kRdf, "Description")) {
                Fault(facts.rdfFault, "a node element other than rdf:Description");
                continue;
            }
            CheckAttributes(description, facts.rdfFault);
            const XmlAttribute* named = description.Attribute(kRdf, "about");
            if (named != nullptr && !named->value.empty()) {
                if (!about.empty() && about != named->value) {
                    Fault(facts.rdfFault, "rdf:Description elements about different resources");
                }
                about = named->value;
            }
            if (!Trim(description.text).empty()) {
                Fault(facts.rdfFault, "text inside rdf:Description");
            }
            XmpNode properties;
            // Depth 0 marks the document itself, which is how ReadFields tells an rdf:value here
            // from one inside a property.
            ReadFields(description, properties, true, 0, facts.rdfFault);
            for (XmpNode& property : properties.children) {
                facts.tree.push_back(std::move(property));
            }
        }
        // ReadFields has checked each description alone; this pass over the merged list finds a
        // property repeated across two of them.
        CheckRepeatedNames(facts.tree, facts.rdfFault);
    }
    // Fault keeps the first entry, so an undeclared prefix shows only if nothing else was recorded
    // before.
    if (!builder.UnboundPrefix().empty()) {
        Fault(facts.rdfFault, "the name " + builder.UnboundPrefix() + " of an undeclared prefix");
    }
    const std::string& declared = builder.DeclaredEncoding();
    if (!declared.empty() && !EqualsIgnoringCase(declared, "UTF-8")) {
        facts.encoding = declared;
        // Another UTF encoding is only noted in facts.encoding; one outside that family, such as
        // ISO-8859-1, is a fault as well.
        if (!StartsIgnoringCase(declared, "UTF-")) {
            Fault(facts.rdfFault, "a packet in " + declared + ", which is no Unicode encoding");
        }
    }
    for (const XmpNode& property : facts.tree) {
        facts.properties.push_back(property.name);
        const std::string value = TextOf(property);
        // The first value that is not blank wins when a property occurs twice. It is stored with
        // its blanks, for the character by character comparison with the information dictionary.
        if (!Trim(value).empty() && facts.values[property.name].empty()) {
            facts.values[property.name] = value;
        }
        // Only Bag, Seq and Alt have items to count; simple values and structures get no entry.
        if (property.kind != XmpNode::Kind::Simple && property.kind != XmpNode::Kind::Struct) {
            facts.itemCounts[property.name] = property.children.size();
        }
        if (Is(property.name, ns::kPdfaExtension, "schemas")) {
            CollectDescribed(property, facts.described);
        }
    }
    // Indexing the map adds an empty entry when the property is absent, so afterwards both names
    // are present in facts.values, while facts.properties lists only what the packet holds.
    facts.part = Trim(facts.values[{ns::kPdfaId, "part"}]);
    facts.conformance = Trim(facts.values[{ns::kPdfaId, "conformance"}]);
    return facts;
}

// The "D:" prefix is optional. "D:20240305143000+01'00'" becomes "2024-03-05T14:30:00+01:00"; text
// that does not start with a year gives an empty string.
std::string PdfDateToXmp(const std::string& pdfDate)
{
    const std::string text = pdfDate.compare(0, 2, "D:") == 0 ? pdfDate.substr(2) : pdfDate;
    const std::optional<DateParts> parts = ReadDate(text, 0, 0, 0);
    if (!parts) {
        return std::string();
    }
    return Format("%04d-%02d-%02d", parts->year, parts->month, parts->day) +
           Format("T%02d:%02d:%02d", parts->hour, parts->minute, parts->second) + ZoneText(*parts, false);
}

// Writes all fields down to the second even where the source stops earlier: "2024-03-05" becomes
// "D:20240305000000", without a zone.
std::string XmpDateToPdf(const std::string& xmpDate)
{
    const std::optional<DateParts> parts = ReadDate(xmpDate, '-', ':', 'T');
    if (!parts) {
        return std::string();
    }
    return "D:" + Format("%04d%02d%02d", parts->year, parts->month, parts->day) +
           Format("%02d%02d%02d", parts->hour, parts->minute, parts->second) + ZoneText(*parts, true);
}

bool SameXmpDate(const std::string& a, const std::string& b)
{
    const std::optional<DateParts> first = ReadDate(a, '-', ':', 'T');
    const std::optional<DateParts> second = ReadDate(b, '-', ':', 'T');
    // A date that cannot be read equals nothing, not even the same text.
    if (!first || !second) {
        return false;
    }
    // Zones count only when both dates have one: 12:00+02:00 equals 10:00Z. If either lacks it,
    // the local times are compared as written, so 12:00+02:00 equals a plain 12:00.
    const bool zones = first->zoned && second->zoned;
    return Seconds(*first, zones) == Seconds(*second, zones);
}

std::string CurrentXmpDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // Fills the local struct instead of the buffer that gmtime shares between calls. The time is
    // UTC, which the literal Z in the format below relies on.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Builds the whole packet as UTF-8 text. `conformance` is written as the single character given,
// and the document's values go through XmlEscape; element names are literals and need none. Each
// property appears once, since ReadXmp takes a repeated one as a fault.
std::string WriteXmp(int part, char conformance, const DocumentValues& values)
{
    // An empty value leaves the element out altogether, so the packet states no property that the
    // document lacks.
    const auto element = [](const char* name, const std::string& value) {
        return value.empty() ? std::string()
                             : "   <" + std::string(name) + ">" + XmlEscape(value) + "</" + name + ">\n";
    };
    // Wraps the value as the only item of an array. The x-default language marks the item that
    // TextOf prefers when the packet is read back.
    const auto container = [](const char* name, const char* kind, const std::string& value, bool language) {
        if (value.empty()) {
            return std::string();
        }
        return "   <" + std::string(name) + "><rdf:" + kind + "><rdf:li" + (language ? " xml:lang=\"x-default\"" : "") +
               ">" + XmlEscape(value) + "</rdf:li></rdf:" + kind + "></" + name + ">\n";
    };
    // The three bytes are the byte order mark in UTF-8. The header has no bytes or encoding
    // attribute, the two that ProcessingInstruction would flag.
    std::string out = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
    out += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n <rdf:RDF xmlns:rdf=\"" + std::string(kRdf) + "\">\n";
    out += "  <rdf:Description rdf:about=\"\" xmlns:pdfaid=\"" + std::string(ns::kPdfaId) + "\">\n";
    out += "   <pdfaid:part>" + std::to_string(part) + "</pdfaid:part>\n";
    out += "   <pdfaid:conformance>" + std::string(1, conformance) + "</pdfaid:conformance>\n";
    out += "  </rdf:Description>\n";
    out += "  <rdf:Description rdf:about=\"\" xmlns:dc=\"" + std::string(ns::kDc) + "\">\n";
    out += "   <dc:format>application/pdf</dc:format>\n";
    out += container("dc:title", "Alt", values.title, true);
    // The author string becomes one item as it stands, even if it names several people; TextOf
    // then returns it unchanged.
    out += container("dc:creator", "Seq", values.author, false);
    out += container("dc:description", "Alt", values.subject, true);
    out += "  </rdf:Description>\n";
    out += "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"" + std::string(ns::kXmp) + "\">\n";
    out += element("xmp:CreatorTool", values.creator);
    out += element("xmp:CreateDate", values.created);
    out += element("xmp:ModifyDate", values.modified);
    // The metadata date repeats the modification date, so the two agree, and both are absent when
    // it is empty.
    out += element("xmp:MetadataDate", values.modified);
    out += "  </rdf:Description>\n";
    out += "  <rdf:Description rdf:about=\"\" xmlns:pdf=\"" + std::string(ns::kPdf) + "\">\n";
    out += element("pdf:Producer", values.producer);
    out += element("pdf:Keywords", values.keywords);
    out += "  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n";
    // Room for editors to change the packet in place.
    out += std::string(20, ' ') + "\n";
    // In the XMP packet format, "w" marks the packet as one that may be edited in place.
    out += "<?xpacket end=\"w\"?>";
    return out;
}

} // namespace archivon
