// The frame kinds of the document-model engine over a document built in the
// test: type codes, members by name and index, children, records and the
// flat calls of single kinds.
#include "engines/glyphscan/glyphscan.h"
#include "engines/norvacore/norvacore.h"
#include "engines/norvacore/norvacore_frames.h"
#include "engines/norvacore/norvacore_store.h"
#include "engines/pixelkit/pixelkit.h"
#include "engines/reflowcore/reflowcore.h"
#include "tests/unit/model/model_frames_document.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

namespace Status = EngineStatusCode;

// If the size call fails, size stays 0 and the result is empty, so callers that need children
// check the count before indexing.
std::vector<uint64_t> Items(uint64_t collection)
{
    uint32_t size = 0;
    EXPECT_EQ(NorvaCollectionGetSize(collection, &size), Status::Success);
    std::vector<uint64_t> items(size);
    for (uint32_t i = 0; i < size; ++i) {
        EXPECT_EQ(NorvaCollectionGetItem(collection, i, &items[i]), Status::Success);
    }
    return items;
}

// Gives 0 when the call fails, after recording the failure.
uint32_t TypeOf(uint64_t object)
{
    uint32_t type = 0;
    EXPECT_EQ(NorvaObjectGetType(object, &type), Status::Success);
    return type;
}

// The frame objects of FramesDocument by name, found the way the wrappers
// find them: the topic's sections, their children, a group's children, a
// table's cells, a text box's content.
class FramesEngineTest : public ::testing::Test {
protected:
    // Fills the name table from the top down, each level found through IDs read from the one
    // above. A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        // From here on the engine holds the document, and the fixture has only the handle, which
        // TearDown gives back.
        m_model = reflowcore::AdoptModelDocument(frames_test::FramesDocument());
        uint64_t topic = 0;
        ASSERT_EQ(NorvaModelGetCollection(m_model, 10, &topic), Status::Success);
        const std::vector<uint64_t> sections = Items(topic);
        ASSERT_EQ(sections.size(), 2u);
        objects["section"] = sections[0];
        objects["plain section"] = sections[1];
        const std::vector<uint64_t> body = Items(sections[0]);
        // The names below are matched to the children by position, so this count also keeps the
        // loop inside the names array. A change in the order of the section's blocks means a
        // change in that array.
        ASSERT_EQ(body.size(), 6u) << "the block of a paragraph the document lacks is left out";
        const char* names[] = {"paragraph", "table", "image", "group", "text box", "headers and footers"};
        for (size_t i = 0; i < body.size(); ++i) {
            objects[names[i]] = body[i];
        }
        const std::vector<uint64_t> parts = Items(objects["headers and footers"]);
        ASSERT_EQ(parts.size(), 2u);
        objects["header"] = parts[0];
        objects["footer"] = parts[1];
        const std::vector<uint64_t> grouped = Items(objects["group"]);
        // Must be fatal: the two lines that follow index the vector directly.
        ASSERT_EQ(grouped.size(), 2u) << "a group that lists itself is cut short";
        objects["graphic"] = grouped[0];
        objects["rectangle"] = grouped[1];
        // The first element spells out std::tuple so that the list has a type; the others are
        // converted to it. Taking the address of a map entry while entries are being added is
        // fine, since std::map never moves its elements.
        for (const auto& [name, row, column] :
             {std::tuple{"number cell", 0u, 0u}, {"name cell", 0u, 1u}, {"wide cell", 1u, 0u}}) {
            ASSERT_EQ(NorvaTableGetCellMember(objects["table"], row, column, &objects[name]), Status::Success);
        }
        ASSERT_EQ(NorvaTextBoxCollection(objects["text box"], &objects["text box content"]), Status::Success);
    }
    void TearDown() override { NorvaModelDelete(m_model); }

    NORVAMODELHANDLE m_model = nullptr;
    // Lookups use operator[], which adds a missing name with the value 0. A misspelt name in a
    // test therefore reads object 0 instead of failing to compile.
    std::map<std::string, uint64_t> objects;
};

// A section and the content of a text box share type 9: the box's content is presented as a
// section, which is why it also answers members such as PageWidth and TextDirection in the next
// test.
TEST_F(FramesEngineTest, EachObjectHasTheTypeOfItsKind)
{
    const std::map<std::string, uint32_t> expected = {
        {"section", 9},    {"table", 17},       {"image", 14},
        {"group", 13},     {"text box", 16},    {"headers and footers", 21},
        {"header", 19},    {"footer", 20},      {"graphic", 15},
        {"rectangle", 12}, {"number cell", 18}, {"text box content", 9},
    };
    for (const auto& [name, type] : expected) {
        EXPECT_EQ(TypeOf(objects[name]), type) << name;
    }
}

