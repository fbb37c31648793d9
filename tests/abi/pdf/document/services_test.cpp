// Single operations on a document: the header's version and linearisation,
// the file identifier, the structure tree, stream decoding, text watermarks
// and text recognition.
#include "pdf/document/exports/services_exports.h"
#include "tests/abi/abi_support.h"
#include "tests/abi/collection_api.h"
#include "tests/abi/corpus_walk.h"
#include "tests/abi/document_api.h"
#include "tests/abi/pdf_objects_api.h"
#include "tests/common/command_line.h"
#include "tests/common/pdf_file.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace fe;

namespace {

// Drives single document operations through the library's exported functions and checks what comes
// back. A test typically puts a PDF into the fixture's scratch folder, wraps it in a
// FrontDocument, calls an export, and reads the effect through another export or, after a save,
// through qpdf or pdftotext. Errors arrive as reports beside the return value, so a test takes
// each report it expects with TakeReport and otherwise requires Reports() to be empty. Several
// tests end with an unopened or closed document, because the two states give different reports.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a caller opens it. Opening also truncates, so writing to an existing path
    // replaces its content.
    std::ofstream(path, std::ios::binary) << bytes;
}

// One page of 200 by 100 points, its media box given by the page tree's
// root; extra catalog entries and objects (numbered from 5) as given.
std::string OnePageFile(const std::string& catalogEntries = "", const std::vector<std::string>& more = {})
{
    // Position decides the object number: catalog 1, page tree 2, page 3, contents 4. The
    // references 2 0 R, 3 0 R and 4 0 R depend on this order, so new fixed objects would shift the
    // numbers callers use for their own.
    std::vector<std::string> bodies = {
        "<< /Type /Catalog /Pages 2 0 R " + catalogEntries + " >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 100] >>",
        "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>",
        "<< /Length 0 >>\nstream\n\nendstream",
    };
    // Extra bodies go last, so more[0] becomes object 5, which is how the structure tree test can
    // write /StructTreeRoot 5 0 R.
    bodies.insert(bodies.end(), more.begin(), more.end());
    return nf_test::PdfFileOf(bodies);
}

class PdfDocumentServices : public ExportTest {
protected:
    // Reusing a name overwrites the earlier file. The table-driven tests rely on this to run their
    // cases through a single path.
    std::string Fixture(const std::string& name, const std::string& bytes) const
    {
        const std::string path = m_folder / name;
        WriteBytes(path, bytes);
        return path;
    }
    // An unopened document yields an empty string and leaves a report behind, which the caller has
    // to take.
    std::string Version(const FrontDocument& doc) const
    {
        return Utf8(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetVersion)(doc.Pdf())));
    }
    bool Modified(const FrontDocument& doc) const
    {
        return doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsModified_get)) != 0;
    }
    // The export is passed in so that GetID and GetIDArray go through the same comparison. A null
    // result becomes "none", which cannot be confused with the text of an array.
    std::string IdText(const FrontDocument& doc, void* (*member)(void*)) const
    {
        Item id(Lib(), member(doc.Pdf()), "PdfArray");
        return id ? id.Up().ToString() : "none";
    }

    // GoogleTest builds a new fixture object for each test, so this member is not shared between
    // tests.
    ScratchFolder m_folder;
};

