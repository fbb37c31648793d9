// Sections, tables, cells and pictures through their exports, on PDFs an
// office program made: what a front end walks from a core model's topic.
#include "imaging/exports/imaging_exports.h"
#include "model/exports/core_model_exports.h"
#include "model/exports/norva_object_exports.h"
#include "model/objects/exports/frames_exports.h"
#include "tests/abi/abi_support.h"
#include "tests/abi/collection_api.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace fe;

namespace {

// A fixture of tests/data, or of the shared corpus with "corpus:" before it.
std::string TestData(const std::string& relative)
{
    // The search from position 0 can match only at the start of the path. "corpus:a/b.pdf" loses
    // its first 7 characters and becomes a/b.pdf below the corpus directory; a path without the
    // prefix is looked up in the test data.
    const std::string corpus = "corpus:";
    if (relative.rfind(corpus, 0) == 0) {
        return (std::filesystem::path(NF_CORPUS_DIR) / relative.substr(corpus.size())).string();
    }
    return (std::filesystem::path(NF_TEST_DATA_DIR) / relative).string();
}

// Lets a test open several models and walk them without freeing anything. Boxes and models are
// collected as they are made, and the helpers go down from the topic to sections, blocks, tables
// and cells.
class FramesApi : public ExportTest {
protected:
    void TearDown() override
    {
        // Frees the newest box first, so one made from another goes before its source. The models
        // are closed and deleted only when no box is left.
        for (auto it = m_boxes.rbegin(); it != m_boxes.rend(); ++it) {
            it->second(it->first);
        }
        for (void* model : m_models) {
            NF_FN(Lib(), NorvaFramework_Model_CoreModel_Close)(model);
            NF_FN(Lib(), delete_NorvaFramework_Model_CoreModel)(model);
        }
    }

    void* Create(const std::string& path)
    {
        void* model = NF_FN(Lib(), NorvaFramework_Model_CoreModel_Create__SWIG_0)(U16(path).c_str());
        // A failed model is returned as null for the test to assert on, and is not recorded, so
        // TearDown closes only models that exist.
        if (model != nullptr) {
            m_models.push_back(model);
        }
        return model;
    }

    // A box released with the test.
    void* Keep(void* box, void (*release)(void*))
    {
        if (box != nullptr) {
            m_boxes.emplace_back(box, release);
        }
        return box;
    }
    void* Object(void* box) { return Keep(box, NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaObject)); }

    // The items of a children list, as NorvaObject boxes.
    std::vector<void*> Children(void* collection)
    {
        // Gathers the list exports of the named collection class, of which size and getitem are
        // used here.
        const ListApi<void*> list = NF_LIST_API(Lib(), NorvaFramework_Model_Plumbing_NorvaObjectsCollection);
        void* items = NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaCollection_GetNorvaObjects)(collection);
        std::vector<void*> children;
        // The null test stands before the size call, so a collection without a list gives an empty
        // vector.
        for (uint32_t i = 0; items != nullptr && i < list.size(items); ++i) {
            // The list itself stays with the collection, but each item read from it is a box to be
            // released.
            children.push_back(Object(list.getitem(items, static_cast<int32_t>(i))));
        }
        return children;
    }

    std::vector<void*> Sections(void* model)
    {
        void* topic = Keep(NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetTopic)(model),
                           NF_FN(Lib(), delete_NorvaFramework_Model_Topic));
        // GetNorvaObjects takes a collection box, so the topic is upcast before its children can
        // be read.
        void* collection = Keep(NF_FN(Lib(), NorvaFramework_Model_Topic_SWIGSmartPtrUpcast)(topic),
                                NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaCollection));
        std::vector<void*> sections;
        for (void* object : Children(collection)) {
            // A child that is not a section would enter the vector as null, so the positions stay
            // those of the topic's children.
            sections.push_back(Keep(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Section_DynamicCast)(object),
                                    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Section)));
        }
        return sections;
    }

    // The objects of every section's body of a type code, in order.
    std::vector<void*> BlocksOfType(void* model, uint32_t type)
    {
        // Looks only at the direct children of a section. A table inside a text box or a cell is
        // not found here; FrameWalk goes that deep.
        std::vector<void*> found;
        for (void* section : Sections(model)) {
            void* collection = Keep(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Section_SWIGSmartPtrUpcast)(section),
                                    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaCollection));
            for (void* child : Children(collection)) {
                if (child != nullptr &&
                    NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetObjectType)(child) == type) {
                    found.push_back(child);
                }
            }
        }
        return found;
    }

    void* Table(void* object)
    {
        // Gives null for an object of another class, which the tests check where it matters.
        return Keep(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Table_DynamicCast)(object),
                    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Table));
    }
    void* Cell(void* table, int32_t row, int32_t column)
    {
        return Keep(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Table_GetCell)(table, row, column),
                    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Cell));
    }
    // The text is read in place, so it is copied into a string and not freed. Null becomes
    // "(null)", since a string cannot be built from a null pointer and the failed comparison then
    // shows what happened.
    std::string CellText(void* cell)
    {
        const char16_t* text = NF_FN(Lib(), NorvaFramework_Model_Plumbing_Cell_GetText)(cell);
        return text != nullptr ? Utf8(std::u16string(text)) : "(null)";
    }

    std::vector<void*> m_models;
    // Kept in the order of creation, which TearDown runs through backwards.
    std::vector<std::pair<void*, void (*)(void*)>> m_boxes;
};

} // namespace

