// The XML parser behind the XML tree: a push parser that reports what it
// reads to a handler. Texts reach the handler as UTF-8, whatever the
// document's encoding.
#pragma once

namespace nf::xmlparser {

class Handler {
public:
    virtual ~Handler() = default;

    // `attributes` holds name, value, name, value ... and a null; `line` is 1-based.
    // False stops the parse with an error.
    virtual bool StartElement(const char* name, const char** attributes, unsigned long line) = 0;
    virtual void EndElement() = 0;
    // A run of text can arrive in several pieces.
    virtual void CharacterData(const char* text, int length) = 0;
    virtual void StartCdata() = 0;
    virtual void EndCdata() = 0;
    virtual void Comment(const char* text) = 0;
    virtual void ProcessingInstruction(const char* target, const char* data) = 0;
    // The XML declaration; `encoding` may be null.
    virtual void Declaration(const char* version, const char* encoding) = 0;
    // For an encoding the parser does not know itself: fills map[b] with the
    // code point of byte b (at most U+FFFF), or -1 for a byte that is no
    // character. False rejects the encoding.
    virtual bool DescribeEncoding(const char* name, int (&map)[256]) = 0;
};

// Entities declared in a document type declaration are not expanded, and no
// external entity is ever loaded.
class Parser {
public:
    explicit Parser(Handler& handler);
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // True while the document is well-formed so far; `final` with the last piece.
    bool Feed(const char* data, int length, bool final);

private:
    Handler& m_handler;
    void* m_parser;
};

} // namespace nf::xmlparser
