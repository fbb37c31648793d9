// The repair's object parser and the text it writes back, on bodies placed
// in a small file image ("1 0 obj" body "endobj").
#include "foundation/exceptions.h"
#include "pdf/repair/pdf_object_bits.h"
#include "pdf/repair/repair_object.h"
#include "pdf/repair/repair_parser.h"
#include "pdf/repair/repair_xref.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace NorvaFramework;
using namespace NorvaFramework::Pdf::Repair;

namespace {

// A body parsed the way the repair parses a registered object: the body
// ends before its "endobj", less one trailing white-space byte.
struct Parsed {
    // The paths are empty because the bytes are set directly. bits is built on a raw pointer to
    // this object, so file is declared first and destroyed last.
    std::unique_ptr<RepairXRef> file = std::make_unique<RepairXRef>(L"", L"", false);
    std::shared_ptr<PdfObjectBits> bits;

    // Places the body at offset 8, just after the header, and parses it at once. A RepairAbort
    // thrown by ParseBody leaves the constructor, which is what the EXPECT_THROW tests rely on.
    explicit Parsed(const std::string& body, bool withEndObj = true)
    {
        const std::string head = "1 0 obj\n";
        file->SetFileBytes(head + body + (withEndObj ? "endobj\n" : ""));
        bits = std::make_shared<PdfObjectBits>(file.get());
        bits->SetContentStart(static_cast<int32_t>(head.size()));
        int32_t length = static_cast<int32_t>(body.size());
        // Only one byte is dropped: "12\n" becomes "12" and parses, while "12   " keeps two blanks
        // and does not. Without the length test, an empty body would look at the header's line
        // feed and get length -1.
        if (length > 0 && file->IsWhiteAt(bits->GetContentStart() + length - 1)) {
            --length;
        }
        bits->SetBodyLength(length);
        bits->ParseBody();
    }

