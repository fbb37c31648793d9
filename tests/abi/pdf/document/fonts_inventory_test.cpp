// The font inventory of a document: every font dictionary of the page tree's
// resources, of the form XObjects and tiling patterns reached from them and
// of the form's default resources, each once.
#include "pdf/document/exports/services_exports.h"
#include "pdf/objects/exports/pdf_fonts_exports.h"
#include "tests/abi/abi_support.h"
#include "tests/abi/collection_api.h"
#include "tests/abi/corpus_walk.h"
#include "tests/abi/document_api.h"
#include "tests/common/command_line.h"
#include "tests/common/pdf_file.h"

#include <qpdf/QPDF.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace fe;

namespace {

// Lets tests compare the inventory as a sorted list of names, which makes them independent of the
// order in which the engine finds the fonts.
class PdfDocumentFonts : public ExportTest {
protected:
    // The base font names of the inventory, sorted; "error" when the call
    // failed.
    std::vector<std::string> FontNames(const FrontDocument& doc) const
    {
        void* fonts = NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetFonts)(doc.Pdf());
        if (fonts == nullptr) {
            // A marker instead of an empty list, so that a failed call cannot pass for a document
            // without fonts.
            return {"error"};
        }
        ListApi<void*, void*> list = NF_LIST_API(Lib(), NorvaFramework_Pdf_Plumbing_PdfFontsCollection);
        std::vector<std::string> names;
        for (uint32_t i = 0; i < list.size(fonts); ++i) {
            // Each item is a copy owned by the caller, so it is deleted in the same round; the
            // collection itself is deleted after the loop.
            void* font = list.getitemcopy(fonts, static_cast<int32_t>(i));
            names.push_back(
                Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfFont_GetBaseFontName)(font))));
            NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfFont)(font);
        }
        list.del(fonts);
        // Duplicates are kept, since two font objects may share a name. The sorted order is also
        // what std::includes needs in the corpus test.
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchFolder m_folder;
};