// The type of the expected value decides which engine call reads the member, through the
// ReadMember overloads.
template <class Value>
struct MemberCase {
    const char* object;
    const wchar_t* member;
    uint32_t index;
    Value expected;
};

// Chosen when the last argument is an int32_t, so ExpectMembers can be written once for both kinds
// of value.
EngineStatus ReadMember(uint64_t object, const wchar_t* member, uint32_t index, int32_t& value)
{
    return NorvaObjectGetIntegralMember(object, member, index, &value);
}

// Chosen when the last argument is a double. A member's kind is fixed per object: Rotation is read
// as a double on the graphic but as an integer on the text box.
EngineStatus ReadMember(uint64_t object, const wchar_t* member, uint32_t index, double& value)
{
    return NorvaObjectGetDoubleMember(object, member, index, &value);
}

// Takes the array by reference so that both the value type and the number of cases are deduced
// from the table. The value starts at zero, which several cases expect, so the status check is
// what tells a real read from a failed one.
template <class Value, size_t N>
void ExpectMembers(std::map<std::string, uint64_t>& objects, const MemberCase<Value> (&cases)[N])
{
    for (const MemberCase<Value>& c : cases) {
        Value value{};
        // Narrows the member name character by character, which holds for the plain ASCII names
        // used here, and serves only the failure message.
        const std::string what = std::string(c.object) + " " + std::string(c.member, c.member + wcslen(c.member));
        EXPECT_EQ(ReadMember(objects[c.object], c.member, c.index, value), Status::Success) << what;
        EXPECT_EQ(value, c.expected) << what;
    }
}

// Section measures are whole numbers in twentieths of a point: 12240 by 15840 is 8.5 by 11 inches.
// A colour that is not set reads as -1, which keeps it apart from black, 0.
TEST_F(FramesEngineTest, IntegralMembers)
{
    // Column width is what the page leaves after both side margins and the gap between the
    // columns: 12240 - 1440 - 1080 - 720 = 9000, halved to 4500 for each of the two columns. The
    // gap itself is reported for the last column as well as the first.
    const MemberCase<int32_t> cases[] = {
        {"section", L"PageWidth", 0, 12240},
        {"section", L"PageHeight", 0, 15840},
        {"plain section", L"PageWidth", 0, 16838},
        {"section", L"LeftMargin", 0, 1440},
        {"section", L"RightMargin", 0, 1080},
        {"section", L"TopMargin", 0, 720},
        {"section", L"BottomMargin", 0, 360},
        {"section", L"ColumnsNumber", 0, 2},
        {"section", L"ColumnWidth", 0, (12240 - 1440 - 1080 - 720) / 2},
        {"section", L"ColumnWidth", 1, (12240 - 1440 - 1080 - 720) / 2},
        {"section", L"ColumnSpace", 0, 720},
        {"section", L"ColumnSpace", 1, 720},
        {"section", L"PageBackgroundColor", 0, 0x00FF8040},
        {"plain section", L"PageBackgroundColor", 0, -1},
        {"section", L"PageBorderColor", 0, -1},
        {"section", L"OriginalPageNumber", 0, 3},
        {"section", L"HeaderFooterPatternType", 0, 1},
        {"section", L"SectionBreak", 0, 2},
        {"text box content", L"TextDirection", 0, 1},
        {"text box content", L"PageWidth", 0, 2400},
        {"headers and footers", L"PageNumberStartValue", 0, 1},
        {"headers and footers", L"PageNumberFormat", 0, 1},
        {"table", L"RowCount", 0, 2},
        {"table", L"ColumnCount", 0, 2},
        {"table", L"ColumnCount", 1, 2},
        {"table", L"HorizontalAlignment", 0, 1},
        {"table", L"WrappingType", 0, 0},
        {"image", L"WrappingType", 0, 1},
        {"image", L"HorizontalAnchoring", 0, 1},
        {"image", L"LineColor", 0, -1},
        {"graphic", L"LineColor", 0, 0x000000FF},
        {"graphic", L"LineStyle", 0, 0},
        {"graphic", L"LineType", 0, 2},
        {"rectangle", L"LineStyle", 0, -1},
        {"text box", L"LineStyle", 0, 1},
        {"text box", L"Rotation", 0, 90},
        {"text box", L"IsAnnotation", 0, 0},
        {"number cell", L"TextDirection", 0, 0},
    };
    ExpectMembers(objects, cases);
}

