// Viewer preferences over real files: the defaults, entries of every kind
// read as their properties, the write rules, the print page range, and what
// a save keeps.
#include "pdf/document/viewer_preferences.h"

#include "foundation/exceptions.h"
#include "foundation/page_range.h"
#include "pdf/document/pdf_document.h"
#include "pdf/objects/pdf_dictionary.h"
#include "tests/common/client_tool.h"
#include "tests/common/pdf_file.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using NorvaFramework::invalid_operation;
using NorvaFramework::PageRange;
using namespace NorvaFramework::Pdf;

// Flattens the calls of Emit into one line. Each value starts with a space and the end element
// adds another, so a pair has a space on both sides, and the setter test searches for pairs in
// that form.
class Recorder final : public NorvaFramework::Interop::IXmlWriter {
public:
    void WriteStartElement(const wchar_t* name) override { events += L"<" + std::wstring(name) + L">"; }
    void WriteNamedValue(const wchar_t* name, const wchar_t* value) override
    {
        events += L" " + std::wstring(name) + L"=" + value;
    }
    void WriteEndElement() override { events += L" </>"; }
    std::wstring events;
};

// The member document is the one opened last, and Dirty answers for that one. A test that opens
// several files must therefore ask before it opens the next.
class ViewerPreferencesTest : public ::testing::Test {
protected:
    // A file of three pages whose catalog holds the viewer preferences
    // given (PDF syntax; "none" leaves the key out); object 6 onwards are
    // the further objects.
    std::shared_ptr<ViewerPreferences> Open(const std::string& preferences, const std::vector<std::string>& more = {})
    {
        // The order gives the object numbers used in the references: catalog 1, page tree 2, pages
        // 3 to 5. Another object put in before the further ones would break each "6 0 R" in the
        // tests.
        std::vector<std::string> bodies = {
            "<< /Type /Catalog /Pages 2 0 R " +
                (preferences == "none" ? std::string() : "/ViewerPreferences " + preferences) + " >>",
            "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>"};
        for (int page = 0; page < 3; ++page) {
            bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
        }
        bodies.insert(bodies.end(), more.begin(), more.end());
        const std::string path = (folder.path / "preferences.pdf").string();
        std::ofstream(path, std::ios::binary) << nf_test::PdfFileOf(bodies);
        return Reopen(path);
    }

    std::shared_ptr<ViewerPreferences> Reopen(const std::string& path)
    {
        document = std::make_shared<PdfDocument>(std::wstring(path.begin(), path.end()));
        document->Open();
        // The preferences work on the document's native object, so the fixture holds the document
        // for as long as they are used.
        return std::make_shared<ViewerPreferences>(document->GetNativeDocument());
    }

    bool Dirty() { return document->GetDirty(); }
    std::wstring Emitted(ViewerPreferences& preferences)
    {
        Recorder recorder;
        preferences.Emit(recorder);
        return recorder.events;
    }

    unit::ScratchFolder folder;
    std::shared_ptr<PdfDocument> document;
};

// Emit writes the properties in alphabetical order. Comparing the complete text makes a property
// added, lost or moved show up in the tests.
const std::wstring kDefaults = L"<ViewerPreferences> CenterWindow=false DisplayDocumentTitle=false Duplex=Simplex "
                               L"FitWindow=false HideMenuBar=false HideToolBar=false HideWindowUI=false "
                               L"NonFullScreenPageMode=UseNone NumberOfCopies=1 PickTrayByPdfSize=false "
                               L"PrintArea=CropBox PrintClip=CropBox PrintScaling=AppDefault ReadingDirection=L2R "
                               L"ViewArea=CropBox ViewClip=CropBox </>";