// The names in the first column of pdffonts' table, sorted.
std::vector<std::string> PdffontsNames(const std::string& path)
{
    // Its complaints about damaged files go to standard error, left out.
    const nf_test::ToolOutput listed = nf_test::RunTool("(pdffonts '" + path + "' 2>/dev/null)");
    std::vector<std::string> names;
    std::istringstream lines(listed.text);
    std::string line;
    // The name column is as wide as its run of dashes in the second header
    // line: a name may hold spaces ("Sakkal Majalla,Bold"), and a longer
    // one pushes the other columns right.
    std::size_t width = 0;
    for (int header = 0; header < 2 && std::getline(lines, line); ++header) {
        // Runs for both header lines, and the second result is the one that counts: a run of 36
        // dashes gives a width of 36.
        width = line.find(' ');
    }
    while (std::getline(lines, line)) {
        // A character other than a space right after the column means the name overflowed it. With
        // a width of 36, a name of 40 characters is cut at the first space from position 36 on,
        // while a shorter one is cut at 36 together with its padding.
        std::string name = line.substr(0, width < line.size() && line[width] != ' ' ? line.find(' ', width) : width);
        // Strips the padding. For a line of spaces the search gives npos, which wraps to 0 when 1
        // is added, so the name becomes empty and is skipped.
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty()) {
            // The tool prints this word for a font without a name, for which the inventory is
            // expected to give an empty one.
            names.push_back(name == "[none]" ? "" : name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(PdfDocumentFonts, CorpusFontsAreThoseThePagesUseEachOnce)
{
    if (!nf_test::HasProgram("pdffonts")) {
        GTEST_SKIP() << "pdffonts (poppler-utils) is missing";
    }
    // Counts the files really compared, as the walk below passes over some.
    int compared = 0;
    ForEachCorpusPdf(Lib(), [&](QPDF& theirs, FrontDocument& doc) {
        // pdffonts lists the fonts of annotation appearances too, which are
        // no part of the inventory, and none of the form's resources, which
        // are.
        if (theirs.getRoot().hasKey("/AcroForm")) {
            // Leaves the callback for this file only; the walk goes on with the next.
            return;
        }
        bool annotated = false;
        for (QPDFObjectHandle page : theirs.getAllPages()) {
            // A missing key reads as a null object in qpdf, which is no array, so pages without
            // annotations need no check of their own.
            annotated = annotated || page.getKey("/Annots").isArray();
        }
        const std::vector<std::string> ours = FontNames(doc);
        const std::vector<std::string> listed = PdffontsNames(theirs.getFilename());
        if (annotated) {
            // The tool may list more here, but each font of the inventory must be among its names.
            // Repeats count: a name held twice by the inventory must be listed at least twice.
            EXPECT_TRUE(std::includes(listed.begin(), listed.end(), ours.begin(), ours.end()));
        } else {
            EXPECT_EQ(ours, listed);
        }
        ++compared;
    });
    // Guards against a pass in which hardly any file was compared, for example because the corpus
    // is missing.
    EXPECT_GT(compared, 10);
}

// A document of one page; its resources and the further objects (5, 6, ...)
// as given, "@k" standing for the k-th further object.
std::string OnePage(const std::string& pageResources, const std::vector<std::string>& more,
                    const std::string& catalogEntries = "", const std::string& pagesEntries = "")
{
    // These four bodies are objects 1 to 4 in order, which is why the further objects begin at 5.
    std::vector<std::string> bodies = {
        "<< /Type /Catalog /Pages 2 0 R " + catalogEntries + " >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 " + pagesEntries + " >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R " + pageResources + " >>",
        "<< /Length 0 >>\nstream\n\nendstream",
    };
    // Joined before the replacement below, so that further objects can refer to one another with
    // the same marks.
    bodies.insert(bodies.end(), more.begin(), more.end());
    for (std::string& text : bodies) {
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@')) {
            // Replaces the mark and one digit, so "@3" becomes "8 0 R" and at most ten further
            // objects can be named. The new text holds no mark, so the search comes to an end.
            text.replace(at, 2, std::to_string(5 + (text[at + 1] - '0')) + " 0 R");
        }
    }
    return nf_test::PdfFileOf(bodies);
}

std::string Font(const std::string& name)
{
    return "<< /Type /Font /Subtype /Type1 /BaseFont /" + name + " >>";
}

// The stream data is empty on purpose: fonts are to be found through the resource dictionaries,
// whether or not any content draws with them.
std::string Stream(const std::string& entries)
{
    return "<< " + entries + " /Length 0 >>\nstream\n\nendstream";
}

TEST_F(PdfDocumentFonts, EachFontDictionaryIsListedOnceWhereverItIsNamed)
{
    using Names = std::vector<std::string>;
    // What counts is the object, not its name or content: one object under two names is listed
    // once, two equal objects twice. In the nested case the page names form 5, which names font 8
    // and form 6, which in turn names font 9, so both fonts are expected. Font names within a case
    // are written in sorted order, to match FontNames.
    const struct {
        const char* name;
        std::string file;
        Names fonts;
    } cases[] = {
        {"two names of one font object", OnePage("/Resources << /Font << /F1 @0 /F2 @0 >> >>", {Font("A")}), {"A"}},
        {"two objects of the same content",
         OnePage("/Resources << /Font << /F1 @0 /F2 @1 >> >>", {Font("A"), Font("A")}),
         {"A", "A"}},
        {"a direct font dictionary without Type",
         OnePage("/Resources << /Font << /F1 << /BaseFont /Direct >> >> >>", {}),
         {"Direct"}},
        {"entries that are no dictionaries are skipped",
         OnePage("/Resources << /Font << /N /Helvetica /K 12 /M 99 0 R /S @0 >> >>", {Stream("/BaseFont /S")}),
         {}},
        {"a form XObject's fonts, nested",
         OnePage("/Resources << /XObject << /X @0 /I @2 >> >>",
                 {Stream("/Subtype /Form /Resources << /Font << /F @3 >> /XObject << /Y @1 >> >>"),
                  Stream("/Subtype /Form /Resources << /Font << /G @4 >> >>"), Stream("/Subtype /Image"),
                  Font("InForm"), Font("InNested")}),
         {"InForm", "InNested"}},
        {"a tiling pattern's fonts, not a shading pattern's",
         OnePage("/Resources << /Pattern << /T @0 /S @1 >> >>",
                 {Stream("/PatternType 1 /Resources << /Font << /F @2 >> >>"),
                  "<< /PatternType 2 /Resources << /Font << /F @3 >> >> >>", Font("Tiling"), Font("Shading")}),
         {"Tiling"}},
        {"an intermediate node's resources",
         OnePage("", {Font("Inherited")}, "", "/Resources << /Font << /F @0 >> >>"),
         {"Inherited"}},
        {"the form's default resources, used by no page",
         OnePage("", {Font("FormOnly")}, "/AcroForm << /DR << /Font << /F @0 >> >> >>"),
         {"FormOnly"}},
        {"annotation appearances and Type 3 resources are not walked",
         OnePage("/Resources << /Font << /T3 @0 >> >> /Annots [@2]",
                 {"<< /Type /Font /Subtype /Type3 /BaseFont /Three /Resources << /Font << /F @1 >> >> >>",
                  Font("Glyph"), "<< /Type /Annot /Subtype /Square /Rect [0 0 1 1] /AP << /N @3 >> >>",
                  Stream("/Subtype /Form /Resources << /Font << /F @4 >> >>"), Font("Appearance")}),
         {"Three"}},
        {"a form XObject that names itself",
         OnePage("/Resources << /XObject << /X @0 >> >>", {Stream("/Subtype /Form /Resources << /XObject << /X @0 >> "
                                                                  "/Font << /F @1 >> >>"),
                                                           Font("Loop")}),
         {"Loop"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder / "fonts.pdf";
        // Each case overwrites the same file. The stream closes at the end of the statement,
        // before the document is opened, and the document of the case before is already destroyed.
        std::ofstream(path, std::ios::binary) << c.file;
        FrontDocument doc(Lib(), path.c_str());
        doc.Open();
        // Keeps a failure to open apart from a wrong inventory. The message is read only when the
        // check fails, so an empty report list is never asked for its front.
        ASSERT_TRUE(Reports().empty()) << Reports().front().message;
        EXPECT_EQ(FontNames(doc), c.fonts);
        EXPECT_TRUE(Reports().empty());
    }
}

// The page tree walk must end although a node is its own descendant, and must still list each font
// once.
TEST_F(PdfDocumentFonts, SharedAndCyclicPageTreesEnd)
{
    // Three pages share one resource dictionary; the last Kids entry names
    // the root again.
    const std::string file = nf_test::PdfFileOf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 2 0 R] /Count 3 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Resources 6 0 R >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Resources 6 0 R >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Resources << /Font << /F 7 0 R /G 8 0 R >> >> >>",
        "<< /Font << /F 7 0 R >> >>",
        Font("Shared"),
        Font("Own"),
    });
    const std::string path = m_folder / "tree.pdf";
    std::ofstream(path, std::ios::binary) << file;
    FrontDocument doc(Lib(), path.c_str());
    doc.Open();
    // Font 7 is reached from all three pages, twice through resource object 6 and once through the
    // last page's own dictionary, yet it appears once; font 8 belongs to the last page alone.
    EXPECT_EQ(FontNames(doc), (std::vector<std::string>{"Own", "Shared"}));
    EXPECT_TRUE(Reports().empty());

    // A catalog without a page tree or a form gives nothing.
    std::ofstream(path, std::ios::binary) << nf_test::PdfFileOf({"<< /Type /Catalog /Pages 9 0 R >>"});
    // The catalog's page tree reference names object 9, which the file does not hold. The document
    // must still open, and its inventory is an empty list, not a failure.
    FrontDocument bare(Lib(), path.c_str());
    bare.Open();
    ASSERT_TRUE(Reports().empty()) << Reports().front().message;
    EXPECT_EQ(FontNames(bare), std::vector<std::string>{});
    EXPECT_TRUE(Reports().empty());

    // Without a call to Open the export returns null, which FontNames turns into its marker, and
    // raises a report that is taken below.
    FrontDocument unopened(Lib());
    EXPECT_EQ(FontNames(unopened), std::vector<std::string>{"error"});
    EXPECT_EQ(TakeReport("DocumentMustBeOpen"), "invalid");
}

} // namespace
