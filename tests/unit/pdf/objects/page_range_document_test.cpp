// The print page range arrays a page range reads, on arrays made in an
// open document.
#include "foundation/exceptions.h"
#include "foundation/page_range.h"
#include "pdf/document/pdf_document.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_number.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace NorvaFramework;
using namespace NorvaFramework::Pdf::Plumbing;

namespace {

// A number, or (nullopt) an element of another kind: an empty array.
using Element = std::optional<double>;
constexpr std::nullopt_t kNoNumber = std::nullopt;

class PageRangeFromPdfArray : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = NF_CORPUS_DIR "/sample-files/001-trivial/minimal-document.pdf";
        m_document = std::make_shared<NorvaFramework::Pdf::PdfDocument>(std::wstring(path.begin(), path.end()));
        m_document->Open();
    }
    void TearDown() override { m_document->Close(); }

    std::shared_ptr<PdfArray> ArrayOf(const std::vector<Element>& elements) const
    {
        auto array = std::make_shared<PdfArray>(m_document);
        for (const Element& e : elements) {
            if (e) {
                auto number = std::make_shared<PdfNumber>(m_document);
                number->SetValue(*e);
                array->Add(number);
            } else {
                array->Add(std::make_shared<PdfArray>(m_document));
            }
        }
        return array;
    }

    std::shared_ptr<NorvaFramework::Pdf::PdfDocument> m_document;
};

} // namespace

TEST_F(PageRangeFromPdfArray, ReadsPairsOfFirstAndLastPage)
{
    const struct {
        std::vector<Element> array;
        PagesArray pages;
        const char* text;
    } cases[] = {
        {{1.0, 3.0, 6.0, 6.0}, {1, 2, 3, 6}, "1-3,6"},
        {{5.0, 6.0, 1.0, 2.0}, {1, 2, 5, 6}, "1-2,5-6"},
        {{2.7, 4.2}, {2, 3, 4}, "2-4"},
        {{1.0, 3.0, 2.0, 4.0}, {1, 2, 2, 3, 3, 4}, "1-2,2-3,3-4"},
        // A pair whose first page is after its last names no page.
        {{4.0, 2.0, 7.0, 7.0}, {7}, "7"},
        // An odd count, or a page below 1, empties the whole list.
        {{1.0, 3.0, 5.0}, {}, ""},
        {{0.0, 2.0}, {}, ""},
        {{1.0, 2.0, -4.0, 6.0}, {}, ""},
        {{0.5, 2.0}, {}, ""},
        // An element that is no number reads as 0.
        {{1.0, kNoNumber}, {}, ""},
        {{}, {}, ""},
    };
    for (const auto& c : cases) {
        const PagesArray pages = PageRange::PagesFromPdfArray(ArrayOf(c.array));
        EXPECT_EQ(pages, c.pages) << testing::PrintToString(c.pages);
        EXPECT_EQ(PageRange(pages).ToString(), std::wstring(c.text, c.text + std::char_traits<char>::length(c.text)));
    }
    EXPECT_TRUE(PageRange::PagesFromPdfArray(nullptr).empty());
}

// A damaged print range naming pages far beyond any document stops at the
// most pages a document can have instead of listing billions.
TEST_F(PageRangeFromPdfArray, PagesBeyondAnyDocumentAreNotListed)
{
    const PagesArray pages = PageRange::PagesFromPdfArray(ArrayOf({999999.0, 2e9, 5.0, 5.0}));
    EXPECT_EQ(pages, (PagesArray{5, 999999, 1000000}));
}

TEST_F(PageRangeFromPdfArray, RangesAreNotWrittenIntoArrays)
{
    auto range = PageRange::Parse(L"1-3");
    ASSERT_TRUE(range);
    auto array = ArrayOf({1.0, 2.0});
    try {
        range->WriteToPdfArray(array);
        FAIL() << "written";
    } catch (const invalid_operation& e) {
        EXPECT_STREQ(e.what(), "ReadonlyObject");
    }
    EXPECT_EQ(array->GetCount(), 2);
}

TEST_F(PageRangeFromPdfArray, DocumentQueriesNeedTheDocumentBeingRead)
{
    // Outside a document constructor a range holds no document.
    auto range = PageRange::Parse(L"all");
    for (auto query : {+[](PageRange& r) { r.GetPageCount(); }, +[](PageRange& r) { r.GetCurrentPage(); },
                       +[](PageRange& r) { r.GetCatalogDictionary(); }}) {
        EXPECT_THROW(query(*range), invalid_operation);
    }
    EXPECT_THROW(PageRange(std::shared_ptr<NorvaFramework::Plumbing::Document>(), 3), std::invalid_argument);
}
