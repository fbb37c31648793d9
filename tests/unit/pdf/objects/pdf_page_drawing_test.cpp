// Drawing a page into an image of the caller's (the thumbnails' way, which
// has no export): the image takes the engine's size and resolution, mode 1
// is used and the mode found put back, failures leave the image as it was.
#include "engines/pdfvault/pdfvault.h"
#include "engines/pixelkit/pixelkit.h"
#include "foundation/exceptions.h"
#include "foundation/native_document.h"
#include "pdf/objects/pdf_page.h"
#include "tests/common/page_fixture.h"
#include "tests/unit/pdf_fixture_document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace NorvaFramework;
using namespace NorvaFramework::Pdf::Plumbing;
using NorvaFramework::Plumbing::NativeDocument;

namespace {

int32_t GraphicsMode()
{
    int32_t mode = 0;
    PdfGetGraphicsMode(&mode);
    return mode;
}

class PdfPageDrawToImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = (m_folder.path / "page.pdf").string();
        nf_test::WritePageFixture(path, {{"0 0 200 100", "0 g 20 20 60 60 re f"}});
        m_native = std::make_shared<NativeDocument>(unit::LoadFile(path));
        // Objects 3 and 5 of the fixture: the font and the page.
        m_page = Wrap(5);
        ASSERT_TRUE(m_page);
        ASSERT_EQ(PdfSetGraphicsMode(2), 0u);
    }
    void TearDown() override { PdfSetGraphicsMode(1); }

    PdfPageSmartPtr Wrap(int32_t number) const
    {
        return std::make_shared<PdfPage>(m_native, unit::FixtureObject(m_native->GetHandle(), number - 3));
    }
    static std::string FailureOf(PdfPage& page, uint32_t resolution, pixelkit::CxImage& image)
    {
        try {
            page.DrawToImage(resolution, 0, 0, image);
        } catch (const invalid_operation& e) {
            return e.what();
        }
        return "drawn";
    }

    unit::ScratchFolder m_folder;
    std::shared_ptr<NativeDocument> m_native;
    PdfPageSmartPtr m_page;
};

TEST_F(PdfPageDrawToImageTest, TheImageTakesThePageAndTheModeFoundIsBack)
{
    pixelkit::CxImage image;
    EXPECT_TRUE(m_page->DrawToImage(144, 7, 7, image));
    EXPECT_EQ(image.GetWidth(), 400u);
    EXPECT_EQ(image.GetHeight(), 200u);
    EXPECT_EQ(image.GetXDPI(), 144);
    EXPECT_EQ(image.GetYDPI(), 144);
    EXPECT_EQ(image.GetBpp(), 24);
    // The square's middle is black, the paper white (rows from the bottom).
    EXPECT_EQ(image.GetBits(100)[100 * 3], 0);
    EXPECT_EQ(image.GetBits(100)[300 * 3], 255);
    EXPECT_EQ(GraphicsMode(), 2);
}

TEST_F(PdfPageDrawToImageTest, FailuresLeaveTheImageAndTheMode)
{
    const struct {
        const char* name;
        bool fontAsPage;
        uint32_t resolution;
        const char* failure;
    } cases[] = {
        {"no resolution", false, 0, "InvalidParameter"},
        {"a bitmap beyond 2^31 bytes", false, 20000, "InvalidParameter"},
        {"no page of the document", true, 72, "UnknownFrameworkError"},
    };
    for (const auto& c : cases) {
        pixelkit::CxImage image;
        ASSERT_TRUE(image.Create(3, 2, 24));
        EXPECT_EQ(FailureOf(c.fontAsPage ? *Wrap(3) : *m_page, c.resolution, image), c.failure) << c.name;
        EXPECT_EQ(image.GetWidth(), 3u) << c.name;
        EXPECT_EQ(GraphicsMode(), 2) << c.name;
    }
    NativeDocument::closeNativeDocument(m_native);
    pixelkit::CxImage image;
    EXPECT_EQ(FailureOf(*m_page, 72, image), "DontUseNativeDocumentAfterClose");
}

} // namespace
