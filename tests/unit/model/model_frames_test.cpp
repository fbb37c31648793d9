// The wrappers of sections, headers and footers, shapes, graphics, fills and
// tables over a model built in the test, read in-process on the model's
// thread: what they read, what they keep, and how they fail.
#include "engines/glyphscan/glyphscan.h"
#include "engines/norvacore/norvacore.h"
#include "engines/norvacore/norvacore_frames.h"
#include "engines/pixelkit/pixelkit.h"
#include "engines/reflowcore/reflowcore.h"
#include "foundation/exceptions.h"
#include "model/model_object_makers.h"
#include "model/native_model.h"
#include "model/norva_object.h"
#include "model/objects/graphic.h"
#include "model/objects/group.h"
#include "model/objects/header_footer.h"
#include "model/objects/image_shape.h"
#include "model/objects/section.h"
#include "model/objects/table.h"
#include "model/objects/text_box.h"
#include "tests/unit/model/model_frames_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

namespace {

using namespace NorvaFramework;
using namespace NorvaFramework::Model;
using namespace NorvaFramework::Model::Plumbing;

// Asks for the size first and then for each item by index. The checks are not fatal and the vector
// starts zeroed, so an item that can't be read is reported and stays 0.
std::vector<uint64_t> EngineItems(uint64_t collection)
{
    uint32_t size = 0;
    EXPECT_EQ(NorvaCollectionGetSize(collection, &size), 0u);
    std::vector<uint64_t> items(size);
    for (uint32_t i = 0; i < size; ++i) {
        EXPECT_EQ(NorvaCollectionGetItem(collection, i, &items[i]), 0u);
    }
    return items;
}

// The text of what `call` raises, "" when it raises nothing.
std::string Raised(const std::function<void()>& call)
{
    // The text is copied into the returned string before the exception object is gone. Anything
    // not derived from std::exception passes through.
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

void ExpectColor(const Interop::Color& color, int red, int green, int blue, int alpha)
{
    EXPECT_EQ(color.getRed(), red);
    EXPECT_EQ(color.getGreen(), green);
    EXPECT_EQ(color.getBlue(), blue);
    EXPECT_EQ(color.getAlpha(), alpha);
}

// FramesDocument as an open model of this thread, and its two sections.
class FramesWrapperTest : public ::testing::Test {
protected:
    // Builds the wrappers by the path a caller takes: the engine's list of sections, a wrapper for
    // each, then the children of the first. Each DynamicCast gives null for another class, so the
    // assertions also prove the kind and order of the children. A fatal failure here keeps the
    // test body from running.
    void SetUp() override
    {
        m_handle = reflowcore::AdoptModelDocument(frames_test::FramesDocument());
        model = std::make_shared<NativeModel>(m_handle, true, true);
        uint64_t topic = 0;
        ASSERT_EQ(NorvaModelGetCollection(m_handle, 10, &topic), 0u);
        const std::vector<uint64_t> sections = EngineItems(topic);
        ASSERT_EQ(sections.size(), 2u);
        section = Section::DynamicCast(MakeModelObject(model, sections[0], 0));
        plain = Section::DynamicCast(MakeModelObject(model, sections[1], 0));
        ASSERT_TRUE(section && plain);
        NorvaObjectsCollection& body = section->GetNorvaObjects();
        // Five blocks of the section exist, and the sixth child is the collection of headers and
        // footers put after them; the block naming paragraph 99 adds nothing.
        ASSERT_EQ(body.size(), 6u);
        table = Table::DynamicCast(body[1]);
        image = ImageShape::DynamicCast(body[2]);
        group = Group::DynamicCast(body[3]);
        textBox = TextBox::DynamicCast(body[4]);
        blocks = HeaderFooterBlockCollection::DynamicCast(body[5]);
        ASSERT_TRUE(table && image && group && textBox && blocks);
    }
    void TearDown() override { Close(); }

    // A test may call this itself and TearDown calls it again, so closing has to work on a model
    // that is already closed. The local copy of the pointer leaves the fixture's own one set.
    void Close()
    {
        NativeModelPtr closing = model;
        NativeModel::closeNativeModel(closing);
    }

    NORVAMODELHANDLE m_handle = nullptr;
    NativeModelPtr model;
    std::shared_ptr<Section> section;
    std::shared_ptr<Section> plain;
    std::shared_ptr<Table> table;
    std::shared_ptr<ImageShape> image;
    std::shared_ptr<Group> group;
    std::shared_ptr<TextBox> textBox;
    std::shared_ptr<HeaderFooterBlockCollection> blocks;
};

TEST_F(FramesWrapperTest, SectionPageSetup)
{
    EXPECT_DOUBLE_EQ(section->GetPageWidth(), 612.0);
    EXPECT_DOUBLE_EQ(section->GetPageHeight(), 792.0);
    EXPECT_DOUBLE_EQ(plain->GetPageWidth(), 841.9) << "twentieths keep a tenth of a point";
    EXPECT_EQ(section->GetMargins()->ToString(), L"[72 18 54 36]") << "left, bottom, right, top";
    EXPECT_DOUBLE_EQ(section->GetPageBorderMargins()->GetLeft(), 0.0);
    // Each call makes a new object, so two results are never the same pointer. Borders and fills,
    // tested further down, are kept instead.
    EXPECT_NE(section->GetMargins(), section->GetMargins());
    EXPECT_FALSE(section->HasDifferentHeaderFooterForEvenPages());
    // The document's firstPage is 2, counted from zero.
    EXPECT_EQ(section->GetOriginalPageNumber(), 3);
    EXPECT_EQ(section->GetSectionBreak(), 2);
    EXPECT_TRUE(section->HasPageBackgroundColor());
    // The top byte of the stored colour is 0 and arrives unchanged as alpha 0.
    ExpectColor(section->GetPageBackgroundColor(), 0x40, 0x80, 0xFF, 0);
    EXPECT_FALSE(plain->HasPageBackgroundColor());
    // Without a background the colour reads as opaque white, so only HasPageBackgroundColor tells
    // a missing one from a real white.
    ExpectColor(plain->GetPageBackgroundColor(), 255, 255, 255, 255);
    // Asked twice, since a missing border must read as null again on the second call.
    EXPECT_EQ(section->GetPageBorder(), nullptr);
    EXPECT_EQ(section->GetPageBorder(), nullptr);

    const ColumnsSmartPtr columns = section->GetColumns();
    ASSERT_EQ(columns->GetCount(), 2);
    // The text width is 612 - 72 - 54 = 486. Taking off the gap of 36 leaves 450 for two columns,
    // 225 each; the last column has no gap after it.
    EXPECT_EQ(columns->ToString(), L"[225]36 [225]");
    columns->GetColumns()[0]->SetWidth(100);
    EXPECT_DOUBLE_EQ(section->GetColumns()->GetColumns()[0]->GetWidth(), 225.0) << "the engine is never written";
}

TEST_F(FramesWrapperTest, HeadersAndFootersComeAfterTheBody)
{
    EXPECT_EQ(blocks->GetPageNumberFormat(), 1);
    EXPECT_EQ(blocks->GetPageNumberStartValue(), 1);
    NorvaObjectsCollection& parts = blocks->GetNorvaObjects();
    ASSERT_EQ(parts.size(), 2u);
    const auto header = HeaderFooter::DynamicCast(parts[0]);
    const auto footer = HeaderFooter::DynamicCast(parts[1]);
    ASSERT_TRUE(header && footer);
    EXPECT_TRUE(header->IsHeader());
    EXPECT_EQ(header->GetObjectType(), 19u);
    EXPECT_FALSE(footer->IsHeader());
    EXPECT_EQ(footer->GetObjectType(), 20u);
    // Offsets are measured from the nearest page edge: the header's text starts at 30 from the
    // top, and the footer's ends at 770 on a page of 792, which leaves 22.
    EXPECT_DOUBLE_EQ(header->GetOffset(), 30.0);
    EXPECT_DOUBLE_EQ(footer->GetOffset(), 22.0);
    EXPECT_EQ(header->Count(), 1);
}

TEST_F(FramesWrapperTest, TableCellsByGridColumn)
{
    EXPECT_EQ(table->GetRowCount(), 2);
    EXPECT_EQ(table->GetHeaderRowCount(), 1);
    EXPECT_DOUBLE_EQ(table->GetCellSpacing(), 1.5);
    RowsCollection& rows = table->GetRows();
    EXPECT_EQ(&rows, &table->GetRows()) << "built once";
    ASSERT_EQ(rows[1]->GetCount(), 2) << "a cell without span stays in its row";
    const CellSmartPtr wide = rows[1]->GetCells()[0];
    struct Case {
        int32_t row, column;
        CellSmartPtr expected;
    };
    // Columns are those of the grid, not positions in the row. The wide cell spans two, so it
    // answers for columns 0 and 1 of row 1, and the cell without span is never returned. A row or
    // column outside the table, negative ones included, gives null and doesn't throw.
    const Case cases[] = {
        {0, 0, rows[0]->GetCells()[0]},
        {0, 1, rows[0]->GetCells()[1]},
        {0, 2, nullptr},
        {1, 0, wide},
        {1, 1, wide},
        {1, 2, nullptr},
        {2, 0, nullptr},
        {-1, 0, nullptr},
        {0, -1, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table->GetCell(c.row, c.column), c.expected) << c.row << ", " << c.column;
    }
    // The parent recorded in a cell is the table, not the row it was reached through.
    EXPECT_EQ(wide->GetParentValue(), table->GetRef());
}

TEST_F(FramesWrapperTest, CellTextsBordersAndWrites)
{
    const CellSmartPtr number = table->GetCell(0, 0);
    const CellSmartPtr name = table->GetCell(0, 1);
    const CellSmartPtr wide = table->GetCell(1, 0);
    EXPECT_EQ(number->GetText(), L" 1,234.50 $ ");
    // The value drops the spaces, the thousands comma and the currency sign but keeps the decimals
    // as written, including the last zero.
    EXPECT_EQ(number->GetValue(), L"1234.50");
    EXPECT_EQ(number->GetFormat(), L"General");
    EXPECT_EQ(wide->GetText(), L"Alpha") << "the model transforms symbol-font text";
    const char16_t* text = number->GetTextUtf16();
    // Equal pointers show that the second call converts nothing anew but hands out the text the
    // cell already holds.
    EXPECT_EQ(text, number->GetTextUtf16()) << "the kept text is read in place";
    EXPECT_EQ(std::u16string(text), u" 1,234.50 $ ");

    EXPECT_TRUE(number->HasFillColor());
    ExpectColor(number->GetFillColor(), 0, 0xFF, 0, 0);
    EXPECT_FALSE(name->HasFillColor());
    // As with page backgrounds, no fill reads as opaque white. The real fill above has alpha 0, so
    // alpha can't be used to tell whether there is one.
    ExpectColor(name->GetFillColor(), 255, 255, 255, 255);
    // Taken from the cell's bounds, 172 - 72.
    EXPECT_DOUBLE_EQ(number->GetWidth(), 100.0);
    EXPECT_EQ(wide->GetColSpan(), 2);
    EXPECT_EQ(wide->GetRowSpan(), 1);

    const BordersSmartPtr borders = number->GetBorders();
    EXPECT_EQ(borders, number->GetBorders());
    ASSERT_TRUE(borders->GetLeft() && borders->GetTop() && borders->GetBottom());
    EXPECT_DOUBLE_EQ(borders->GetLeft()->GetWeight(), 0.5);
    // Stored as 0x00112233 with red in the low byte, so red is 0x33 and blue 0x11.
    ExpectColor(borders->GetLeft()->GetColor(), 0x33, 0x22, 0x11, 0);
    EXPECT_EQ(borders->GetTop()->GetCompoundType(), 2u);
    EXPECT_EQ(borders->GetBottom()->GetDashType(), 2u);
    // This side has a weight and a style, but having no colour is enough to make it no line.
    EXPECT_EQ(borders->GetRight(), nullptr);
    // A cell without lines still gives a borders object, one with four empty sides, so callers
    // test the sides and not the object.
    const BordersSmartPtr none = name->GetBorders();
    EXPECT_TRUE(none && !none->GetLeft() && !none->GetTop() && !none->GetRight() && !none->GetBottom());

    EXPECT_EQ(number->GetCellVerticalAlignment(), 1);
    number->SetCellVerticalAlignment(2);
    EXPECT_EQ(number->GetCellVerticalAlignment(), 2);
    EXPECT_EQ(table->GetCell(0, 0)->GetCellVerticalAlignment(), 2) << "written to the engine";
    EXPECT_EQ(number->GetTextType(), 2);
    EXPECT_EQ(name->GetTextType(), 0);
    name->SetTextType(1);
    EXPECT_EQ(name->GetTextType(), 1);
    EXPECT_EQ(name->GetHyperlink(), nullptr);
}

TEST_F(FramesWrapperTest, OnlyARecordOpenedForWritingWrites)
{
    const CellSmartPtr number = table->GetCell(0, 0);
    // The record is opened through the transaction active on this thread; SetUp has opened the
    // model here, so there must be one.
    CNDBTransaction* transaction = NDBGetActiveTransaction();
    ASSERT_NE(transaction, nullptr);
    // The refused write comes first. The cell starts with alignment 1 and text type 2, so the 0
    // and 1 found at the end can only come from the write that was allowed.
    for (const bool forWrite : {false, true}) {
        CNDBObjectPtr record = transaction->OpenObject(number->GetRef(), forWrite, false);
        auto* cell = dynamic_cast<CNorvaCell*>(record.get());
        ASSERT_NE(cell, nullptr);
        const auto write = [cell] {
            cell->SetVerticalAlignment(0);
            cell->GetTextProperties()->SetTextType(1);
        };
        if (forWrite) {
            EXPECT_NO_THROW(write());
        } else {
            EXPECT_THROW(write(), CNDBAccessException);
        }
        // Closed on both passes, so the record opened for reading is released before it is opened
        // again for writing.
        CloseStoreObject(record);
    }
    // The wrapper was made before these writes and still sees them, so it reads both values from
    // the engine each time.
    EXPECT_EQ(number->GetCellVerticalAlignment(), 0);
    EXPECT_EQ(number->GetTextType(), 1);
}

TEST_F(FramesWrapperTest, RowHeights)
{
    RowsCollection& rows = table->GetRows();
    // The thickest top border in the row is 2.0 and the thickest bottom one 1.0. Half of their sum
    // is 1.5, which is added to the row's own 20.
    EXPECT_DOUBLE_EQ(rows[0]->GetHeight(), 21.5) << "half of the thickest top and bottom borders";
    // The height for Word leaves the borders out and is the row's own 20.
    EXPECT_DOUBLE_EQ(rows[0]->CalculateWordHeight(), 20.0);
    EXPECT_EQ(rows[0]->GetHeightRule(), 1) << "at least its height";
    // One line of 11 points and the cell's padding, in whole pixels.
    EXPECT_DOUBLE_EQ(rows[0]->CalculateExcelHeight(), 17.25);
}

TEST_F(FramesWrapperTest, PicturesLoadOnceAndFailuresKeepNothing)
{
    // This is the placed size in points; the picture loaded below has its own size of 4 x 3
    // pixels.
    EXPECT_DOUBLE_EQ(image->GetWidth(), 144.0);
    EXPECT_DOUBLE_EQ(image->GetHeight(), 108.0);
    EXPECT_EQ(image->GetWrappingType(), 1);
    EXPECT_EQ(image->GetAltText(), L"A picture");
    EXPECT_EQ(image->GetAnnotID(), 0u);
    const Imaging::ImageSmartPtr picture = image->GetImage();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetWidth(), 4);
    EXPECT_EQ(picture->GetHeight(), 3);
    // The same object again shows that a picture loaded once is kept.
    EXPECT_EQ(image->GetImage(), picture);

    const auto broken = ImageShape::DynamicCast(plain->GetNorvaObjects().at(0));
    ASSERT_TRUE(broken);
    // Made twice, because a failed load must leave nothing behind: the second call has to go to
    // the engine again and raise the same error, not return an empty picture.
    EXPECT_EQ(Raised([&] { broken->GetImage(); }).rfind("NorvaImageGetCxImage(", 0), 0u);
    EXPECT_EQ(Raised([&] { broken->GetImage(); }).rfind("NorvaImageGetCxImage(", 0), 0u) << "nothing was kept";
}

TEST_F(FramesWrapperTest, GroupsGraphicsAndTheirPaths)
{
    // The document lists three children, but the third is the group itself and isn't counted.
    EXPECT_EQ(group->GetCount(), 2);
    NorvaObjectsCollection& children = group->GetNorvaObjects();
    // The shape without a wrapper stays in the list as null, so positions still match those of the
    // engine's items. Code that walks the children has to expect null.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1], nullptr) << "the factory makes no plain shape";
    const auto graphic = Graphic::DynamicCast(children[0]);
    ASSERT_TRUE(graphic);
    ASSERT_EQ(graphic->GetCount(), 2);
    const GraphicPathSmartPtr closed = graphic->GetPaths()[0];
    EXPECT_TRUE(closed->IsClosed());
    ASSERT_EQ(closed->GetCount(), 3) << "a polyline of three points and one curve";
    EXPECT_EQ(closed->GetSegments()[0]->GetObjectType(), 0u);
    // Compared with a float on purpose: coordinates come back in single precision, and 0.1f is not
    // equal to the double 0.1.
    EXPECT_EQ(closed->GetSegments()[0]->GetStart().getX(), 0.1f);
    EXPECT_EQ(BezierGraphicSegment::DynamicCast(closed->GetSegments()[1]), nullptr);
    const auto curve = BezierGraphicSegment::DynamicCast(closed->GetSegments()[2]);
    ASSERT_TRUE(curve);
    // Of the curve's three points, (8, 12) and (2, 12) are the handles and (0, 10) is the end.
    EXPECT_EQ(curve->GetStartHandle().getX(), 8.0f);
    EXPECT_EQ(curve->GetEndHandle().getX(), 2.0f);
    EXPECT_EQ(curve->GetEnd().getY(), 10.0f);
    EXPECT_FALSE(graphic->GetPaths()[1]->IsClosed());

    const LineStyleSmartPtr line = graphic->GetLineStyle();
    // The path's style 2 is read as a compound type, just as for a cell border.
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->GetWeight(), 1.25);
    EXPECT_EQ(line->GetCompoundType(), 2u);
    ExpectColor(line->GetColor(), 0xFF, 0, 0, 0);
    EXPECT_EQ(graphic->GetFillStyle(), nullptr);
    const MatrixSOSmartPtr placement = graphic->GetTransform();
    EXPECT_NE(placement, graphic->GetTransform());
    // The offset is the left edge of the shape's bounds on the page; the points of the path stay
    // relative to it.
    EXPECT_DOUBLE_EQ(placement->GetXOffset(), 300.0);
    EXPECT_DOUBLE_EQ(placement->GetRotation(), 30.0);

