// The front end's view of a PDF document: the PdfDocument box and its
// Plumbing::Document upcast, driven by export name; and scratch folders for
// tests that write files.
#pragma once

#include "tests/abi/abi_support.h"
#include "tests/common/temp_folder.h"

#include <filesystem>
#include <string>
#include <type_traits>

namespace fe {

class FrontDocument {
public:
    // new_..._SWIG_1 with the path (UTF-8), or the default constructor for
    // a null path.
    explicit FrontDocument(const Library& lib, const char* path = nullptr);
    ~FrontDocument();
    FrontDocument(const FrontDocument&) = delete;
    FrontDocument& operator=(const FrontDocument&) = delete;

    void* Pdf() const { return m_pdf; }
    void* Base() const { return m_base; }

    void Open(const std::string& password) const;
    void Open() const;
    uint32_t Close() const;
    void SetPath(const std::string& path) const;
    std::string Path() const;
    void SetTemporaryPath(const std::string& path) const;

    // A getter of the PDF document, a getter and a setter of its
    // Plumbing::Document, each given by its export (NF_FN).
    template <class R>
    R Get(R (*getter)(void*)) const
    {
        return getter(m_pdf);
    }
    template <class R>
    R BaseGet(R (*getter)(void*)) const
    {
        return getter(m_base);
    }
    // The value's type follows from the setter alone (some test files build
    // as C++17 under clang, without std::type_identity).
    template <class V, class A>
    void BaseSet(void (*setter)(void*, V), A value) const
    {
        setter(m_base, static_cast<V>(value));
    }

    // "loaded L, mode M, algorithm A, permissions P" (P in hexadecimal):
    // the PDF document's loaded test and its three security getters.
    std::string Security() const;

    void Save() const;
    void Save(int32_t mode, bool optimized) const;
    void SaveAs(const std::string& path) const;
    void SaveAs(const std::string& path, int32_t mode, bool optimized = false) const;
    void SaveOptimizedAs(const std::string& path, int32_t mode) const;

private:
    const Library& m_lib;
    void* m_pdf;
    void* m_base;
};

// A fresh folder under the temporary directory, removed with everything in it.
class ScratchFolder : public nf_test::TempFolder {
public:
    ScratchFolder() : TempFolder("nf-documents") {}

    std::string operator/(const std::string& name) const { return (path / name).string(); }
    // A copy of a corpus file (relative to NF_CORPUS_DIR) in the folder.
    std::string Copy(const std::string& corpusFile, const std::string& as) const;
};

// Expects exactly one report with the message since the last clear, clears
// the reports and returns the report's slot.
std::string TakeReport(const std::string& message);

std::string Corpus(const std::string& relative);
std::string FileBytes(const std::string& path);

} // namespace fe