// The expected numbers are whole or binary fractions such as 1.5 and 1.25, so comparing them
// exactly is sound. Index 0 and index 1 select different values of a member on the graphic: its
// Rotation at 1 is 30.
TEST_F(FramesEngineTest, DoubleMembers)
{
    const MemberCase<double> cases[] = {
        {"image", L"Width", 0, 144},     {"image", L"Height", 0, 108},        {"table", L"Width", 0, 300},
        {"table", L"CellsGap", 0, 1.5},  {"graphic", L"LineWeight", 0, 1.25}, {"graphic", L"Rotation", 1, 30},
        {"graphic", L"XOffset", 1, 300}, {"graphic", L"YOffset", 0, 300},     {"graphic", L"XScale", 1, 1},
        {"header", L"Offset", 0, 30},    {"footer", L"Offset", 0, 22},        {"section", L"LeftBorderMargin", 0, 0},
    };
    ExpectMembers(objects, cases);
}

// Three ways to miss: an index past the end (the section has two columns, so ColumnWidth 2 is the
// first bad one), a name no object has, and a name that belongs to another kind, such as RowCount
// on a text box.
TEST_F(FramesEngineTest, IndexesBeyondTheObjectAndUnknownMembersAreBadData)
{
    struct Case {
        const char* object;
        const wchar_t* member;
        uint32_t index;
    };
    const Case cases[] = {
        {"section", L"ColumnWidth", 2}, {"section", L"ColumnSpace", 5},  {"table", L"ColumnCount", 2},
        {"graphic", L"Skew", 2},        {"section", L"NoSuchMember", 0}, {"text box", L"RowCount", 0},
    };
    for (const Case& c : cases) {
        int32_t integral = 0;
        double real = 0;
        // Skew is asked for through the double call, so that the index is what fails and not the
        // kind of value.
        const bool isDouble = std::wstring(c.member) == L"Skew";
        const EngineStatus status = isDouble
                                        ? NorvaObjectGetDoubleMember(objects[c.object], c.member, c.index, &real)
                                        : NorvaObjectGetIntegralMember(objects[c.object], c.member, c.index, &integral);
        EXPECT_NE(status, Status::Success) << c.object;
    }
    // Starts at 7 so that the 0 checked below proves the failed call cleared its output. Cells run
    // from 0 to 1 in both directions, which makes column 2 and row 2 the first ones outside.
    uint64_t cell = 7;
    EXPECT_EQ(NorvaTableGetCellMember(objects["table"], 0, 2, &cell), Status::BadData);
    EXPECT_EQ(cell, 0u);
    EXPECT_EQ(NorvaTableGetCellMember(objects["table"], 2, 0, &cell), Status::BadData);
    EXPECT_EQ(NorvaTableGetCellMember(objects["image"], 0, 0, &cell), Status::BadData);
    // A missing output pointer is reported as Fail, while a wrong object or position is BadData.
    EXPECT_EQ(NorvaTableGetCellMember(objects["table"], 0, 0, nullptr), Status::Fail);
    uint64_t section = 7;
    EXPECT_EQ(NorvaTextBoxCollection(objects["table"], &section), Status::BadData);
    EXPECT_EQ(section, 0u);
}

// Asking for the same cell again must give the same ID, since callers compare objects by ID.
TEST_F(FramesEngineTest, ChildrenAndCellsKeepTheirIdentity)
{
    uint64_t again = 0;
    ASSERT_EQ(NorvaTableGetCellMember(objects["table"], 0, 0, &again), Status::Success);
    EXPECT_EQ(again, objects["number cell"]);
    EXPECT_EQ(Items(objects["number cell"]).size(), 1u);
    EXPECT_EQ(TypeOf(Items(objects["text box content"]).at(0)), TypeOf(objects["paragraph"]));
    EXPECT_EQ(Items(objects["header"]).size(), 1u);
    EXPECT_EQ(Items(objects["plain section"]).size(), 1u) << "no headers and footers after the body";
}

