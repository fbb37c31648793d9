// The writer engine's inherited page-node property: the nearest ancestor's
// value, never the page's own, and an end to Parent chains that loop.
#include "engines/pdfwerk/pdfwerk_std.h"
#include "tests/unit/pdf_fixture_document.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PdfwerkStd, InheritPageNodePropertyTakesTheNearestAncestorsValue)
{
    const unit::ScratchFolder folder;
    PdfDocumentHandle document = unit::LoadFixture(
        folder,
        {"<< /Type /Pages /Rotate 90 /Kids [@1] /UserUnit 3 >>", "<< /Type /Pages /Parent @0 /Kids [@2] /Rotate 180 >>",
         "<< /Type /Page /Parent @1 /Rotate 270 >>", "<< /Type /Pages /Parent @4 /Rotate 7 >>",
         "<< /Type /Pages /Parent @3 >>", "<< /Type /Page /Parent @4 >>", "<< /Type /Page >>"});
    const PdfObjectTable table(document);
    auto inherited = [&](int page, const char* key) {
        PdfItemHandle value = Pdfwerk_Std::inheritPageNodeProperty(table, unit::FixtureObject(document, page), key);
        double number = -1;
        if (value != nullptr) {
            EXPECT_EQ(PdfNumberGetValue(value, &number), 0u);
        }
        return number;
    };
    const struct {
        int page;
        const char* key;
        double value; // -1: none
    } cases[] = {
        {2, "Rotate", 180},                     // the parent's, not the page's own 270
        {2, "UserUnit", 3},                     // the grandparent's
        {2, "CropBox", -1},                     // no ancestor has it
        {5, "Rotate", 7},                       // up a Parent loop of @3 and @4, which ends
        {5, "MediaBox", -1}, {6, "Rotate", -1}, // no parent
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inherited(c.page, c.key), c.value) << "page @" << c.page << " " << c.key;
    }
    EXPECT_FALSE(unit::IsDirty(document));
    PdfDocumentClose(document);
}

} // namespace
