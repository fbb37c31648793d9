// The core model over engine models built here: wrapping a model made
// elsewhere (looked up, never owned), its page facts read from the live
// record only, the choice of export options by extension, and the model
// creation's order of calls on the converter.
#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/reflowcore.h"
#include "foundation/exceptions.h"
#include "model/core_model.h"
#include "tests/unit/converters/recording_engine.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace NorvaFramework;
using NorvaFramework::Model::CoreModel;

namespace {

// Facts sit at two levels that the tests keep apart. The document as a whole is marked ocred but
// gets no rotation mark, while single pages carry their own values: pages[1] is ocred and pages[2]
// is turned by 90. Through the wrapper these are pages 2 and 3, as it counts from one.
reflowcore::Document ThreePages()
{
    reflowcore::Document document;
    document.language = L"de-DE";
    document.ocred = true;
    document.styles.resize(1);
    document.styles[0].name = L"Normal";
    document.sections.resize(1);
    reflowcore::Paragraph paragraph;
    reflowcore::Run run;
    run.text = L"Guten Tag";
    paragraph.runs.push_back(run);
    document.paragraphs.push_back(paragraph);
    // Blocks name their content by index, so this 0 is the paragraph pushed just before.
    document.sections[0].body.push_back({reflowcore::BlockKind::Paragraph, 0});
    document.pages.resize(3);
    document.pages[1].ocred = true;
    document.pages[2].autoRotation = 90;
    return document;
}

// A live engine model made outside the core model, deleted with the test
// unless the test deleted it.
class OutsideModel {
public:
    OutsideModel() : handle(reflowcore::AdoptModelDocument(ThreePages())) {}
    ~OutsideModel()
    {
        // The lookup gives null once a test has deleted the model itself, and then the second
        // delete has to be left out.
        if (reflowcore::ModelDocument(handle) != nullptr) {
            NorvaModelDelete(handle);
        }
    }
    NORVAMODELHANDLE handle;
};

// Returns at most the first count bytes. The string is cut to what was really read, so a shorter
// file gives a shorter result and a file that can't be opened gives "".
std::string Head(const std::filesystem::path& file, std::size_t count)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    return bytes.substr(0, static_cast<std::size_t>(in.gcount()));
}

} // namespace

TEST(CoreModelWrap, AWrappedModelReadsItsRecordAndIsNeverDeletedHere)
{
    OutsideModel outside;
    const std::shared_ptr<CoreModel> model = CoreModel::WrapNativeModel(outside.handle);
    EXPECT_EQ(model->PageCount(), 3);
    EXPECT_TRUE(model->WasOCRd());
    // Page 3 is turned by 90, yet the answer for the whole document is false: it isn't worked out
    // from the pages.
    EXPECT_FALSE(model->WasAutoRotated());
    EXPECT_FALSE(model->GetPageWasOCRd(1));
    EXPECT_TRUE(model->GetPageWasOCRd(2));
    // A page number past the end, or 0 as two lines below, answers false or 0 and doesn't throw.
    EXPECT_FALSE(model->GetPageWasOCRd(4));
    EXPECT_EQ(model->GetPageWasAutoRotated(3), 90);
    EXPECT_EQ(model->GetPageWasAutoRotated(0), 0);
    EXPECT_EQ(model->GetLanguage(), L"de-DE");
    EXPECT_EQ(model->GetConversionStatus(), 0u);
    ASSERT_TRUE(model->GetOptions());
    EXPECT_FALSE(model->GetOptions()->GetTransformPrivateUnicode());

    // The same engine model cannot be wrapped twice while open.
    EXPECT_THROW(CoreModel::WrapNativeModel(outside.handle), invalid_operation);

    // After Close the engine record is still found by its handle, because the wrapper never owned
    // it. The wrapper itself answers in two ways from here on: the page count falls to 0, but the
    // language throws.
    model->Close();
    EXPECT_NE(reflowcore::ModelDocument(outside.handle), nullptr);
    EXPECT_EQ(model->PageCount(), 0);
    EXPECT_THROW(model->GetLanguage(), invalid_operation);
}

TEST(CoreModelWrap, AModelItsOwnerDeletedIsNotReadAnyMore)
{
    OutsideModel outside;
    const std::shared_ptr<CoreModel> model = CoreModel::WrapNativeModel(outside.handle);
    // The engine model goes away under an open wrapper. Page facts must then fall back to 0 and
    // false, which requires looking the handle up on each read and not keeping a pointer to the
    // record.
    ASSERT_EQ(NorvaModelDelete(outside.handle), EngineStatusCode::Success);
    EXPECT_EQ(model->PageCount(), 0);
    EXPECT_FALSE(model->WasOCRd());
    EXPECT_FALSE(model->GetPageWasOCRd(2));
    EXPECT_EQ(model->GetPageWasAutoRotated(3), 0);
    model->Close();
}

TEST(CoreModelWrap, HandlesThatNameNoLiveModelAreRefused)
{
    // A real record on the stack that was never registered as a model. Its address is readable, so
    // only a lookup among the live models can tell it from a proper handle. The null needs its
    // cast because the elements of the braced list must share one type.
    NorvaModelRecord lookalike;
    for (NORVAMODELHANDLE handle : {static_cast<NORVAMODELHANDLE>(nullptr), &lookalike}) {
        try {
            CoreModel::WrapNativeModel(handle);
            ADD_FAILURE() << "wrapped";
        } catch (const framework_error& error) {
            EXPECT_STREQ(error.what(), "nativeModel argument does not point to a valid native model");
        }
    }
}