TEST_F(ViewerPreferencesTest, AnEmptyDictionaryAndNoneReadTheDefaults)
{
    // A missing key, a null and a value of the wrong kind must all read like an empty dictionary,
    // without an exception.
    for (const char* preferences : {"<< >>", "none", "null", "(not a dictionary)"}) {
        SCOPED_TRACE(preferences);
        auto vp = Open(preferences);
        EXPECT_EQ(Emitted(*vp), kDefaults);
        // Without an entry the range covers the whole document, here its three pages.
        EXPECT_EQ(vp->GetPrintPageRange()->ToString(), L"1-3");
        EXPECT_FALSE(Dirty());
    }
    // Without a dictionary the setters change nothing; the checks of their
    // arguments still hold.
    auto vp = Open("none");
    vp->SetFitWindow(true);
    vp->SetDuplex(Duplex::DuplexFlipLongEdge);
    vp->SetPrintPageRange(PageRange::Parse(L"2"));
    // The setter returned normally, yet the value is still the default: a caller learns of the
    // lost write just by reading it back.
    EXPECT_FALSE(vp->GetFitWindow());
    EXPECT_FALSE(Dirty());
    EXPECT_THROW(vp->SetNumberOfCopies(6), std::out_of_range);
    EXPECT_THROW(vp->SetPrintPageRange(nullptr), std::invalid_argument);
}

TEST_F(ViewerPreferencesTest, EntriesReadAsTheirProperties)
{
    // Several entries are wrong on purpose. The string under Duplex and the number under FitWindow
    // read as the defaults Simplex and false, and /r2l is not accepted for R2L, as case counts.
    // The copies 3.9 lose their fraction and give 3, and HideToolbar is followed through its
    // reference to the true in object 6.
    auto vp = Open("<< /NumCopies 3.9 /Direction /r2l /NonFullScreenPageMode /UseAttachments /PrintScaling /None "
                   "/Duplex (DuplexFlipLongEdge) /FitWindow 1 /ViewArea /TrimBox /ViewClip /ArtBox /PrintArea "
                   "/MediaBox /PrintClip /cropbox /HideToolbar 6 0 R /HideMenubar true /CenterWindow true "
                   "/DisplayDocTitle true /HideWindowUI true /PickTrayByPDFSize true >>",
                   {"true"});
    EXPECT_EQ(Emitted(*vp), L"<ViewerPreferences> CenterWindow=true DisplayDocumentTitle=true Duplex=Simplex "
                            L"FitWindow=false HideMenuBar=true HideToolBar=true HideWindowUI=true "
                            L"NonFullScreenPageMode=UseAttachments NumberOfCopies=3 PickTrayByPdfSize=true "
                            L"PrintArea=MediaBox PrintClip=CropBox PrintScaling=None ReadingDirection=L2R "
                            L"ViewArea=TrimBox ViewClip=ArtBox </>");
    // Reading does not apply the setter's limits: 0, -2 and 9 come back as stored, although the
    // setter refuses values such as 0 and 6. Just an entry that is no number falls back to 1.
    const struct {
        const char* stored;
        int32_t copies;
    } copies[] = {{"0", 0}, {"-2", -2}, {"/Three", 1}, {"9", 9}};
    for (const auto& c : copies) {
        EXPECT_EQ(Open(std::string("<< /NumCopies ") + c.stored + " >>")->GetNumberOfCopies(), c.copies) << c.stored;
    }
    // A name that is not known reads as the default.
    EXPECT_EQ(Open("<< /PrintScaling /Other /Direction /R2L >>")->GetPrintScaling(), PrintScaling::AppDefault);
    EXPECT_EQ(Open("<< /Direction /R2L >>")->GetReadingDirection(), ReadingDirection::R2L);
}

