// A PDF document's page list, its range save and appending, through the
// real library; the written files judged by qpdf (the library and its
// command-line checker).
#include "pdf/document/exports/pdf_document_pages_exports.h"
#include "pdf/objects/exports/pdf_page_exports.h"
#include "tests/abi/abi_support.h"
#include "tests/abi/collection_api.h"
#include "tests/abi/corpus_walk.h"
#include "tests/abi/document_api.h"
#include "tests/abi/private_temporary_folder.h"
#include "tests/common/command_line.h"
#include "tests/common/pdf_file.h"

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace fe;
namespace fs = std::filesystem;

namespace {

enum class Damage { None, MissingKid, NodeWithoutKids };

// Five pages in a tree three levels deep: the root holds page 1, a node
// (pages 2, and a node with pages 3 and 4), page 5, and with MissingKid a
// reference to an object the file lacks. The root's /Rotate 90 reaches pages 1 to 4; page
// 5 has its own 180. Page 1 links to page 3, the outline item to page 5,
// the named destination `name` to page 4. Each page's content is
// "% page N".
std::string FivePages(const std::string& name, Damage damage)
{
    const std::string missing = damage == Damage::MissingKid ? " 20 0 R" : "";
    std::vector<std::string> bodies = {
        "<< /Type /Catalog /Pages 2 0 R /Outlines 16 0 R /Names << /Dests 18 0 R >> >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 9 0 R" + missing + "] /Count 5 /Rotate 90 /MediaBox [0 0 200 300] >>",
        "<< /Type /Page /Parent 2 0 R /Contents 10 0 R /Annots [15 0 R] >>",
        damage == Damage::NodeWithoutKids ? "<< /Type /Pages /Parent 2 0 R /Count 3 >>"
                                          : "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R] /Count 3 >>",
        "<< /Type /Page /Parent 4 0 R /Contents 11 0 R >>",
        "<< /Type /Pages /Parent 4 0 R /Kids [7 0 R 8 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 6 0 R /Contents 12 0 R >>",
        "<< /Type /Page /Parent 6 0 R /Contents 13 0 R >>",
        "<< /Type /Page /Parent 2 0 R /Contents 14 0 R /Rotate 180 >>",
    };
    for (int page = 1; page <= 5; ++page) {
        bodies.push_back("<< /Length 8 >>\nstream\n% page " + std::to_string(page) + "\nendstream");
    }
    bodies.push_back("<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Dest [7 0 R /Fit] >>");
    bodies.push_back("<< /Type /Outlines /First 17 0 R /Last 17 0 R /Count 1 >>");
    bodies.push_back("<< /Title (Five) /Parent 16 0 R /Dest [9 0 R /Fit] >>");
    bodies.push_back("<< /Names [(" + name + ") [8 0 R /Fit]] >>");
    bodies.push_back("null"); // 19; 20 is missing
    return nf_test::PdfFileOf(bodies);
}

// What a program prints and whether it succeeded; a missing program is
// told by the shell's 127.
struct Run {
    std::string output;
    int status = -1;
};

Run RunProgram(const std::string& command)
{
    nf_test::ToolOutput run = nf_test::RunTool(command);
    return Run{std::move(run.text), run.code};
}

bool HaveProgram(const std::string& name)
{
    return nf_test::HasProgram(name);
}

// What identifies a page of a file: its rotation as shown and its content.
struct PageFacts {
    int rotation = 0;
    std::string content;
    // Spelled out: sources that include qpdf's headers build as C++17 under clang.
    bool operator==(const PageFacts& other) const { return rotation == other.rotation && content == other.content; }
};

std::string ContentOf(QPDFPageObjectHelper page)
{
    Pl_Buffer buffer("content");
    page.pipeContents(&buffer);
    buffer.finish();
    auto bytes = buffer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
}

std::vector<PageFacts> PagesOf(QPDF& pdf)
{
    std::vector<PageFacts> pages;
    for (QPDFPageObjectHelper page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
        pages.push_back({rotate.isInteger() ? static_cast<int>(rotate.getIntValue()) : 0, ContentOf(page)});
    }
    return pages;
}

std::vector<PageFacts> PagesOf(const std::string& path)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.c_str());
    return PagesOf(pdf);
}