TEST_F(PdfDocumentServices, LinearizationIsReadFromTheFirstDictionaryOfTheHeader)
{
    // Long enough to push the dictionary of the "one long line" case past what is read of the
    // header, although it stands on the first line.
    const std::string longLine(100000, '%');
    const struct {
        const char* name;
        std::string bytes;
        bool linearized;
    } cases[] = {
        {"linearisation dictionary first", "%PDF-1.5\n%\xE2\xE3\n1 0 obj\n<< /Linearized 1 /L 900 >>\nendobj\n", true},
        {"catalog first", "%PDF-1.5\n1 0 obj\n<< /Type /Catalog >>\nendobj\n2 0 obj\n<< /Linearized 1 >>\n", false},
        {"no dictionary in the first lines", "%PDF-1.5\n" + std::string(30 * 2, '\n') + "<< /Linearized 1 >>\n", false},
        {"a closing bracket before the first opening one", "%PDF-1.5\n>>\n<< /Linearized 1\n", true},
        // A file without line feeds is read only as far as the header's
        // bounded lines go.
        {"one long line", "%PDF-1.5 " + longLine + "<< /Linearized 1 >>", false},
        {"empty file", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The header is read from the path; the document need not open.
        FrontDocument doc(Lib(), Fixture("header.pdf", c.bytes).c_str());
        EXPECT_EQ(doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsLinearized_get)), c.linearized ? 1u : 0u);
        EXPECT_TRUE(Reports().empty());
    }
    // A path that cannot be read answers 0, like a file that is not linearised. The check for
    // reports at the end of the test covers this call too.
    FrontDocument missing(Lib(), (m_folder / "missing.pdf").c_str());
    EXPECT_EQ(missing.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsLinearized_get)), 0u);

    // A file qpdf writes linearised, against its ordinary original.
    const std::string original = Corpus("sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf");
    const std::string linearized = m_folder / "linearized.pdf";
    QPDF pdf;
    pdf.processFile(original.c_str());
    QPDFWriter writer(pdf, linearized.c_str());
    // The setting has to be made before write(), which produces the file in one go.
    writer.setLinearization(true);
    writer.write();
    // Here the documents are opened first, so the answer is also checked for an open document,
    // with a real file on each side of the comparison.
    for (const auto& [path, expected] : {std::pair{linearized, 1u}, std::pair{original, 0u}}) {
        FrontDocument doc(Lib(), path.c_str());
        doc.Open();
        EXPECT_EQ(doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsLinearized_get)), expected) << path;
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfDocumentServices, VersionComesFromTheCatalogThenTheHeader)
{
    // The cases below cut the first eight characters, the length of "%PDF-1.x", and put another
    // header of eight characters in their place. Since the length stays the same, the byte offsets
    // in the cross-reference table still hold; a header such as "%PDF-1.10" would shift them.
    const std::string onePage = OnePageFile();
    // The header says 1.4 in the second case, yet the catalog's /Version /1.7 wins. In the third,
    // /Version 2 is a number and not a name, so it is passed over and the header's 1.3 stands.
    const struct {
        const char* name;
        std::string bytes;
        const char* version;
    } cases[] = {
        {"header only", "%PDF-1.4" + onePage.substr(8), "1.4"},
        {"catalog overrides the header", "%PDF-1.4" + OnePageFile("/Version /1.7").substr(8), "1.7"},
        {"a catalog Version that is no name", "%PDF-1.3" + OnePageFile("/Version 2").substr(8), "1.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrontDocument doc(Lib(), Fixture("version.pdf", c.bytes).c_str());
        doc.Open();
        // The message after << is evaluated only when the assertion fails, that is when there is a
        // report, so front() is not called on an empty list.
        ASSERT_TRUE(Reports().empty()) << Reports().front().message;
        EXPECT_EQ(Version(doc), c.version);
        EXPECT_TRUE(Reports().empty());
    }
    // Every open reads the header anew.
    const std::string path = Fixture("reopened.pdf", "%PDF-1.4" + onePage.substr(8));
    // The same FrontDocument is opened twice with the file rewritten in between. A version
    // remembered from the first open would show up as 1.4 in the second check.
    FrontDocument doc(Lib(), path.c_str());
    doc.Open();
    EXPECT_EQ(Version(doc), "1.4");
    doc.Close();
    WriteBytes(path, "%PDF-1.6" + onePage.substr(8));
    doc.Open();
    EXPECT_EQ(Version(doc), "1.6");

    FrontDocument unopened(Lib(), path.c_str());
    EXPECT_EQ(Version(unopened), "");
    EXPECT_EQ(TakeReport("DocumentMustBeOpen"), "invalid");
}

TEST_F(PdfDocumentServices, FileIdentifierIsReadAndSetForOutput)
{
    FrontDocument doc(Lib(), m_folder.Copy("sample-files/021-pdfa/crazyones-pdfa.pdf", "id.pdf").c_str());
    doc.Open();
    // Both strings of this file's identifier are equal, so the test sets two different ones below
    // to tell the positions apart.
    const std::string stored = "[<A5B5717F62471C2F98FAB3ACC2B46721> <A5B5717F62471C2F98FAB3ACC2B46721>]";
    EXPECT_EQ(IdText(doc, NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetID)), stored);
    EXPECT_EQ(IdText(doc, NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetIDArray)), stored);

    // The lists made with new0 belong to the test, which has to free each of them with del.
    ListApi<uint8_t, uint8_t> bytes = NF_LIST_API(Lib(), NorvaFramework_BytesArray);
    void* first = bytes.new0();
    void* second = bytes.new0();
    for (uint8_t b : {0x01, 0x02, 0xAB}) {
        bytes.Add(first, b);
    }
    bytes.Add(second, 0xFF);
    // A null array is reported and changes nothing.
    NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_SetOutputID)(doc.Pdf(), first, nullptr);
    EXPECT_EQ(TakeReport("NorvaFramework::BytesArray const & type is null"), "argnull");
    NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_SetOutputID)(doc.Pdf(), nullptr, second);
    EXPECT_EQ(TakeReport("NorvaFramework::BytesArray const & type is null"), "argnull");
    EXPECT_EQ(IdText(doc, NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetID)), stored);

    // The array read back shows the new identifier at once, before a save. Its text form differs
    // by string: the three bytes print as hex <0102AB>, the single byte 0xFF as the octal escape
    // \377.
    NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_SetOutputID)(doc.Pdf(), first, second);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(IdText(doc, NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetID)), "[<0102AB> (\\377)]");
    // Setting the identifier does not count as a modification, unlike removing the structure tree
    // or decoding the streams.
    EXPECT_FALSE(Modified(doc));
    // The lists are freed before the save, so the document must not depend on them when it writes
    // the identifier.
    bytes.del(first);
    bytes.del(second);

    // The saved file keeps the first string; the second is the writer's.
    const std::string saved = m_folder / "saved.pdf";
    doc.SaveAs(saved);
    ASSERT_TRUE(Reports().empty()) << Reports().front().message;
    QPDF pdf;
    pdf.processFile(saved.c_str());
    // The expected value is a C string, which works because none of the three bytes is zero; a
    // zero byte would cut the comparison short.
    EXPECT_EQ(pdf.getTrailer().getKey("/ID").getArrayItem(0).getStringValue(), "\x01\x02\xAB");

    // A file without an identifier gives none, without a report.
    FrontDocument plain(Lib(), Fixture("no-id.pdf", OnePageFile()).c_str());
    plain.Open();
    EXPECT_EQ(IdText(plain, NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetID)), "none");
    EXPECT_TRUE(Reports().empty());
    // A missing identifier and an unopened document both come back as null. Only the report tells
    // them apart.
    FrontDocument unopened(Lib());
    EXPECT_EQ(IdText(unopened, NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetID)), "none");
    EXPECT_EQ(TakeReport("DocumentMustBeOpen"), "invalid");
}

