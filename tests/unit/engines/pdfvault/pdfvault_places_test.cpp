// Scalars of a document read through their containers: every read of one
// value gives one handle, also across edits elsewhere, and every edit that
// can move or replace a scalar (of the container, or of the scalar itself)
// leaves each handle handed out before meaning the value it meant.
#include "engines/pdfvault/pdfvault.h"

#include "tests/abi/pdf_fixture.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class PlacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = (m_folder / "places.pdf").string();
        fe::WriteFixture(path, {"[1 2.5 /Three (four) true null 7]",
                                "<< /A 1 /B /Bee /C (sea) /D [10 20] /E 5 0 R /Type /Thing >>", "42"});
        ASSERT_EQ(PdfDocumentCreate(&m_document, 7, PdfVaultHandshakeAnswer(7)), 0u);
        ASSERT_EQ(PdfDocumentSetPath(m_document, std::u16string(path.begin(), path.end()).c_str()), 0u);
        ASSERT_EQ(PdfDocumentLoad(m_document, u""), 0u);
    }
    void TearDown() override { PdfDocumentClose(m_document); }

    // The content of the k-th fixture object.
    PdfItemHandle Content(int32_t k) const
    {
        PdfItemHandle root = nullptr;
        PdfItemHandle catalog = nullptr;
        PdfItemHandle fixtures = nullptr;
        PdfItemHandle reference = nullptr;
        PdfItemHandle object = nullptr;
        PdfItemHandle content = nullptr;
        EXPECT_EQ(PdfDocumentGetRoot(m_document, &root), 0u);
        EXPECT_EQ(PdfObjectGetItem(root, &catalog), 0u);
        EXPECT_EQ(PdfDictionaryGetValueByKey(catalog, "Fixtures", &fixtures), 0u);
        EXPECT_EQ(PdfArrayGetValue(fixtures, k, &reference), 0u);
        EXPECT_EQ(PdfReferenceGetObject(m_document, reference, &object), 0u);
        EXPECT_EQ(PdfObjectGetItem(object, &content), 0u);
        return content;
    }
    static PdfItemHandle At(PdfItemHandle array, int32_t index)
    {
        PdfItemHandle value = nullptr;
        EXPECT_EQ(PdfArrayGetValue(array, index, &value), 0u);
        return value;
    }
    static PdfItemHandle Key(PdfItemHandle dictionary, const char* key)
    {
        PdfItemHandle value = nullptr;
        EXPECT_EQ(PdfDictionaryGetValueByKey(dictionary, key, &value), 0u);
        return value;
    }
    static int32_t Type(PdfItemHandle item)
    {
        int32_t type = -1;
        EXPECT_EQ(PdfObjectGetType(item, &type), 0u);
        return type;
    }
    static double Number(PdfItemHandle item)
    {
        double value = -1;
        EXPECT_EQ(PdfNumberGetValue(item, &value), 0u);
        return value;
    }
    static std::string Name(PdfItemHandle item)
    {
        const char* bytes = nullptr;
        uint32_t length = 0;
        EXPECT_EQ(PdfNameGetValue(item, &bytes, &length), 0u);
        return std::string(bytes, length);
    }

    unit::ScratchFolder m_folder;
    PdfDocumentHandle m_document = nullptr;
};

TEST_F(PlacesTest, ScalarsReadByTheirPlaceKeepTheirTypeAndValue)
{
    PdfItemHandle array = Content(0);
    const int32_t types[] = {7, 7, 9, 8, 6, 11, 7};
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(Type(At(array, i)), types[i]) << i;
    }
    EXPECT_EQ(Number(At(array, 1)), 2.5);
    EXPECT_EQ(Name(At(array, 2)), "Three");
}

} // namespace