TEST_F(FramesApi, TablesWithTheirRowsCellsAndTexts)
{
    void* model = Create(TestData("reflow/tables.pdf"));
    ASSERT_NE(model, nullptr);
    // 17 is the type code of a table. The order is that of the document, so the first one found is
    // the grid.
    const std::vector<void*> tables = BlocksOfType(model, 17);
    ASSERT_GE(tables.size(), 2u) << "the grid and the long table at least";
    void* grid = Table(tables[0]);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Table_RowCount_get)(grid), 5);
    // Row 0 holds the headings, so "Region 2" below stands in row 2 and the last of the five rows
    // is row 4.
    const char* header[] = {"Region", "Quarter one", "Quarter two", "Total"};
    for (int32_t column = 0; column < 4; ++column) {
        EXPECT_EQ(CellText(Cell(grid, 0, column)), header[column]) << column;
    }
    EXPECT_EQ(CellText(Cell(grid, 2, 0)), "Region 2");
    EXPECT_EQ(CellText(Cell(grid, 4, 1)), "401");
    void* cell = Cell(grid, 4, 2);
    const char16_t* text = NF_FN(Lib(), NorvaFramework_Model_Plumbing_Cell_GetText)(cell);
    // Compares the pointers and not the texts: two calls must return the same address, so a caller
    // may go on using the first one.
    EXPECT_EQ(text, NF_FN(Lib(), NorvaFramework_Model_Plumbing_Cell_GetText)(cell)) << "read in place";
    EXPECT_EQ(Utf8(std::u16string(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Cell_GetValue)(cell))), "402");
    EXPECT_GT(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Cell_Width_get)(cell), 0.0);

    // The rows as the front end lists them, each with its cells.
    const ListApi<void*> rows = NF_LIST_API(Lib(), NorvaFramework_Model_Plumbing_RowsCollection);
    const ListApi<void*> cells = NF_LIST_API(Lib(), NorvaFramework_Model_Plumbing_CellsCollection);
    // The row list belongs to the table and is not kept for release, while the row and cell boxes
    // read from it are.
    void* rowList = NF_FN(Lib(), NorvaFramework_Model_Plumbing_Table_GetRows)(grid);
    ASSERT_EQ(rows.size(rowList), 5u);
    EXPECT_EQ(rowList, NF_FN(Lib(), NorvaFramework_Model_Plumbing_Table_GetRows)(grid)) << "the table's own rows";
    void* row = Keep(rows.getitem(rowList, 0), NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Row));
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Row_Count_get)(row), 4);
    EXPECT_GT(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Row_Height_get)(row), 0.0);
    void* first = Keep(cells.getitem(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Row_GetCells)(row), 0),
                       NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Cell));
    // Reaching the cell through the row list must give the same text as asking the table for row
    // 0, column 0.
    EXPECT_EQ(CellText(first), "Region");
    void* borders = Keep(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Cell_GetBorders)(first),
                         NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Borders));
    EXPECT_NE(borders, nullptr) << "made even for a cell without lines";
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
}

