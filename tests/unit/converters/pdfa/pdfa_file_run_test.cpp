// The PDF/A per-file run in process: the rules of its targets and statuses,
// and the parts that need what the library does not have yet (the OCR pass)
// through stand-ins installed here. The engine table is bound to the
// scripted engine of the ABI tests; the OCR engine is the stand-in of the
// test support folder, which lists no language, so a test puts the
// languages it offers in the engine's process-wide list.
#include "converters/pdfa/pdf_to_pdfa_converter.h"
#include "converters/pdfa/pdfa_file_run.h"
#include "converters/pdfa_engine.h"
#include "engines/npal/npal.h"
#include "foundation/exceptions.h"
#include "foundation/ocr_engine.h"
#include "pdf/document/pdf_document.h"
#include "tests/unit/scratch_folder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace NorvaFramework::Converters;
using NorvaFramework::invalid_operation;
using NorvaFramework::not_implemented;
namespace fs = std::filesystem;

namespace {

const std::string kProse = std::string(NF_TEST_DATA_DIR) + "/reflow/prose.pdf";

TEST(PdfAFileRules, TargetsNeverMeetASourceOrAnEarlierTarget)
{
    struct Case {
        std::set<std::wstring> taken;
        std::wstring expected;
    };
    const Case cases[] = {
        {{}, L"/out/r.pdf"},
        {{L"/in/r.pdf"}, L"/out/r.pdf"},
        {{L"/out/r.pdf"}, L"/out/r_2.pdf"},
        {{L"/out/r.pdf", L"/out/r_2.pdf", L"/out/r_3.pdf"}, L"/out/r_4.pdf"},
        // Exactly: another case is another file here.
        {{L"/out/R.pdf"}, L"/out/r.pdf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UniqueTarget(L"/out", L"r", L"pdf", c.taken), c.expected);
    }
}

TEST(PdfAFileRules, OnlyTheEnginesKnownSuccessesCountAsConformance)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {20, 2}, {21, 3}, {2, 4},  {5, 4},
                                                 {6, 4}, {1, 4},  {77, 4}, {-1, 4}, {19, 4}};
    for (const auto& [status, pdfAStatus] : cases) {
        EXPECT_EQ(PdfAStatusOf(status), pdfAStatus) << status;
    }
}

// What the stand-in OCR pass saw; it marks the document changed for the
// files named "changed*" and leaves the others alone.
std::vector<std::wstring> g_recognised;
PdfAOcrSettings g_settings;

PdfAOcrStepResult StandInPass(const std::shared_ptr<NorvaFramework::Pdf::PdfDocument>& document,
                              const PdfAOcrSettings& settings)
{
    g_recognised.push_back(document->GetPath());
    g_settings = settings;
    return nullptr;
}

PdfAOcrStepResult ChangingPass(const std::shared_ptr<NorvaFramework::Pdf::PdfDocument>& document,
                               const PdfAOcrSettings& settings)
{
    document->SetDirty(true);
    return StandInPass(document, settings);
}

std::vector<std::wstring> g_temporary;
int32_t OnTempFile(const char16_t* path)
{
    std::wstring wide;
    for (; *path != 0; ++path) {
        wide += static_cast<wchar_t>(*path);
    }
    g_temporary.push_back(wide);
    return 1;
}

class PdfARun : public ::testing::Test {
protected:
    void SetUp() override
    {
        NorvaFramework::ReleaseRuntimeEngine(PdfAEngine());
        engine = dlopen(NF_TEST_PDFA_FAKE_DIR "/libArchivon.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(engine, nullptr) << dlerror();
        PdfAEngineTable& table = PdfAEngine();
        table.module = engine;
        table.ForEachEntry([this](auto& entry) { entry.Bind(engine); });
        Fake<void()>("FakeArchivon_Reset")();
        previousPass = InstallPdfAOcrPass(&StandInPass);
        g_recognised.clear();
        g_temporary.clear();
        npal_SetTempFileIsAboutToBeCreated(&OnTempFile);
        converter = std::make_unique<PdfToPdfAConverter>();
    }
    void TearDown() override
    {
        converter.reset();
        npal_SetTempFileIsAboutToBeCreated(nullptr);
        for (const std::wstring& file : g_temporary) {
            EXPECT_EQ(npal_File_Exists(file.c_str()), 0) << fs::path(file).string();
        }
        InstallPdfAOcrPass(previousPass);
        // An empty list is read from the engine again at its next use.
        NorvaFramework::OcrEngineLanguages().clear();
        // Releases the binding (and with it the library) as Terminate does.
        NorvaFramework::ReleaseRuntimeEngine(PdfAEngine());
    }

    template <class F>
    F* Fake(const char* name) const
    {
        return reinterpret_cast<F*>(dlsym(engine, name));
    }
    std::vector<std::string> Converted() const
    {
        std::vector<std::string> calls;
        std::istringstream lines(Fake<const char*()>("FakeArchivon_Calls")());
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("Convert(", 0) == 0) {
                calls.push_back(line);
            }
        }
        return calls;
    }
    std::wstring Source(const std::string& name) const
    {
        fs::copy_file(kProse, scratch.path / name);
        return (scratch.path / name).wstring();
    }
    int32_t PdfAStatus(std::size_t index)
    {
        return Plumbing::PdfAConversionResult::DynamicCast(converter->GetResults().at(index))->GetPdfAStatus();
    }

    unit::ScratchFolder scratch;
    void* engine = nullptr;
    PdfAOcrPass previousPass = nullptr;
    std::unique_ptr<PdfToPdfAConverter> converter;
};

