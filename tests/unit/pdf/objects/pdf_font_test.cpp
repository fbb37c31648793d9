// PdfFont wrapping font dictionaries of an open file, as the document's font
// list makes them: entries that a store through the engine would drop (a
// reference to a null object) are read as the file holds them.
#include "pdf/document/pdf_document.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_font.h"
#include "tests/abi/pdf_fixture.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace NorvaFramework::Pdf;
using namespace NorvaFramework::Pdf::Plumbing;

namespace {

class PdfFontWrapping : public ::testing::Test {
protected:
    void Load(const std::vector<std::string>& objects)
    {
        const std::string path = (m_scratch.path / "fonts.pdf").string();
        fe::WriteFixture(path, objects);
        m_document = std::make_shared<PdfDocument>(std::wstring(path.begin(), path.end()));
        m_document->Open();
    }
    // The k-th fixture object's dictionary as a font.
    std::shared_ptr<PdfFont> Font(int k) const
    {
        auto fixtures = PdfArray::DynamicCast(
            PdfItem::GetIndirectionItem(m_document->GetCatalogDictionary()->GetDictionaryValue(L"Fixtures")));
        PdfItemSmartPtr dictionary = PdfItem::GetIndirectionItem(fixtures->Get(k));
        return std::make_shared<PdfFont>(m_document->GetNativeDocument(), dictionary->GetHandle());
    }

    unit::ScratchFolder m_scratch;
    std::shared_ptr<PdfDocument> m_document;
};

TEST_F(PdfFontWrapping, OwnDescriptorNamingANullObjectHidesTheDescendants)
{
    Load({"<< /Type /Font /Subtype /Type0 /BaseFont /Foo /FontDescriptor @1 /DescendantFonts [@2] >>", "null",
          "<< /Type /Font /Subtype /CIDFontType2 /FontDescriptor @3 >>", "<< /Flags 4 /FontFile2 @1 >>",
          "<< /Type /Font /Subtype /Type0 /BaseFont /Foo /DescendantFonts [@1 @2] >>",
          "<< /Type /Font /Subtype /Type0 /BaseFont /Foo /DescendantFonts [@2] >>"});
    auto hidden = Font(0);
    EXPECT_FALSE(hidden->GetFontDescriptor());
    EXPECT_FALSE(hidden->IsEmbedded());
    EXPECT_FALSE(hidden->IsSymbolic());
    EXPECT_EQ(hidden->GetPdfFontStatus(), PdfFontStatus::Other);
    // A first descendant that names a null object gives no descriptor
    // either; the second is not looked at.
    EXPECT_FALSE(Font(4)->GetFontDescriptor());
    auto composite = Font(5);
    ASSERT_TRUE(composite->GetFontDescriptor());
    EXPECT_TRUE(composite->IsEmbedded());
    EXPECT_EQ(composite->GetPdfFontStatus(), PdfFontStatus::Embedded);
}

TEST_F(PdfFontWrapping, AnyDictionaryWrapsAsAFontOfKind102)
{
    Load({"<< /Type /Annot /Subtype /Link >>"});
    auto font = Font(0);
    EXPECT_EQ(font->GetObjectType(), PdfObjectType::Font);
    EXPECT_EQ(font->GetPdfFontType(), PdfFontType::Unknown);
    EXPECT_EQ(PdfFont::DynamicCast(font), font);
    EXPECT_FALSE(PdfFont::DynamicCast(PdfItem::GetIndirectionItem(font->GetDictionaryValue(L"Subtype"))));
}

} // namespace