TEST_F(FramesApi, SectionPageSizeAndMargins)
{
    void* model = Create(TestData("reflow/tables.pdf"));
    ASSERT_NE(model, nullptr);
    void* section = Keep(NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetDefaultSection)(model),
                         NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Section));
    ASSERT_NE(section, nullptr);
    // Sizes are in points: 612 by 792 is US Letter, 8.5 by 11 inches at 72 points to the inch.
    EXPECT_DOUBLE_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Section_PageWidth_get)(section), 612.0);
    EXPECT_DOUBLE_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Section_PageHeight_get)(section), 792.0);
    void* margins = Keep(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Section_GetMargins)(section),
                         NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Margins));
    ASSERT_NE(margins, nullptr);
    // Pairs each getter with a name, so that a failure tells which side is wrong.
    const std::pair<const char*, double (*)(void*)> sides[] = {
        {"left", NF_FN(Lib(), NorvaFramework_Model_Plumbing_Margins_Left_get)},
        {"right", NF_FN(Lib(), NorvaFramework_Model_Plumbing_Margins_Right_get)},
        {"top", NF_FN(Lib(), NorvaFramework_Model_Plumbing_Margins_Top_get)},
        {"bottom", NF_FN(Lib(), NorvaFramework_Model_Plumbing_Margins_Bottom_get)},
    };
    for (const auto& [side, get] : sides) {
        const double margin = get(margins);
        // 18 and 144 points are a quarter inch and two inches. The range is wide because it only
        // has to show that the margin was found and is sensible.
        EXPECT_GT(margin, 18.0) << side;
        EXPECT_LT(margin, 144.0) << side;
    }
    const std::u16string text = Lib().TakeString(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Margins_ToString)(margins));
    EXPECT_EQ(text.front(), u'[');
    void* columns = Keep(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Section_GetColumns)(section),
                         NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Columns));
    // A section with plain running text still counts as having one column.
    EXPECT_GE(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Columns_Count_get)(columns), 1);
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
}

TEST_F(FramesApi, PicturesWithTheirSizeAndPixels)
{
    void* model = Create(TestData("reflow/images.pdf"));
    ASSERT_NE(model, nullptr);
    // 14 is the type code of a picture.
    const std::vector<void*> pictures = BlocksOfType(model, 14);
    // The count must be exact and fatal, as the loop below uses the same index for the table of
    // two expected pictures.
    ASSERT_EQ(pictures.size(), 2u);
    // Width and height are the size on the page, the pixel values the size of the stored image;
    // the two are independent of each other.
    struct Expected {
        double width, height;
        int32_t pixelWidth, pixelHeight;
    };
    // The first picture is 216 by 144 points, 3 by 2 inches, and is drawn from only 120 by 80
    // pixels. A mix-up of the two sizes would therefore show.
    const Expected expected[] = {{216, 144, 120, 80}, {144, 108, 64, 48}};
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(i);
        void* picture = Keep(NF_FN(Lib(), NorvaFramework_Model_Plumbing_ImageShape_DynamicCast)(pictures[i]),
                             NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_ImageShape));
        ASSERT_NE(picture, nullptr);
        // The size on the page is a member of the base class Shape, so the picture is upcast to
        // read it.
        void* shape = Keep(NF_FN(Lib(), NorvaFramework_Model_Plumbing_ImageShape_SWIGSmartPtrUpcast)(picture),
                           NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Shape));
        // The placed size may be off by up to 1 unit, while the pixel counts below must be exact.
        EXPECT_NEAR(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Shape_Width_get)(shape), expected[i].width, 1.0);
        EXPECT_NEAR(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Shape_Height_get)(shape), expected[i].height, 1.0);
        void* image = Keep(NF_FN(Lib(), NorvaFramework_Model_Plumbing_ImageShape_GetImage)(picture),
                           NF_FN(Lib(), delete_NorvaFramework_Imaging_Image));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_Width_get)(image), expected[i].pixelWidth);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Imaging_Image_Height_get)(image), expected[i].pixelHeight);
    }
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
}

