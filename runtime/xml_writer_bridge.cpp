/*
 * Passes each write to the registered front end callback, with the texts re-encoded as UTF-16
 * temporaries that live only until the callback returns; where no callback is loaded, the write
 * does nothing.
 */
#include "runtime/xml_writer_bridge.h"

#include "runtime/callbacks.h"
#include "runtime/utf16.h"

#include <string>

namespace nf {
namespace {
std::u16string Text(const wchar_t* text)
{
    // A null text reaches the callback as an empty string, not as null.
    return text == nullptr ? std::u16string() : ToUtf16(text);
}
} // namespace

void SWIG_IXmlWriter::WriteStartElement(const wchar_t* name)
{
    if (XmlStartCallback callback = LoadCallback(g_callbacks.xml.start)) {
        const std::u16string n = Text(name);
        callback(m_writer, n.c_str());
    }
}

void SWIG_IXmlWriter::WriteNamedValue(const wchar_t* name, const wchar_t* value)
{
    if (XmlValueCallback callback = LoadCallback(g_callbacks.xml.value)) {
        const std::u16string n = Text(name);
        const std::u16string v = Text(value);
        callback(m_writer, n.c_str(), v.c_str());
    }
}

void SWIG_IXmlWriter::WriteEndElement()
{
    if (XmlEndCallback callback = LoadCallback(g_callbacks.xml.end)) {
        callback(m_writer);
    }
}

} // namespace nf
