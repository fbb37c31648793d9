/*
 * Reads XML into a tree of linked nodes, lets callers edit that tree, and writes it back as text.
 * Load feeds the input to a parser in chunks; its events reach TreeBuilder, which links each new
 * node behind the last one, and the finished tree replaces the document's old one only when the
 * whole input has parsed. Save walks the tree with TreeWriter, whose encoding of comments and
 * splitting of CDATA sections TreeBuilder undoes on reading. A node owns its children and
 * attributes, while a node refused by an insert stays with the caller.
 */
#include "foundation/xml_tree.h"

#include "engines/npal/npal.h"
#include "engines/npal/npal_xml_escape.h"
#include "engines/xmlparser/xml_parser.h"
#include "foundation/stream_buffers.h"

#include <boost/format.hpp>

#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace NorvaFramework {
namespace {

constexpr wchar_t kSoftHyphen = 0x00AD;

std::wstring FromUtf8(const char* text, std::size_t length)
{
    return norva::pal::ToUCS2(std::string(text, length), norva::pal::kUtf8CodePage);
}

std::wstring FromUtf8(const char* text)
{
    return text != nullptr ? FromUtf8(text, std::char_traits<char>::length(text)) : std::wstring();
}

// The four characters that XML counts as white space. A no-break space (0x00A0) is not among them,
// so text made of it is kept even when blank runs are dropped.
bool IsXmlBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
}

// What one load builds. Text is collected until the next other event, so a
// run of text delivered in pieces becomes one node, and the whitespace test
// sees the whole run.
class TreeBuilder : public nf::xmlparser::Handler {
public:
    // Members are initialised in the order of their declaration, so m_document must stay declared
    // before m_current, which takes its pointer from it.
    explicit TreeBuilder(bool keepWhitespace)
        : m_document(std::make_unique<CNorvaXmlNode>(XmlNodeKind::Document, std::wstring())),
          m_current(m_document.get()), m_dropWhitespace(!keepWhitespace)
    {
    }

    bool StartElement(const char* name, const char** attributes, unsigned long line) override
    {
        // Text collected so far belongs before this element, so it is linked while m_current still
        // names the parent.
        FlushText();
        // An element at depth kMaxDepth is still taken; one nested below it is refused.
        if (++m_depth > CNorvaXmlDocument::kMaxDepth) {
            return false;
        }
        auto node = std::make_unique<CNorvaXmlNode>(XmlNodeKind::Element, FromUtf8(name), std::wstring(),
                                                    static_cast<uint32_t>(line));
        // Names and values alternate in the array, and a null in a name's place ends it.
        for (const char** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
            node->AddAttribute(FromUtf8(a[0]), FromUtf8(a[1]));
        }
        CNorvaXmlNode* element = Insert(std::move(node));
        m_current = element;
        // Null makes the next Insert put its node at the front of the new element's empty child
        // list. For <a>x<b/></a>, "x" becomes the first child of a and b is linked after it; when
        // b ends, m_last is b again and m_current is a.
        m_last = nullptr;
        return true;
    }

    void EndElement() override
    {
        FlushText();
        m_cdataJustEnded = false;
        --m_depth;
        // The closed element becomes the sibling after which the parent's next child is linked.
        m_last = m_current;
        m_current = m_current->parent;
    }

    void CharacterData(const char* text, int length) override
    {
        // Text between two sections ends the chance to rejoin them. It has to be noted here,
        // because a blank run that FlushText drops never reaches Insert, which clears the flag for
        // nodes.
        m_cdataJustEnded = m_cdataJustEnded && m_inCdata;
        // The bytes are decoded once per run, so a character whose bytes arrive in two pieces
        // still comes out whole.
        m_pendingText.append(text, static_cast<std::size_t>(length));
    }

    // The writer splits a section that holds "]]>" into a section ending in
    // "]]" and one starting with ">"; such a pair is one node again here.
    void StartCdata() override
    {
        // m_pendingText serves both plain text and section content, so the text before the section
        // must be emptied out first.
        FlushText();
        m_inCdata = true;
        // This only marks a candidate; whether the new section starts with ">" is known when it
        // ends.
        m_rejoin = m_cdataJustEnded && m_last != nullptr && m_last->kind == XmlNodeKind::CData &&
                           m_last->value.size() >= 2 && m_last->value.compare(m_last->value.size() - 2, 2, L"]]") == 0
                       ? m_last
                       : nullptr;
    }