// The file passes qpdf's checker, which counts the pages as given. A file
// made from a source the checker already faults (content with a syntax
// error, say) carries the same fault: then only the pages are counted.
void ExpectSoundFile(const std::string& path, std::size_t pages, bool soundSource = true)
{
    if (!HaveProgram("qpdf")) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    const Run check = RunProgram("qpdf --check '" + path + "'");
    if (soundSource) {
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos) << check.output;
    }
    EXPECT_EQ(RunProgram("qpdf --show-npages '" + path + "'").output, std::to_string(pages) + "\n");
    if (HaveProgram("pdfinfo")) {
        const std::string info = RunProgram("pdfinfo '" + path + "'").output;
        const std::size_t line = info.find("\nPages:");
        ASSERT_NE(line, std::string::npos) << info;
        EXPECT_EQ(std::strtoul(info.c_str() + line + 7, nullptr, 10), pages) << info;
    }
}

// Temporary files of the saves go to a folder of the test's own.
class PdfDocumentPagesTest : public PrivateTemporaryFolderTest {
protected:
    std::string Fixture(const std::string& as, const std::string& name = "four", Damage damage = Damage::None) const
    {
        const std::string path = m_scratch / as;
        std::ofstream(path, std::ios::binary) << FivePages(name, damage);
        return path;
    }

    ListApi<void*> Pages() const { return NF_LIST_API(Lib(), NorvaFramework_Pdf_Plumbing_PdfPagesCollection); }

    // The object number of each page's Kids reference, 0 for none.
    std::vector<int> ObjectNumbers(void* collection) const
    {
        std::vector<int> numbers;
        const ListApi<void*> pages = Pages();
        for (uint32_t i = 0; collection != nullptr && i < pages.size(collection); ++i) {
            void* page = pages.getitem(collection, static_cast<int32_t>(i));
            void* item = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetOriginalReference)(page);
            void* reference =
                item != nullptr ? NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfReference_DynamicCast)(item) : nullptr;
            numbers.push_back(reference != nullptr
                                  ? NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_get)(reference)
                                  : 0);
            NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfReference)(reference);
            NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfItem)(item);
            NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfPage)(page);
        }
        return numbers;
    }
    // Whether entry i of one collection and entry j of another are one
    // wrapper (not only one engine page).
    bool SameWrapper(void* a, int32_t i, void* b, int32_t j) const
    {
        auto item = [this](void* collection, int32_t at) {
            void* page = Pages().getitem(collection, at);
            void* dictionary = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_SWIGSmartPtrUpcast)(page);
            void* base = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_SWIGSmartPtrUpcast)(dictionary);
            NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfDictionary)(dictionary);
            NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfPage)(page);
            return base;
        };
        void* first = item(a, i);
        void* second = item(b, j);
        const bool same = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_IsEqual)(first, second) != 0;
        NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfItem)(first);
        NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfItem)(second);
        return same;
    }
    void* Cache(const FrontDocument& doc) const
    {
        return doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetPages__SWIG_0));
    }
    uint32_t PageCount(const FrontDocument& doc) const
    {
        return doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_PageCount_get));
    }
    uint32_t Dirty(const FrontDocument& doc) const
    {
        return doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_get));
    }
    // PdfDocument_Save with the range text (null for no range).
    void SaveRange(const FrontDocument& doc, int32_t mode, const char16_t* text) const
    {
        void* range = text != nullptr ? NF_FN(Lib(), NorvaFramework_PageRange_Parse)(text) : nullptr;
        NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_Save)(doc.Pdf(), mode, range);
        NF_FN(Lib(), delete_NorvaFramework_PageRange)(range);
    }
    void Append(const FrontDocument& doc, const FrontDocument* other) const
    {
        NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_Append)(doc.Pdf(), other != nullptr ? other->Pdf() : nullptr);
    }
};