    // The plain shape, as the core model's object access makes it.
    const auto rectangle = Shape::DynamicCast(MakeShape(model, EngineItems(group->GetRef())[1], 12, 0));
    ASSERT_TRUE(rectangle);
    EXPECT_EQ(rectangle->GetLineStyle(), nullptr) << "no line style";
    const auto fill = ColorFill::DynamicCast(rectangle->GetFillStyle());
    ASSERT_TRUE(fill);
    // For shapes the top byte of the document's colour is transparency, so 0x80 gives alpha 255 -
    // 128 = 127. Cell fills and page backgrounds differ: their top byte arrives as alpha
    // unchanged.
    ExpectColor(fill->GetColor(), 0x40, 0x80, 0xFF, 127);
    EXPECT_EQ(rectangle->GetFillStyle(), rectangle->GetFillStyle()) << "kept";
}

TEST_F(FramesWrapperTest, TextBoxesReadTheirContentSection)
{
    EXPECT_EQ(textBox->GetCount(), 1);
    EXPECT_EQ(textBox->GetNorvaObjects().size(), 1u);
    EXPECT_EQ(textBox->GetTextDirection(), 1);
    // The rotation follows from the text direction, where 1 stands for a quarter turn; the
    // document sets no angle for the text box.
    EXPECT_EQ(textBox->GetRotation(), 90);
    EXPECT_FALSE(textBox->IsAnnotation());
    EXPECT_DOUBLE_EQ(textBox->GetMargins()->GetLeft(), 0.0);
    const LineStyleSmartPtr line = textBox->GetLineStyle();
    ASSERT_TRUE(line);
    // The border's style 3 is read as dash type 1, next to style 4 giving 2 for the cell border.
    EXPECT_EQ(line->GetDashType(), 1u);
    const auto fill = ColorFill::DynamicCast(textBox->GetFillStyle());
    ASSERT_TRUE(fill);
    // The top byte is 0, no transparency, so the white is opaque here.
    ExpectColor(fill->GetColor(), 255, 255, 255, 255);
}

