// The repair exports over the real library: the quick PDF test and the
// rebuild of damaged files, generated ones and those of the corpus. Outputs
// are checked with the qpdf command line.
#include "tests/abi/abi_support.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace fe;
namespace fs = std::filesystem;

namespace {

constexpr int32_t kRepaired = 1;
constexpr int32_t kNoPageTree = 2;
constexpr int32_t kNoCatalog = 3;
constexpr int32_t kNotPdf = 4;
constexpr int32_t kDuplicates = 6;
constexpr int32_t kAbandoned = 7;

std::u16string U(const fs::path& path)
{
    return U16(path.string());
}

bool IsPdf(const fs::path& path)
{
    return NF_FN(TheLibrary(), NorvaFramework_Pdf_Repair_RepairXRef_IsPDF)(U(path).c_str()) != 0;
}

int32_t Rebuild(const fs::path& input, const fs::path& output)
{
    return NF_FN(TheLibrary(), NorvaFramework_Pdf_Repair_RepairXRef_Rebuild__SWIG_0)(U(input).c_str(),
                                                                                     U(output).c_str());
}

int32_t Rebuild(const fs::path& input, const fs::path& output, uint32_t overwrite)
{
    return NF_FN(TheLibrary(), NorvaFramework_Pdf_Repair_RepairXRef_Rebuild__SWIG_1)(U(input).c_str(),
                                                                                     U(output).c_str(), overwrite);
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Output {
    int code;
    std::string text;
};

// Runs a command through the shell; its error output is read too unless
// `errors` is false.
Output Shell(const std::string& command, bool errors = true)
{
    Output result{-1, {}};
    std::FILE* pipe = popen((command + (errors ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> chunk{};
    std::size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
        result.text.append(chunk.data(), n);
    }
    const int status = pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Quote(const fs::path& path)
{
    return "'" + path.string() + "'";
}

std::string Password(const std::string& password)
{
    return password.empty() ? std::string() : " --password=" + password;
}

// qpdf's --check: 0 means no errors and no warnings.
Output Check(const fs::path& path, const std::string& password = "")
{
    return Shell("qpdf" + Password(password) + " --check " + Quote(path));
}

// -1 when qpdf cannot open the file; qpdf exits with 3 on warnings.
int Pages(const fs::path& path, const std::string& password = "")
{
    const Output out = Shell("qpdf" + Password(password) + " --show-npages " + Quote(path), false);
    return out.code == 0 || out.code == 3 ? std::atoi(out.text.c_str()) : -1;
}

// The pages qpdf reaches walking the page tree (--show-npages reads /Count).
int WalkedPages(const fs::path& path)
{
    const std::string text = Shell("qpdf --show-pages " + Quote(path), false).text;
    int pages = 0;
    for (auto at = text.find("page "); at != std::string::npos; at = text.find("\npage ", at + 1)) {
        ++pages;
    }
    return pages;
}

std::string ShowObject(const fs::path& path, const std::string& object, const std::string& password = "")
{
    return Shell("qpdf" + Password(password) + " --show-object=" + object + " " + Quote(path), false).text;
}

class TempDir : public nf_test::TempFolder {
public:
    TempDir() : TempFolder("nf-repair") {}
};

// A one-page document without cross-reference table; `extra` objects are
// placed after the page's content stream.
std::string OnePage(const std::string& extra = "",
                    const std::string& contents = "BT /F1 24 Tf 72 720 Td (Potato) Tj ET")
{
    return "%PDF-1.4\n"
           "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
           "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
           "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>\nendobj\n"
           "4 0 obj\n<< /Length " +
           std::to_string(contents.size()) + " >>\nstream\n" + contents + "\nendstream\nendobj\n" + extra +
           "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
}

class Repair : public ::testing::Test {
protected:
    void SetUp() override
    {
        TheLibrary().RegisterAll();
        ClearReports();
    }
    void TearDown() override { EXPECT_TRUE(Reports().empty()) << Reports().front().message; }

    // Writes the fixture, repairs it into a new file and returns the status.
    int32_t RepairBytes(const std::string& bytes)
    {
        Write(input, bytes);
        return Rebuild(input, output);
    }
    // The repaired file passes qpdf's check and has `pages` pages.
    void ExpectSound(int pages, const std::string& password = "")
    {
        const Output check = Check(output, password);
        EXPECT_EQ(check.code, 0) << check.text;
        EXPECT_EQ(Pages(output, password), pages);
    }

    TempDir dir;
    fs::path input = dir / "in.pdf";
    fs::path output = dir / "out.pdf";
};

TEST_F(Repair, IsPdfLooksForTheHeaderInTheFirst1023Bytes)
{
    const std::pair<std::string, bool> cases[] = {
        {"%PDF-1.4\n", true},
        {std::string(500, 'x') + "%PDF-1.4\n", true},
        {std::string(1018, 'x') + "%PDF-", true},
        {std::string(1019, 'x') + "%PDF-", false},
        {std::string(1023, 'x') + "%PDF-1.7", false},
        {std::string(10, '\0') + "%PDF-1.4", true},
        {"oops", false},
        {"", false},
    };
    for (const auto& [bytes, expected] : cases) {
        Write(input, bytes);
        EXPECT_EQ(IsPdf(input), expected) << bytes.size();
    }
    EXPECT_FALSE(IsPdf(dir / "missing.pdf"));
    EXPECT_FALSE(IsPdf(dir.Path()));
    EXPECT_EQ(NF_FN(TheLibrary(), NorvaFramework_Pdf_Repair_RepairXRef_IsPDF)(nullptr), 0u);
}

TEST_F(Repair, Statuses)
{
    std::string deep = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R /X ";
    deep += std::string(100000, '[') + std::string(100000, ']') + " >>\nendobj\n";
    const std::pair<std::string, int32_t> cases[] = {
        {"oops", kNotPdf},
        {"", kNotPdf},
        {"just /Pages here", kNoCatalog},
        {"%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n%%EOF\n", kNoPageTree},
        {"%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 9 0 R >>\nendobj\n%%EOF\n", kNoPageTree},
        {"%PDF-1.4\n1 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n%%EOF\n", kNoCatalog},
        {OnePage("5 0 obj\n<< /Matrix << /A 1 >> >>\nendobj\n"), kAbandoned},
        {deep, kAbandoned},
        {OnePage("5 0 obj\n<< /Type /Font >>\nendobj\n5 0 obj\n<< /Type /Page /X 1 >>\nendobj\n"), kDuplicates},
        {OnePage("5 0 obj\n<< /Type /Font >>\nendobj\n5 0 obj\n<< /Type /Font /A <414> >>\nendobj\n"), kDuplicates},
        // The page tree names an object that exists, damaged as it is.
        {"%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [3 0 "
         "R\nendobj\n",
         kRepaired},
        {"%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R /A <4> >>\nendobj\n2 0 obj\n(x)\nendobj\n", kRepaired},
    };
    for (const auto& [bytes, status] : cases) {
        EXPECT_EQ(RepairBytes(bytes), status) << bytes.substr(0, 200);
        EXPECT_EQ(fs::exists(output), status == kRepaired) << bytes.substr(0, 200);
        fs::remove(output);
    }
    EXPECT_EQ(Rebuild(dir / "missing.pdf", output), kNotPdf);
    EXPECT_EQ(Rebuild(dir.Path(), output), kNotPdf);
    // Null paths read as empty ones.
    Write(input, OnePage());
    const auto rebuild = NF_FN(TheLibrary(), NorvaFramework_Pdf_Repair_RepairXRef_Rebuild__SWIG_0);
    EXPECT_EQ(rebuild(nullptr, U(output).c_str()), kNotPdf);
    EXPECT_EQ(rebuild(U(input).c_str(), nullptr), kAbandoned);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST_F(Repair, RebuildsAWrongOrMissingCrossReferenceTable)
{
    const std::string body = OnePage();
    const std::string wrongTable = body.substr(0, body.find("trailer")) +
                                   "xref\n0 5\n0000000000 65535 f \n0000000001 00000 n \n0000000002 00000 n \n"
                                   "0000000003 00000 n \n0000000004 00000 n \ntrailer\n<< /Size 5 /Root 1 0 R >>\n"
                                   "startxref\n12\n%%EOF\n";
    for (const std::string& bytes : {body, wrongTable}) {
        ASSERT_EQ(RepairBytes(bytes), kRepaired);
        ExpectSound(1);
        const std::string repaired = Read(output);
        EXPECT_EQ(repaired.rfind("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", 0), 0u);
        EXPECT_NE(repaired.find("trailer\n<</Root 1 0 R/Size 5>>\n"), std::string::npos);
        EXPECT_NE(repaired.find("xref\n0 5\n0000000000 65535 f \n"), std::string::npos);
        fs::remove(output);
    }
}

TEST_F(Repair, ObjectsWithoutEndObjEndAtTheNextObjectOrStructure)
{
    // The page tree lacks "endobj"; so does the content stream, the last
    // object of a file cut short.
    const std::string bytes = "%PDF-1.4\n"
                              "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                              "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\n\n"
                              "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>\n"
                              "endobj\n"
                              "4 0 obj\n<< /Length 5 >>\nstream\nBT ET\nendstream\n";
    ASSERT_EQ(RepairBytes(bytes), kRepaired);
    ExpectSound(1);
    const std::string repaired = Read(output);
    EXPECT_NE(repaired.find("4 0 obj\n<</Length +5>>\nstream\nBT ET\nendstream\nendobj\n"), std::string::npos);
    // Registration order: paired objects from the end of the file backwards,
    // then the objects that had no "endobj".
    EXPECT_LT(repaired.find("3 0 obj"), repaired.find("1 0 obj"));
    EXPECT_LT(repaired.find("1 0 obj"), repaired.find("2 0 obj"));
    EXPECT_LT(repaired.find("2 0 obj"), repaired.find("4 0 obj"));

    // A file that ends right after an "endobj".
    fs::remove(output);
    ASSERT_EQ(RepairBytes(OnePage().substr(0, OnePage().find("endobj\ntrailer") + 6)), kRepaired);
    ExpectSound(1);

    // Before a cross-reference table and an incremental update.
    const std::string updated = "%PDF-1.4\n"
                                "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                                "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
                                "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>\n"
                                "endobj\n"
                                "4 0 obj\n<< /Length 5 >>\nstream\nBT ET\nendstream\n"
                                "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Root 1 0 R >>\n%%EOF\n"
                                "5 0 obj\n(update)\nendobj\n%%EOF\n";
    fs::remove(output);
    ASSERT_EQ(RepairBytes(updated), kRepaired);
    ExpectSound(1);
    EXPECT_NE(Read(output).find("4 0 obj\n<</Length +5>>\nstream\nBT ET\nendstream\nendobj\n"), std::string::npos);
}

TEST_F(Repair, DuplicateObjects)
{
    struct Case {
        std::string extra;
        std::string kept;
        std::string dropped;
    };
    const Case cases[] = {
        // A later section wins.
        {"5 0 obj\n(old)\nendobj\n%%EOF\n5 0 obj\n(new)\nendobj\n", "5 0 obj\n(new)", "(old)"},
        // The higher generation wins.
        {"5 1 obj\n(one)\nendobj\n5 0 obj\n(zero)\nendobj\n", "5 1 obj\n(one)", "(zero)"},
        // Equal but for blanks: the first registered (the later in the file) stays.
        {"5 0 obj\n(same)\nendobj\n5 0 obj\n  (same)  \nendobj\n", "5 0 obj\n(same)", ""},
        // Same /Type: the longer body stays.
        {"5 0 obj\n<< /Type /Page /Rotate 90 >>\nendobj\n5 0 obj\n<< /Type /Page >>\nendobj\n",
         "5 0 obj\n<</Rotate +90/Type/Page>>", "5 0 obj\n<</Type/Page>>"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(RepairBytes(OnePage(c.extra)), kRepaired) << c.extra;
        const std::string repaired = Read(output);
        EXPECT_NE(repaired.find(c.kept), std::string::npos) << c.extra;
        if (!c.dropped.empty()) {
            EXPECT_EQ(repaired.find(c.dropped), std::string::npos) << c.extra;
        }
        EXPECT_EQ(Check(output).code, 0) << c.extra;
        fs::remove(output);
    }
}

TEST_F(Repair, StreamLengthsAreMeasured)
{
    const std::string data96(96, 'x');
    const std::string data102(102, 'y');
    const std::string data104(104, 'z');
    struct Case {
        std::string object;
        std::string written;
    };
    const Case cases[] = {
        {"<< /Length 100 >>\nstream\n" + data96 + "\nendstream", "<</Length +96>>\nstream\n" + data96 + "\nendstream"},
        {"<< /Length 12 0 R >>\nstream\n" + data96 + "\nendstream",
         "<</Length 12\t0\tR>>\nstream\n" + data96 + "\nendstream"},
        {"<< /Length 13 0 R >>\nstream\n" + data96 + "\nendstream",
         "<</Length +96>>\nstream\n" + data96 + "\nendstream"},
        // Data whose last byte is CR or LF keeps it when the length says so.
        {"<< /Length 3 >>\nstream\nab\r\nendstream", "<</Length +3>>\nstream\nab\r\nendstream"},
        {"<< /Length 3 >>\r\nstream\r\nab\rendstream", "<</Length +3>>\nstream\nab\r\nendstream"},
        // A body that does not parse is copied; its length is kept when the
        // data measures up to 3 bytes more.
        {"<< /Length 100 /Bad <414> >>\nstream\n" + data102 + "\nendstream",
         "<< /Length 100 /Bad <414> >>\n\nstream\n" + data102.substr(0, 100) + "\nendstream"},
        {"<< /Length 100 /Bad <414> >>\nstream\n" + data104 + "\nendstream",
         "<< /Length 100 /Bad <414> >>\n\nstream\n" + data104 + "\nendstream"},
        // An empty stream.
        {"<< /Length 7 >>\nstream\nendstream", "<</Length +0>>\nstream\n\nendstream"},
        // A real that is a whole number is a length; any other real, a
        // negative or oversized number or an object that holds no number
        // is measured instead.
        {"<< /Length 96.0 >>\nstream\n" + data96 + "\nendstream", "<</Length +96>>\nstream\n" + data96 + "\nendstream"},
        {"<< /Length 14 0 R >>\nstream\n" + data96 + "\nendstream",
         "<</Length 14\t0\tR>>\nstream\n" + data96 + "\nendstream"},
        {"<< /Length 100.0 >>\nstream\n" + data96 + "\nendstream",
         "<</Length +96>>\nstream\n" + data96 + "\nendstream"},
        {"<< /Length 95.5 >>\nstream\n" + data96 + "\nendstream", "<</Length +96>>\nstream\n" + data96 + "\nendstream"},
        {"<< /Length -96 >>\nstream\n" + data96 + "\nendstream", "<</Length +96>>\nstream\n" + data96 + "\nendstream"},
        {"<< /Length 99999999999.0 >>\nstream\n" + data96 + "\nendstream",
         "<</Length +96>>\nstream\n" + data96 + "\nendstream"},
        {"<< /Length 15 0 R >>\nstream\n" + data96 + "\nendstream",
         "<</Length +96>>\nstream\n" + data96 + "\nendstream"},
        {"<< /Length 16 0 R >>\nstream\n" + data96 + "\nendstream",
         "<</Length +96>>\nstream\n" + data96 + "\nendstream"},
        {"<< /Length 100.5 /Bad <414> >>\nstream\n" + data102 + "\nendstream",
         "<< /Length 100.5 /Bad <414> >>\n\nstream\n" + data102 + "\nendstream"},
    };
    const std::string lengths = "12 0 obj\n96\nendobj\n13 0 obj\n90\nendobj\n14 0 obj\n96.0\nendobj\n"
                                "15 0 obj\n(96)\nendobj\n16 0 obj\n96.5\nendobj\n";
    for (const auto& c : cases) {
        ASSERT_EQ(RepairBytes(OnePage(lengths + "5 0 obj\n" + c.object + "\nendobj\n")), kRepaired) << c.object;
        EXPECT_NE(Read(output).find("5 0 obj\n" + c.written + "\nendobj\n"), std::string::npos) << c.object;
        if (c.object.find("<414>") == std::string::npos) {
            EXPECT_EQ(Check(output).code, 0) << c.object << Check(output).text;
        }
        fs::remove(output);
    }
}

TEST_F(Repair, StringsAreWrittenByteForByte)
{
    const std::string strings = "5 0 obj\n<< /Binary (\\237\\000\\255\\377) /Hex <00ff9F> /Text (a\\(b\\)\\\\c\\n) "
                                "/Unicode <FEFF00410000> /Doc (\\200\\221) >>\nendobj\n";
    Write(input, OnePage(strings));
    ASSERT_EQ(Rebuild(input, output), kRepaired);
    ExpectSound(1);
    // qpdf reads every string of the repaired object as it read the input.
    EXPECT_EQ(ShowObject(output, "5"), ShowObject(input, "5"));
    EXPECT_NE(Read(output).find("/Binary<9F00ADFF>"), std::string::npos);
    EXPECT_NE(Read(output).find("/Text(a\\(b\\)\\\\c\\n)"), std::string::npos);
}

TEST_F(Repair, HeaderVersion)
{
    const std::string page = OnePage().substr(std::string("%PDF-1.4\n").size());
    const std::pair<std::string, std::string> cases[] = {
        {page, "%PDF-1.5\n"},
        {"%PDF-1.4\n" + page, "%PDF-1.4\n"},
        {"%PDF-1.4\n" + page + "6 0 obj\n<< /Version  /1.7 >>\nendobj\n", "%PDF-1.7\n"},
    };
    for (const auto& [bytes, header] : cases) {
        ASSERT_EQ(RepairBytes(bytes), kRepaired);
        EXPECT_EQ(Read(output).substr(0, header.size()), header);
        fs::remove(output);
    }
}

TEST_F(Repair, ExistingOutputIsReplacedOnlyWithOverwrite)
{
    Write(input, OnePage());
    Write(output, "keep me");
    EXPECT_EQ(Rebuild(input, output), kAbandoned);
    EXPECT_EQ(Read(output), "keep me");
    EXPECT_EQ(Rebuild(input, output, 0), kAbandoned);
    EXPECT_EQ(Read(output), "keep me");
    EXPECT_EQ(Rebuild(input, output, 1), kRepaired);
    ExpectSound(1);
    // Nothing of the work is left beside the output.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

TEST_F(Repair, InPlaceRepairNeverLosesTheInput)
{
    const std::string damaged = OnePage("5 0 obj\n<< /Matrix << >> >>\nendobj\n");
    Write(input, damaged);
    EXPECT_EQ(Rebuild(input, input, 1), kAbandoned);
    EXPECT_EQ(Read(input), damaged);
    EXPECT_EQ(Rebuild(input, input, 0), kAbandoned);
    EXPECT_EQ(Read(input), damaged);

    Write(input, OnePage());
    EXPECT_EQ(Rebuild(input, input, 1), kRepaired);
    EXPECT_EQ(Check(input).code, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

    // An output that cannot be created: the input stays.
    Write(input, OnePage());
    EXPECT_EQ(Rebuild(input, dir / "no-such-dir" / "out.pdf", 1), kAbandoned);
    EXPECT_EQ(Read(input), OnePage());
}

TEST_F(Repair, EncryptedFileKeepsEncryptionAndId)
{
    const fs::path original = fs::path(NF_CORPUS_DIR) / "qpdf/encrypted/enc-R3,V2,U=view,O=master.pdf";
    std::string bytes = Read(original);
    // Break every cross-reference offset (the file has several tables).
    int broken = 0;
    for (auto at = bytes.find(" 00000 n"); at != std::string::npos; at = bytes.find(" 00000 n", at + 1)) {
        if (at >= 10 && bytes.find_first_not_of("0123456789", at - 10) == at) {
            bytes.replace(at - 10, 10, "0000000001");
            ++broken;
        }
    }
    ASSERT_GT(broken, 0);
    Write(input, bytes);
    ASSERT_EQ(Rebuild(input, output), kRepaired);
    ExpectSound(Pages(original, "view"), "view");
    const auto trailer = [](const fs::path& path) {
        const std::string text = ShowObject(path, "trailer", "view");
        const auto id = text.find("/ID");
        return id == std::string::npos ? std::string() : text.substr(id, text.find(']', id) - id);
    };
    EXPECT_FALSE(trailer(original).empty());
    EXPECT_EQ(trailer(output), trailer(original));
    // The owner password still opens it, and no password does not.
    EXPECT_EQ(Check(output, "master").code, 0);
    EXPECT_NE(Check(output).code, 0);
}

TEST_F(Repair, HostileFilesEndWithoutCrashOrHang)
{
    // A reference cycle under the page tree, a huge object number and one
    // too large for 32 bits (read from its second digit on, as the scan
    // moves on by one byte).
    const std::string cycle = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                              "2 0 obj\n3 0 R\nendobj\n3 0 obj\n2 0 R\nendobj\n%%EOF\n";
    EXPECT_EQ(RepairBytes(cycle), kRepaired);
    fs::remove(output);
    ASSERT_EQ(RepairBytes(OnePage("2000000000 0 obj\n(far)\nendobj\n4294967297 0 obj\n(wrapped)\nendobj\n")),
              kRepaired);
    EXPECT_LT(fs::file_size(output), 4096u);
    ExpectSound(1);
    const std::string repaired = Read(output);
    EXPECT_NE(repaired.find("2000000000 0 obj\n(far)"), std::string::npos);
    EXPECT_NE(repaired.find("294967297 0 obj\n(wrapped)"), std::string::npos);

    // Many headers without "endobj" and many trailers that never end: the
    // bodies must not overlap (the output would grow with the square of the
    // count) and the trailers are read within a bounded span.
    std::string crowd = OnePage();
    for (int n = 10; n < 100000; ++n) {
        crowd += std::to_string(n) + " 0 obj\n<< /N " + std::to_string(n) + " >>\n";
    }
    for (int n = 0; n < 100000; ++n) {
        crowd += "trailer (";
    }
    fs::remove(output);
    ASSERT_EQ(RepairBytes(crowd), kRepaired);
    EXPECT_LT(fs::file_size(output), 2 * crowd.size());

    // A string that holds "endobj" again and again: each is a candidate end
    // of the body, and is not parsed for each.
    std::string endings = "5 0 obj\n(";
    for (int n = 0; n < 200000; ++n) {
        endings += "\nendobj\n";
    }
    fs::remove(output);
    ASSERT_EQ(RepairBytes(OnePage(endings + ")\nendobj\n")), kRepaired);
    ExpectSound(1);

    // Objects far apart in number: the table gets a subsection per object,
    // not the free entries between them.
    std::string sparse = OnePage();
    for (int n = 1; n < 2000; ++n) {
        sparse += std::to_string(n * 1000) + " 0 obj\nnull\nendobj\n";
    }
    fs::remove(output);
    ASSERT_EQ(RepairBytes(sparse), kRepaired);
    EXPECT_LT(fs::file_size(output), 4 * sparse.size());
}

TEST_F(Repair, ObjectNumbersAndGenerationsAtTheirLimits)
{
    // 2^31 - 1 would need a /Size beyond 32 bits: it is read on from its
    // second digit, as a number too large is.
    const std::string extra =
        "2147483647 0 obj\n(top)\nendobj\n2147483646 65535 obj\n(below)\nendobj\n"
        "5 65535 obj\n(last generation)\nendobj\n6 0 obj\n[2147483646 65535 R 2147483647 0 R]\nendobj\n";
    ASSERT_EQ(RepairBytes(OnePage(extra)), kRepaired);
    EXPECT_LT(fs::file_size(output), 4096u);
    ExpectSound(1);
    const std::string repaired = Read(output);
    EXPECT_NE(repaired.find("\n147483647 0 obj\n(top)"), std::string::npos);
    EXPECT_NE(repaired.find("\n2147483646 65535 obj\n(below)"), std::string::npos);
    EXPECT_NE(repaired.find("\n5 65535 obj\n(last generation)"), std::string::npos);
    EXPECT_NE(repaired.find("trailer\n<</Root 1 0 R/Size 2147483647>>"), std::string::npos);
    EXPECT_EQ(ShowObject(output, "2147483646,65535"), ShowObject(input, "2147483646,65535"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

TEST_F(Repair, FailedWritesLeaveNoTemporaryFile)
{
    // The new file is made and written, and cannot replace a directory.
    const fs::path folder = dir / "folder.pdf";
    fs::create_directory(folder);
    Write(input, OnePage());
    EXPECT_EQ(Rebuild(input, folder, 1), kAbandoned);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(Rebuild(input, dir / "no-such-dir" / "out.pdf", 1), kAbandoned);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

// A header damaged so that the scan misses it: the object before must not
// take that object's body (its stream above all) for its own.
TEST_F(Repair, DamagedHeaderLendsNoBodyToTheObjectBefore)
{
    const std::string contents = "BT /F1 24 Tf 72 720 Td (Potato) Tj ET";
    const std::string stream =
        "<< /Length " + std::to_string(contents.size()) + " >>\nstream\n" + contents + "\nendstream\nendobj\n";
    const std::string catalog = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    const std::string page =
        "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>\nendobj\n";
    const std::string end = "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
    const std::string pages = "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\n";
    struct Case {
        std::string bytes;
        std::string written;
    };
    const Case cases[] = {
        {catalog + pages + "endobj\n4 0 ob\n" + stream + page + end,
         "2 0 obj\n<</Count +1/Kids[3\t0\tR]/Type/Pages>>\nendobj\n"},
        {catalog + pages + "endobj\n4 0 obj" + stream + page + end,
         "2 0 obj\n<</Count +1/Kids[3\t0\tR]/Type/Pages>>\nendobj\n"},
        // Without its own "endobj", a page-tree node is still no stream.
        {catalog + pages + "4 0 ob\n" + stream + page + end,
         "2 0 obj\n<</Count +1/Kids[3\t0\tR]/Type/Pages>>\nendobj\n"},
        {OnePage("5 0 obj\n<< /Font 1 >>\nendobj\n6 0 ob\n" + stream), "5 0 obj\n<</Font +1>>\nendobj\n"},
        {OnePage("5 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\n6 0 ob\n" + stream),
         "5 0 obj\n<</BaseFont/Helvetica/Subtype/Type1/Type/Font>>\nendobj\n"},
        // Nor is a body that is no dictionary.
        {OnePage("5 0 obj\n[1 2]\n6 0 ob\n" + stream), "5 0 obj\n[+1 +2]\nendobj\n"},
        // Streams whose /Type says they may be one keep their data.
        {OnePage("5 0 obj\n<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>\n6 0 ob\n" + stream),
         "stream\n" + contents + "\nendstream\n"},
        // "endobj" inside stream data or a string ends nothing.
        {OnePage("5 0 obj\n<< /Length 11 >>\nstream\nab\nendobj\nc\nendstream\nendobj\n"),
         "5 0 obj\n<</Length +11>>\nstream\nab\nendobj\nc\nendstream\nendobj\n"},
        {OnePage("5 0 obj\n<< /T (a\nendobj\nb) >>\nendobj\n"), "5 0 obj\n<</T(a\\nendobj\\nb)>>\nendobj\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        ASSERT_EQ(RepairBytes(c.bytes), kRepaired);
        ExpectSound(Pages(input));
        EXPECT_EQ(WalkedPages(output), WalkedPages(input));
        EXPECT_NE(Read(output).find(c.written), std::string::npos) << Read(output);
        fs::remove(output);
    }
}

// Every node and page of the rebuilt tree is reached once: a /Kids entry
// that leads back to a node or page already reached is dropped (the first
// occurrence in page order stays) and the /Count above it recounted.
TEST_F(Repair, PageTreeLoopsAndRepeatsAreBroken)
{
    const auto file = [](const std::vector<std::string>& objects) {
        std::string bytes = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
        for (std::size_t i = 0; i < objects.size(); ++i) {
            bytes += objects[i] + "\nendobj\n";
        }
        return bytes + "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
    };
    const auto page = [](int number, int parent) {
        return std::to_string(number) + " 0 obj\n<< /Type /Page /Parent " + std::to_string(parent) +
               " 0 R /MediaBox [0 0 612 792] >>";
    };
    struct Case {
        std::string bytes;
        int pages;
        std::string written;
    };
    const Case cases[] = {
        // The root among its own kids.
        {file({"2 0 obj\n<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 2 >>", page(3, 2)}), 1,
         "2 0 obj\n<</Count +1/Kids[3\t0\tR]/Type/Pages>>"},
        // A node naming its ancestor.
        {file({"2 0 obj\n<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>", page(3, 2),
               "5 0 obj\n<< /Type /Pages /Parent 2 0 R /Kids [2 0 R 6 0 R] /Count 1 >>", page(6, 5)}),
         2, "5 0 obj\n<</Count +1/Kids[6\t0\tR]/Parent 2\t0\tR/Type/Pages>>"},
        // A node naming itself, left empty.
        {file({"2 0 obj\n<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>", page(3, 2),
               "5 0 obj\n<< /Type /Pages /Parent 2 0 R /Kids [5 0 R] /Count 1 >>"}),
         1, "2 0 obj\n<</Count +1/Kids[3\t0\tR 5\t0\tR]/Type/Pages>>"},
        // A page listed twice.
        {file({"2 0 obj\n<< /Type /Pages /Kids [3 0 R 3 0 R 4 0 R] /Count 3 >>", page(3, 2), page(4, 2)}), 2,
         "2 0 obj\n<</Count +2/Kids[3\t0\tR 4\t0\tR]/Type/Pages>>"},
        // A page under two parents stays under the first, which becomes its
        // /Parent.
        {file({"2 0 obj\n<< /Type /Pages /Kids [5 0 R 7 0 R] /Count 3 >>",
               "5 0 obj\n<< /Type /Pages /Parent 2 0 R /Kids [3 0 R] /Count 1 >>",
               "7 0 obj\n<< /Type /Pages /Parent 2 0 R /Kids [3 0 R 8 0 R] /Count 2 >>", page(3, 7), page(8, 7)}),
         2, "3 0 obj\n<</MediaBox[+0 +0 +612 +792]/Parent 5\t0\tR/Type/Page>>"},
        // Two nodes sharing one /Kids array.
        {file({"2 0 obj\n<< /Type /Pages /Kids [5 0 R 7 0 R] /Count 2 >>",
               "5 0 obj\n<< /Type /Pages /Parent 2 0 R /Kids 9 0 R /Count 1 >>",
               "7 0 obj\n<< /Type /Pages /Parent 2 0 R /Kids 9 0 R /Count 1 >>", "9 0 obj\n[3 0 R]", page(3, 5)}),
         1, "2 0 obj\n<</Count +1/Kids[5\t0\tR]/Type/Pages>>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        ASSERT_EQ(RepairBytes(c.bytes), kRepaired);
        ExpectSound(c.pages);
        EXPECT_EQ(WalkedPages(output), c.pages);
        EXPECT_NE(Read(output).find(c.written), std::string::npos) << Read(output);
        fs::remove(output);
    }

    // A chain of nodes far deeper than the call stack would allow.
    std::vector<std::string> chain;
    constexpr int kDepth = 200000;
    for (int n = 2; n < kDepth; ++n) {
        chain.push_back(std::to_string(n) + " 0 obj\n<< /Type /Pages /Kids [" + std::to_string(n + 1) +
                        " 0 R 2 0 R] >>");
    }
    chain.push_back(page(kDepth, kDepth - 1));
    ASSERT_EQ(RepairBytes(file(chain)), kRepaired);
    EXPECT_NE(Read(output).find("2 0 obj\n<</Count +1/Kids[3\t0\tR]/Type/Pages>>"), std::string::npos);
}

TEST_F(Repair, RepairsOnSeveralThreadsDoNotInterfere)
{
    constexpr int kThreads = 4;
    std::vector<fs::path> inputs;
    for (int i = 0; i < kThreads; ++i) {
        inputs.push_back(dir / ("in" + std::to_string(i) + ".pdf"));
        std::string extra;
        for (int n = 10; n < 400; ++n) {
            extra += std::to_string(n) + " 0 obj\n<< /Next " + std::to_string(n + 1) + " 0 R /T (" + std::to_string(i) +
                     ") >>\nendobj\n";
        }
        Write(inputs.back(), OnePage(extra));
    }
    std::vector<int32_t> statuses(kThreads * 5, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                statuses[t * 5 + round] =
                    Rebuild(inputs[t], dir / ("out" + std::to_string(t) + "-" + std::to_string(round) + ".pdf"));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const int32_t status : statuses) {
        EXPECT_EQ(status, kRepaired);
    }
    EXPECT_EQ(Check(dir / "out2-4.pdf").code, 0);
}

TEST_F(Repair, HandleExportsReportANullHandle)
{
    EXPECT_EQ(NF_FN(TheLibrary(), NorvaFramework_Pdf_Repair_RepairXRef_Version_get)(nullptr), 0u);
    EXPECT_EQ(Single().message, "NorvaFramework::Pdf::Repair::RepairXRef self handle is null");
    ClearReports();
    NF_FN(TheLibrary(), NorvaFramework_Pdf_Repair_RepairXRef_Version_set)(nullptr, 7);
    EXPECT_EQ(Single().slot, "argnull");
    ClearReports();
    EXPECT_EQ(NF_FN(TheLibrary(), NorvaFramework_Pdf_Repair_RepairXRef_GetMemorySize)(nullptr), 0u);
    EXPECT_EQ(Single().slot, "argnull");
    ClearReports();
    EXPECT_EQ(NF_FN(TheLibrary(), NorvaFramework_Pdf_Repair_RepairXRef_GetNativeHashCode)(nullptr), 0);
    EXPECT_EQ(NF_FN(TheLibrary(), NorvaFramework_Pdf_Repair_RepairXRef_IsEqual)(nullptr, nullptr), 0u);
    NF_FN(TheLibrary(), delete_NorvaFramework_Pdf_Repair_RepairXRef)(nullptr);
}

// Every damaged file of the corpus, into a new file and in place. A file
// qpdf itself can recover must come out with qpdf's page count; the others
// are one-page documents.
TEST_F(Repair, CorpusDamagedFiles)
{
    const fs::path damaged = fs::path(NF_CORPUS_DIR) / "qpdf/damaged";
    ASSERT_TRUE(fs::is_directory(damaged));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(damaged)) {
        const fs::path source = entry.path();
        SCOPED_TRACE(source.filename().string());
        ++files;
        const fs::path copy = dir / "copy.pdf";
        const fs::path fresh = dir / "fresh.pdf";
        const fs::path recovered = dir / "qpdf.pdf";
        fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
        fs::remove(fresh);
        const int32_t status = Rebuild(copy, fresh);
        EXPECT_EQ(Rebuild(copy, copy, 1), status);
        if (source.filename() == "bad1.pdf") {
            EXPECT_EQ(status, kNotPdf);
            EXPECT_EQ(Read(copy), Read(source));
            continue;
        }
        ASSERT_EQ(status, kRepaired);
        fs::remove(recovered);
        Shell("qpdf " + Quote(source) + " " + Quote(recovered));
        const int expected = fs::exists(recovered) ? Pages(recovered) : 1;
        for (const fs::path& result : {fresh, copy}) {
            const Output check = Check(result);
            EXPECT_EQ(check.code, 0) << check.text;
            EXPECT_EQ(Pages(result), expected);
        }
        EXPECT_EQ(Read(fresh), Read(copy));
    }
    EXPECT_GT(files, 0);
}

} // namespace