const std::vector<PageFacts> kFixturePages = {
    {90, "% page 1"}, {90, "% page 2"}, {90, "% page 3"}, {90, "% page 4"}, {180, "% page 5"}};

TEST_F(PdfDocumentPagesTest, RunsOfPagesWalkTheTreeOrSliceTheCache)
{
    FrontDocument doc(Lib(), Fixture("five.pdf", "four", Damage::MissingKid).c_str());
    doc.Open();
    auto run = NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetPages__SWIG_1);
    for (const auto& [first, last] : std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {3, 2}, {-1, 4}}) {
        EXPECT_EQ(run(doc.Pdf(), first, last), nullptr);
        EXPECT_EQ(TakeReport("InvalidParameter"), "general") << first << " " << last;
    }
    // The kid that names a missing object is no page.
    const struct {
        int32_t first, last;
        std::vector<int> objects;
    } cases[] = {{2, 3, {5, 7}}, {4, 10, {8, 9}}, {6, 8, {}}, {1, 1, {3}}};
    for (const auto& c : cases) {
        void* pages = run(doc.Pdf(), c.first, c.last);
        EXPECT_EQ(ObjectNumbers(pages), c.objects) << c.first << "-" << c.last;
        Pages().del(pages);
    }
    EXPECT_EQ(PageCount(doc), 5u);

    void* cache = Cache(doc);
    EXPECT_EQ(Cache(doc), cache);
    EXPECT_EQ(ObjectNumbers(cache), (std::vector<int>{3, 5, 7, 8, 9}));
    void* slice = run(doc.Pdf(), 2, 3);
    EXPECT_TRUE(SameWrapper(slice, 0, cache, 1));
    EXPECT_TRUE(SameWrapper(slice, 1, cache, 2));
    void* walked = run(doc.Pdf(), 2, 10);
    EXPECT_FALSE(SameWrapper(walked, 0, cache, 1));
    Pages().del(slice);
    Pages().del(walked);
    EXPECT_TRUE(Reports().empty());

    // Closed, the cache still holds its pages, which report the closed
    // document; opened again, the list is new.
    doc.Close();
    EXPECT_EQ(Pages().size(cache), 5u);
    void* page = Pages().getitem(cache, 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_Rotation_get)(page), 0);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfPage)(page);
    EXPECT_EQ(Cache(doc), nullptr);
    EXPECT_EQ(TakeReport("DocumentMustBeOpen"), "invalid");
    doc.Open();
    EXPECT_EQ(Cache(doc), cache);
    EXPECT_EQ(ObjectNumbers(cache), (std::vector<int>{3, 5, 7, 8, 9}));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfDocumentPagesTest, ANodeWithoutKidsFailsTheWholeList)
{
    FrontDocument doc(Lib(), Fixture("no-kids.pdf", "four", Damage::NodeWithoutKids).c_str());
    doc.Open();
    EXPECT_EQ(Cache(doc), nullptr);
    EXPECT_EQ(TakeReport("BadDataOpeningFile"), "invalid");
    // The walk meets the node before it has passed the run.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetPages__SWIG_1)(doc.Pdf(), 1, 1), nullptr);
    EXPECT_EQ(TakeReport("BadDataOpeningFile"), "invalid");

    // Without an engine document there is nothing to count.
    FrontDocument unopened(Lib());
    EXPECT_EQ(PageCount(unopened), 0u);
    EXPECT_EQ(TakeReport("PdfDocumentPageCount(0) == Fail"), "framework");
}