TEST_F(ViewerPreferencesTest, SettersWriteOnlyWhatChangesExceptTheChoices)
{
    struct Step {
        const char* what;
        std::function<void(ViewerPreferences&)> set;
        bool dirty;
        std::wstring shown; // in the Emit text afterwards
    };
    // Copies, flags and boxes within range are compared with the current value, and an equal one
    // leaves the document unchanged. Duplex, direction, scaling and page mode are written even
    // when equal. A value out of range is replaced first: scaling 5 becomes None, not the default
    // AppDefault.
    const std::vector<Step> steps = {
        {"copies unchanged", [](ViewerPreferences& v) { v.SetNumberOfCopies(1); }, false, L"NumberOfCopies=1"},
        {"fit window unchanged", [](ViewerPreferences& v) { v.SetFitWindow(false); }, false, L"FitWindow=false"},
        {"view area unchanged", [](ViewerPreferences& v) { v.SetViewArea(PageBox::CropBox); }, false,
         L"ViewArea=CropBox"},
        {"copies", [](ViewerPreferences& v) { v.SetNumberOfCopies(3); }, true, L"NumberOfCopies=3"},
        {"fit window", [](ViewerPreferences& v) { v.SetFitWindow(true); }, true, L"FitWindow=true"},
        {"a box out of range is the crop box, always written",
         [](ViewerPreferences& v) { v.SetViewArea(static_cast<PageBox>(7)); }, true, L"ViewArea=CropBox"},
        {"a choice equal to the default", [](ViewerPreferences& v) { v.SetDuplex(Duplex::Simplex); }, true,
         L"Duplex=Simplex"},
        {"direction out of range",
         [](ViewerPreferences& v) { v.SetReadingDirection(static_cast<ReadingDirection>(2)); }, true,
         L"ReadingDirection=L2R"},
        {"scaling out of range", [](ViewerPreferences& v) { v.SetPrintScaling(static_cast<PrintScaling>(5)); }, true,
         L"PrintScaling=None"},
        {"page mode out of range",
         [](ViewerPreferences& v) { v.SetNonFullScreenPageMode(static_cast<NonFullScreenPageMode>(9)); }, true,
         L"NonFullScreenPageMode=UseNone"},
        {"through a reference", [](ViewerPreferences& v) { v.SetHideToolBar(true); }, true, L"HideToolBar=true"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A fresh file for each step, so the dirty state can come from this one setter alone.
        auto vp = Open("<< /HideToolbar 6 0 R >>", {"false"});
        step.set(*vp);
        EXPECT_EQ(Dirty(), step.dirty);
        // The spaces around the pair make the match exact; without them NumberOfCopies=1 would
        // also be found in NumberOfCopies=10.
        EXPECT_NE(Emitted(*vp).find(L" " + step.shown + L" "), std::wstring::npos) << Emitted(*vp);
    }
    auto vp = Open("<< /HideToolbar 6 0 R >>", {"false"});
    vp->SetHideToolBar(true);
    // The new value goes into object 6, which the entry refers to. The catalog must not show a
    // direct true, since that would mean the reference had been replaced.
    EXPECT_EQ(document->GetCatalogDictionary()->ToString().find(L"/HideToolbar true"), std::wstring::npos)
        << "the reference stays";
    for (int32_t copies : {0, 6, -1}) {
        EXPECT_THROW(vp->SetNumberOfCopies(copies), std::out_of_range) << copies;
    }
}

TEST_F(ViewerPreferencesTest, AnEntryOfAnotherKindIsReportedAndKept)
{
    // Each entry holds a kind its property does not use. Reading passes over that, but writing
    // must refuse, so that the foreign value is not overwritten.
    auto vp = Open("<< /Duplex (Simplex) /FitWindow 1 /NumCopies /Two /ViewArea 2 /PrintPageRange /All >>");
    // Each flag, number and box asked for differs from what the property reads now: FitWindow
    // reads false, the copies 1 and the view area CropBox. An equal value could return early as
    // unchanged and never reach the check of the kind.
    const std::vector<std::pair<const char*, std::function<void()>>> setters = {
        {"Duplex", [&] { vp->SetDuplex(Duplex::DuplexFlipShortEdge); }},
        {"FitWindow", [&] { vp->SetFitWindow(true); }},
        {"NumCopies", [&] { vp->SetNumberOfCopies(2); }},
        {"ViewArea", [&] { vp->SetViewArea(PageBox::BleedBox); }},
        {"PrintPageRange", [&] { vp->SetPrintPageRange(PageRange::Parse(L"1")); }},
    };
    // All setters run on this one document, so the comparison after the loop finds a change left
    // by any of them.
    const std::wstring before = document->GetCatalogDictionary()->ToString();
    for (const auto& [key, set] : setters) {
        try {
            set();
            ADD_FAILURE() << key << " was not reported";
        } catch (const invalid_operation& e) {
            EXPECT_STREQ(e.what(), "PdfItemTypeInvalid") << key;
        }
    }
    EXPECT_EQ(document->GetCatalogDictionary()->ToString(), before);
    EXPECT_FALSE(Dirty());
    // An entry of the wrong kind gives null, unlike a missing one, which gives all pages; callers
    // have to test the pointer.
    EXPECT_EQ(vp->GetPrintPageRange(), nullptr);
}

TEST_F(ViewerPreferencesTest, ThePrintPageRangeIsReadOnceAndWrittenAsPairs)
{
    auto vp = Open("<< /PrintPageRange [1 2 3 3] >>");
    auto range = vp->GetPrintPageRange();
    ASSERT_TRUE(range);
    // The array holds pairs of first and last page: 1 to 2 and 3 to 3 adjoin and are shown as one
    // range.
    EXPECT_EQ(range->ToString(), L"1-3");
    // The same object again, so the entry is not parsed a second time.
    EXPECT_EQ(vp->GetPrintPageRange(), range);

    const struct {
        const wchar_t* range;
        const wchar_t* stored;
        const wchar_t* kept;
    } cases[] = {
        {L"2-3", L"/PrintPageRange [2 3]", L"2-3"}, {L"1,3", L"/PrintPageRange [1 1 3 3]", L"1,3"},
        {L"2-", L"/PrintPageRange [2 3]", L"2-3"},  {L"odd", L"/PrintPageRange [1 1 3 3]", L"1,3"},
        {L"2-9", L"/PrintPageRange [2 3]", L"2-3"},
    };
    // A range is resolved against the three pages before it is stored. "2-" ends at page 3, "2-9"
    // is cut to 3, and "odd" becomes pages 1 and 3, written as the pairs 1 1 and 3 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        // Starts with another range in place, so the setter has to replace an entry and not just
        // add one.
        vp = Open("<< /PrintPageRange [1 2] >>");
        vp->SetPrintPageRange(PageRange::Parse(c.range));
        EXPECT_TRUE(Dirty());
        const std::wstring catalog = document->GetCatalogDictionary()->ToString();
        EXPECT_NE(catalog.find(c.stored), std::wstring::npos) << catalog;
        // After a write the resolved range is returned, not the text that was passed in: "odd"
        // reads back as "1,3".
        EXPECT_EQ(vp->GetPrintPageRange()->ToString(), c.kept);
    }
}

