// The engines bound at run time, through the probe library (which carries
// the framework and hooks into its engine tables) and the stand-in engines
// of the test support directories. A probe copied elsewhere finds its
// engines in the support folder beside the copy.
#include "tests/abi/abi_support.h"
#include "tests/common/temp_folder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace fe;
namespace fs = std::filesystem;

namespace {

const std::string kSupport = NF_TEST_SUPPORT_DIR;
const std::string kArchivon = kSupport + "/libArchivon.so";
const std::string kOcrNorva = kSupport + "/libocr_norva.so";
const std::string kPartialArchivon = std::string(NF_TEST_SUPPORT_PARTIAL_DIR) + "/libArchivon.so";

// Whether the process has the library loaded, without loading it.
bool IsLoaded(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) {
        dlclose(handle);
    }
    return handle != nullptr;
}

// Calls the loaded stand-in engine received; -1 when it is not loaded.
int StubCalls(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return -1;
    }
    const int calls = reinterpret_cast<int (*)()>(dlsym(handle, "EngineStub_Calls"))();
    dlclose(handle);
    return calls;
}

struct Probe {
    explicit Probe(const std::string& path) : lib(path) { lib.RegisterAll(); }

    bool LoadPdfA() const { return NF_FN(lib, Probe_LoadPdfAEngine)() != 0; }
    bool LoadOcr() const { return NF_FN(lib, Probe_LoadOcrEngine)() != 0; }
    void* PdfAModule() const { return NF_FN(lib, Probe_PdfAEngineModule)(); }
    void* OcrModule() const { return NF_FN(lib, Probe_OcrEngineModule)(); }
    int PdfABound() const { return NF_FN(lib, Probe_PdfAEngineBoundEntries)(); }
    int OcrBound() const { return NF_FN(lib, Probe_OcrEngineBoundEntries)(); }
    bool CallPdfAMode() const { return NF_FN(lib, Probe_PdfAModeFromMetadata)(u"/x.pdf") != 0; }
    bool CallPdfACheck() const { return NF_FN(lib, Probe_PdfAConverterCheck)(u"/x.pdf") != 0; }
    bool CallOcrLanguages() const { return NF_FN(lib, Probe_OcrLanguagesCount)() != 0; }
    void Terminate() const { NF_FN(lib, NorvaFramework_Platform_Platform_Terminate)(); }
    std::u16string SupportDirectory() const
    {
        return lib.TakeString(NF_FN(lib, NorvaFramework_Platform_Platform_GetSupportDirectory)());
    }

    Library lib;
};

Probe& BuiltProbe()
{
    static Probe probe(NF_PROBE_LIBRARY);
    return probe;
}

// A copy of the probe in a fresh folder of its own, with an empty support
// folder beside it.
class ProbeCopy {
public:
    explicit ProbeCopy(const std::string& subfolder = "")
    {
        folder = subfolder.empty() ? root : root / subfolder;
        fs::create_directories(folder / "support");
        fs::copy_file(NF_PROBE_LIBRARY, folder / "libnf_frame_probe.so");
        probe = std::make_unique<Probe>((folder / "libnf_frame_probe.so").string());
    }
    ~ProbeCopy()
    {
        probe->Terminate();
        probe.reset();
    }
    std::string Engine(const char* name) const { return (folder / "support" / name).string(); }
    void Provide(const std::string& stub, const char* name) const { fs::copy_file(stub, Engine(name)); }

    nf_test::TempFolder scratch{"nf-binding"};
    fs::path root = scratch.path;
    fs::path folder;
    std::unique_ptr<Probe> probe;
};

class EngineBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuiltProbe().Terminate();
        ClearReports();
    }
    void TearDown() override { BuiltProbe().Terminate(); }
};

