/*
 * Adapts expat's C callbacks to the Handler interface. Feed passes bytes to XML_Parse, which calls
 * the On... functions during that call, and these forward to the handler through Guarded. An
 * exception or a refused start element stops expat for good, and Feed then returns false. Most
 * callbacks receive the parser itself as their argument and get the handler from its user data;
 * the unknown encoding callback receives the handler directly.
 */
#include "engines/xmlparser/xml_parser.h"

#include <expat.h>

#include <new>

namespace nf::xmlparser {
namespace {

// Fits only a pointer that is the handler itself, as OnUnknownEncoding gets it; the other
// callbacks hold the parser and must go through Guarded.
Handler& Of(void* user)
{
    return *static_cast<Handler*>(user);
}

// No exception may cross expat's C frames: a failing handler stops the parse.
template <class Call>
void Guarded(void* parser, Call call)
{
    const auto p = static_cast<XML_Parser>(parser);
    try {
        call(*static_cast<Handler*>(XML_GetUserData(p)));
    } catch (...) {
        // XML_FALSE makes the stop final rather than a pause, so XML_Parse reports an error. The
        // exception itself is not kept.
        XML_StopParser(p, XML_FALSE);
    }
}

XML_Parser Native(void* parser)
{
    return static_cast<XML_Parser>(parser);
}

void XMLCALL OnEndElement(void* user, const XML_Char*)
{
    Guarded(user, [](Handler& h) { h.EndElement(); });
}

void XMLCALL OnCharacterData(void* user, const XML_Char* text, int length)
{
    // The text is not null-terminated, so the length must travel with it.
    Guarded(user, [&](Handler& h) { h.CharacterData(text, length); });
}

void XMLCALL OnStartCdata(void* user)
{
    Guarded(user, [](Handler& h) { h.StartCdata(); });
}

void XMLCALL OnEndCdata(void* user)
{
    Guarded(user, [](Handler& h) { h.EndCdata(); });
}

void XMLCALL OnComment(void* user, const XML_Char* text)
{
    Guarded(user, [&](Handler& h) { h.Comment(text); });
}

void XMLCALL OnProcessingInstruction(void* user, const XML_Char* target, const XML_Char* data)
{
    Guarded(user, [&](Handler& h) { h.ProcessingInstruction(target, data); });
}

void XMLCALL OnDeclaration(void* user, const XML_Char* version, const XML_Char* encoding, int)
{
    // A missing version becomes an empty string, while a missing encoding stays null; the
    // standalone flag is dropped.
    Guarded(user, [&](Handler& h) { h.Declaration(version != nullptr ? version : "", encoding); });
}

// Having a default handler at all keeps expat from expanding internal
// entities; what reaches it is dropped.
void XMLCALL OnDefault(void*, const XML_Char*, int) {}

// Catches exceptions itself, since it has no parser to stop: the returned error status is what
// rejects the encoding.
int XMLCALL OnUnknownEncoding(void* user, const XML_Char* name, XML_Encoding* info)
{
    int map[256];
    try {
        if (!Of(user).DescribeEncoding(name, map)) {
            return XML_STATUS_ERROR;
        }
    } catch (...) {
        return XML_STATUS_ERROR;
    }
    for (int i = 0; i < 256; ++i) {
        info->map[i] = map[i];
    }
    info->data = nullptr;
    // Without a convert function expat can use the map only for single-byte encodings, which is
    // all that DescribeEncoding can describe.
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

void XMLCALL OnStartElement(void* user, const XML_Char* name, const XML_Char** attributes)
{
    const auto parser = static_cast<XML_Parser>(user);
    Guarded(user, [&](Handler& h) {
        if (!h.StartElement(name, attributes, XML_GetCurrentLineNumber(parser))) {
            XML_StopParser(parser, XML_FALSE);
        }
    });
}

} // namespace

// The null encoding lets expat find it from the document. The handler is kept by reference and
// must outlive the parser.
Parser::Parser(Handler& handler) : m_handler(handler), m_parser(XML_ParserCreate(nullptr))
{
    if (m_parser == nullptr) {
        // The destructor does not run after a throw from the constructor, and there is nothing to
        // free yet.
        throw std::bad_alloc();
    }
    const XML_Parser p = Native(m_parser);
    XML_SetUserData(p, &m_handler);
    // The handlers receive the parser as their argument, so that an element
    // handler can read the line and stop the parse.
    XML_UseParserAsHandlerArg(p);
    XML_SetElementHandler(p, OnStartElement, OnEndElement);
    XML_SetCharacterDataHandler(p, OnCharacterData);
    XML_SetCdataSectionHandler(p, OnStartCdata, OnEndCdata);
    XML_SetCommentHandler(p, OnComment);
    XML_SetProcessingInstructionHandler(p, OnProcessingInstruction);
    XML_SetXmlDeclHandler(p, OnDeclaration);
    XML_SetDefaultHandler(p, OnDefault);
    // This callback has its own data argument, which XML_UseParserAsHandlerArg does not change, so
    // it is given the handler.
    XML_SetUnknownEncodingHandler(p, OnUnknownEncoding, &m_handler);
    XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
}

Parser::~Parser()
{
    XML_ParserFree(Native(m_parser));
}

bool Parser::Feed(const char* data, int length, bool final)
{
    // Handlers run inside this call. After an error, further pieces fail too, since the parser is
    // never reset.
    return XML_Parse(Native(m_parser), data, length, final ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
}

} // namespace nf::xmlparser
