// The document information dictionary and the XMP packet that mirrors it.
// The packet is read with the XML parser into a small tree, the property
// replaced in it, and the tree written back whole: everything else the
// packet holds (other schemas, comments, their namespace declarations) is
// kept as it was read.
#include "engines/npal/npal_xml_escape.h"
#include "engines/pdfvault/pdfvault_internal.h"
#include "engines/pdfvault/pdfvault_pages.h"
#include "engines/xmlparser/xml_parser.h"

#include <algorithm>
#include <qpdf/Buffer.hh>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pdfvault {
namespace {

constexpr const char* kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr const char* kXml = "http://www.w3.org/XML/1998/namespace";
// Packets are a few kilobytes; a stream far beyond is no packet.
constexpr std::size_t kMostPacketBytes = std::size_t{16} << 20;

// How a property's value is written: plain text, or the one item of a
// language alternative or of an ordered list.
enum class Form { Text, Alternative, Sequence };

struct Property {
    const char* name;
    const char* prefix;
    const char* local;
    const char* uri;
    Form form;
};

constexpr Property kProperties[] = {
    {"dc:title", "dc", "title", "http://purl.org/dc/elements/1.1/", Form::Alternative},
    {"dc:creator", "dc", "creator", "http://purl.org/dc/elements/1.1/", Form::Sequence},
    {"dc:description", "dc", "description", "http://purl.org/dc/elements/1.1/", Form::Alternative},
    {"pdf:Keywords", "pdf", "Keywords", "http://ns.adobe.com/pdf/1.3/", Form::Text},
    {"pdf:Producer", "pdf", "Producer", "http://ns.adobe.com/pdf/1.3/", Form::Text},
    {"xmp:CreatorTool", "xmp", "CreatorTool", "http://ns.adobe.com/xap/1.0/", Form::Text},
    {"xmp:CreateDate", "xmp", "CreateDate", "http://ns.adobe.com/xap/1.0/", Form::Text},
    {"xmp:ModifyDate", "xmp", "ModifyDate", "http://ns.adobe.com/xap/1.0/", Form::Text},
};

const Property* FindProperty(const char* name)
{
    for (const Property& p : kProperties) {
        if (std::strcmp(p.name, name) == 0) {
            return &p;
        }
    }
    return nullptr;
}

struct Node {
    enum Kind { Element, Text, Comment, Instruction } kind = Element;
    std::string name; // element name, or the instruction's target
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text; // text, comment, or the instruction's data
    std::vector<std::unique_ptr<Node>> children;
    Node* parent = nullptr;

    Node* Add(std::unique_ptr<Node> child)
    {
        child->parent = this;
        children.push_back(std::move(child));
        return children.back().get();
    }
    Node* AddElement(std::string elementName)
    {
        auto child = std::make_unique<Node>();
        child->name = std::move(elementName);
        return Add(std::move(child));
    }
    void AddText(std::string_view content)
    {
        auto child = std::make_unique<Node>();
        child->kind = Text;
        child->text = content;
        Add(std::move(child));
    }
};

std::pair<std::string, std::string> SplitName(const std::string& name)
{
    const auto colon = name.find(':');
    if (colon == std::string::npos) {
        return {std::string(), name};
    }
    return {name.substr(0, colon), name.substr(colon + 1)};
}

// The namespace a prefix stands for at the element (empty when unbound).
std::string UriOf(const Node* element, const std::string& prefix)
{
    if (prefix == "xml") {
        return kXml;
    }
    const std::string declaration = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    for (; element != nullptr; element = element->parent) {
        for (const auto& [name, value] : element->attributes) {
            if (name == declaration) {
                return value;
            }
        }
    }
    return std::string();
}

bool Is(const Node& element, const char* uri, const std::string& local)
{
    if (element.kind != Node::Element) {
        return false;
    }
    const auto [prefix, name] = SplitName(element.name);
    return name == local && UriOf(&element, prefix) == uri;
}

// An attribute without a prefix is in no namespace.
bool AttributeIs(const Node& element, const std::string& attribute, const Property& property)
{
    const auto [prefix, name] = SplitName(attribute);
    return !prefix.empty() && prefix != "xmlns" && name == property.local && UriOf(&element, prefix) == property.uri;
}

class TreeBuilder : public nf::xmlparser::Handler {
public:
    explicit TreeBuilder(Node& document) : m_current(&document) {}

