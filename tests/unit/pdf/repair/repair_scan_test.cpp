// The byte matchers and the object scan of the repair on small file images.
#include "pdf/repair/repair_object_table.h"
#include "pdf/repair/repair_xref.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace NorvaFramework::Pdf::Repair;

namespace {

std::unique_ptr<RepairXRef> FileOf(const std::string& bytes)
{
    auto file = std::make_unique<RepairXRef>(L"", L"", false);
    file->SetFileBytes(bytes);
    return file;
}

TEST(RepairScan, KeywordsNeedTheirBoundaries)
{
    struct Case {
        const char* bytes;
        int32_t at;
        const char* keyword;
        bool matches;
    };
    const Case cases[] = {
        {"1 0 obj\n", 4, "obj", true},         {"1 0 obj<<", 4, "obj", true},      {"1 0 obj]", 4, "obj", false},
        {"(obj) ", 1, "obj", false},                                              // a delimiter before is not enough
        {"1 0 objx", 4, "obj", false},         {">>stream\n", 2, "stream", true}, // may follow ">>" directly
        {"/stream\n", 1, "stream", false},     {"x stream<", 2, "stream", false},  {"x stream%", 2, "stream", true},
        {"abendstream", 2, "endstream", true}, // no boundary tests at all
        {"\nendobj", 1, "endobj", true},       // the end of the file counts as white space
        {"endobj\n", 0, "endobj", true},       // so does the start
        {"(trailer)", 1, "trailer", true},     {"xtrailer ", 1, "trailer", false}, {"obj", -1, "obj", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileOf(c.bytes)->MatchKeyword(c.at, c.keyword), c.matches) << c.bytes << " @" << c.at;
    }
}

TEST(RepairScan, NameTokensNeedAnEnd)
{
    const auto owner = FileOf("/Type/Catalog /Pages] /Info) /Typeface /Pages");
    const RepairXRef& file = *owner;
    EXPECT_TRUE(file.MatchNameToken(0, "/Type"));
    EXPECT_TRUE(file.MatchNameToken(5, "Catalog"));  // the '/' is put in front
    EXPECT_FALSE(file.MatchNameToken(14, "/Pages")); // ']' may not follow
    EXPECT_FALSE(file.MatchNameToken(22, "/Info"));  // nor ')'
    EXPECT_FALSE(file.MatchNameToken(29, "/Type"));
    EXPECT_FALSE(file.MatchNameToken(39, "/Pages")); // the byte after must exist
    EXPECT_EQ(file.FindNameToken(6, 100, "/Type"), -1);
}

TEST(RepairScan, PrintableCopy)
{
    const auto owner = FileOf(std::string("a\0\x0C\x7F\x80\t", 6));
    const RepairXRef& file = *owner;
    EXPECT_EQ(file.ByteAt(0), 'a');
    EXPECT_EQ(file.ByteAt(1), '?');
    EXPECT_EQ(file.ByteAt(2), '?'); // form feed is no white space for the scans
    EXPECT_FALSE(file.IsWhiteAt(2));
    EXPECT_EQ(file.ByteAt(3), 0x7F);
    EXPECT_EQ(file.ByteAt(4), '?');
    EXPECT_TRUE(file.IsWhiteAt(5));
    EXPECT_EQ(file.ByteAt(6), 255);
    EXPECT_EQ(file.ByteAt(-1), 255);
}

// The registered objects as "number.generation:body", in registration order.
std::string Registered(const std::string& bytes, int32_t* conflicts = nullptr)
{
    const auto file = FileOf(bytes);
    RepairObjectTable table(*file);
    table.Build();
    if (conflicts != nullptr) {
        *conflicts = table.GetConflicts();
    }
    std::string text;
    for (const auto& object : table.GetRegistered()) {
        text += std::to_string(object->GetObjectNumber()) + "." + std::to_string(object->GetGeneration()) + ":" +
                object->GetRawText() + ";";
    }
    return text;
}

TEST(RepairScan, HeadersAndPairing)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1 0 obj\n(a)\nendobj\n2 0 obj\n(b)\nendobj\n", "2.0:(b);1.0:(a);"},
        // Number 0 is no object; digits are read again one byte further.
        {"0 0 obj\n(a)\nendobj\n", ""},
        {"00 0 obj\n(a)\nendobj\n", ""},
        {"007 0 obj\n(a)\nendobj\n", "7.0:(a);"},
        // A header right at a content start is read from its second byte.
        {"12 0 obj 5 0 obj (a) endobj\n", "12.0:5 0 obj (a);"},
        {"12 0 obj 13 0 obj (a) endobj\n", "3.0:(a);12.0:1;"},
        // An empty body cannot pair with its "endobj": the earlier object
        // does, and the empty one is dropped.
        {"1 0 obj\n(a)\n2 0 obj\nendobj\n", "1.0:(a)\n2 0 obj;"},
        {"1 0 obj\n(a)\n2 0 obj\nendobj\n3 0 obj\n(c)\nendobj\n", "3.0:(c);1.0:(a)\n2 0 obj;"},
        // Without "endobj": up to the next object, or to the file's end.
        {"1 0 obj\n(a)\n2 0 obj\n(b)\nendobj\n3 0 obj\n(c)\n", "2.0:(b);1.0:(a);3.0:(c);"},
        // A header inside a comment is not one.
        {"% 1 0 obj\n2 0 obj\n(b)\nendobj\n", "2.0:(b);"},
        // Too large for 32 bits, or for the /Size above it: the scan moves
        // on by one digit.
        {"2147483648 0 obj\n(a)\nendobj\n", "147483648.0:(a);"},
        {"2147483647 0 obj\n(a)\nendobj\n", "147483647.0:(a);"},
        {"2147483646 65535 obj\n(a)\nendobj\n", "2147483646.65535:(a);"},
        {"1 65536 obj\n(a)\nendobj\n", ""},
    };
    for (const auto& [bytes, registered] : cases) {
        EXPECT_EQ(Registered(bytes), registered) << bytes;
    }
}

