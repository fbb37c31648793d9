// The catalog and information dictionaries of an open document.
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"
#include "tests/abi/pdf_fixture.h"
#include "tests/abi/pdf_objects_api.h"

#include <gtest/gtest.h>

#include <string>

using namespace fe;

namespace {

// Checks which dictionary each document export hands out and what is reported when there is none.
// Dictionary() runs one export on the document's PDF handle and wraps the result as an Item, which
// tests false when no dictionary came back. Up() then gives the view that the PdfItem calls take.
// One test compares engine handles on an open file; the other follows the reports for a document
// that is unopened, has no information dictionary, or has been closed again.
class PdfDocumentDictionaries : public ExportTest {
protected:
    Item Dictionary(const FrontDocument& doc, void* (*member)(void*))
    {
        return Item(Lib(), member(doc.Pdf()), Classes(Lib()).dictionary);
    }
};

TEST_F(PdfDocumentDictionaries, RootTrailerAndCatalogAreTheOneCatalogDictionary)
{
    FrontDocument doc(Lib(), Corpus("sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf").c_str());
    doc.Open();
    Item catalog = Dictionary(doc, NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetCatalogDictionary)).Up();
    ASSERT_TRUE(catalog);
    EXPECT_NE(catalog.ToString().find("/Type /Catalog"), std::string::npos) << catalog.ToString();
    // The engine handle, not the wrapper, is the measure of sameness: GetRoot and GetTrailer must
    // both lead to this value.
    void* handle = catalog.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetHandle));
    const struct {
        const char* name;
        void* (*member)(void*);
    } members[] = {{"GetRoot", NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetRoot)},
                   {"GetTrailer", NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetTrailer)}};
    for (const auto& m : members) {
        Item same = Dictionary(doc, m.member).Up();
        ASSERT_TRUE(same) << m.name;
        EXPECT_EQ(same.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetHandle)), handle) << m.name;
    }
    Item info = Dictionary(doc, NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetInfoDictionary)).Up();
    ASSERT_TRUE(info);
    EXPECT_NE(info.ToString().find("/Producer"), std::string::npos) << info.ToString();
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PdfDocumentDictionaries, ClosedOrMissingDictionariesAreReported)
{
    FrontDocument unopened(Lib());
    EXPECT_FALSE(Dictionary(unopened, NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetRoot)));
    EXPECT_EQ(TakeReport("DocumentMustBeOpen"), "invalid");

    // A file without an information dictionary: the engine gives no item.
    ScratchFolder folder;
    const std::string path = (folder.Path() / "no-info.pdf").string();
    WriteFixture(path, {}); // no /Info in its trailer
    FrontDocument doc(Lib(), path.c_str());
    doc.Open();
    // Start from an empty list, so that the count of one below belongs to the information
    // dictionary alone; the catalog call in between succeeds and must add nothing.
    ClearReports();
    EXPECT_TRUE(Dictionary(doc, NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetCatalogDictionary)));
    EXPECT_FALSE(Dictionary(doc, NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetInfoDictionary)));
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].slot, "framework");
    // rfind with position 0 can match only at the start, so this tests a prefix. The part between
    // the prefix and ") == Success" is left open.
    EXPECT_EQ(Reports()[0].message.rfind("PdfDocumentGetInfo(", 0), 0u) << Reports()[0].message;
    EXPECT_NE(Reports()[0].message.find(") == Success"), std::string::npos) << Reports()[0].message;
    doc.Close();
    ClearReports();
    EXPECT_FALSE(Dictionary(doc, NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetCatalogDictionary)));
    EXPECT_EQ(Reports().size(), 1u);
}

} // namespace