    bool StartElement(const char* name, const char** attributes, unsigned long) override
    {
        // The tree is walked and freed recursively; no packet nests deeper.
        if (++m_depth > kMostNesting) {
            return false;
        }
        Node* element = m_current->AddElement(name);
        for (const char** a = attributes; a[0] != nullptr; a += 2) {
            element->attributes.emplace_back(a[0], a[1]);
        }
        m_current = element;
        return true;
    }
    void EndElement() override
    {
        --m_depth;
        m_current = m_current->parent;
    }
    void CharacterData(const char* text, int length) override
    {
        // Text outside the root element is white space the packet wrapper
        // owns.
        if (m_current->parent == nullptr) {
            return;
        }
        if (!m_current->children.empty() && m_current->children.back()->kind == Node::Text) {
            m_current->children.back()->text.append(text, static_cast<std::size_t>(length));
        } else {
            m_current->AddText(std::string_view(text, static_cast<std::size_t>(length)));
        }
    }
    void StartCdata() override {}
    void EndCdata() override {}
    void Comment(const char* text) override
    {
        auto node = std::make_unique<Node>();
        node->kind = Node::Comment;
        node->text = text;
        m_current->Add(std::move(node));
    }
    void ProcessingInstruction(const char* target, const char* data) override
    {
        // The packet wrapper (xpacket) is written anew.
        if (m_current->parent == nullptr) {
            return;
        }
        auto node = std::make_unique<Node>();
        node->kind = Node::Instruction;
        node->name = target;
        node->text = data;
        m_current->Add(std::move(node));
    }
    void Declaration(const char*, const char*) override {}
    bool DescribeEncoding(const char*, int (&)[256]) override { return false; }

private:
    static constexpr int kMostNesting = 256;
    Node* m_current;
    int m_depth = 0;
};

void Escape(std::string& out, const std::string& text, bool attribute)
{
    using namespace norva::pal;
    AppendXmlEscaped(out, text, {.place = attribute ? XmlPlace::Attribute : XmlPlace::Text});
}

void Write(std::string& out, const Node& node)
{
    switch (node.kind) {
    case Node::Text:
        Escape(out, node.text, false);
        return;
    case Node::Comment:
        out += "<!--" + node.text + "-->";
        return;
    case Node::Instruction:
        out += "<?" + node.name + (node.text.empty() ? "" : " " + node.text) + "?>";
        return;
    case Node::Element:
        break;
    }
    out += '<' + node.name;
    for (const auto& [name, value] : node.attributes) {
        out += ' ' + name + "=\"";
        Escape(out, value, true);
        out += '"';
    }
    if (node.children.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    for (const auto& child : node.children) {
        Write(out, *child);
    }
    out += "</" + node.name + '>';
}

Node* FindElement(Node& from, const char* uri, const char* local)
{
    for (const auto& child : from.children) {
        if (Is(*child, uri, local)) {
            return child.get();
        }
        if (Node* found = FindElement(*child, uri, local)) {
            return found;
        }
    }
    return nullptr;
}

constexpr const char* kEmptyPacket = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
                                     "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                                     "</rdf:RDF></x:xmpmeta>";

bool Parse(const std::string& packet, Node& document)
{
    TreeBuilder builder(document);
    nf::xmlparser::Parser parser(builder);
    return parser.Feed(packet.data(), static_cast<int>(packet.size()), true);
}

bool OnlySpace(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Removes the property from every description, as an element or as an
// attribute.
void RemoveProperty(Node& rdf, const Property& property)
{
    for (const auto& description : rdf.children) {
        if (!Is(*description, kRdf, "Description")) {
            continue;
        }
        auto& attributes = description->attributes;
        // (Erase-remove: this source builds as C++17 under clang.)
        attributes.erase(std::remove_if(attributes.begin(), attributes.end(),
                                        [&](const auto& a) { return AttributeIs(*description, a.first, property); }),
                         attributes.end());
        auto& children = description->children;
        children.erase(std::remove_if(children.begin(), children.end(),
                                      [&](const std::unique_ptr<Node>& child) {
                                          return Is(*child, property.uri, property.local);
                                      }),
                       children.end());
    }
}

// The description the property goes into: one where its schema's usual
// prefix already stands for its namespace, or a new one declaring it.
Node& DescriptionFor(Node& rdf, const Property& property)
{
    std::string about;
    const std::string rdfPrefix = SplitName(rdf.name).first;
    const std::string aboutName = rdfPrefix.empty() ? "about" : rdfPrefix + ":about";
    for (const auto& child : rdf.children) {
        if (!Is(*child, kRdf, "Description")) {
            continue;
        }
        for (const auto& [name, value] : child->attributes) {
            if (name == aboutName) {
                about = value;
            }
        }
        if (UriOf(child.get(), property.prefix) == property.uri) {
            return *child;
        }
    }
    Node* description = rdf.AddElement(rdf.name.substr(0, rdf.name.size() - 3) + "Description");
    description->attributes.emplace_back(aboutName, about);
    description->attributes.emplace_back(std::string("xmlns:") + property.prefix, property.uri);
    return *description;
}

void AddProperty(Node& rdf, const Property& property, const std::string& value)
{
    Node& description = DescriptionFor(rdf, property);
    // The rdf prefix as the packet writes it ("rdf:" mostly).
    const std::string rdfPrefix = rdf.name.substr(0, rdf.name.size() - 3);
    Node* element = description.AddElement(std::string(property.prefix) + ':' + property.local);
    if (property.form == Form::Text) {
        element->AddText(value);
        return;
    }
    Node* container = element->AddElement(rdfPrefix + (property.form == Form::Alternative ? "Alt" : "Seq"));
    Node* item = container->AddElement(rdfPrefix + "li");
    if (property.form == Form::Alternative) {
        item->attributes.emplace_back("xml:lang", "x-default");
    }
    item->AddText(value);
}

} // namespace
} // namespace pdfvault

using namespace pdfvault;

EngineStatus PdfXmpSetProperty(std::string& packet, const char* name, const char* value)
{
    if (name == nullptr || value == nullptr) {
        return EngineStatusCode::Fail;
    }
    const Property* property = FindProperty(name);
    if (property == nullptr) {
        return EngineStatusCode::UnavailableAction;
    }
    if (packet.size() > kMostPacketBytes) {
        return EngineStatusCode::BadData;
    }
    return Guarded([&]() -> EngineStatus {
        Node document;
        if (!Parse(OnlySpace(packet) ? std::string(kEmptyPacket) : packet, document)) {
            return EngineStatusCode::BadData;
        }
        Node* rdf = FindElement(document, kRdf, "RDF");
        if (rdf == nullptr) {
            return EngineStatusCode::BadData;
        }
        RemoveProperty(*rdf, *property);
        if (*value != 0) {
            AddProperty(*rdf, *property, value);
        }
        std::string out = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
        for (const auto& child : document.children) {
            Write(out, *child);
        }
        // Room for a later in-place edit, as packets are usually written.
        out += '\n';
        for (int line = 0; line < 20; ++line) {
            out += std::string(99, ' ') + '\n';
        }
        out += "<?xpacket end=\"w\"?>";
        packet = std::move(out);
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfDocumentCreateInfo(PdfDocumentHandle document, PdfItemHandle* info)
{
    if (info == nullptr) {
        return EngineStatusCode::Fail;
    }
    *info = nullptr;
    const EngineStatus status = WithDocument(document, [&](Document& d) -> EngineStatus {
        if (!d.pdf) {
            return EngineStatusCode::UnavailableAction;
        }
        QPDFObjectHandle trailer = d.pdf->getTrailer();
        if (!trailer.getKey("/Info").isDictionary()) {
            // The trailer is no item of the object layer, so no item view
            // holds its keys.
            trailer.replaceKey("/Info", d.pdf->makeIndirectObject(QPDFObjectHandle::newDictionary()));
            NoteEdit();
            d.dirty = true;
        }
        return EngineStatusCode::Success;
    });
    return status == EngineStatusCode::Success ? PdfDocumentGetInfo(document, info) : status;
}

EngineStatus PdfMetadataSetValue(PdfDocumentHandle document, PdfItemHandle catalog, const char* name, const char* value)
{
    // The edited packet goes into a new stream, which no item view knows
    // yet; what the views and the decoded data kept of the old one say
    // stays true of it.
    QPDFObjGen fresh;
    const EngineStatus made = WithDocument(document, [&](Document& d) -> EngineStatus {
        QPDFObjectHandle root;
        if (const EngineStatus found = ItemObject(document, catalog, root); found != EngineStatusCode::Success) {
            return found;
        }
        if (!root.isDictionary()) {
            return EngineStatusCode::Fail;
        }
        QPDFObjectHandle stream = root.getKey("/Metadata");
        std::string packet;
        if (stream.isStream()) {
            try {
                std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_all);
                packet.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
            } catch (...) {
                return EngineStatusCode::BadData;
            }
        }
        if (const EngineStatus edited = PdfXmpSetProperty(packet, name, value); edited != EngineStatusCode::Success) {
            return edited;
        }
        QPDFObjectHandle created = QPDFObjectHandle::newStream(d.pdf.get(), packet);
        QPDFObjectHandle dictionary = created.getDict();
        dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        fresh = created.getObjGen();
        return EngineStatusCode::Success;
    });
    if (made != EngineStatusCode::Success) {
        return made;
    }
    // The catalog's entry is set through the item functions, so that its
    // views see the new stream (and the document is marked dirty).
    PdfItemHandle reference = nullptr;
    EngineStatus status = PdfItemCreate(ItemType::Reference, &reference);
    if (status == EngineStatusCode::Success) {
        status = PdfReferenceSetObjectID(reference, fresh.getObj());
    }
    if (status == EngineStatusCode::Success) {
        status = PdfReferenceSetGenerationID(reference, fresh.getGen());
    }
    return status == EngineStatusCode::Success ? PdfDictionarySetValueByKey(catalog, "Metadata", reference) : status;
}
