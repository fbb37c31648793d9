// The front end's link rebasing after it renamed a page's companion folder:
// which pages are rewritten, in which encoding, and which names are refused.
#include "tests/abi/abi_support.h"

#include "converters/html/exports/html_exports.h"
#include "tests/common/file_bytes.h"
#include "tests/common/temp_folder.h"

#include <filesystem>
#include <set>
#include <string>

using namespace fe;

namespace {

namespace fs = std::filesystem;
using nf_test::FileBytes;
using nf_test::WriteFileBytes;

std::set<std::string> Entries(const fs::path& folder)
{
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        entries.insert(fs::relative(entry.path(), folder).string());
    }
    return entries;
}

// A page in UTF-16 (little-endian, with its byte-order mark) of ASCII text.
std::string Utf16Le(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

class RebaseHtml : public ExportTest {
protected:
    void Rebase(const fs::path& page, const char16_t* oldName, const char16_t* newName)
    {
        NF_FN(Lib(), NorvaFramework_Converters_PdfToHtmlConverter_RebaseHtml)
        (U16(page.string()).c_str(), oldName, newName);
    }
    nf_test::TempFolder folder{"nf-rebase"};
};

const std::string kPage = "<title>report</title>\r\n<a href=\"report/p2.htm\">\r\n<a href=\"../report.htm\">\r\n"
                          "<img src=\"report_files/i1.png\"><a href=\"Report/x.htm\">";
const std::string kRebased = "<title>summary</title>\r\n<a href=\"summary/p2.htm\">\r\n<a href=\"../summary.htm\">\r\n"
                             "<img src=\"report_files/i1.png\"><a href=\"Report/x.htm\">";

TEST_F(RebaseHtml, ThePageAndTheHtmlPagesOfItsFolderFollowTheNewName)
{
    const fs::path out = folder.Path();
    WriteFileBytes(out / "summary.htm", kPage);
    WriteFileBytes(out / "summary" / "p2.htm", kPage);
    WriteFileBytes(out / "summary" / "deep" / "p3.HTML", kPage);
    // Not pages by their extension, though ".htm" is in their paths.
    WriteFileBytes(out / "summary" / "notes.htm.txt", kPage);
    WriteFileBytes(out / "summary" / "page.htmx", kPage);
    WriteFileBytes(out / "summary.htm.d" / "x", kPage);
    // Only the folder named new is searched.
    WriteFileBytes(out / "summary_files" / "p4.htm", kPage);
    const std::set<std::string> before = Entries(out);

    Rebase(out / "summary.htm", u"report", u"summary");
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(FileBytes(out / "summary.htm"), kRebased);
    EXPECT_EQ(FileBytes(out / "summary" / "p2.htm"), kRebased);
    EXPECT_EQ(FileBytes(out / "summary" / "deep" / "p3.HTML"), kRebased);
    for (const fs::path& untouched : {out / "summary" / "notes.htm.txt", out / "summary" / "page.htmx",
                                      out / "summary.htm.d" / "x", out / "summary_files" / "p4.htm"}) {
        EXPECT_EQ(FileBytes(untouched), kPage) << untouched;
    }
    // Each page was replaced by a complete new file: no temporary is left.
    EXPECT_EQ(Entries(out), before);
}

// The names are the bytes of the page's own encoding; a page in an 8-bit
// code page keeps its other bytes as they were.
TEST_F(RebaseHtml, EachPageKeepsItsEncoding)
{
    const fs::path out = folder.Path();
    const std::string latin1 = "<p>caf\xE9</p><a href=\"report/p2.htm\">";
    WriteFileBytes(out / "latin.htm", latin1);
    Rebase(out / "latin.htm", u"report", u"summary");
    EXPECT_EQ(FileBytes(out / "latin.htm"), "<p>caf\xE9</p><a href=\"summary/p2.htm\">");

    WriteFileBytes(out / "wide.htm", Utf16Le("<a href=\"report/p2.htm\">"));
    Rebase(out / "wide.htm", u"report", u"summary");
    EXPECT_EQ(FileBytes(out / "wide.htm"), Utf16Le("<a href=\"summary/p2.htm\">"));

    WriteFileBytes(out / "utf8.htm", "<a href=\"r\xC3\xA9sum\xC3\xA9/p2.htm\">");
    Rebase(out / "utf8.htm", u"r\u00E9sum\u00E9", u"\u00FCbersicht");
    EXPECT_EQ(FileBytes(out / "utf8.htm"), "<a href=\"\xC3\xBC"
                                           "bersicht/p2.htm\">");

    // A non-ASCII name cannot be told in an unknown 8-bit code page: the
    // page stays as it is rather than be written in another encoding.
    Rebase(out / "latin.htm", u"summary", u"\u00FCbersicht");
    EXPECT_EQ(FileBytes(out / "latin.htm"), "<p>caf\xE9</p><a href=\"summary/p2.htm\">");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(RebaseHtml, NamesThatReachOutsideTheFolderAreRefused)
{
    const fs::path out = folder.Path();
    WriteFileBytes(out / "summary.htm", kPage);
    for (const auto& [oldName, newName] :
         std::initializer_list<std::pair<const char16_t*, const char16_t*>>{{u"report", u"../elsewhere"},
                                                                            {u"report", u"a/b"},
                                                                            {u"..", u"summary"},
                                                                            {u"report", u""},
                                                                            {nullptr, u"summary"},
                                                                            {u"report", u".."}}) {
        ClearReports();
        Rebase(out / "summary.htm", oldName, newName);
        const Report r = Single();
        EXPECT_EQ(r.slot, "invalid");
        EXPECT_EQ(r.message, "InvalidFolderName");
        EXPECT_EQ(FileBytes(out / "summary.htm"), kPage);
    }
}

TEST_F(RebaseHtml, AMissingPageChangesNothing)
{
    Rebase(folder.Path() / "none.htm", u"report", u"summary");
    NF_FN(Lib(), NorvaFramework_Converters_PdfToHtmlConverter_RebaseHtml)(nullptr, u"report", u"summary");
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

} // namespace
