#include "abi_support.h"


namespace fe {

std::vector<Report>& Reports()
{
    static std::vector<Report> reports;
    return reports;
}

void ClearReports()
{
    Reports().clear();
}

Report Single()
{
    EXPECT_EQ(Reports().size(), 1u);
    return Reports().empty() ? Report{} : Reports().front();
}

std::u16string U16(const char16_t* text)
{
    return text == nullptr ? std::u16string() : std::u16string(text);
}

std::u16string U16(const std::string& utf8)
{
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        i += static_cast<std::size_t>(extra) + 1;
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::vector<XmlEvent>& XmlEvents()
{
    static std::vector<XmlEvent> events;
    return events;
}

namespace cb {
namespace {
void Push(const char* slot, const char* m)
{
    Reports().push_back(Report{slot, m == nullptr ? "" : m, {}, true});
}
void PushPath(const char* slot, const char16_t* p)
{
    Reports().push_back(Report{slot, "", U16(p), true});
}
void PushArg(const char* slot, const char* m, const char* p)
{
    Reports().push_back(Report{slot, m == nullptr ? "" : m, {}, p == nullptr});
}
void XmlStart(void* w, const char16_t* n)
{
    XmlEvents().push_back(XmlEvent{"start", w, U16(n), {}});
}
void XmlValue(void* w, const char16_t* n, const char16_t* v)
{
    XmlEvents().push_back(XmlEvent{"value", w, U16(n), U16(v)});
}
void XmlEnd(void* w)
{
    XmlEvents().push_back(XmlEvent{"end", w, {}, {}});
}
} // namespace
void General(const char* m) { Push("general", m); }
void Invalid(const char* m) { Push("invalid", m); }
void Framework(const char* m) { Push("framework", m); }
void NotFound(const char16_t* p) { PushPath("notfound", p); }
void NotImpl(const char* m) { Push("notimpl", m); }
void AltGeneral(const char* m) { Push("alt-general", m); }
void AltInvalid(const char* m) { Push("alt-invalid", m); }
void AltFramework(const char* m) { Push("alt-framework", m); }
void AltNotFound(const char16_t* p) { PushPath("alt-notfound", p); }
void AltNotImpl(const char* m) { Push("alt-notimpl", m); }
void ArgNull(const char* m, const char* p) { PushArg("argnull", m, p); }
void AltArgNull(const char* m, const char* p) { PushArg("alt-argnull", m, p); }
void Arg(const char* m, const char* p) { PushArg("arg", m, p); }
void ArgRange(const char* m, const char* p) { PushArg("argrange", m, p); }
void Standard(const char* m) { Push("standard", m); }
void* String(const char16_t*) { return nullptr; }
} // namespace cb

Library::Library(const std::string& path) : m_handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
{
    if (m_handle == nullptr) {
        throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
    }
}

Library::~Library()
{
    dlclose(m_handle);
}

void* Library::Symbol(const char* name) const
{
    void* symbol = dlsym(m_handle, name);
    if (symbol == nullptr) {
        throw std::runtime_error(std::string("missing export ") + name);
    }
    return symbol;
}

void Library::RegisterAll() const
{
    using Msg = void (*)(const char*);
    using ArgCb = void (*)(const char*, const char*);
    using Path = void (*)(const char16_t*);
    Get<void(Msg, Msg, Msg, Msg, Msg, Msg, Msg, Msg, Msg, Msg, Msg)>(
        "SWIGRegisterExceptionCallbacks_NorvaFrameworkNative")(cb::Standard, cb::Standard, cb::Standard, cb::Standard,
                                                               cb::Standard, cb::Standard, cb::Standard, cb::Standard,
                                                               cb::Standard, cb::Standard, cb::Standard);
    Get<void(ArgCb, ArgCb, ArgCb)>("SWIGRegisterExceptionArgumentCallbacks_NorvaFrameworkNative")(cb::Arg, cb::ArgNull,
                                                                                                  cb::ArgRange);
    Get<void(void* (*)(const char16_t*))>("SWIGRegisterStringCallback_NorvaFrameworkNative")(cb::String);
    Get<void(Msg, Msg, Msg, Path, Msg)>("RegisterNorvaExceptionsCallbacks")(cb::General, cb::Invalid, cb::Framework,
                                                                            cb::NotFound, cb::NotImpl);
    Get<void(void (*)(void*, const char16_t*), void (*)(void*, const char16_t*, const char16_t*), void (*)(void*))>(
        "RegisterIWriterCallbacks")(cb::XmlStart, cb::XmlValue, cb::XmlEnd);
}

std::u16string Library::TakeString(char16_t* buffer) const
{
    std::u16string copy = U16(buffer);
    Get<void(char16_t*)>("SWIG_DeleteWBuffer")(buffer);
    return copy;
}

} // namespace fe
