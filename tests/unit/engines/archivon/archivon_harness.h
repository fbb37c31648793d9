// The PDF/A engine as the framework binds it, for the engine's tests:
// libArchivon.so loaded from the build's support directory, its entry
// points called by name, a session whose report the framework's own reader
// reads back, and the qpdf helpers that make the fault fixtures.
#pragma once

#include "engines/archivon/archivon.h"
#include "pdf/reports/pdfa_report.h"
#include "tests/common/command_line.h"
#include "tests/common/temp_folder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace nf_archivon_test {

namespace fs = std::filesystem;
using NorvaFramework::Pdf::Reports::PdfAReport;

constexpr int32_t k1B = 0, k1A = 1, k2B = 2, k2A = 3, k2U = 4, k3B = 5;
constexpr int32_t kNone = 10;

// The engine's table, bound as the framework binds it.
struct Archivon {
#define NF_TEST_ENTRY(name, result, params) result(*name) params = nullptr;
    NF_ARCHIVON_ENTRY_POINTS(NF_TEST_ENTRY)
#undef NF_TEST_ENTRY
    void* module = nullptr;

    Archivon()
    {
        module = dlopen(NF_SUPPORT_DIR "/libArchivon.so", RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            return;
        }
#define NF_TEST_BIND(name, result, params) name = reinterpret_cast<result(*) params>(dlsym(module, #name));
        NF_ARCHIVON_ENTRY_POINTS(NF_TEST_BIND)
#undef NF_TEST_BIND
    }
};

inline const Archivon& Engine()
{
    static const Archivon engine;
    return engine;
}

inline std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// The clauses of every problem the report holds, and its reading by the framework.
struct Outcome {
    int32_t status = -1;
    std::set<std::wstring> clauses;
    // The clauses of the warnings.
    std::set<std::wstring> warnings;
    bool encrypted = false;
    bool missingStructTreeRoot = false;
    int32_t mode = -1;
    int results = 0;
};

class Session {
public:
    explicit Session(const fs::path& folder) : m_log((folder / "log.xml").string())
    {
        EXPECT_EQ(Engine().PdfAConverterCreate(&m_handle), 0);
    }
    ~Session() { Engine().PdfAConverterClose(m_handle); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    PdfAConverterHandle Handle() const { return m_handle; }

    Outcome Validate(const std::string& path, int32_t code)
    {
        StartLog();
        const std::wstring wide = Wide(path);
        const wchar_t* paths[] = {wide.c_str()};
        int32_t status = 0;
        EXPECT_EQ(Engine().PdfAConverterValidate(m_handle, code, 1, paths, &status), 0);
        return Read(status);
    }

    Outcome Convert(const std::string& source, const std::string& target, int32_t code)
    {
        StartLog();
        const std::wstring from = Wide(source);
        const std::wstring to = Wide(target);
        const wchar_t* sources[] = {from.c_str()};
        const wchar_t* targets[] = {to.c_str()};
        int32_t status = -1;
        EXPECT_EQ(Engine().PdfAConverterConvert(m_handle, code, 1, sources, targets, &status), 0);
        return Read(status);
    }

    void StartLog()
    {
        fs::remove(m_log);
        ASSERT_EQ(Engine().PdfAConverterSetLog(m_handle, Wide(m_log).c_str(), true, L"en"), 0);
    }

    const std::string& LogPath() const { return m_log; }

private:
    Outcome Read(int32_t status) const
    {
        Outcome outcome;
        outcome.status = status;
        PdfAReport report(Wide(m_log));
        outcome.results = report.GetCount();
        outcome.encrypted = report.GetEncrypted();
        outcome.missingStructTreeRoot = report.GetMissingStructTreeRoot();
        try {
            outcome.mode = report.GetMode();
        } catch (const std::exception&) {
            outcome.mode = -1;
        }
        for (const auto& [file, result] : report.GetResults()) {
            for (const auto& [key, category] : result->GetClasses()) {
                for (const auto& problem : category->GetPdfAProblems()) {
                    if (problem->GetSeverity() != L"warning") {
                        outcome.clauses.insert(problem->GetClause());
                    } else {
                        outcome.warnings.insert(problem->GetClause());
                    }
                }
            }
        }
        return outcome;
    }

    std::string m_log;
    PdfAConverterHandle m_handle = nullptr;
};

// One page with a red square drawn in DeviceRGB, and nothing else.
inline void WritePlainPdf(const std::string& path, const std::string& content = "1 0 0 rg 100 100 200 200 re f\n")
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] /Resources << >> >>");
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
}

// Opens the file, lets `change` alter it, and writes it to `target`.
inline void Alter(const std::string& source, const std::string& target,
                  const std::function<void(QPDF&, QPDFWriter*)>& change, bool encrypt = false)
{
    QPDF pdf;
    pdf.processFile(source.c_str());
    QPDFWriter writer(pdf, target.c_str());
    // As the engine writes, with an EOL before each endstream.
    writer.setNewlineBeforeEndstream(true);
    change(pdf, &writer);
    if (encrypt) {
        writer.setR6EncryptionParameters("", "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
    }
    writer.write();
}

inline QPDFObjectHandle FirstPage(QPDF& pdf)
{
    return pdf.getAllPages().at(0);
}

inline void AddToPage(QPDF& pdf, const char* resourceKind, const char* name, QPDFObjectHandle resource,
                      const std::string& content)
{
    QPDFObjectHandle page = FirstPage(pdf);
    QPDFObjectHandle resources = page.getKey("/Resources");
    if (!resources.getKey(resourceKind).isDictionary()) {
        resources.replaceKey(resourceKind, QPDFObjectHandle::newDictionary());
    }
    resources.getKey(resourceKind).replaceKey(name, pdf.makeIndirectObject(resource));
    QPDFPageObjectHelper(page).addPageContents(QPDFObjectHandle::newStream(&pdf, content), false);
}

// A simple font the file does not embed, shown once on the first page.
inline void AddUnembeddedFont(QPDF& pdf, const std::string& baseFont, const std::string& text = "Hello")
{
    QPDFObjectHandle font = QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 >>");
    font.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + baseFont));
    AddToPage(pdf, "/Font", "/F1", font, "BT /F1 12 Tf 72 720 Td (" + text + ") Tj ET\n");
}

class ArchivonTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(Engine().module, nullptr) << dlerror(); }

    // Converts the file, which must then conform without a problem.
    void ExpectConforming(const std::string& source, const std::string& target, int32_t code)
    {
        const Outcome converted = session.Convert(source, target, code);
        EXPECT_EQ(converted.status, 0) << "conversion of " << source;
        EXPECT_TRUE(converted.clauses.empty());
    }

    // A file the engine converted to the level, checked to conform.
    std::string ConformingBase(int32_t code)
    {
        const std::string plain = At("plain.pdf");
        WritePlainPdf(plain);
        const std::string base = At("base-" + std::to_string(code) + ".pdf");
        ExpectConforming(plain, base, code);
        return base;
    }

    std::string At(const std::string& name) const { return (folder / name).string(); }

    nf_test::TempFolder folder{"nf-archivon"};
    Session session{folder.path};
};

// The text poppler's extractor reads from the file.
inline std::string TextOf(const std::string& path)
{
    return nf_test::RunTool("pdftotext -q " + nf_test::ShellQuoted(path) + " -").text;
}

inline std::string CorpusFile(const std::string& relative)
{
    return std::string(NF_CORPUS_DIR) + "/" + relative;
}

} // namespace nf_archivon_test
