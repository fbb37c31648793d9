/*
 * Wraps the document exports for the tests, so that they can work with UTF-8 strings and a C++
 * object. Each document has two handles: paths, opening and saving go through the base one,
 * closing and the security properties through the derived one. No method here throws or returns an
 * export's error; failures are left in Reports, which the caller must look at after a call, for
 * instance with TakeReport.
 */
#include "tests/abi/document_api.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fe {

namespace fs = std::filesystem;

FrontDocument::FrontDocument(const Library& lib, const char* path) : m_lib(lib)
{
    // A null path makes a document without one, to be given later by SetPath.
    m_pdf = path == nullptr ? NF_FN(lib, new_NorvaFramework_Pdf_PdfDocument__SWIG_0)()
                            : NF_FN(lib, new_NorvaFramework_Pdf_PdfDocument__SWIG_1)(U16(std::string(path)).c_str());
    m_base = NF_FN(lib, NorvaFramework_Pdf_PdfDocument_SWIGSmartPtrUpcast)(m_pdf);
}

FrontDocument::~FrontDocument()
{
    // Two handles to one document, each with its own delete.
    NF_FN(m_lib, delete_NorvaFramework_Plumbing_Document)(m_base);
    NF_FN(m_lib, delete_NorvaFramework_Pdf_PdfDocument)(m_pdf);
}

void FrontDocument::Open(const std::string& password) const
{
    NF_FN(m_lib, NorvaFramework_Plumbing_Document_Open__SWIG_1)(m_base, U16(password).c_str());
}

void FrontDocument::Open() const
{
    NF_FN(m_lib, NorvaFramework_Plumbing_Document_Open__SWIG_0)(m_base);
}

uint32_t FrontDocument::Close() const
{
    return NF_FN(m_lib, NorvaFramework_Pdf_PdfDocument_Close)(m_pdf);
}

void FrontDocument::SetPath(const std::string& path) const
{
    NF_FN(m_lib, NorvaFramework_Plumbing_Document_SetPath)(m_base, U16(path).c_str());
}

std::string FrontDocument::Path() const
{
    return Utf8(U16(NF_FN(m_lib, NorvaFramework_Plumbing_Document_GetPath)(m_base)));
}

void FrontDocument::SetTemporaryPath(const std::string& path) const
{
    NF_FN(m_lib, NorvaFramework_Plumbing_Document_SetTemporaryPath)(m_base, U16(path).c_str());
}

std::string FrontDocument::Security() const
{
    // Large enough: 40 fixed characters, three numbers of up to 10 digits and 8 hex digits make
    // 78, plus the final zero.
    char text[96];
    std::snprintf(text, sizeof text, "loaded %u, mode %u, algorithm %u, permissions %x",
                  Get(NF_FN(m_lib, NorvaFramework_Pdf_PdfDocument_IsPdfLoaded)),
                  Get(NF_FN(m_lib, NorvaFramework_Pdf_PdfDocument_AuthenticationMode_get)),
                  Get(NF_FN(m_lib, NorvaFramework_Pdf_PdfDocument_EncryptionAlgorithm_get)),
                  Get(NF_FN(m_lib, NorvaFramework_Pdf_PdfDocument_Permissions_get)));
    return text;
}

void FrontDocument::Save() const
{
    NF_FN(m_lib, NorvaFramework_Plumbing_Document_Save__SWIG_0)(m_base);
}

void FrontDocument::Save(int32_t mode, bool optimized) const
{
    NF_FN(m_lib, NorvaFramework_Plumbing_Document_Save__SWIG_2)(m_base, mode, optimized);
}

void FrontDocument::SaveAs(const std::string& path) const
{
    NF_FN(m_lib, NorvaFramework_Plumbing_Document_SaveAs__SWIG_0)(m_base, U16(path).c_str());
}

void FrontDocument::SaveAs(const std::string& path, int32_t mode, bool optimized) const
{
    NF_FN(m_lib, NorvaFramework_Plumbing_Document_SaveAs__SWIG_2)(m_base, U16(path).c_str(), mode, optimized);
}

void FrontDocument::SaveOptimizedAs(const std::string& path, int32_t mode) const
{
    NF_FN(m_lib, NorvaFramework_Plumbing_Document_SaveOptimizedAs__SWIG_1)(m_base, U16(path).c_str(), mode);
}

std::string ScratchFolder::Copy(const std::string& corpusFile, const std::string& as) const
{
    const fs::path target = path / as;
    // The new name may include subfolders.
    fs::create_directories(target.parent_path());
    fs::copy_file(Corpus(corpusFile), target, fs::copy_options::overwrite_existing);
    // copy_file carries the permissions over, so a read-only corpus file would give a copy that
    // cannot be saved to. The owner's bits are added and the others kept.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    return target.string();
}

std::string TakeReport(const std::string& message)
{
    // Copied before the list is cleared. A wrong message fails the test without ending it, so the
    // slot is still returned for the caller to compare.
    const Report report = Single();
    ClearReports();
    EXPECT_EQ(report.message, message);
    return report.slot;
}

std::string Corpus(const std::string& relative)
{
    return (fs::path(NF_CORPUS_DIR) / relative).string();
}

std::string FileBytes(const std::string& path)
{
    // Binary mode keeps line ends as they are; a file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace fe