    // The root as the repaired file writes it; "<none>" when nothing parsed.
    std::string Text() const
    {
        // A missing root is not the same as a failed parse: "<< /A 1 /B >>" fails but still leaves
        // a root holding /A.
        if (!bits->GetRoot()) {
            return "<none>";
        }
        std::string out;
        // Starts as true because nothing precedes the root, so no separator is written in front of
        // it.
        bool afterDelimiter = true;
        bits->GetRoot()->Write(out, afterDelimiter);
        return out;
    }
};

struct Case {
    const char* body;
    const char* written;
    bool parsedOk;
};

TEST(RepairParser, BodiesParseAndWriteBack)
{
    // Some rows pin lenient reading: "txyz" counts as true, though "fals" and "nul" are refused.
    // An octal escape takes at most three digits, so \0533 is \053, a plus sign, followed by "3".
    // A repeated key keeps its last value, and a reference to object 0 is written as null. In the
    // output, whole numbers carry a sign, the parts of a reference are separated by tabs, and
    // blanks appear only where no delimiter already parts two tokens.
    const Case cases[] = {
        {"<< /Type /Catalog /Pages 2 0 R >>\n", "<</Pages 2\t0\tR/Type/Catalog>>", true},
        {"[0 0 612 792]\n", "[+0 +0 +612 +792]", true},
        {"txyz\n", "true", true},
        {"fals\n", "<none>", false},
        {"nul\n", "<none>", false},
        {"null\n", "null", true},
        {"<< /A 1 /B >>\n", "<</A +1>>", false},
        {"[1 2\n", "<none>", false},
        {"12 0 obj\n", "+12", true},
        {"12   ", "<none>", false},
        {"12\n", "+12", true},
        {".5\n", ".5", true},
        {"5.\n", "+5", true},
        {"-0.25\n", "-.25", true},
        {"1e5\n", "<none>", false},
        {"007\n", "+7", true},
        {"-3\n", "-3", true},
        {"1.2.3\n", "<none>", false},
        {"<41 42>\n", "(AB)", true},
        {"<>\n", "()", true},
        {"<414>\n", "<none>", false},
        {"<4G>\n", "<none>", false},
        {"(a\\qb)\n", "(aqb)", true},
        {"(a\\\r\nb)\n", "(ab)", true},
        {"(\\101)\n", "(A)", true},
        {"(a(b)c)\n", "(a\\(b\\)c)", true},
        {"(line\r\nnext)\n", "(line\\nnext)", true},
        {"(\\0533)\n", "(+3)", true},
        {"(no end\n", "<none>", false},
        {"/A#20B\n", "/A#20B", true},
        {"/\n", "/", true},
        {"/x#23y\xE9\n", "/x#23y#e9", true},
        {"[ ]\n", "[]", true},
        {"<< >>\n", "<<>>", true},
        {"<< /K [ /A ] /K 2 >>\n", "<</K +2>>", true},
        {"<< /A [1 /B] % comment\n /C (x) >>\n", "<</A[+1/B]/C(x)>>", true},
        {"<< /Length 5 0 R /Z 0 0 R >>\n", "<</Length 5\t0\tR/Z null>>", true},
    };
    for (const auto& c : cases) {
        Parsed parsed(c.body);
        EXPECT_EQ(parsed.Text(), c.written) << c.body;
        EXPECT_EQ(parsed.bits->IsParsedOk(), c.parsedOk) << c.body;
        // IsParsed reports that parsing was attempted, so it holds for the failing bodies too;
        // IsParsedOk carries the outcome.
        EXPECT_TRUE(parsed.bits->IsParsed());
    }
}

TEST(RepairParser, StringsKeepTheirBytes)
{
    // Decoded units follow the PDF rules; what is written back is the exact
    // bytes, hexadecimal when they are not plain text.
    struct StringCase {
        const char* body;
        std::u16string units;
        const char* written;
        // Whether the root is a RepairHexString. This follows neither the source notation nor the
        // written form: the literal (\237) is one, while (\200) is not, although it is written as
        // <80>.
        bool hexClass;
    };
    // Octal 376 377 is FE FF, the big-endian byte order mark, so 00 41 after it decodes to "A"; FF
    // FE swaps the order to 41 00. Without a mark each byte maps to one unit, as 80 does to the
    // bullet U+2022. The last row passes its length of 4 because the zero unit would otherwise end
    // the string early.
    const StringCase cases[] = {
        {"(\\376\\377\\000A)\n", u"A", "<FEFF0041>", false},
        {"(\\377\\376A\\000)\n", u"A", "<FFFE4100>", false},
        {"(\\237)\n", u"\u009F", "<9F>", true},
        {"<00>\n", std::u16string(1, u'\0'), "<00>", true},
        {"(\\200)\n", u"\u2022", "<80>", false},
        {"<9fad00ff>\n", std::u16string(u"\u009F\u00AD\u0000\u00FF", 4), "<9FAD00FF>", true},
    };
    for (const auto& c : cases) {
        Parsed parsed(c.body);
        const auto string = DynamicCast<RepairString>(parsed.bits->GetRoot());
        ASSERT_TRUE(string) << c.body;
        EXPECT_EQ(string->GetUnits(), c.units) << c.body;
        EXPECT_EQ(parsed.Text(), c.written) << c.body;
        EXPECT_EQ(DynamicCast<RepairHexString>(parsed.bits->GetRoot()) != nullptr, c.hexClass) << c.body;
    }
    // After the byte order mark only one byte is left, half of a 16-bit unit, so the string is
    // refused.
    Parsed odd("(\\376\\377\\000)\n");
    EXPECT_FALSE(odd.bits->IsParsedOk());
}

TEST(RepairParser, ReferencesAreInternedPerRun)
{
    Parsed parsed("[12 0 R 12 0 R 13 1 R]\n");
    // The list keeps one entry per occurrence, repeats included, while the run's own list holds
    // each number and generation once: three entries here, two there.
    const auto& references = parsed.bits->GetReferences();
    ASSERT_EQ(references.size(), 3u);
    EXPECT_EQ(references[0], references[1]);
    EXPECT_NE(references[0], references[2]);
    EXPECT_EQ(parsed.file->References().Size(), 2u);

    // Another run has its own list.
    Parsed other("12 0 R\n");
    EXPECT_NE(other.bits->GetReferences().front(), references[0]);
}

TEST(RepairParser, RefusedKeysAndDeepNestingAbortTheRepair)
{
    // A dictionary is refused under these keys even when it sits inside an array; a plain array of
    // numbers under /Matrix is fine.
    EXPECT_THROW(Parsed("<< /Matrix << /A 1 >> >>\n"), RepairAbort);
    EXPECT_THROW(Parsed("<< /Matrix [ << /A 1 >> ] >>\n"), RepairAbort);
    EXPECT_THROW(Parsed("<< /ProcSetobj << >> >>\n"), RepairAbort);
    EXPECT_NO_THROW(Parsed("<< /Matrix [1 0 0 1 0 0] >>\n"));

    // The limit is inclusive: exactly kMaxNestingDepth open arrays still parse.
    EXPECT_NO_THROW(Parsed(std::string(kMaxNestingDepth, '[') + std::string(kMaxNestingDepth, ']') + "\n"));
    EXPECT_THROW(Parsed(std::string(100000, '[') + std::string(100000, ']') + "\n"), RepairAbort);
    std::string dictionaries;
    for (int i = 0; i < 100000; ++i) {
        dictionaries += "<</A ";
    }
    // Nothing is closed here, so the exception must come on the way down. An unclosed body of
    // small depth, such as "[1 2", merely fails to parse and does not throw.
    EXPECT_THROW(Parsed(dictionaries + "\n"), RepairAbort);
}

TEST(RepairParser, NamesRunToTheEndOfTheData)
{
    // No "endobj" after the body: the name stops at the end of the file.
    Parsed parsed("/Name", false);
    EXPECT_EQ(parsed.Text(), "/Name");
    // A '#' escape needs two digits and the data ends after one, so the name fails.
    Parsed hash("/N#4", false);
    EXPECT_EQ(hash.Text(), "<none>");
}

TEST(RepairObjects, NumberText)
{
    // Whole values get a sign, and fractions lose their leading zero and get no plus. 0.000001 is
    // rounded away to "+0", negative zero loses its minus, and 3e9, which is beyond 32 bits, is
    // written without a plus.
    const std::pair<double, const char*> reals[] = {
        {0.5, ".5"},  {-0.25, "-.25"}, {3.0, "+3"},      {1.25, "1.25"}, {0.000001, "+0"},
        {-3.0, "-3"}, {10.0, "+10"},   {100.5, "100.5"}, {-0.0, "+0"},   {3e9, "3000000000"},
    };
    for (const auto& [value, text] : reals) {
        EXPECT_EQ(FormatRepairNumber(false, value), text) << value;
    }
    EXPECT_EQ(RepairNumber(12).ToString(), "+12");
    EXPECT_EQ(RepairNumber(-3).ToString(), "-3");
    EXPECT_EQ(RepairNumber(0).ToString(), "+0");
    EXPECT_EQ(RepairNumber(7).GetInteger(), 7);
    try {
        RepairNumber(2.5).GetInteger();
        // Reached only when GetInteger did not throw.
        ADD_FAILURE() << "a real read as integer";
    } catch (const invalid_operation& e) {
        EXPECT_STREQ(e.what(), "Attempted to fetch real number as integer");
    }
}

TEST(RepairObjects, ResolveEndsOnCyclesAndUnboundReferences)
{
    RepairReferenceList list;
    const auto a = list.Intern(1, 0);
    const auto b = list.Intern(2, 0);
    EXPECT_EQ(list.Intern(1, 0), a);
    EXPECT_EQ(Resolve(a), nullptr);
    a->SetTarget(b);
    b->SetTarget(a);
    // a and b now point at each other; Resolve has to give up with null instead of following them
    // forever.
    EXPECT_EQ(Resolve(a), nullptr);
    const auto number = std::make_shared<RepairNumber>(5);
    // Retargeting b opens the cycle, so a resolves through b to the number in two steps.
    b->SetTarget(number);
    EXPECT_EQ(Resolve(a), number);
    list.Clear();
    EXPECT_EQ(a->GetTarget(), nullptr); // the ownership cycle is broken
    EXPECT_EQ(Resolve(nullptr), nullptr);
}

TEST(RepairObjects, DictionaryKeysInByteOrder)
{
    RepairDictionary dictionary;
    dictionary.Set("b", std::make_shared<RepairNumber>(1));
    dictionary.Set("B", std::make_shared<RepairNull>());
    dictionary.Set("a", std::make_shared<RepairBoolean>(false));
    // Setting "b" again replaces its value, so +2 is written and the key appears once.
    dictionary.Set("b", std::make_shared<RepairNumber>(2));
    // 'B' (0x42) sorts before 'a' (0x61), and a null value keeps its key. ToString puts blanks
    // between the entries, unlike the compact text that Write produces.
    EXPECT_EQ(dictionary.ToString(), "<< /B null /a false /b +2>>");
    EXPECT_TRUE(dictionary.Has("a"));
    EXPECT_FALSE(dictionary.Has("c"));
    EXPECT_EQ(dictionary.Get("c"), nullptr);
    EXPECT_GT(dictionary.GetMemorySize(), 0u);
}

} // namespace
