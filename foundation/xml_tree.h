// A small in-memory XML tree: a document owns a root node of kind Document,
// nodes own their children and attributes as singly linked lists, and every
// name and text is wide. Documents load through the XML parser from text, a
// byte stream or a file, and save as UTF-8 with optional indentation.
// Nothing here raises: loading and saving report failure with false.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace NorvaFramework {

// The W3C DOM node type numbers.
namespace XmlNodeKind {
inline constexpr uint32_t Element = 1;
inline constexpr uint32_t Text = 3;
inline constexpr uint32_t CData = 4;
inline constexpr uint32_t ProcessingInstruction = 7;
inline constexpr uint32_t Comment = 8;
inline constexpr uint32_t Document = 9;
} // namespace XmlNodeKind

class CNorvaXmlAttribute {
public:
    CNorvaXmlAttribute(std::wstring name, std::wstring value) : name(std::move(name)), value(std::move(value)) {}
    virtual ~CNorvaXmlAttribute() = default;
    CNorvaXmlAttribute(const CNorvaXmlAttribute&) = delete;
    CNorvaXmlAttribute& operator=(const CNorvaXmlAttribute&) = delete;

    std::wstring name;
    std::wstring value;
    CNorvaXmlAttribute* next = nullptr;
};

class CNorvaXmlNode {
public:
    static constexpr uint32_t kNoLine = 4294967295u;

    CNorvaXmlNode(uint32_t kind, std::wstring name, std::wstring value = std::wstring(), uint32_t line = kNoLine)
        : kind(kind), name(std::move(name)), value(std::move(value)), line(line)
    {
    }
    // Deletes the whole subtree and the attributes.
    virtual ~CNorvaXmlNode();
    CNorvaXmlNode(const CNorvaXmlNode&) = delete;
    CNorvaXmlNode& operator=(const CNorvaXmlNode&) = delete;

    // The linking members take ownership of a node that belongs to no tree
    // yet; a null node, one that already has a parent, or one that would
    // become its own descendant is refused (false, nothing linked).
    virtual bool AppendChild(CNorvaXmlNode* node);
    // A null reference or the first child puts the node first; false when the
    // reference is no child of this node.
    virtual bool InsertChildBefore(CNorvaXmlNode* node, CNorvaXmlNode* reference);
    // A null reference puts the node first; false when the reference is no
    // child of this node.
    virtual bool InsertChildAfter(CNorvaXmlNode* node, CNorvaXmlNode* reference);
    // Unlinks a child; it then belongs to the caller.
    virtual bool RemoveChild(CNorvaXmlNode* node);
    // Takes ownership of the attribute and appends it.
    virtual void AppendAttribute(CNorvaXmlAttribute* attribute);
    // Duplicate names are allowed.
    virtual void AddAttribute(const std::wstring& name, const std::wstring& value);
    // Deletes the first attribute of that name.
    virtual bool RemoveAttribute(const std::wstring& name);

    // The first attribute of that name, else the default.
    std::wstring GetAttribute(const std::wstring& name, const std::wstring& defaultValue) const;

    uint32_t kind;
    std::wstring name;
    std::wstring value;
    CNorvaXmlAttribute* firstAttribute = nullptr;
    CNorvaXmlNode* parent = nullptr;
    CNorvaXmlNode* firstChild = nullptr;
    CNorvaXmlNode* nextSibling = nullptr;
    uint32_t line;

private:
    bool Adoptable(const CNorvaXmlNode* node) const;
};

// The text conversion of one save; always UTF-8 here.
struct CNorvaMBConv {
    uint32_t codePage = 65001;
};

class CNorvaXmlDocument {
public:
    // Deeper documents are refused: the tree is written recursively.
    static constexpr int kMaxDepth = 4096;

    CNorvaXmlDocument() = default;
    virtual ~CNorvaXmlDocument();
    CNorvaXmlDocument(const CNorvaXmlDocument&) = delete;
    CNorvaXmlDocument& operator=(const CNorvaXmlDocument&) = delete;

    // keepWhitespace false drops text that is only blanks, tabs and line ends.
    // A failed load leaves the document as it was.
    virtual bool Load(const std::string& text, bool keepWhitespace);
    virtual bool Load(std::istream& in, bool keepWhitespace);
    virtual bool Load(const std::wstring& path, bool keepWhitespace);
    // A negative indent step writes everything on one line.
    virtual bool Save(std::ostream& out, int indentStep);
    virtual bool Save(const std::wstring& path, int indentStep);

    CNorvaXmlNode* GetRoot() const { return m_root; }
    // Replaces (and deletes) the root; the document owns the node.
    void SetRoot(CNorvaXmlNode* root);
    const std::string& GetVersion() const { return m_version; }
    void SetVersion(const std::string& version) { m_version = version; }
    const std::string& GetEncoding() const { return m_encoding; }

private:
    std::string m_version = "1.0";
    std::string m_encoding = "UTF-8";
    CNorvaXmlNode* m_root = nullptr;
};

// Escaping modes of the writer, exposed for the tests of its tables.
enum class XmlEscape { Text, Attribute };
std::wstring EscapeXml(const std::wstring& text, XmlEscape mode);
// A comment's text as written between "<!--" and "-->", and back.
std::wstring EncodeXmlComment(const std::wstring& text);
std::wstring DecodeXmlComment(const std::wstring& text);

} // namespace NorvaFramework