TEST_F(FramesApi, BadHandlesIndexesAndUseAfterCloseAreReported)
{
    void* model = Create(TestData("reflow/tables.pdf"));
    ASSERT_NE(model, nullptr);
    // With no table found, at throws and the test fails, where an index would read past the end of
    // the vector.
    void* grid = Table(BlocksOfType(model, 17).at(0));
    void* section = Keep(NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetDefaultSection)(model),
                         NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Section));
    ClearReports();

    // Outside the grid: empty, and nothing to report.
    for (const auto& [row, column] : {std::pair{-1, 0}, {0, -1}, {5, 0}, {0, 4}}) {
        // The grid has 5 rows and 4 columns, so row 5 and column 4 are the first positions past
        // the end and -1 the last before the start.
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Table_GetCell)(grid, row, column), nullptr);
    }
    EXPECT_TRUE(Reports().empty());

    // A member index beyond the section's columns is the engine's refusal.
    void* object = Keep(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Section_SWIGSmartPtrUpcast)(section),
                        NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaCollection));
    // Members are read through NorvaObject, which a section reaches by two upcasts, first to the
    // collection and then to the object.
    void* base = Keep(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaCollection_SWIGSmartPtrUpcast)(object),
                      NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaObject));
    EXPECT_EQ(
        NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetIntegralMember__SWIG_1)(base, u"ColumnWidth", 99), 0);
    Report report = Single();
    EXPECT_EQ(report.slot, "framework");
    // Looks only for the end of the message, as the text before it holds values that vary, such as
    // the handle.
    EXPECT_NE(report.message.find("== BadData"), std::string::npos) << report.message;
    ClearReports();

    // Null and foreign handles never reach a member.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Table_RowCount_get)(nullptr), 0);
    // A null handle and a box of the wrong class go to different slots: null to "argnull", the
    // wrong class to "arg".
    EXPECT_EQ(Single().slot, "argnull");
    ClearReports();
    // The grid is a good table box, but this export wants a cell. It must be turned down before
    // anything is read from it.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Cell_GetText)(grid), nullptr);
    EXPECT_EQ(Single().slot, "arg");
    ClearReports();

    // The grid and the section were taken before this and are still held, so the calls below use
    // living boxes of a closed model.
    NF_FN(Lib(), NorvaFramework_Model_CoreModel_Close)(model);
    ClearReports();
    // The values returned are ignored; each entry is judged by its report alone. The name goes
    // into the failure message.
    const std::pair<const char*, std::function<void()>> afterClose[] = {
        {"PageWidth",
         [&] {
             NF_FN(Lib(), NorvaFramework_Model_Plumbing_Section_PageWidth_get)
             (section);
         }},
        {"GetMargins then Left",
         [&] {
             // Two calls are made before the report is read, so they are judged together. The
             // margins box, if there is one, is released with the test.
             void* margins = Keep(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Section_GetMargins)(section),
                                  NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Margins));
             NF_FN(Lib(), NorvaFramework_Model_Plumbing_Margins_Left_get)(margins);
         }},
        {"HeaderRowCount",
         [&] {
             NF_FN(Lib(), NorvaFramework_Model_Plumbing_Table_GetHeaderRowCount)
             (grid);
         }},
        {"CellSpacing",
         [&] {
             NF_FN(Lib(), NorvaFramework_Model_Plumbing_Table_CellSpacing_get)
             (grid);
         }},
    };
    for (const auto& [what, call] : afterClose) {
        // The order counts: make the call, read its report, then clear it, so that nothing is left
        // over for the next entry.
        call();
        report = Single();
        EXPECT_EQ(report.slot, "invalid") << what;
        EXPECT_EQ(report.message, "DontUseCoreModelAfterClose") << what;
        ClearReports();
    }
}

namespace {

// Walks every frame object under a model's sections through the exports,
// reading each one's members, and counts the objects by type code.
class FrameWalk {
public:
    // Boxes are handed to the keep function, so the walk owns none and they stay valid until their
    // keeper releases them. The library is held by reference and has to outlive the walk.
    FrameWalk(Library& lib, std::function<void*(void*, void (*)(void*))> keep) : m_lib(lib), m_keep(std::move(keep)) {}

    // Filled by Object. Asking for a code that was never met adds it with 0, so a test can read
    // any code directly.
    std::map<uint32_t, int> counts;