TEST_F(PdfDocumentServices, StructureTreeIsRemovedAndTheDocumentMarkedModified)
{
    const std::string tagged =
        OnePageFile("/StructTreeRoot 5 0 R /MarkInfo << /Marked true >>", {"<< /Type /StructTreeRoot /K [] >>"});
    // The second file has no structure tree. Removing nothing still succeeds without a report and
    // still marks the document as modified.
    for (const std::string& bytes : {tagged, OnePageFile()}) {
        FrontDocument doc(Lib(), Fixture("tagged.pdf", bytes).c_str());
        doc.Open();
        NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_RemoveStructTreeRoot)(doc.Pdf());
        EXPECT_TRUE(Reports().empty()) << Reports().front().message;
        EXPECT_TRUE(Modified(doc));
        Item catalog(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetCatalogDictionary)(doc.Pdf()),
                     "PdfDictionary");
        catalog = catalog.Up();
        EXPECT_EQ(catalog.ToString().find("StructTreeRoot"), std::string::npos) << catalog.ToString();
    }
    FrontDocument unopened(Lib());
    NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_RemoveStructTreeRoot)(unopened.Pdf());
    EXPECT_EQ(TakeReport("DocumentMustBeOpen"), "invalid");
}

// Streams of a file whose filters are all of those qpdf undoes (image
// codings are kept as they are).
int FilteredStreams(const std::string& path)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.c_str());
    int filtered = 0;
    for (QPDFObjectHandle& object : pdf.getAllObjects()) {
        // The writer compresses its own object and cross-reference streams.
        if (!object.isStream() || object.getDict().getKey("/Type").isNameAndEquals("/ObjStm") ||
            object.getDict().getKey("/Type").isNameAndEquals("/XRef")) {
            continue;
        }
        QPDFObjectHandle filter = object.getDict().getKey("/Filter");
        // /Filter may be a single name or an array of names; wrapping the single form in a vector
        // lets one loop handle both.
        std::vector<QPDFObjectHandle> names = filter.isArray() ? filter.getArrayAsVector() : std::vector{filter};
        // A stream without /Filter has a null here and must start as false, since it is already
        // decoded.
        bool generic = !filter.isNull();
        for (QPDFObjectHandle& name : names) {
            generic = generic && (name.isNameAndEquals("/FlateDecode") || name.isNameAndEquals("/LZWDecode") ||
                                  name.isNameAndEquals("/ASCII85Decode") || name.isNameAndEquals("/ASCIIHexDecode") ||
                                  name.isNameAndEquals("/RunLengthDecode"));
        }
        filtered += generic ? 1 : 0;
    }
    return filtered;
}