TEST_F(PdfDocumentPagesTest, RangeSaveKeepsTheRangesPagesInTheFileAndTheDocument)
{
    const std::string path = Fixture("five.pdf");
    FrontDocument doc(Lib(), path.c_str());
    doc.Open();
    void* cache = Cache(doc);
    ASSERT_EQ(Pages().size(cache), 5u);
    // Unchanged, the range save writes all the same.
    SaveRange(doc, 0, u"4,2-3");
    ASSERT_TRUE(Reports().empty()) << Reports().front().message;
    EXPECT_EQ(PagesOf(path), (std::vector<PageFacts>{kFixturePages[1], kFixturePages[2], kFixturePages[3]}));
    ExpectSoundFile(path, 3);
    EXPECT_EQ(Dirty(doc), 0u);
    EXPECT_EQ(PageCount(doc), 3u);
    EXPECT_EQ(Pages().size(cache), 0u); // the holder is emptied, not freed
    EXPECT_EQ(Cache(doc), cache);
    EXPECT_EQ(ObjectNumbers(cache), (std::vector<int>{5, 7, 8}));

    // A plain save empties the cache too; the pages stay the same pages.
    doc.BaseSet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_set), 1);
    doc.Save(0, false);
    EXPECT_EQ(Pages().size(cache), 0u);
    EXPECT_EQ(ObjectNumbers(Cache(doc)), (std::vector<int>{5, 7, 8}));
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(TemporaryFolderEmpty());

    FrontDocument unopened(Lib(), path.c_str());
    SaveRange(unopened, 1, u"1");
    EXPECT_EQ(TakeReport("DocumentMustBeOpen"), "invalid");
}

// Every refusal and failure of the range save leaves the document's pages,
// its modified state and the target as they were, and no temporary file.
TEST_F(PdfDocumentPagesTest, RefusedOrFailedRangeSavesChangeNothing)
{
    const std::string path = Fixture("five.pdf");
    const std::string bytes = FileBytes(path);
    const std::string blocker = m_scratch / "blocker";
    std::ofstream(blocker) << "a file where a folder would have to be";
    const std::string existing = m_scratch / "existing.pdf";
    std::ofstream(existing) << "not replaced";
    FrontDocument doc(Lib(), path.c_str());
    doc.Open();

    SaveRange(doc, 1, u"7-9");
    EXPECT_EQ(TakeReport("InvalidParameter"), "invalid");
    SaveRange(doc, 1, nullptr);
    EXPECT_EQ(TakeReport("ArgumentNull"), "general");

    doc.SetPath(existing);
    SaveRange(doc, 0, u"2");
    EXPECT_EQ(TakeReport("FileAlreadyExists"), "invalid");
    EXPECT_EQ(FileBytes(existing), "not replaced");

    doc.SetPath(blocker + "/out.pdf");
    SaveRange(doc, 1, u"2");
    EXPECT_EQ(TakeReport("IOError (PathNotFound)"), "framework");
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_GetLastError)), 6u);

    EXPECT_EQ(PageCount(doc), 5u);
    EXPECT_EQ(ObjectNumbers(Cache(doc)), (std::vector<int>{3, 5, 7, 8, 9}));
    EXPECT_EQ(FileBytes(path), bytes);
    EXPECT_TRUE(TemporaryFolderEmpty());

    // Nothing was lost: the document saves whole.
    const std::string whole = m_scratch / "whole.pdf";
    doc.SetPath(whole);
    doc.Save(1, false);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(PagesOf(whole), kFixturePages);
}