    // Part of a recursion: the list goes to ChildList, which calls Object for each item, and
    // Object comes back here for the kinds that hold children. It ends at objects without
    // children.
    void Children(void* collection)
    {
        const ListApi<void*> list = NF_LIST_API(m_lib, NorvaFramework_Model_Plumbing_NorvaObjectsCollection);
        void* items = NF_FN(m_lib, NorvaFramework_Model_Plumbing_NorvaCollection_GetNorvaObjects)(collection);
        ChildList(items, list);
    }

    // Counts an object and then hands it to the code for its kind, chosen by type code. The cast
    // to the class of that kind is made here, so Section, Graphic and Table receive boxes already
    // cast.
    void Object(void* object)
    {
        if (object == nullptr) {
            return;
        }
        const uint32_t type = NF_FN(m_lib, NorvaFramework_Model_Plumbing_NorvaObject_GetObjectType)(object);
        // Counted before the switch, so kinds without a case of their own are in the counts too.
        ++counts[type];
        switch (type) {
        case 9:
            Section(Keep(NF_FN(m_lib, NorvaFramework_Model_Plumbing_Section_DynamicCast)(object),
                         NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_Section)));
            break;
        case 13: {
            void* group = Keep(NF_FN(m_lib, NorvaFramework_Model_Plumbing_Group_DynamicCast)(object),
                               NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_Group));
            // The value is dropped on purpose: a failing read leaves a report, and the test checks
            // at the end of each file that there is none. Other reads in this class work the same
            // way.
            NF_FN(m_lib, NorvaFramework_Model_Plumbing_Group_Count_get)(group);
            // A group has its own children export, so its list goes straight to ChildList without
            // an upcast to the collection.
            ChildList(NF_FN(m_lib, NorvaFramework_Model_Plumbing_Group_GetNorvaObjects)(group),
                      NF_LIST_API(m_lib, NorvaFramework_Model_Plumbing_NorvaObjectsCollection));
            break;
        }
        // A picture is a leaf: its image is fetched and kept, and nothing is walked below it.
        case 14: {
            void* picture = Keep(NF_FN(m_lib, NorvaFramework_Model_Plumbing_ImageShape_DynamicCast)(object),
                                 NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_ImageShape));
            Keep(NF_FN(m_lib, NorvaFramework_Model_Plumbing_ImageShape_GetImage)(picture),
                 NF_FN(m_lib, delete_NorvaFramework_Imaging_Image));
            break;
        }
        case 15:
            Graphic(Keep(NF_FN(m_lib, NorvaFramework_Model_Plumbing_Graphic_DynamicCast)(object),
                         NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_Graphic)));
            break;
        case 16: {
            void* box = Keep(NF_FN(m_lib, NorvaFramework_Model_Plumbing_TextBox_DynamicCast)(object),
                             NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_TextBox));
            NF_FN(m_lib, NorvaFramework_Model_Plumbing_TextBox_TextDirection_get)(box);
            Keep(NF_FN(m_lib, NorvaFramework_Model_Plumbing_TextBox_GetMargins)(box),
                 NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_Margins));
            // Like a group, a text box gives its list directly. Tables or pictures inside it are
            // walked in turn.
            ChildList(NF_FN(m_lib, NorvaFramework_Model_Plumbing_TextBox_GetNorvaObjects)(box),
                      NF_LIST_API(m_lib, NorvaFramework_Model_Plumbing_NorvaObjectsCollection));
            break;
        }
        case 17:
            Table(Keep(NF_FN(m_lib, NorvaFramework_Model_Plumbing_Table_DynamicCast)(object),
                       NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_Table)));
            break;
        // Both codes share one class and differ only in the flag checked below: 19 must say it is
        // a header and 20 that it is not.
        case 19:
        case 20: {
            void* part = Keep(NF_FN(m_lib, NorvaFramework_Model_Plumbing_HeaderFooter_DynamicCast)(object),
                              NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_HeaderFooter));
            EXPECT_EQ(NF_FN(m_lib, NorvaFramework_Model_Plumbing_HeaderFooter_IsHeader_get)(part),
                      type == 19 ? 1u : 0u);
            EXPECT_GE(NF_FN(m_lib, NorvaFramework_Model_Plumbing_HeaderFooter_Offset_get)(part), 0.0);
            // The contents are reached through the collection base, so blocks in headers and
            // footers are counted like those in the body.
            Children(Keep(NF_FN(m_lib, NorvaFramework_Model_Plumbing_HeaderFooter_SWIGSmartPtrUpcast)(part),
                          NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_NorvaCollection)));
            break;
        }
        case 21: {
            void* blocks =
                Keep(NF_FN(m_lib, NorvaFramework_Model_Plumbing_HeaderFooterBlockCollection_DynamicCast)(object),
                     NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_HeaderFooterBlockCollection));
            const int32_t format =
                NF_FN(m_lib, NorvaFramework_Model_Plumbing_HeaderFooterBlockCollection_PageNumberFormat_get)(blocks);
            // Six formats are accepted, numbered 0 to 5.
            EXPECT_TRUE(format >= 0 && format <= 5);
            Children(
                Keep(NF_FN(m_lib, NorvaFramework_Model_Plumbing_HeaderFooterBlockCollection_SWIGSmartPtrUpcast)(blocks),
                     NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_NorvaCollection)));
            break;
        }
        // Other kinds are counted but not read further, and children they may have are not
        // visited.
        default:
            break;
        }
    }

    // Reads the page size, columns, margins and border of a section and then walks its children.
    // It does not count the section; Object has done that.
    void Section(void* section)
    {
        EXPECT_GT(NF_FN(m_lib, NorvaFramework_Model_Plumbing_Section_PageWidth_get)(section), 0.0);
        EXPECT_GT(NF_FN(m_lib, NorvaFramework_Model_Plumbing_Section_PageHeight_get)(section), 0.0);
        Keep(NF_FN(m_lib, NorvaFramework_Model_Plumbing_Section_GetColumns)(section),
             NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_Columns));
        void* margins = Keep(NF_FN(m_lib, NorvaFramework_Model_Plumbing_Section_GetMargins)(section),
                             NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_Margins));
        m_lib.TakeString(NF_FN(m_lib, NorvaFramework_Model_Plumbing_Margins_ToString)(margins));
        // No section of the files walked here is expected to have a page border, and the null must
        // come without a report.
        EXPECT_EQ(NF_FN(m_lib, NorvaFramework_Model_Plumbing_Section_GetPageBorder)(section), nullptr);
        Children(Keep(NF_FN(m_lib, NorvaFramework_Model_Plumbing_Section_SWIGSmartPtrUpcast)(section),
                      NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_NorvaCollection)));
    }

    void Graphic(void* graphic)
    {
        const ListApi<void*> paths = NF_LIST_API(m_lib, NorvaFramework_Model_Plumbing_GraphicPathsCollection);
        const ListApi<void*> segments = NF_LIST_API(m_lib, NorvaFramework_Model_Plumbing_GraphicSegmentsCollection);
        void* list = NF_FN(m_lib, NorvaFramework_Model_Plumbing_Graphic_GetPaths)(graphic);
        for (uint32_t i = 0; i < paths.size(list); ++i) {
            void* path =
                Keep(paths.getitem(list, int32_t(i)), NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_GraphicPath));
            void* pieces = NF_FN(m_lib, NorvaFramework_Model_Plumbing_GraphicPath_GetSegments)(path);
            // The list and the path must agree on the number of segments. The list size is
            // unsigned and the path's count signed, hence the cast.
            EXPECT_EQ(int32_t(segments.size(pieces)),
                      NF_FN(m_lib, NorvaFramework_Model_Plumbing_GraphicPath_Count_get)(path));
        }
    }

    // Goes through the rows and, within each, the cells, reading the members of both. Each cell's
    // children are then walked, so a table nested in a cell comes back here through Object.
    void Table(void* table)
    {
        const ListApi<void*> rows = NF_LIST_API(m_lib, NorvaFramework_Model_Plumbing_RowsCollection);
        const ListApi<void*> cells = NF_LIST_API(m_lib, NorvaFramework_Model_Plumbing_CellsCollection);
        NF_FN(m_lib, NorvaFramework_Model_Plumbing_Table_GetHeaderRowCount)(table);
        void* rowList = NF_FN(m_lib, NorvaFramework_Model_Plumbing_Table_GetRows)(table);
        for (uint32_t r = 0; r < rows.size(rowList); ++r) {
            void* row = Keep(rows.getitem(rowList, int32_t(r)), NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_Row));
            NF_FN(m_lib, NorvaFramework_Model_Plumbing_Row_HeightRule_get)(row);
            // 15.0 is the least value accepted, however low the row is.
            EXPECT_GE(NF_FN(m_lib, NorvaFramework_Model_Plumbing_Row_CalculateExcelHeight)(row), 15.0);
            void* cellList = NF_FN(m_lib, NorvaFramework_Model_Plumbing_Row_GetCells)(row);
            for (uint32_t c = 0; c < cells.size(cellList); ++c) {
                void* cell =
                    Keep(cells.getitem(cellList, int32_t(c)), NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_Cell));
                // An empty cell must give an empty text and not null.
                EXPECT_NE(NF_FN(m_lib, NorvaFramework_Model_Plumbing_Cell_GetText)(cell), nullptr);
                EXPECT_NE(NF_FN(m_lib, NorvaFramework_Model_Plumbing_Cell_GetValue)(cell), nullptr);
                Keep(NF_FN(m_lib, NorvaFramework_Model_Plumbing_Cell_GetBorders)(cell),
                     NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_Borders));
                EXPECT_EQ(NF_FN(m_lib, NorvaFramework_Model_Plumbing_Cell_GetHyperlink)(cell), nullptr)
                    << "the fixtures' tables hold no links";
                // A cell is a collection as well, so the upcast is enough to walk what it holds.
                Children(Keep(NF_FN(m_lib, NorvaFramework_Model_Plumbing_Cell_SWIGSmartPtrUpcast)(cell),
                              NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_NorvaCollection)));
            }
        }
    }

