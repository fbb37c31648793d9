// A test front end: loads a built library with dlopen, registers recording
// callbacks through its registration exports and calls exports by name.
#pragma once

// The contract: the function types of the exports, never linked (the
// library is reached only through dlopen).
#include "foundation/exports/foundation_exports.h"
#include "interop/exports/interop_exports.h"
#include "pdf/document/exports/pdf_document_exports.h"
#include "pdf/objects/exports/pdf_objects_exports.h"
#include "pdf/repair/exports/pdf_repair_exports.h"
#include "runtime/exports/runtime_exports.h"
#include "tests/probe/probe_exports.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// The export `name` of the library `lib`, typed by its prototype in the
// contract, the name written once: NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_Close)(document).
#define NF_FN(lib, name) ((lib).Fn<decltype(::name)>(#name))

namespace fe {

struct Report {
    std::string slot;    // "general", "invalid", "framework", "notfound", "notimpl", "argnull", ...
    std::string message; // 8-bit message (or the UTF-8 form of a wide path)
    std::u16string path; // for "notfound"
    bool parameterNameWasNull = true;
};

std::vector<Report>& Reports();
void ClearReports();
// The only report since the last clear; fails the test unless there is exactly one.
Report Single();

std::u16string U16(const char16_t* text);
// UTF-8 (file-system paths, test literals) to and from the boundary's UTF-16.
std::u16string U16(const std::string& utf8);
std::string Utf8(const std::u16string& text);
// A library-side wide text (UTF-32 here) that a collection hands out.
std::string Utf8(const std::wstring& text);

struct XmlEvent {
    std::string kind; // "start", "value", "end"
    void* writer;
    std::u16string name;
    std::u16string value;
};
std::vector<XmlEvent>& XmlEvents();

class Library {
public:
    explicit Library(const std::string& path);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    void* Symbol(const char* name) const;

    // An export as a pointer of its contract's type: NF_FN(lib, name).
    template <class F>
    F* Fn(const char* name) const
    {
        return reinterpret_cast<F*>(Symbol(name));
    }

    // Registers every callback family with the recorders.
    void RegisterAll() const;

    // Frees a string result through SWIG_DeleteWBuffer and returns its copy.
    std::u16string TakeString(char16_t* buffer) const;

private:
    void* m_handle;
};

// The library under test (NF_LIBRARY), loaded once per test program.
Library& RealLibrary();
// The probe library of the frame's own tests (NF_PROBE_LIBRARY), likewise.
Library& ProbeLibrary();

// A test of the real library's exports: every callback registered and no
// report left over from an earlier test.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Lib().RegisterAll();
        ClearReports();
    }

    static Library& Lib() { return RealLibrary(); }
};

// The built library (NF_LIBRARY), loaded once.
Library& TheLibrary();

// Recording callbacks, exposed for push/pop tests.
namespace cb {
void General(const char* m);
void Invalid(const char* m);
void Framework(const char* m);
void NotFound(const char16_t* p);
void NotImpl(const char* m);
void AltGeneral(const char* m);
void AltInvalid(const char* m);
void AltFramework(const char* m);
void AltNotFound(const char16_t* p);
void AltNotImpl(const char* m);
void ArgNull(const char* m, const char* p);
void AltArgNull(const char* m, const char* p);
void Arg(const char* m, const char* p);
void ArgRange(const char* m, const char* p);
void Standard(const char* m);
void* String(const char16_t* t);
} // namespace cb

} // namespace fe