// Having no fill is a successful read of 0, not an error, so callers must test the ID before
// opening it.
TEST_F(FramesEngineTest, FillsAreReferencedRecords)
{
    uint64_t fill = 0;
    ASSERT_EQ(NorvaObjectGetReferenceMember(m_model, objects["rectangle"], L"Fill", 0, &fill), Status::Success);
    ASSERT_NE(fill, 0u);
    EXPECT_EQ(TypeOf(fill), norvacore::kFillRecordType);
    uint64_t none = 7;
    ASSERT_EQ(NorvaObjectGetReferenceMember(m_model, objects["graphic"], L"Fill", 0, &none), Status::Success);
    EXPECT_EQ(none, 0u) << "a shape without fill refers to nothing";
    ASSERT_EQ(NorvaObjectGetReferenceMember(m_model, objects["image"], L"Fill", 0, &none), Status::Success);
    EXPECT_EQ(none, 0u);
}

// The image returned belongs to the caller, who gives it back with PdfImageRelease.
TEST_F(FramesEngineTest, PicturesDecodeIntoImagesTheCallerOwns)
{
    pixelkit::CxImage* image = nullptr;
    ASSERT_EQ(NorvaImageGetCxImage(objects["image"], &image), Status::Success);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 4u);
    EXPECT_EQ(image->GetHeight(), 3u);
    EXPECT_EQ(PdfImageRelease(image), Status::Success);
    // The variable still holds the released pointer at this point, so the null checked next shows
    // that a failed call resets its output.
    EXPECT_EQ(NorvaImageGetCxImage(objects["table"], &image), Status::BadData);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(NorvaImageGetCxImage(objects["image"], nullptr), Status::Fail);
}

// The sample's second shape mixes lines and a curve. Consecutive lines gather in one segment, so
// two lines make three points, and a curve makes a segment of four: start, two control points and
// end.
TEST(FramesEngineRecords, PathsBecomeSubpathsOfStraightRunsAndCurves)
{
    // Taken by value, because the document it comes from is a temporary that is gone after this
    // statement.
    const reflowcore::Shape path = frames_test::FramesDocument().shapes[1];
    const std::vector<CNorvaSubpath> subpaths = SubpathsOf(path);
    ASSERT_EQ(subpaths.size(), 2u);
    EXPECT_TRUE(subpaths[0].IsClosed());
    ASSERT_EQ(subpaths[0].m_segments.size(), 2u);
    EXPECT_TRUE(subpaths[0].m_segments[0].IsStraight());
    EXPECT_EQ(subpaths[0].m_segments[0].m_points.size(), 3u) << "a run of lines is one polyline";
    EXPECT_FALSE(subpaths[0].m_segments[1].IsStraight());
    ASSERT_EQ(subpaths[0].m_segments[1].m_points.size(), 4u);
    EXPECT_EQ(subpaths[0].m_segments[1].m_points[0], std::make_pair(10.0, 10.0))
        << "a curve starts where the line ended";
    EXPECT_EQ(subpaths[0].m_segments[1].m_points[3], std::make_pair(0.0, 10.0));
    EXPECT_FALSE(subpaths[1].IsClosed());

    // A Line shape carries no path of its own: its bounds supply the ends, here from (1, 2) to (3,
    // 4), and it still comes out as one subpath.
    reflowcore::Shape line;
    line.kind = reflowcore::ShapeKind::Line;
    line.bounds = {1, 2, 3, 4};
    const std::vector<CNorvaSubpath> across = SubpathsOf(line);
    ASSERT_EQ(across.size(), 1u);
    EXPECT_EQ(across[0].m_segments.at(0).m_points.back(), std::make_pair(3.0, 4.0));
}

// Spaces at the ends are always dropped. Grouping commas and currency signs go only when what
// remains is a number: the first case becomes 1234.50, whereas 1.2.3 and a lone minus are not
// numbers and stay as they are. A percent sign is kept too.
TEST(FramesEngineRecords, CellValues)
{
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L" 1,234.50 $ ", L"1234.50"}, {L"-12", L"-12"},    {L"12 %", L"12 %"}, {L"  Name ", L"Name"}, {L"", L""},
        {L"1.2.3", L"1.2.3"},          {L"\x20AC 5", L"5"}, {L"-", L"-"},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(norvacore::CellValueOf(text), value);
    }
    // Subtracts 0xF000 from codes up to 0xF0FF: 0xF041 becomes 0x41, the letter A. 0xF100 is the
    // first code past that range and is left alone.
    EXPECT_EQ(norvacore::WithoutPrivateUse(L"\xF041\xF0FF\xF100x"), L"A\xFF\xF100x");
}

} // namespace
