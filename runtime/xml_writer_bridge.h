// IXmlWriter over the front end's writer handle and the XML-writer callbacks.
// It keeps no state beyond the handle and checks nothing: nesting is the
// emitting object's business.
#pragma once

#include "runtime/xml_writer.h"

namespace nf {

class SWIG_IXmlWriter final : public NorvaFramework::Interop::IXmlWriter {
public:
    explicit SWIG_IXmlWriter(void* writer) : m_writer(writer) {}
    ~SWIG_IXmlWriter() = default;

    void WriteStartElement(const wchar_t* name) override;
    void WriteNamedValue(const wchar_t* name, const wchar_t* value) override;
    void WriteEndElement() override;

private:
    void* m_writer;
};

} // namespace nf