// An "endobj" pairs with the nearest header before it; when other "endobj"
// lie between the two (an object there lost its header), the object ends at
// the first of them that closes a whole body.
TEST(RepairScan, EndObjAfterADamagedHeader)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1 0 obj\n(a)\nendobj\n2 0 ob\n(b)\nendobj\n", "1.0:(a);"},
        {"1 0 obj\n<< /A 1 >>\nendobj\nx 0 obj\n(b)\nendobj\n3 0 obj\n(c)\nendobj\n", "3.0:(c);1.0:<< /A 1 >>;"},
        {"1 0 obj\n(a)\nendobj\n%2 0 obj\n(b)\nendobj\nendobj\n", "1.0:(a);"},
        // A stream's data may hold "endobj"; the body ends with its "endstream".
        {"1 0 obj\n<< >>\nstream\nx\nendobj\ny\nendstream\nendobj\n", "1.0:<< >>\nstream\nx\nendobj\ny\nendstream;"},
        {"1 0 obj\n<< >>\nstream\nx\nendstream\nendobj\n2 0 ob\n<< >>\nstream\ny\nendstream\nendobj\n",
         "1.0:<< >>\nstream\nx\nendstream;"},
        // So may a string, and a body cut there does not parse.
        {"1 0 obj\n(a\nendobj\nb)\nendobj\n", "1.0:(a\nendobj\nb);"},
        // Without a whole body before any of them, the last one stays.
        {"1 0 obj\n[1\nendobj\nx 0 obj\n(b)\nendobj\n", "1.0:[1\nendobj\nx 0 obj\n(b);"},
    };
    for (const auto& [bytes, registered] : cases) {
        EXPECT_EQ(Registered(bytes), registered) << bytes;
    }
}

TEST(RepairScan, DuplicateRule)
{
    int32_t conflicts = 0;
    // Later section wins, whatever the generation.
    EXPECT_EQ(Registered("5 1 obj\n(a)\nendobj\n%%EOF\n5 0 obj\n(b)\nendobj\n", &conflicts), "5.0:(b);");
    EXPECT_EQ(Registered("5 0 obj\n(a)\nendobj\n5 0 obj\n (a) \nendobj\n", &conflicts), "5.0:(a) ;");
    EXPECT_EQ(conflicts, 0);
    EXPECT_EQ(Registered("5 0 obj\n(a)\nendobj\n5 1 obj\n(b)\nendobj\n", &conflicts), "5.1:(b);");
    EXPECT_EQ(Registered("5 0 obj\n<</Type/X/A 1>>\nendobj\n5 0 obj\n<</Type/X>>\nendobj\n", &conflicts),
              "5.0:<</Type/X/A 1>>;");
    EXPECT_EQ(conflicts, 0);
    Registered("5 0 obj\n<</Type/X>>\nendobj\n5 0 obj\n<</Type/Y>>\nendobj\n", &conflicts);
    EXPECT_EQ(conflicts, 1);
    Registered("5 0 obj\n(a)\nendobj\n5 0 obj\n(b\nendobj\n", &conflicts);
    EXPECT_EQ(conflicts, 1);
}

} // namespace