TEST(CoreModelExport, TheExtensionChoosesTheOptionsAndAnyOtherOneIsWord)
{
    unit::ScratchFolder folder;
    OutsideModel outside;
    const std::shared_ptr<CoreModel> model = CoreModel::WrapNativeModel(outside.handle);
    unit::RecordingEngine engine;
    struct Case {
        const char* name;
        const wchar_t* target; // the target.format written, or none
    };
    const Case cases[] = {
        {"a.docx", L"7"}, {"a.DOCX", L"7"}, {"a.doc", L"1"}, {"a.rtf", L"0"}, {"a.xlsx", L"8"},      {"a.pptx", L"10"},
        {"a.htm", L"5"},  {"a.HTML", L"5"}, {"a.txt", L"2"}, {"a.bin", L"7"}, {"noextension", L"7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing before each export ties the recorded formats, and the first and last call, to
        // this one case.
        engine.Clear();
        model->Export(folder.File(c.name), true);
        const std::vector<unit::EngineCall> formats = engine.CallsOf("SetOptionInt");
        std::wstring written;
        // If the key were written more than once the last value would count. If it were never
        // written the string would stay empty and match no case.
        for (const unit::EngineCall& call : formats) {
            if (call.key == L"converter.options.target.format") {
                written = call.value;
            }
        }
        EXPECT_EQ(written, c.target);
        EXPECT_EQ(engine.Functions().front(), "Create");
        EXPECT_EQ(engine.Functions().back(), "Close");
    }
    // An existing target, or the Word 97 form on a thread of the
    // multithreaded apartment, is refused before any converter is made.
    engine.Clear();
    // This relies on the loop above having already exported a.docx into the same folder.
    EXPECT_THROW(model->Export(folder.File("a.docx"), false), invalid_operation);
    // The apartment is entered on a thread of its own, so the test's main thread keeps its state.
    // The exception is caught inside the lambda, since one that left the thread function would end
    // the process. The join makes it safe to use the locals captured by reference and to read the
    // recorded calls afterwards.
    std::thread([&] {
        Model::Export::EnterThreadApartment(Model::Export::ThreadApartment::MultiThreaded);
        try {
            model->Export(folder.File("b.doc"), true);
            ADD_FAILURE() << "exported";
        } catch (const invalid_operation& error) {
            EXPECT_STREQ(error.what(), "BadThreadingModel");
        }
    }).join();
    EXPECT_TRUE(engine.calls.empty());
    model->Close();
}

TEST(CoreModelExport, AWrappedModelExportsAWordPackageForAnUnknownExtension)
{
    unit::ScratchFolder folder;
    OutsideModel outside;
    const std::shared_ptr<CoreModel> model = CoreModel::WrapNativeModel(outside.handle);
    const std::wstring target = (folder.path / "model.out").wstring();
    // No recording engine is set up here, so a real file is written. "PK" is how a ZIP container
    // begins, which is what a Word package is. The target is new, so passing false doesn't refuse
    // it.
    model->Export(target, false);
    EXPECT_EQ(Head(target, 2), "PK");
    model->Close();
}

namespace {

std::wstring CorpusFile(const std::string& relative)
{
    return (std::filesystem::path(NF_CORPUS_DIR) / relative).wstring();
}

const char* const kWriterFile = "sample-files/002-trivial-libre-office-writer/002-trivial-libre-office-writer.pdf";

} // namespace

TEST(CoreModelCreate, TheConverterIsWrittenAttachedAndReleasedInOrder)
{
    unit::RecordingEngine engine;
    const std::shared_ptr<CoreModel> model = CoreModel::Create(CorpusFile(kWriterFile), nullptr, false);
    const std::vector<std::string> functions = engine.Functions();
    // This has to be fatal: the checks below count back from size(), and with fewer than three
    // calls the unsigned subtraction would wrap round to a huge index.
    ASSERT_GE(functions.size(), 5u);
    EXPECT_EQ(functions[0], "Create");
    EXPECT_EQ(functions[1], "ResetOptions");
    EXPECT_EQ(functions[functions.size() - 3], "AttachProgressCallback");
    EXPECT_EQ(functions[functions.size() - 2], "DetachProgressCallback");
    EXPECT_EQ(functions.back(), "Close");
    // The converter's Close is already recorded at this point, so the model must be usable without
    // its converter.
    EXPECT_EQ(model->PageCount(), 1);
    model->Close();
}

TEST(CoreModelCreate, AFailedAttachReleasesTheConverterAndRegistersNothing)
{
    unit::RecordingEngine engine;
    engine.attachStatus = EngineStatusCode::Fail;
    try {
        CoreModel::Create(CorpusFile(kWriterFile), nullptr, false);
        ADD_FAILURE() << "created";
    } catch (const framework_error& error) {
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for a prefix.
        EXPECT_EQ(std::string(error.what()).rfind("PdfConverterAttachProgressCallback(", 0), 0u) << error.what();
        EXPECT_NE(std::string(error.what()).find(") == Fail"), std::string::npos) << error.what();
    }
    EXPECT_EQ(engine.Functions().back(), "Close");
    // The detach is made once even though the attach failed, and Close still comes last.
    EXPECT_EQ(engine.CallsOf("DetachProgressCallback").size(), 1u);
}