TEST_F(ViewerPreferencesTest, ASaveKeepsWhatWasWritten)
{
    auto vp = Open("<< >>");
    vp->SetCenterWindow(true);
    vp->SetNumberOfCopies(4);
    vp->SetDuplex(Duplex::DuplexFlipShortEdge);
    vp->SetPrintClip(PageBox::BleedBox);
    vp->SetPrintPageRange(PageRange::Parse(L"1,3"));
    const std::string saved = (folder.path / "saved.pdf").string();
    // The path is changed before the save, so the result goes to a second file.
    document->SetPath(std::wstring(saved.begin(), saved.end()));
    document->Save();
    document->Close();
    // The preferences outlive the close, but a read through them raises instead of returning a
    // default.
    EXPECT_THROW(vp->GetCenterWindow(), invalid_operation);

    // An independent tool checks the structure of the saved file, which reading it back with the
    // same library could not show. The quotes keep the path one argument in the shell.
    const nf_test::ToolOutput check = nf_test::RunTool("qpdf --check '" + saved + "'");
    EXPECT_EQ(check.code, 0) << check.text;
    // Replaces the closed document with one read from disk, so the values below come from the file
    // and not from memory.
    auto again = Reopen(saved);
    EXPECT_TRUE(again->GetCenterWindow());
    EXPECT_EQ(again->GetNumberOfCopies(), 4);
    EXPECT_EQ(again->GetDuplex(), Duplex::DuplexFlipShortEdge);
    EXPECT_EQ(again->GetPrintClip(), PageBox::BleedBox);
    EXPECT_EQ(again->GetPrintPageRange()->ToString(), L"1,3");
    EXPECT_FALSE(Dirty());
}

} // namespace
