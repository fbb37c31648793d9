// The undoable page editing of the engine: brackets, steps, and what a
// failed edit leaves.
#include "engines/pageedit/pageedit.h"

#include "tests/common/page_fixture.h"
#include "tests/common/temp_folder.h"
#include "tests/unit/engines/pdfvault/fixture_document.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pageedit::CPdfDoc;

// Gives each test its own three-page file, opened afresh, and an editor on it. The helpers check
// the engine's status themselves and hand back the plain result.
class PageEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<nf_test::FixturePage> pages;
        for (int i = 0; i < 3; ++i) {
            // The pages are 101, 102 and 103 wide, so no two have the same box.
            pages.push_back({"0 0 " + std::to_string(101 + i) + " 100", "BT ET"});
        }
        nf_test::WritePageFixture(path, pages);
        document = std::make_unique<unit::FixtureDocument>(path);
        editor = CPdfDoc::Of(document->Handle());
        // A fatal failure in SetUp keeps the test body from running with a null editor.
        ASSERT_NE(editor, nullptr);
    }

    uint32_t Pages()
    {
        uint32_t count = 0;
        EXPECT_EQ(editor->GetNumberOfPages(&count), 0u);
        return count;
    }
    int32_t Rotation(uint32_t index)
    {
        // -1 is no rotation, so a call that leaves the value unset cannot pass for an unturned
        // page.
        int32_t rotation = -1;
        EXPECT_EQ(editor->GetPageRotation(index, &rotation), 0u);
        return rotation;
    }
    // One edit in a recording bracket.
    template <class F>
    EngineStatus Bracket(F&& edit, bool record = true)
    {
        // The bracket is closed even when the edit fails, so the next one can open; the status
        // returned is the edit's own.
        EXPECT_EQ(editor->EnableUndoRedo(record), 0u);
        const EngineStatus status = edit();
        EXPECT_EQ(editor->DisableUndoRedo(), 0u);
        return status;
    }

    // Members are built in this order and destroyed in reverse: path needs the folder, and the
    // document is closed before the folder goes.
    nf_test::TempFolder folder{"nf-pageedit"};
    std::string path = (folder / "pages.pdf").string();
    std::unique_ptr<unit::FixtureDocument> document;
    CPdfDoc* editor = nullptr;
};

TEST_F(PageEdit, EditsNeedAnOpenBracket)
{
    EXPECT_EQ(editor->PastePagesByIndex({0}, 3), EngineStatusCode::UnavailableAction);
    EXPECT_EQ(editor->RotatePagesByIndex({0}, 90), EngineStatusCode::UnavailableAction);
    EXPECT_EQ(editor->EnableUndoRedo(true), 0u);
    // Brackets do not nest: a second opening is refused and the first stays open to be closed.
    EXPECT_EQ(editor->EnableUndoRedo(true), EngineStatusCode::UnavailableAction);
    EXPECT_EQ(editor->DisableUndoRedo(), 0u);
    EXPECT_EQ(Pages(), 3u);
}

TEST_F(PageEdit, EachBracketIsOneStepBackAndForward)
{
    // Copies of pages 0 and 2 go in at 3, after the last page, and become pages 3 and 4.
    ASSERT_EQ(Bracket([&] { return editor->PastePagesByIndex({0, 2}, 3); }), 0u);
    ASSERT_EQ(Bracket([&] { return editor->RotatePagesByIndex({1, 3}, -90); }), 0u);
    EXPECT_EQ(Pages(), 5u);
    // The turn of -90 reads back as 270.
    EXPECT_EQ(Rotation(1), 270);
    EXPECT_EQ(Rotation(3), 270);

    // Undo and Redo run inside a bracket too, yet add no step of their own: two undos empty the
    // history.
    EXPECT_EQ(Bracket([&] { return editor->Undo(); }), 0u);
    EXPECT_EQ(Rotation(1), 0);
    EXPECT_EQ(Pages(), 5u);
    EXPECT_EQ(Bracket([&] { return editor->Undo(); }), 0u);
    EXPECT_EQ(Pages(), 3u);
    EXPECT_FALSE(editor->CanUndo());
    // The bracket is open here, so the refusal comes from having no step left.
    EXPECT_EQ(Bracket([&] { return editor->Undo(); }), EngineStatusCode::UnavailableAction);

    EXPECT_EQ(Bracket([&] { return editor->Redo(); }), 0u);
    EXPECT_EQ(Bracket([&] { return editor->Redo(); }), 0u);
    EXPECT_EQ(Pages(), 5u);
    EXPECT_EQ(Rotation(3), 270);
    EXPECT_FALSE(editor->CanRedo());
}

