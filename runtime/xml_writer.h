// The writer through which every Emit writes an object as XML. Across the
// boundary it is the front end's own writer, which the call frame bridges,
// so the interface lives here, below the value types that write to it.
#pragma once

namespace NorvaFramework::Interop {

class IXmlWriter {
public:
    virtual void WriteStartElement(const wchar_t* name) = 0;
    virtual void WriteNamedValue(const wchar_t* name, const wchar_t* value) = 0;
    virtual void WriteEndElement() = 0;

protected:
    ~IXmlWriter() = default;
};

} // namespace NorvaFramework::Interop
