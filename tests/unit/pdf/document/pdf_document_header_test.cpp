// The file header a document reads for its version and linearisation test:
// at most 24 lines, each cut at a bounded length.
#include "pdf/document/pdf_document.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using NorvaFramework::Pdf::PdfDocument;

// Builds text in the form GetHeader returns: a line feed before each line and none after the last,
// so two lines of "ab" give "\nab\nab" and a count of 0 gives an empty text.
std::string Lines(int count, const std::string& line)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "\n" + line;
    }
    return text;
}

TEST(PdfDocumentHeader, LinesAreCountedAndBounded)
{
    // Taken from the class, so the cases follow when the limit changes. A line of twice the bound
    // plus 5 is read as two full pieces and one of five characters, and each piece counts towards
    // the 24.
    const std::size_t bound = PdfDocument::kHeaderLineBytes;
    const std::string cut(bound, 'x');
    const struct {
        const char* name;
        std::string file;
        std::string header;
    } cases[] = {
        {"a few lines", "%PDF-1.4\n%abc\n1 0 obj\n", "\n%PDF-1.4\n%abc\n1 0 obj"},
        {"a last line without a line feed", "%PDF-1.4\ntrailer", "\n%PDF-1.4\ntrailer"},
        {"empty lines count", "\n\n%PDF-1.4\n", "\n\n\n%PDF-1.4"},
        {"only the first 24 lines", Lines(30, "ab").substr(1) + "\n", Lines(24, "ab")},
        {"a long line is cut, its rest read as the next lines", std::string(2 * bound + 5, 'x') + "\nend\n",
         "\n" + cut + "\n" + cut + "\nxxxxx\nend"},
        {"a file without line feeds gives 24 bounded lines", std::string(100 * bound, 'x'), Lines(24, cut)},
        {"an empty file", "", ""},
    };
    unit::ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = folder.path / "header.pdf";
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the document reads them.
        std::ofstream(path, std::ios::binary) << c.file;
        PdfDocument document(path.wstring());
        EXPECT_EQ(document.GetHeader(), c.header);
    }
}

TEST(PdfDocumentHeader, AFileThatDoesNotOpenIsTriedAgain)
{
    unit::ScratchFolder folder;
    const std::filesystem::path path = folder.path / "later.pdf";
    PdfDocument document(path.wstring());
    // The empty result of a failed open is not kept as the header, so the same object finds the
    // file once it exists.
    EXPECT_EQ(document.GetHeader(), "");
    std::ofstream(path, std::ios::binary) << "%PDF-1.3\n";
    EXPECT_EQ(document.GetHeader(), "\n%PDF-1.3");
}

} // namespace
