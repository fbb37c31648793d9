/*
 * Plays the front end for the tests: exports are looked up by name in a library opened at run
 * time, and the callbacks registered there append what they receive to process-wide lists. A test
 * registers the recorders, calls an export, then reads the lists. Texts are copied on arrival, so
 * an entry outlives the call that made it. The lists take no lock, so calls that report must not
 * overlap.
 */
#include "tests/abi/abi_support.h"

#include <iconv.h>

namespace fe {

std::vector<Report>& Reports()
{
    static std::vector<Report> reports;
    return reports;
}

// The XML events stay: a test that counts them empties that list itself.
void ClearReports()
{
    Reports().clear();
}

Report Single()
{
    // A wrong count fails the test but does not stop it, so the empty list still needs an answer
    // here.
    EXPECT_EQ(Reports().size(), 1u);
    return Reports().empty() ? Report{} : Reports().front();
}

Library& RealLibrary()
{
    static Library lib(NF_LIBRARY);
    return lib;
}

Library& ProbeLibrary()
{
    static Library lib(NF_PROBE_LIBRARY);
    return lib;
}

std::u16string U16(const char16_t* text)
{
    return text == nullptr ? std::u16string() : std::u16string(text);
}

namespace {
// The test front end converts with the C library's converter, not with any
// code of the library under test.
std::string Recode(const char* to, const char* from, const char* data, std::size_t size)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("iconv_open failed");
    }
    // Room for the widest growth, so one iconv call is enough: a two-byte UTF-8 "é" gets 12 bytes,
    // UTF-16 fills 2, and the 10 left over are cut off below.
    std::string out(size * 4 + 4, '\0');
    char* in = const_cast<char*>(data);
    char* dst = out.data();
    std::size_t inLeft = size;
    std::size_t outLeft = out.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    // Malformed or cut-off input ends here, a lone surrogate among it; the converter is already
    // closed, so the throw leaks nothing.
    if (r == static_cast<std::size_t>(-1)) {
        throw std::runtime_error("text does not convert");
    }
    out.resize(out.size() - outLeft);
    return out;
}
} // namespace

std::u16string U16(const std::string& utf8)
{
    // Naming the byte order keeps iconv from putting a byte order mark in front, which would count
    // as a first unit.
    const std::string bytes = Recode("UTF-16LE", "UTF-8", utf8.data(), utf8.size());
    return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
}

std::string Utf8(const std::u16string& text)
{
    return Recode("UTF-8", "UTF-16LE", reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

std::string Utf8(const std::wstring& text)
{
    return Recode("UTF-8", "WCHAR_T", reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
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
    // Only whether a parameter name came is kept, not the name itself.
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
void General(const char* m)
{
    Push("general", m);
}
void Invalid(const char* m)
{
    Push("invalid", m);
}
void Framework(const char* m)
{
    Push("framework", m);
}
void NotFound(const char16_t* p)
{
    PushPath("notfound", p);
}
void NotImpl(const char* m)
{
    Push("notimpl", m);
}
// RegisterAll leaves the alt recorders out; their slot names tell a set registered in its place
// from the usual one.
void AltGeneral(const char* m)
{
    Push("alt-general", m);
}
void AltInvalid(const char* m)
{
    Push("alt-invalid", m);
}
void AltFramework(const char* m)
{
    Push("alt-framework", m);
}
void AltNotFound(const char16_t* p)
{
    PushPath("alt-notfound", p);
}
void AltNotImpl(const char* m)
{
    Push("alt-notimpl", m);
}
void ArgNull(const char* m, const char* p)
{
    PushArg("argnull", m, p);
}
void AltArgNull(const char* m, const char* p)
{
    PushArg("alt-argnull", m, p);
}
void Arg(const char* m, const char* p)
{
    PushArg("arg", m, p);
}
void ArgRange(const char* m, const char* p)
{
    PushArg("argrange", m, p);
}
void Standard(const char* m)
{
    Push("standard", m);
}
void* String(const char16_t*)
{
    return nullptr;
}
} // namespace cb

// Unresolved symbols fail at load rather than in mid-test, and local scope keeps the exports of
// two loaded libraries apart. When this throws, the destructor does not run, so dlclose gets no
// null handle.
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
    // All eleven share one recorder, so a "standard" report does not tell which of them was
    // called.
    NF_FN(*this, SWIGRegisterExceptionCallbacks_NorvaFrameworkNative)
    (cb::Standard, cb::Standard, cb::Standard, cb::Standard, cb::Standard, cb::Standard, cb::Standard, cb::Standard,
     cb::Standard, cb::Standard, cb::Standard);
    NF_FN(*this, SWIGRegisterExceptionArgumentCallbacks_NorvaFrameworkNative)(cb::Arg, cb::ArgNull, cb::ArgRange);
    NF_FN(*this, SWIGRegisterStringCallback_NorvaFrameworkNative)(cb::String);
    NF_FN(*this, RegisterNorvaExceptionsCallbacks)(cb::General, cb::Invalid, cb::Framework, cb::NotFound, cb::NotImpl);
    NF_FN(*this, RegisterIWriterCallbacks)(cb::XmlStart, cb::XmlValue, cb::XmlEnd);
}

std::u16string Library::TakeString(char16_t* buffer) const
{
    // Copied before the release, after which the buffer may be handed out again.
    std::u16string copy = U16(buffer);
    NF_FN(*this, SWIG_DeleteWBuffer)(buffer);
    return copy;
}

Library& TheLibrary()
{
    // A second handle on the path RealLibrary opens: dlopen counts references to one loaded image,
    // so callbacks registered through either serve both.
    static Library library(NF_LIBRARY);
    return library;
}

} // namespace fe