TEST_F(EngineBinding, LoadsBothEnginesFromTheSupportDirectoryOnce)
{
    const Probe& p = BuiltProbe();
    EXPECT_EQ(Utf8(p.SupportDirectory()), fs::weakly_canonical(kSupport).string());
    ASSERT_FALSE(IsLoaded(kArchivon));

    ASSERT_TRUE(p.LoadPdfA());
    EXPECT_EQ(p.PdfABound(), 10);
    EXPECT_TRUE(IsLoaded(kArchivon));
    void* module = p.PdfAModule();
    EXPECT_TRUE(p.LoadPdfA());
    EXPECT_EQ(p.PdfAModule(), module) << "a loaded engine is not loaded again";

    ASSERT_TRUE(p.LoadOcr());
    EXPECT_EQ(p.OcrBound(), 29);

    EXPECT_TRUE(p.CallPdfAMode());
    EXPECT_TRUE(p.CallOcrLanguages());
    EXPECT_EQ(StubCalls(kArchivon), 1);
    EXPECT_EQ(StubCalls(kOcrNorva), 1);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(EngineBinding, TerminateReleasesBothEnginesAndTheNextUseLoadsThemAgain)
{
    const Probe& p = BuiltProbe();
    ASSERT_TRUE(p.LoadPdfA());
    ASSERT_TRUE(p.LoadOcr());
    ASSERT_TRUE(p.CallPdfAMode());

    p.Terminate();
    EXPECT_EQ(p.PdfAModule(), nullptr);
    EXPECT_EQ(p.OcrModule(), nullptr);
    EXPECT_EQ(p.PdfABound(), 0);
    EXPECT_EQ(p.OcrBound(), 0);
    EXPECT_FALSE(IsLoaded(kArchivon));
    EXPECT_FALSE(IsLoaded(kOcrNorva));

    // A user of the emptied table gets an error, not a call into released code.
    EXPECT_FALSE(p.CallPdfAMode());
    Report r = Single();
    EXPECT_EQ(r.slot, "framework");
    EXPECT_EQ(r.message, "EngineEntryPointNotFound (GetPdfAModeFromMetadata)");

    p.Terminate(); // a second call frees nothing
    ASSERT_TRUE(p.LoadPdfA());
    ASSERT_TRUE(p.LoadOcr());
    EXPECT_EQ(p.PdfABound(), 10);
    EXPECT_EQ(p.OcrBound(), 29);
    EXPECT_EQ(StubCalls(kArchivon), 0) << "a fresh load of the library";
    EXPECT_TRUE(p.CallPdfAMode());
    EXPECT_EQ(StubCalls(kArchivon), 1);
}

TEST_F(EngineBinding, LibraryPutInPlaceLaterLoadsWithoutRestart)
{
    ProbeCopy copy;
    const Probe& p = *copy.probe;
    EXPECT_FALSE(p.LoadPdfA());
    EXPECT_FALSE(p.LoadOcr());
    EXPECT_EQ(p.PdfAModule(), nullptr);
    EXPECT_FALSE(p.CallPdfAMode());
    EXPECT_EQ(Single().message, "EngineEntryPointNotFound (GetPdfAModeFromMetadata)");

    copy.Provide(kArchivon, "libArchivon.so");
    EXPECT_TRUE(p.LoadPdfA());
    EXPECT_TRUE(IsLoaded(copy.Engine("libArchivon.so")));
    EXPECT_FALSE(IsLoaded(kArchivon));
}

TEST_F(EngineBinding, MissingEntryPointIsNeverCalled)
{
    ProbeCopy copy;
    const Probe& p = *copy.probe;
    copy.Provide(kPartialArchivon, "libArchivon.so");
    ASSERT_TRUE(p.LoadPdfA());
    EXPECT_EQ(p.PdfABound(), 9);

    EXPECT_FALSE(p.CallPdfACheck());
    Report r = Single();
    EXPECT_EQ(r.slot, "framework");
    EXPECT_EQ(r.message, "EngineEntryPointNotFound (PdfAConverterCheck)");
    EXPECT_EQ(StubCalls(copy.Engine("libArchivon.so")), 0);

    ClearReports();
    EXPECT_TRUE(p.CallPdfAMode()); // the entries it has still work
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(StubCalls(copy.Engine("libArchivon.so")), 1);
}

TEST_F(EngineBinding, WithoutASupportDirectoryNothingLoadsFromTheSearchPath)
{
    // A folder whose path does not fit the 260-unit buffer: the platform
    // layer cannot tell the support directory. The copy's search path
    // (its RUNPATH) leads to the built stand-ins, so a lookup by bare name
    // would succeed.
    ProbeCopy copy(std::string(120, 'a') + "/" + std::string(140, 'b'));
    const Probe& p = *copy.probe;
    copy.Provide(kArchivon, "libArchivon.so");
    copy.Provide(kOcrNorva, "libocr_norva.so");
    ASSERT_GT(copy.folder.string().size(), 260u);
    EXPECT_EQ(p.SupportDirectory(), u"");

    EXPECT_FALSE(p.LoadPdfA());
    EXPECT_FALSE(p.LoadOcr());
    EXPECT_FALSE(IsLoaded(kArchivon));
    EXPECT_FALSE(IsLoaded(kOcrNorva));
    EXPECT_FALSE(IsLoaded(copy.Engine("libArchivon.so")));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(EngineBinding, TemporaryFileCallbackIsHandedOnUnchanged)
{
    static std::u16string seen;
    static int32_t answer = 0;
    const Library& lib = BuiltProbe().lib;
    auto set = NF_FN(lib, NorvaFramework_Platform_Platform_SetNativeTempFileIsAboutToBeCreatedCallback);
    auto notify = NF_FN(lib, Probe_NotifyTempFile);

    EXPECT_EQ(notify(u"/tmp/a.pdf"), 1u) << "no callback: the file may be created";
    set([](const char16_t* path) {
        seen = path;
        return answer;
    });
    for (int32_t a : {0, 7}) {
        answer = a;
        EXPECT_EQ(notify(u"/tmp/caf\u00e9 \U0001F600.pdf"), a != 0 ? 1u : 0u);
        EXPECT_EQ(seen, u"/tmp/caf\u00e9 \U0001F600.pdf");
    }
    set(nullptr);
    EXPECT_EQ(notify(u"/tmp/b.pdf"), 1u);
    EXPECT_TRUE(Reports().empty());
}

} // namespace