    void EndCdata() override
    {
        std::wstring text = norva::pal::ToUCS2(m_pendingText, norva::pal::kUtf8CodePage);
        m_pendingText.clear();
        m_inCdata = false;
        // For the value "a]]>b" the file holds the sections "a]]" and ">b"; the second is appended
        // to the first node here. m_last stays on that node, so a value split several times is
        // joined step by step.
        if (m_rejoin != nullptr && !text.empty() && text[0] == L'>') {
            m_rejoin->value += text;
        } else {
            Insert(std::make_unique<CNorvaXmlNode>(XmlNodeKind::CData, L"cdata", std::move(text)));
        }
        // Set after Insert, which clears the flag.
        m_cdataJustEnded = true;
    }

    void Comment(const char* text) override
    {
        FlushText();
        Insert(std::make_unique<CNorvaXmlNode>(XmlNodeKind::Comment, L"comment", DecodeXmlComment(FromUtf8(text))));
    }

    void ProcessingInstruction(const char* target, const char* data) override
    {
        FlushText();
        Insert(std::make_unique<CNorvaXmlNode>(XmlNodeKind::ProcessingInstruction, FromUtf8(target), FromUtf8(data)));
    }

    void Declaration(const char* version, const char* encoding) override
    {
        m_version = version;
        if (encoding != nullptr) {
            m_encoding = encoding;
        }
    }

    // Single-byte encodings by name; a name the platform does not know still
    // reads its ASCII bytes, and any other byte is an error rather than a
    // wrong character.
    bool DescribeEncoding(const char* name, int (&map)[256]) override
    {
        std::wstring decoded;
        const bool known = norva::pal::ToUCS2("A", name, decoded);
        map[0] = 0;
        for (int b = 1; b < 256; ++b) {
            // The map holds one character per byte, with -1 for a byte that stands for none. Each
            // byte is decoded by itself, so one that has a meaning only together with others keeps
            // -1. In windows-1252, for example, byte 0x80 maps to 0x20AC.
            map[b] = -1;
            if (!known) {
                map[b] = b < 0x80 ? b : -1;
            } else if (norva::pal::ToUCS2(std::string(1, static_cast<char>(b)), name, decoded) && decoded.size() == 1 &&
                       static_cast<uint32_t>(decoded[0]) <= 0xFFFF) {
                map[b] = static_cast<int>(decoded[0]);
            }
        }
        return true;
    }

    void Finish() { FlushText(); }

    std::unique_ptr<CNorvaXmlNode> TakeDocument() { return std::move(m_document); }
    const std::string& Version() const { return m_version; }
    const std::string& Encoding() const { return m_encoding; }

private:
    // Links the node after m_last under m_current. Keeping m_last spares a walk over the siblings
    // for each node, which AppendChild would need.
    CNorvaXmlNode* Insert(std::unique_ptr<CNorvaXmlNode> node)
    {
        m_cdataJustEnded = false;
        CNorvaXmlNode* raw = node.get();
        if (!m_current->InsertChildAfter(raw, m_last)) {
            throw std::logic_error("XML node not linked"); // stops the parse
        }
        // Ownership passes to the tree only once the node is linked; if linking fails, the
        // unique_ptr still frees it.
        node.release();
        m_last = raw;
        return raw;
    }

    // Turns the collected bytes into one text node. It has to run before another event links a
    // node or moves m_current, or the text would end up in the wrong place.
    void FlushText()
    {
        if (m_pendingText.empty()) {
            return;
        }
        std::wstring text = norva::pal::ToUCS2(m_pendingText, norva::pal::kUtf8CodePage);
        m_pendingText.clear();
        bool blank = true;
        for (wchar_t c : text) {
            blank = blank && IsXmlBlank(c);
        }
        // Only a run that is blank throughout is dropped; " x " keeps its spaces.
        if (m_dropWhitespace && blank) {
            return;
        }
        Insert(std::make_unique<CNorvaXmlNode>(XmlNodeKind::Text, L"text", std::move(text)));
    }