TEST_F(PdfDocumentServices, DecodedStreamsOfEveryCorpusFileWriteAValidFile)
{
    if (!nf_test::HasProgram("qpdf")) {
        GTEST_SKIP() << "qpdf is missing";
    }
    int files = 0;
    // A return inside the lambda skips just the current file. The ASSERT macros return the same
    // way, so a failure there ends the lambda and not the test body, and that file is not added to
    // the count.
    ForEachCorpusPdf(Lib(), [&](QPDF& theirs, FrontDocument& doc) {
        // Saving an encrypted file is not this test's matter, nor are files
        // that fail the check as they are.
        if (doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_EncryptionAlgorithm_get)) != 0 ||
            nf_test::RunTool("qpdf --check '" + theirs.getFilename() + "'").code != 0) {
            return;
        }
        NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_DecodeAllStreams)(doc.Pdf());
        ASSERT_TRUE(Reports().empty()) << Reports().front().message;
        EXPECT_TRUE(Modified(doc));
        const std::string saved = m_folder / ("decoded-" + std::to_string(files) + ".pdf");
        doc.SaveAs(saved);
        ASSERT_TRUE(Reports().empty()) << Reports().front().message;
        const nf_test::ToolOutput check = nf_test::RunTool("qpdf --check '" + saved + "'");
        EXPECT_EQ(check.code, 0) << check.text;
        // Checks the saved file and not the document in memory, so it would also catch a save that
        // compresses the decoded streams again.
        EXPECT_EQ(FilteredStreams(saved), 0);
        ++files;
    });
    // Guards against an empty pass: if the early return skipped nearly all files, the checks above
    // would prove little.
    EXPECT_GT(files, 20);

    FrontDocument unopened(Lib());
    NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_DecodeAllStreams)(unopened.Pdf());
    EXPECT_EQ(TakeReport("DocumentMustBeOpen"), "invalid");
}