TEST_F(PdfARun, AnOcrPassThatChangedNothingDoesNotEndTheBatch)
{
    converter->AddSourceFile(Source("plain.pdf"));
    converter->AddSourceFile(Source("other.pdf"));
    converter->SetOcrType(1);
    converter->SetOcrAlways(true);
    converter->Convert();
    ASSERT_EQ(g_recognised.size(), 2u);
    // Recognition worked on copies, and every file still went to the engine.
    for (const std::wstring& copy : g_recognised) {
        EXPECT_EQ(fs::path(copy).parent_path(), fs::temp_directory_path());
    }
    ASSERT_EQ(Converted().size(), 1u);
    EXPECT_NE(Converted()[0].find(", 2, 2, "), std::string::npos) << Converted()[0];
    ASSERT_EQ(converter->GetResults().size(), 2u);
    EXPECT_EQ(PdfAStatus(0), 0);
    EXPECT_EQ(PdfAStatus(1), 0);
    // The pass made with no compression chosen keeps the one it used.
    EXPECT_EQ(converter->GetOcrImageCompression(), 7);
    EXPECT_EQ(g_settings.ocrType, 1);
    EXPECT_TRUE(g_settings.always);
    EXPECT_EQ(g_settings.imageCompression, 7);
}

TEST_F(PdfARun, ARecognisedCopyIsSavedAndConverted)
{
    InstallPdfAOcrPass(&ChangingPass);
    converter->AddSourceFile(Source("scan.pdf"));
    converter->SetOcrImageCompression(1);
    converter->Convert();
    ASSERT_EQ(g_recognised.size(), 1u);
    EXPECT_EQ(PdfAStatus(0), 0);
    EXPECT_EQ(converter->GetOcrImageCompression(), 1);
}

TEST_F(PdfARun, ACopyThatCannotBeOpenedEndsTheRunAndLeavesNoCopy)
{
    const std::wstring broken = scratch.File("broken.pdf");
    converter->AddSourceFile(broken);
    converter->SetOcrAutoRotate(true);
    EXPECT_THROW(converter->Convert(), invalid_operation);
    EXPECT_TRUE(Converted().empty());
    EXPECT_TRUE(converter->GetResults().empty());
}

TEST_F(PdfARun, WithoutAnOcrPassAConversionThatNeedsOneIsRefused)
{
    InstallPdfAOcrPass(nullptr);
    converter->AddSourceFile(Source("scan.pdf"));
    converter->SetOcrType(0);
    EXPECT_THROW(converter->Convert(), not_implemented);
    EXPECT_TRUE(Converted().empty());
    EXPECT_EQ(converter->GetOcrImageCompression(), 0);
}

TEST_F(PdfARun, TheOcrLanguageIsNormalisedAndCheckedOnlyForTheEnginesThatNeedIt)
{
    NorvaFramework::OcrEngineLanguages() = {L"de", L"en"};
    converter->AddSourceFile(Source("text.pdf"));

    // A language's other names become the engine's two-letter code.
    converter->SetOcrLanguage(L"ENG");
    converter->Convert();
    EXPECT_EQ(converter->GetOcrLanguage(), L"en");

    converter->SetOcrLanguage(L"FRA");
    try {
        converter->Convert();
        ADD_FAILURE() << "a language the engine lacks was let through";
    } catch (const invalid_operation& e) {
        EXPECT_STREQ(e.what(), "IncorrectOcrLanguage");
    }

    converter->SetOcrEngine(1);
    converter->SetOcrLanguage(L"FRA");
    converter->Convert();
    EXPECT_EQ(converter->GetOcrLanguage(), L"FRA");
    EXPECT_EQ(Converted().size(), 2u);
}

} // namespace