    std::unique_ptr<CNorvaXmlNode> m_document;
    CNorvaXmlNode* m_current;
    CNorvaXmlNode* m_last = nullptr;
    CNorvaXmlNode* m_rejoin = nullptr;
    bool m_inCdata = false;
    std::string m_pendingText;
    std::string m_version;
    // Stands when the source declares no encoding.
    std::string m_encoding = "UTF-8";
    bool m_dropWhitespace;
    bool m_cdataJustEnded = false;
    int m_depth = 0;
};

// Only ASCII letters are folded, so the result does not depend on the locale.
bool NamesUtf8(const std::string& encoding)
{
    std::string lower;
    for (char c : encoding) {
        lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    return lower == "utf-8" || lower == "utf8";
}

// Writes nodes recursively to a stream. Each step returns false on failure and its caller stops at
// once, so a failed write may leave part of the text in the stream.
class TreeWriter {
public:
    TreeWriter(std::ostream& out, int indentStep)
        : m_out(out), m_conv(std::make_shared<CNorvaMBConv>()), m_step(indentStep)
    {
    }

    bool Put(const std::wstring& piece)
    {
        // An empty piece must succeed here, since an empty conversion result is taken as a failure
        // below. An empty text node is such a piece.
        if (piece.empty()) {
            return true;
        }
        const std::string bytes = norva::pal::ToMBCS(piece, m_conv->codePage);
        if (bytes.empty()) {
            return false;
        }
        m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return m_out.good();
    }

    // A negative step turns off line breaks and indentation altogether. That test comes first
    // because level then goes negative too and could not be used as a length. A step of 0 gives
    // line breaks without spaces.
    bool Indent(int level) { return m_step < 0 || Put(L"\n" + std::wstring(static_cast<std::size_t>(level), L' ')); }

    bool Node(const CNorvaXmlNode& node, int level)
    {
        switch (node.kind) {
        case XmlNodeKind::Element:
            return Element(node, level);
        case XmlNodeKind::Text:
            return Put(EscapeXml(node.value, XmlEscape::Text));
        case XmlNodeKind::CData:
            return Put(L"<![CDATA[" + SplitCdataEnd(node.value) + L"]]>");
        case XmlNodeKind::ProcessingInstruction:
            return Put(L"<?" + node.name + L" " + node.value + L"?>");
        case XmlNodeKind::Comment:
            return Put(L"<!--" + EncodeXmlComment(node.value) + L"-->");
        // A Document node inside the tree ends here and makes the save fail.
        default:
            return false;
        }
    }

private:
    bool Element(const CNorvaXmlNode& node, int level)
    {
        std::wstring start = L"<" + node.name;
        // A name may stand only once in a start tag; the first value is the
        // one readers of the tree see, so it is the one written.
        std::set<std::wstring> written;
        for (const CNorvaXmlAttribute* a = node.firstAttribute; a != nullptr; a = a->next) {
            if (written.insert(a->name).second) {
                start += L" " + a->name + L"=\"" + EscapeXml(a->value, XmlEscape::Attribute) + L"\"";
            }
        }
        if (node.firstChild == nullptr) {
            return Put(start + L"/>");
        }
        if (!Put(start + L">")) {
            return false;
        }
        const CNorvaXmlNode* last = nullptr;
        for (const CNorvaXmlNode* child = node.firstChild; child != nullptr; child = child->nextSibling) {
            // No line break goes before text, as it would become part of that text. With a step of
            // 2, <a>x</a> stays on one line, while an element b inside a stands on its own line
            // after two spaces.
            if (child->kind != XmlNodeKind::Text && !Indent(level + m_step)) {
                return false;
            }
            if (!Node(*child, level + m_step)) {
                return false;
            }
            last = child;
        }
        // last is not null here, because an element without children has already returned above.
        if (last->kind != XmlNodeKind::Text && !Indent(level)) {
            return false;
        }
        return Put(L"</" + node.name + L">");
    }

    // A "]]>" inside the value ends one section and starts the next.
    static std::wstring SplitCdataEnd(const std::wstring& value)
    {
        std::wstring out;
        std::size_t from = 0;
        for (std::size_t at = value.find(L"]]>"); at != std::wstring::npos; at = value.find(L"]]>", from)) {
            // The two brackets stay in the first section and ">" opens the next, so neither holds
            // the full end mark. "a]]>b" becomes "a]]", then "]]><![CDATA[", then ">b".
            out.append(value, from, at + 2 - from).append(L"]]><![CDATA[");
            from = at + 2;
        }
        return out.append(value, from, std::wstring::npos);
    }

    std::ostream& m_out;
    std::shared_ptr<CNorvaMBConv> m_conv;
    int m_step;
};

// A null root counts as having no element.
bool HasElementChild(const CNorvaXmlNode* root)
{
    for (const CNorvaXmlNode* c = root != nullptr ? root->firstChild : nullptr; c != nullptr; c = c->nextSibling) {
        if (c->kind == XmlNodeKind::Element) {
            return true;
        }
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- escaping

std::wstring EscapeXml(const std::wstring& text, XmlEscape mode)
{
    using namespace norva::pal;
    // The tree writes every character but the escaped ones as it holds it.
    return XmlEscaped(text, {.place = mode == XmlEscape::Attribute ? XmlPlace::Attribute : XmlPlace::Text,
                             .references = XmlReferences::Hexadecimal,
                             .unfit = XmlUnfit::Keep});
}

// A comment may hold neither "--" nor a final "-". A soft hyphen after each
// hyphen that is followed by a hyphen, a soft hyphen or the end makes any
// text legal, and the decoder drops exactly those soft hyphens again.
std::wstring EncodeXmlComment(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out.push_back(text[i]);
        // "a--" gets a soft hyphen after both hyphens: the first is followed by a hyphen, the
        // second by the end.
        if (text[i] == L'-' && (i + 1 == text.size() || text[i + 1] == L'-' || text[i + 1] == kSoftHyphen)) {
            out.push_back(kSoftHyphen);
        }
    }
    return out;
}

std::wstring DecodeXmlComment(const std::wstring& text)
{
    static const std::wstring kMark{L'-', kSoftHyphen};
    std::wstring out = text;
    // The search resumes behind the hyphen just handled, so each hyphen loses at most one soft
    // hyphen. A hyphen with two of them keeps one, which is the text's own.
    for (std::size_t at = out.find(kMark); at != std::wstring::npos; at = out.find(kMark, at + 1)) {
        out.erase(at + 1, 1);
    }
    return out;
}

// -------------------------------------------------------------------- node

CNorvaXmlNode::~CNorvaXmlNode()
{
    for (CNorvaXmlAttribute* a = firstAttribute; a != nullptr;) {
        CNorvaXmlAttribute* next = a->next;
        delete a;
        a = next;
    }
    // Without recursion, so that no depth of tree exhausts the stack: the
    // children of each node taken from the list move to the list's front.
    CNorvaXmlNode* list = firstChild;
    // Detaches the children so that the loop alone owns them. The parent's links are not touched,
    // so a linked node has to be taken out with RemoveChild before it is deleted.
    firstChild = nullptr;
    while (list != nullptr) {
        CNorvaXmlNode* node = list;
        list = node->nextSibling;
        if (node->firstChild != nullptr) {
            CNorvaXmlNode* lastChild = node->firstChild;
            while (lastChild->nextSibling != nullptr) {
                lastChild = lastChild->nextSibling;
            }
            lastChild->nextSibling = list;
            list = node->firstChild;
            // The children are on the list now; without this, the node's own destructor would
            // delete them a second time.
            node->firstChild = nullptr;
        }
        delete node;
    }
}

// A node can be linked only if it has no parent, is not this node and is not one of its ancestors,
// which would close a loop. Moving a node therefore takes a RemoveChild first.
bool CNorvaXmlNode::Adoptable(const CNorvaXmlNode* node) const
{
    if (node == nullptr || node->parent != nullptr || node == this) {
        return false;
    }
    // Only a node with children can be an ancestor of this one.
    for (const CNorvaXmlNode* up = node->firstChild != nullptr ? parent : nullptr; up != nullptr; up = up->parent) {
        if (up == node) {
            return false;
        }
    }
    return true;
}

// Takes ownership on success. It walks all siblings to find the end, so its cost grows with the
// number of children.
bool CNorvaXmlNode::AppendChild(CNorvaXmlNode* node)
{
    if (!Adoptable(node)) {
        return false;
    }
    node->parent = this;
    node->nextSibling = nullptr;
    if (firstChild == nullptr) {
        firstChild = node;
        return true;
    }
    CNorvaXmlNode* last = firstChild;
    while (last->nextSibling != nullptr) {
        last = last->nextSibling;
    }
    last->nextSibling = node;
    return true;
}

bool CNorvaXmlNode::InsertChildBefore(CNorvaXmlNode* node, CNorvaXmlNode* reference)
{
    if (!Adoptable(node)) {
        return false;
    }
    // A null reference means the front here, not the end.
    if (reference == nullptr || reference == firstChild) {
        node->nextSibling = firstChild;
        firstChild = node;
        node->parent = this;
        return true;
    }
    // Siblings are linked forwards only, so the predecessor has to be searched for. A reference
    // that is not a child of this node is never found, and the node is left unchanged.
    for (CNorvaXmlNode* c = firstChild; c != nullptr; c = c->nextSibling) {
        if (c->nextSibling == reference) {
            node->nextSibling = reference;
            c->nextSibling = node;
            node->parent = this;
            return true;
        }
    }
    return false;
}

bool CNorvaXmlNode::InsertChildAfter(CNorvaXmlNode* node, CNorvaXmlNode* reference)
{
    // The reference is checked through its parent link, which costs nothing;
    // linking after a node of another tree would corrupt both.
    if (!Adoptable(node) || (reference != nullptr && reference->parent != this)) {
        return false;
    }
    // With no reference the node becomes the first child, just as in InsertChildBefore.
    if (reference == nullptr) {
        node->nextSibling = firstChild;
        firstChild = node;
    } else {
        node->nextSibling = reference->nextSibling;
        reference->nextSibling = node;
    }
    node->parent = this;
    return true;
}

// Hands the node back to the caller, who then owns it. With its links cleared it can be inserted
// again.
bool CNorvaXmlNode::RemoveChild(CNorvaXmlNode* node)
{
    if (node == nullptr) {
        return false;
    }
    // link points at the pointer that leads to the current node, so the first child needs no case
    // of its own.
    for (CNorvaXmlNode** link = &firstChild; *link != nullptr; link = &(*link)->nextSibling) {
        if (*link == node) {
            *link = node->nextSibling;
            node->parent = nullptr;
            node->nextSibling = nullptr;
            return true;
        }
    }
    return false;
}

// Takes ownership of the attribute and keeps the order of addition, which is also the order of
// writing.
void CNorvaXmlNode::AppendAttribute(CNorvaXmlAttribute* attribute)
{
    if (attribute == nullptr) {
        return;
    }
    attribute->next = nullptr;
    CNorvaXmlAttribute** link = &firstAttribute;
    while (*link != nullptr) {
        link = &(*link)->next;
    }
    *link = attribute;
}

// Does not look for an existing attribute of that name. A duplicate is stored, but GetAttribute
// and the writer use the first.
void CNorvaXmlNode::AddAttribute(const std::wstring& attributeName, const std::wstring& attributeValue)
{
    AppendAttribute(new CNorvaXmlAttribute(attributeName, attributeValue));
}

// Removes the first match only; a later duplicate then becomes the value that GetAttribute
// returns.
bool CNorvaXmlNode::RemoveAttribute(const std::wstring& attributeName)
{
    for (CNorvaXmlAttribute** link = &firstAttribute; *link != nullptr; link = &(*link)->next) {
        if ((*link)->name == attributeName) {
            CNorvaXmlAttribute* found = *link;
            *link = found->next;
            delete found;
            return true;
        }
    }
    return false;
}

// The default stands in for a missing attribute only; one that is present but empty returns the
// empty text.
std::wstring CNorvaXmlNode::GetAttribute(const std::wstring& attributeName, const std::wstring& defaultValue) const
{
    for (const CNorvaXmlAttribute* a = firstAttribute; a != nullptr; a = a->next) {
        if (a->name == attributeName) {
            return a->value;
        }
    }
    return defaultValue;
}

// ---------------------------------------------------------------- document

CNorvaXmlDocument::~CNorvaXmlDocument()
{
    delete m_root;
}

void CNorvaXmlDocument::SetRoot(CNorvaXmlNode* root)
{
    // The document owns its root. Setting the same root again must do nothing, or the tree just
    // handed over would be deleted.
    if (root != m_root) {
        delete m_root;
        m_root = root;
    }
}

// A narrow string is the XML text itself, while the overload for a wide string takes a file path.
bool CNorvaXmlDocument::Load(const std::string& text, bool keepWhitespace)
{
    std::istringstream in(text);
    return Load(in, keepWhitespace);
}

bool CNorvaXmlDocument::Load(std::istream& in, bool keepWhitespace)
{
    try {
        TreeBuilder builder(keepWhitespace);
        nf::xmlparser::Parser parser(builder);
        char chunk[1024];
        for (;;) {
            in.read(chunk, sizeof chunk);
            const std::streamsize n = in.gcount();
            // A short read marks the end. Input of 1500 bytes comes as 1024 and a final 476; input
            // of exactly 1024 bytes needs a second, empty read to tell the parser that it is
            // complete.
            const bool final = n < static_cast<std::streamsize>(sizeof chunk);
            if (!parser.Feed(chunk, static_cast<int>(n), final)) {
                return false;
            }
            if (final) {
                break;
            }
        }
        builder.Finish();
        // The document is first changed here, after the whole input has parsed, so a parse error
        // leaves the earlier tree in place.
        if (!builder.Version().empty()) {
            m_version = builder.Version();
        }
        m_encoding = builder.Encoding();
        SetRoot(builder.TakeDocument().release());
        return true;
    } catch (...) {
        return false;
    }
}

bool CNorvaXmlDocument::Load(const std::wstring& path, bool keepWhitespace)
{
    try {
        CReadFilebuf file;
        if (file.open(path, std::ios_base::in) == nullptr) {
            return false;
        }
        std::istream in(&file);
        return Load(in, keepWhitespace);
    } catch (...) {
        return false;
    }
}

bool CNorvaXmlDocument::Save(std::ostream& out, int indentStep)
{
    // A tree with only comments or text at its top is refused before anything is written.
    if (!HasElementChild(m_root)) {
        return false;
    }
    try {
        // The bytes are UTF-8 whatever encoding the source declared, and the
        // declaration says so.
        const std::string encoding = NamesUtf8(m_encoding) ? m_encoding : std::string("UTF-8");
        TreeWriter writer(out, indentStep);
        const std::string declaration =
            (boost::format("<?xml version=\"%1%\" encoding=\"%2%\"?>\n") % m_version % encoding).str();
        if (!writer.Put(norva::pal::ToUCS2(declaration, norva::pal::kUtf8CodePage))) {
            return false;
        }
        // The root itself is not written, only its children, each followed by a line break
        // whatever the indent step.
        for (const CNorvaXmlNode* child = m_root->firstChild; child != nullptr; child = child->nextSibling) {
            if (!writer.Node(*child, 0) || !writer.Put(L"\n")) {
                return false;
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool CNorvaXmlDocument::Save(const std::wstring& path, int indentStep)
{
    // Checked before the file is opened, which would empty it.
    if (!HasElementChild(m_root)) {
        return false;
    }
    try {
        CWriteFilebuf file;
        if (file.open(path, std::ios_base::out | std::ios_base::trunc) == nullptr) {
            return false;
        }
        std::ostream out(&file);
        const bool written = Save(out, indentStep);
        // close comes first in the condition so that it runs even after a failed write, and its
        // own failure also fails the save.
        return file.close() != nullptr && written;
    } catch (...) {
        return false;
    }
}

} // namespace NorvaFramework