TEST_F(PdfDocumentPagesTest, AppendedPagesKeepTheirLookAndWhatLinksToThem)
{
    const std::string path = Fixture("ours.pdf", "four");
    FrontDocument doc(Lib(), path.c_str());
    FrontDocument theirs(Lib(), Fixture("theirs.pdf", "their four").c_str());
    doc.Open();
    theirs.Open();
    void* cache = Cache(doc);
    Append(doc, &theirs);
    ASSERT_TRUE(Reports().empty()) << Reports().front().message;
    EXPECT_EQ(Pages().size(cache), 0u);
    EXPECT_EQ(PageCount(doc), 10u);
    EXPECT_EQ(Pages().size(Cache(doc)), 10u);
    EXPECT_EQ(PageCount(theirs), 5u);
    EXPECT_EQ(Dirty(doc), 1u);
    EXPECT_EQ(Dirty(theirs), 0u);
    doc.Save(0, true);
    ASSERT_TRUE(Reports().empty()) << Reports().front().message;

    std::vector<PageFacts> expected = kFixturePages;
    expected.insert(expected.end(), kFixturePages.begin(), kFixturePages.end());
    EXPECT_EQ(PagesOf(path), expected);
    ExpectSoundFile(path, 10);

    QPDF saved;
    saved.processFile(path.c_str());
    std::vector<QPDFObjectHandle> pages = saved.getAllPages();
    auto indexOf = [&pages](QPDFObjectHandle page) {
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (page.isIndirect() && pages[i].getObjGen() == page.getObjGen()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    // The link of their page 1 leads to their page 3, which was copied
    // after it.
    EXPECT_EQ(indexOf(pages[5].getKey("/Annots").getArrayItem(0).getKey("/Dest").getArrayItem(0)), 7);
    EXPECT_EQ(indexOf(pages[0].getKey("/Annots").getArrayItem(0).getKey("/Dest").getArrayItem(0)), 2);
    QPDFObjectHandle outlines = saved.getRoot().getKey("/Outlines");
    EXPECT_EQ(outlines.getKey("/Count").getIntValue(), 2);
    QPDFObjectHandle second = outlines.getKey("/First").getKey("/Next");
    EXPECT_EQ(outlines.getKey("/Last").getObjGen(), second.getObjGen());
    EXPECT_EQ(second.getKey("/Parent").getObjGen(), outlines.getObjGen());
    EXPECT_EQ(indexOf(second.getKey("/Dest").getArrayItem(0)), 9);
    QPDFNameTreeObjectHelper names(saved.getRoot().getKey("/Names").getKey("/Dests"), saved);
    QPDFObjectHandle destination;
    ASSERT_TRUE(names.findObject("four", destination));
    EXPECT_EQ(indexOf(destination.getArrayItem(0)), 3);
    ASSERT_TRUE(names.findObject("their four", destination));
    EXPECT_EQ(indexOf(destination.getArrayItem(0)), 8);
    EXPECT_TRUE(TemporaryFolderEmpty());
}

// Form fields come along with their widgets: the appended form's fields
// and widgets are those the form file has, on its pages' copies.
TEST_F(PdfDocumentPagesTest, AppendedFormsKeepTheirFields)
{
    const std::string form = Corpus("sample-files/010-pdflatex-forms/pdflatex-forms.pdf");
    auto fieldsAndWidgets = [](const std::string& path, std::size_t fromPage) {
        QPDF pdf;
        pdf.processFile(path.c_str());
        QPDFAcroFormDocumentHelper forms(pdf);
        std::size_t widgets = 0;
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        for (std::size_t i = fromPage; i < pages.size(); ++i) {
            widgets += forms.getWidgetAnnotationsForPage(pages[i]).size();
        }
        return std::pair(forms.getFormFields().size(), widgets);
    };
    const auto expected = fieldsAndWidgets(form, 0);
    ASSERT_GT(expected.first, 0u);

    const std::string path = Fixture("ours.pdf");
    FrontDocument doc(Lib(), path.c_str());
    FrontDocument theirs(Lib(), form.c_str());
    doc.Open();
    theirs.Open();
    Append(doc, &theirs);
    doc.Save(0, false);
    ASSERT_TRUE(Reports().empty()) << Reports().front().message;
    EXPECT_EQ(fieldsAndWidgets(path, 5), expected);
    ExpectSoundFile(path, 5 + PagesOf(form).size());
}

// An encrypted document opened with its password gives its pages as they
// read, into a document that is not encrypted.
TEST_F(PdfDocumentPagesTest, AppendedEncryptedPagesReadAsTheyDid)
{
    const std::string encrypted = Corpus("qpdf/encrypted/enc-R3,V2,U=view,O=master.pdf");
    QPDF original;
    original.processFile(encrypted.c_str(), "view");
    std::vector<PageFacts> expected = kFixturePages;
    for (const PageFacts& page : PagesOf(original)) {
        expected.push_back(page);
    }
    const std::string path = Fixture("ours.pdf");
    FrontDocument doc(Lib(), path.c_str());
    FrontDocument theirs(Lib(), encrypted.c_str());
    doc.Open();
    theirs.Open("view");
    Append(doc, &theirs);
    doc.Save(0, true);
    ASSERT_TRUE(Reports().empty()) << Reports().front().message;
    EXPECT_EQ(PagesOf(path), expected);
    ExpectSoundFile(path, expected.size());
}

TEST_F(PdfDocumentPagesTest, AppendRefusesWhatItCannotRead)
{
    FrontDocument doc(Lib(), Fixture("ours.pdf").c_str());
    FrontDocument unopened(Lib(), Fixture("theirs.pdf").c_str());
    doc.Open();
    Append(doc, nullptr);
    EXPECT_EQ(TakeReport("ArgumentNull"), "general");
    Append(doc, &unopened);
    EXPECT_EQ(TakeReport("DocumentMustBeOpen"), "invalid");
    Append(unopened, &doc);
    EXPECT_EQ(TakeReport("DocumentMustBeOpen"), "invalid");
    Append(doc, &doc);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_NE(Reports().front().message.find("== UnavailableAction"), std::string::npos) << Reports().front().message;
    ClearReports();
    EXPECT_EQ(PageCount(doc), 5u);
    EXPECT_EQ(Dirty(doc), 0u);
}

// Every corpus file that opens: cut to its pages from the second on (or
// its only page), saved, then the fixture appended and saved optimised;
// both files pass qpdf's checks with the pages asked for, in order, with
// their rotation.
TEST_F(PdfDocumentPagesTest, CorpusFilesCutAndAppendedStaySound)
{
    const std::string fixture = Fixture("five.pdf");
    int files = 0;
    ForEachCorpusPdf(Lib(), [&](QPDF& original, FrontDocument& corpus) {
        corpus.Close();
        const std::string path = m_scratch / ("corpus-" + std::to_string(++files) + ".pdf");
        fs::copy_file(corpus.Path(), path, fs::copy_options::overwrite_existing);
        std::vector<PageFacts> pages = PagesOf(original);
        const bool sound = RunProgram("qpdf --check '" + path + "'").status == 0;
        FrontDocument doc(Lib(), path.c_str());
        doc.Open();
        EXPECT_EQ(PageCount(doc), pages.size());
        if (pages.empty()) {
            SaveRange(doc, 0, u"1");
            EXPECT_EQ(TakeReport("PagesArrayEmpty"), "invalid");
            return;
        }
        const bool cut = pages.size() > 1;
        if (cut) {
            pages.erase(pages.begin());
        }
        SaveRange(doc, 0, cut ? u"2-" : u"1");
        ASSERT_TRUE(Reports().empty()) << Reports().front().message;
        EXPECT_EQ(PagesOf(path), pages);
        ExpectSoundFile(path, pages.size(), sound);

        FrontDocument five(Lib(), fixture.c_str());
        five.Open();
        Append(doc, &five);
        doc.Save(0, true);
        ASSERT_TRUE(Reports().empty()) << Reports().front().message;
        pages.insert(pages.end(), kFixturePages.begin(), kFixturePages.end());
        EXPECT_EQ(PagesOf(path), pages);
        ExpectSoundFile(path, pages.size(), sound);
    });
    EXPECT_GT(files, 20);
    EXPECT_TRUE(TemporaryFolderEmpty());
}

} // namespace