TEST_F(PdfDocumentServices, TextWatermarkIsStampedOnEveryPage)
{
    if (!nf_test::HasProgram("pdftotext") || !nf_test::HasProgram("qpdf")) {
        GTEST_SKIP() << "pdftotext (poppler-utils) or qpdf is missing";
    }
    // The two cases vary placement and link together: placement 1 with a URL, placement 2 with a
    // null one, which must give a watermark without a link.
    const struct {
        int32_t placement;
        const char16_t* url;
    } cases[] = {{1, u"https://example.com/mark"}, {2, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placement);
        FrontDocument doc(Lib(),
                          m_folder.Copy("sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf", "w.pdf").c_str());
        doc.Open();
        // The return value is 0 here and also for the closed document below, so it does not show
        // success by itself; the empty report list does.
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_AddTextWatermark)(
                      doc.Pdf(), u"CONFIDENTIAL", c.url, 0, 45.0f, 1, 0x0000FFu, 1, 1.5f, c.placement, 1, 1),
                  0);
        EXPECT_TRUE(Reports().empty());
        // The stamp does not set the modified flag, yet SaveAs must still write it, as the text
        // search below confirms.
        EXPECT_FALSE(Modified(doc));
        const std::string saved = m_folder / ("marked-" + std::to_string(c.placement) + ".pdf");
        doc.SaveAs(saved);
        ASSERT_TRUE(Reports().empty()) << Reports().front().message;
        EXPECT_EQ(nf_test::RunTool("qpdf --check '" + saved + "'").code, 0);
        // The text is extracted one page at a time, since a search over the whole file would pass
        // with the stamp on a single page.
        for (int page = 1; page <= 4; ++page) {
            nf_test::ToolOutput text = nf_test::RunTool("pdftotext -f " + std::to_string(page) + " -l " +
                                                        std::to_string(page) + " '" + saved + "' -");
            // Turned text comes out a few letters a line.
            text.text.erase(std::remove_if(text.text.begin(), text.text.end(),
                                           [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                            text.text.end());
            EXPECT_NE(text.text.find("CONFIDENTIAL"), std::string::npos) << page;
        }
        QPDF pdf;
        pdf.processFile(saved.c_str());
        QPDFObjectHandle annots = QPDFPageDocumentHelper(pdf).getAllPages()[0].getObjectHandle().getKey("/Annots");
        // Looks on the first page for a link annotation with the exact URL. Other annotations may
        // be there already, so the test searches for the address and does not count entries.
        bool linked = false;
        for (QPDFObjectHandle& annot : annots.isArray() ? annots.getArrayAsVector() : std::vector<QPDFObjectHandle>{}) {
            QPDFObjectHandle uri = annot.getKey("/A").getKey("/URI");
            linked = linked || (uri.isString() && uri.getStringValue() == "https://example.com/mark");
        }
        EXPECT_EQ(linked, c.url != nullptr);
    }
    // A document that was opened and then closed reports DontUseNativeDocumentAfterClose, whereas
    // one that was never opened reports DocumentMustBeOpen.
    FrontDocument closed(Lib(), Corpus("sample-files/001-trivial/minimal-document.pdf").c_str());
    closed.Open();
    closed.Close();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_AddTextWatermark)(closed.Pdf(), u"X", u"", 0, 0.0f, 1, 0, 0,
                                                                            1.0f, 1, 1, 1),
              0);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
}

TEST_F(PdfDocumentServices, RecognitionWithoutModeDoesNothing)
{
    // With 0 as the third argument the call returns before the document's state matters: even an
    // unopened document gives no report. With 2, the closed document at the end of the test is
    // reported, though the return value is still 0.
    FrontDocument unopened(Lib());
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_RecognizeDocument)(unopened.Pdf(), u"eng", 0, 1, 1, 3), 0);
    EXPECT_TRUE(Reports().empty());
    // Out-of-range codes are narrowed: the recognition runs and succeeds.
    FrontDocument doc(Lib(), Corpus("sample-files/001-trivial/minimal-document.pdf").c_str());
    doc.Open();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_RecognizeDocument)(doc.Pdf(), u"en", 1, 7, 0, 99), 0);
    EXPECT_TRUE(Reports().empty());
    doc.Close();
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_RecognizeDocument)(doc.Pdf(), nullptr, 2, 0, 0, 0), 0);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
}

} // namespace