TEST_F(FramesWrapperTest, NothingReachesTheEngineAfterClose)
{
    // These objects are fetched while the model is open, so that after Close each call fails in
    // the method under test and not on the way to it.
    const MarginsSmartPtr margins = section->GetMargins();
    const MatrixSOSmartPtr placement = group->GetTransform();
    const CellSmartPtr number = table->GetCell(0, 0);
    const RowSmartPtr row = table->GetRows()[0];
    // Reading the text now is what makes the cell keep it; the last check of this test depends on
    // it.
    const std::wstring kept = number->GetText();
    Close();
    // The list mixes plain reads, the building of children, a picture load and a write, as each
    // has to refuse by itself. GetValue is among them although the cell's text has been read: the
    // kept text doesn't stand in for the value.
    const std::function<void()> calls[] = {
        [&] { section->GetPageWidth(); }, [&] { margins->GetLeft(); },         [&] { section->GetColumns(); },
        [&] { placement->GetXOffset(); }, [&] { image->GetImage(); },          [&] { group->GetNorvaObjects(); },
        [&] { textBox->GetCount(); },     [&] { number->GetBorders(); },       [&] { number->GetValue(); },
        [&] { row->GetHeight(); },        [&] { table->GetHeaderRowCount(); }, [&] { number->SetTextType(1); },
        [&] { image->GetAltText(); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        EXPECT_EQ(Raised(calls[i]), "DontUseCoreModelAfterClose") << "call " << i;
    }
    EXPECT_EQ(number->GetText(), kept) << "a kept text needs no engine";
}

TEST_F(FramesWrapperTest, AFailedChildBuildKeepsNoPartialList)
{
    // A thread without a transaction lists the group's shapes but cannot
    // open the graphic's record: the build fails as a whole.
    std::string failure;
    // This must be the first request for the group's children in the test. Had the list been built
    // before, the other thread would not need to open anything.
    std::thread other([&] { failure = Raised([&] { group->GetNorvaObjects(); }); });
    // The string is written on the other thread, so it may be read only after the join.
    other.join();
    EXPECT_EQ(failure, "UnknownFrameworkError");
    // Asked again on the thread that has the transaction. The count of 2 includes the null that
    // stands for the plain shape.
    EXPECT_EQ(group->GetNorvaObjects().size(), 2u) << "the next call builds the whole list";
}

// ---------------------------------------------------------------------------
// The value rules, without a model.

struct ReleaseCount {
    // The release function is a plain function with no context argument, so the count has to be
    // static; each case sets it back to 0.
    static inline int released = 0;
};

// Frees the image as well as counting it, so an image passed here must not be used or deleted
// again.
EngineStatus ReleaseCounted(pixelkit::CxImage* image)
{
    ++ReleaseCount::released;
    delete image;
    return 0;
}

TEST(FramesImageLoading, TheEngineImageIsReleasedOnEveryPath)
{
    struct Case {
        const char* what;
        EngineImageCalls calls;
        const char* raised; // prefix, "" for none
        bool image;
        int releases; // of the engine image and of a copy made
    };
    const auto handOut = [](uint64_t, pixelkit::CxImage** image) -> EngineStatus {
        *image = new pixelkit::CxImage();
        (*image)->Create(2, 2, 24);
        return 0;
    };
    // The cases walk through the load step by step. An image handed out is released even when the
    // call reports failure, and a copy made by a failing copy call is released too, which makes
    // two. A null copy reported as success gives no image and no error. On full success only the
    // engine's image is released, as the copy now belongs to the result.
    const Case cases[] = {
        {"the engine fails but hands out an image",
         {[](uint64_t, pixelkit::CxImage** image) -> EngineStatus {
              *image = new pixelkit::CxImage();
              return 5;
          },
          SafeImageCloneExtFromCxImage, ReleaseCounted},
         "NorvaImageGetCxImage(7, ",
         false,
         1},
        {"the copy fails",
         {handOut, [](const pixelkit::CxImage*, pixelkit::CxImage**) -> EngineStatus { return 3; }, ReleaseCounted},
         "ImageCloneExtFromCxImage(",
         false,
         1},
        {"the copy fails after making one",
         {handOut,
          [](const pixelkit::CxImage* source, pixelkit::CxImage** copy) -> EngineStatus {
              *copy = new pixelkit::CxImage(*source);
              return 3;
          },
          ReleaseCounted},
         "ImageCloneExtFromCxImage(",
         false,
         2},
        {"the copy is null",
         {handOut, [](const pixelkit::CxImage*, pixelkit::CxImage**) -> EngineStatus { return 0; }, ReleaseCounted},
         "",
         false,
         1},
        {"the copy is made", {handOut, SafeImageCloneExtFromCxImage, ReleaseCounted}, "", true, 1},
    };
    for (const Case& c : cases) {
        ReleaseCount::released = 0;
        Imaging::ImageSmartPtr image;
        // The assignment is inside the call, so the pointer stays empty when the load raises
        // something.
        const std::string raised = Raised([&] { image = LoadEngineImage(7, c.calls); });
        EXPECT_EQ(raised.rfind(c.raised, 0), 0u) << c.what << ": " << raised;
        EXPECT_EQ(static_cast<bool>(image), c.image) << c.what;
        // Counted while the loaded image is still held, so a later release of the copy it owns
        // can't change the number.
        EXPECT_EQ(ReleaseCount::released, c.releases) << c.what;
        if (image) {
            EXPECT_EQ(image->GetWidth(), 2) << c.what;
        }
    }
}

TEST(FramesFillRecords, OpacityColoursAndKinds)
{
    struct Case {
        int32_t opacity;
        int alpha;
    };
    // The values fit dividing by 256, dropping the rest and capping at 255: 32768 gives 128, 255
    // gives 0, and 65536 would give 256 but is held at 255.
    for (const Case& c : {Case{65535, 255}, {32768, 128}, {255, 0}, {65536, 255}, {0, 0}}) {
        CNorvaFill record(1, 0);
        record.m_colour = 0x00FF8040;
        record.m_opacity = c.opacity;
        const auto fill = ColorFill::DynamicCast(FillFromRecord(nullptr, record));
        ASSERT_TRUE(fill);
        ExpectColor(fill->GetColor(), 0x40, 0x80, 0xFF, c.alpha);
    }
    CNorvaFill gradient(1, 0);
    gradient.m_kind = CNorvaFill::Gradient;
    gradient.m_colour = 0x00000010;
    // Both ends of a gradient have their own opacity on the same scale, so 32768 becomes alpha 128
    // and 65535 becomes 255.
    gradient.m_startOpacity = 32768;
    gradient.m_endColour = 0x00300000;
    gradient.m_endOpacity = 65535;
    gradient.m_angle = 45;
    gradient.m_focus = 50;
    const auto fade = GradientFill::DynamicCast(FillFromRecord(nullptr, gradient));
    ASSERT_TRUE(fade);
    ExpectColor(fade->GetFromColor(), 0x10, 0, 0, 128);
    ExpectColor(fade->GetToColor(), 0, 0, 0x30, 255);
    EXPECT_DOUBLE_EQ(fade->GetFocus(), 50.0);
    EXPECT_EQ(fade->GetFillType(), 1u);
    // The kinds of fill are siblings: casting one to another gives null, so callers can try each
    // in turn.
    EXPECT_EQ(ColorFill::DynamicCast(fade), nullptr);

    CNorvaFill pattern(1, 0);
    pattern.m_kind = CNorvaFill::Pattern;
    // There is no wrapper for a pattern, so the result is null just as for a shape without a fill.
    EXPECT_EQ(FillFromRecord(nullptr, pattern), nullptr);
    CNorvaFill picture(1, 0);
    picture.m_kind = CNorvaFill::Picture;
    picture.m_image = 42;
    const auto pictured = ImageFill::DynamicCast(FillFromRecord(nullptr, picture));
    ASSERT_TRUE(pictured);
    // The reference is copied from the record and can be read without a model; only loading the
    // picture needs one.
    EXPECT_EQ(pictured->GetImageReference(), 42u);
    EXPECT_EQ(Raised([&] { pictured->GetImage(); }), "DontUseCoreModelAfterClose") << "no model, no engine";
}

TEST(FramesBorderLines, LinesOrNone)
{
    struct Case {
        uint32_t colour, compound, dash;
        bool line;
    };
    // Each of the last three cases breaks one condition for a line: the colour is 0xFFFFFFFF, the
    // compound type is 0, or the dash type is 0xFFFFFFFF. The weight stays 0.5 throughout, so it
    // can't be the reason. A colour of 0 is ordinary black and doesn't rule a line out.
    const Case cases[] = {
        {0x11223344, 1, 0, true},
        {0xFFFFFFFF, 1, 0, false},
        {0, 0, 0, false},
        {0, 1, 0xFFFFFFFF, false},
    };
    for (const Case& c : cases) {
        const CNorvaBorderLine record{c.colour, c.compound, c.dash, 0.5};
        const LineStyleSmartPtr line = LineStyleFromBorderLine(&record);
        ASSERT_EQ(static_cast<bool>(line), c.line) << c.colour;
        if (line) {
            // All four bytes of 0x11223344 count here: red is the lowest, 0x44, and the top byte
            // 0x11 is taken as alpha unchanged.
            ExpectColor(line->GetColor(), 0x44, 0x33, 0x22, 0x11);
        }
    }
    // A missing record is treated as no line, so callers may pass on a null side.
    EXPECT_EQ(LineStyleFromBorderLine(nullptr), nullptr);
}

} // namespace