TEST_F(PageEdit, AnEditWithoutRecordingLeavesNoStep)
{
    ASSERT_EQ(Bracket([&] { return editor->RotatePagesByIndex({0}, 180); }, false), 0u);
    EXPECT_EQ(Rotation(0), 180);
    EXPECT_FALSE(editor->CanUndo());
}

TEST_F(PageEdit, AFailedEditChangesNothingAndLeavesNoStep)
{
    const struct {
        const char* name;
        // Two of the lists mix a good index with a bad one, {1, 7} and {0, 3}, to show that the
        // good page is not edited before the bad one is found.
        std::function<EngineStatus()> edit;
    } cases[] = {
        {"paste past the last page",
         [&] {
             return editor->PastePagesByIndex({1, 7}, 3);
         }},
        {"paste at another position", [&] { return editor->PastePagesByIndex({1}, 1); }},
        {"rotate past the last page",
         [&] {
             return editor->RotatePagesByIndex({0, 3}, 90);
         }},
        {"rotate by no right angle", [&] { return editor->RotatePagesByIndex({0}, 45); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(Bracket(c.edit), 0u);
        EXPECT_EQ(Pages(), 3u);
        EXPECT_EQ(Rotation(0), 0);
        EXPECT_FALSE(editor->CanUndo());
    }
}

TEST_F(PageEdit, AClosedDocumentHasNoEditor)
{
    // Taken before Close, which sets the fixture's own handle to null.
    PdfDocumentHandle handle = document->Handle();
    document->Close();
    EXPECT_EQ(CPdfDoc::Of(handle), nullptr);
}

} // namespace

TEST_F(PageEdit, AppendsGoAfterTheLastPageWhateverTheEditsBetween)
{
    uint32_t first = 0;
    ASSERT_EQ(Bracket([&] { return editor->RotatePagesByIndex({2}, 90); }), 0u);
    ASSERT_EQ(Bracket([&] { return editor->AppendPagesByIndex({0, 2}, &first); }), 0u);
    // Three pages stood before, so the first copy has index 3 and the second, of the turned page
    // 2, index 4.
    EXPECT_EQ(first, 3u);
    EXPECT_EQ(Pages(), 5u);
    // A copy shows its page's rotation; so do the pages the list kept.
    EXPECT_EQ(Rotation(4), 90);
    EXPECT_EQ(Rotation(2), 90);
    ASSERT_EQ(Bracket([&] { return editor->AppendPagesByIndex({4}, &first); }), 0u);
    EXPECT_EQ(first, 5u);
    EXPECT_EQ(Rotation(5), 90);

    // After an undo the list is the tree's again.
    ASSERT_EQ(Bracket([&] { return editor->Undo(); }), 0u);
    // The undo takes back the last append alone, from 6 pages to 5, so the next append gets index
    // 5 again, now with the unturned page 1.
    EXPECT_EQ(Pages(), 5u);
    ASSERT_EQ(Bracket([&] { return editor->AppendPagesByIndex({1}, &first); }), 0u);
    EXPECT_EQ(first, 5u);
    EXPECT_EQ(Rotation(5), 0);

    // An edit of another document's items moves the engine's edit count on:
    // the list is walked again and finds the same pages.
    unit::FixtureDocument other(path);
    CPdfDoc* otherEditor = CPdfDoc::Of(other.Handle());
    ASSERT_NE(otherEditor, nullptr);
    // Bracket() works on the fixture's editor, so this bracket is opened and closed by hand.
    ASSERT_EQ(otherEditor->EnableUndoRedo(false), 0u);
    ASSERT_EQ(otherEditor->RotatePagesByIndex({0}, 90), 0u);
    ASSERT_EQ(otherEditor->DisableUndoRedo(), 0u);
    EXPECT_EQ(Pages(), 6u);
    EXPECT_EQ(Rotation(0), 0);

    EXPECT_EQ(Bracket([&] { return editor->AppendPagesByIndex({9}, &first); }), EngineStatusCode::Fail);
    EXPECT_EQ(Pages(), 6u);
}