private:
    // Passes the box on to the owner's keep function and returns it, so calls can be nested.
    void* Keep(void* box, void (*release)(void*)) { return m_keep(box, release); }

    // Shared by the holders that give a list directly and by Children. A null list counts as no
    // children.
    void ChildList(void* items, const ListApi<void*>& list)
    {
        for (uint32_t i = 0; items != nullptr && i < list.size(items); ++i) {
            Object(
                Keep(list.getitem(items, int32_t(i)), NF_FN(m_lib, delete_NorvaFramework_Model_Plumbing_NorvaObject)));
        }
    }

    Library& m_lib;
    std::function<void*(void*, void (*)(void*))> m_keep;
};

} // namespace

// Walks whole documents of different origin and asks two things of each: that the kind it was
// chosen for turns up, and that no read leaves a report.
TEST_F(FramesApi, EveryFrameObjectOfOfficeFilesReadsWithoutAReport)
{
    struct Case {
        const char* file;
        uint32_t type; // a kind the file must show
    };
    // A file that must show two kinds is listed twice, as notes.pdf is for 19 and 21, and is then
    // opened and walked once for each.
    const Case cases[] = {
        {"reflow/tables.pdf", 17},
        {"reflow/images.pdf", 14},
        {"reflow/notes.pdf", 19},
        {"reflow/notes.pdf", 21},
        {"reflow/long.pdf", 9},
        {"reflow_tables/merged_cells.pdf", 17},
        {"corpus:sample-files/012-libreoffice-form/libreoffice-form.pdf", 15},
        {"corpus:sample-files/011-google-doc-document/google-doc-document.pdf", 15},
        {"corpus:sample-files/026-latex-multicolumn/multicolumn.pdf", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The models are not closed within the loop, so all of them stay open until TearDown,
        // along with the boxes taken from them.
        void* model = Create(TestData(c.file));
        ASSERT_NE(model, nullptr) << (Reports().empty() ? "" : Reports()[0].message);
        // A new walk for each file starts with empty counts. The lambda sends the boxes to the
        // fixture's Keep, so they are released before the models are closed.
        FrameWalk walk(Lib(), [this](void* box, void (*release)(void*)) { return Keep(box, release); });
        for (void* section : Sections(model)) {
            void* collection = Keep(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Section_SWIGSmartPtrUpcast)(section),
                                    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaCollection));
            // The section is upcast twice and enters through Object and not through Section. Only
            // so is it counted under 9, which the case of long.pdf asks for.
            walk.Object(
                Object(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaCollection_SWIGSmartPtrUpcast)(collection)));
        }
        // Without this a walk that found nothing would pass, having made no read that could fail.
        EXPECT_GT(walk.counts[c.type], 0) << c.type;
        EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
        // Keeps a report of this file from failing the ones after it.
        ClearReports();
    }
}
