// The collection of pages through the real library: its elements are page
// boxes, shared with the front end's boxes and compared by identity; boxes
// of other classes are refused without a change; its null-argument texts
// name the page's shared-pointer type.
#include "tests/abi/abi_support.h"
#include "tests/abi/collection_api.h"
#include "tests/abi/document_api.h"
#include "tests/abi/pdf_fixture.h"
#include "tests/abi/pdf_objects_api.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace fe;

namespace {

class PdfPagesCollectionTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        m_path = m_scratch / "pages.pdf";
        WriteFixture(m_path, {"<< /Type /Page /Rotate 90 >>", "<< /Type /Page /Rotate 180 >>"});
        m_document = std::make_unique<FrontDocument>(Lib(), m_path.c_str());
        m_document->Open();
        ASSERT_TRUE(Reports().empty());
    }

    Item Page(int k) const
    {
        Item object = ObjectByNumber(Lib(), m_document->Base(), FixtureNumber(k));
        return object.As("PdfObject").Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfObject_GetItem)).As("PdfPage");
    }
    // The rotation of the element at the position, -1 for an empty one.
    int32_t RotationAt(void* list, int32_t index) const
    {
        Item page(Lib(), Api().getitem(list, index), "PdfPage");
        return page ? page.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_Rotation_get)) : -1;
    }

    static const ListApi<void*>& Api()
    {
        static const ListApi<void*> api = NF_LIST_API(Lib(), NorvaFramework_Pdf_Plumbing_PdfPagesCollection);
        return api;
    }

    ScratchFolder m_scratch;
    std::string m_path;
    std::unique_ptr<FrontDocument> m_document;
};

TEST_F(PdfPagesCollectionTest, ElementsArePagesSharedAndComparedByIdentity)
{
    const ListApi<void*>& a = Api();
    void* list = a.new0();
    Item first = Page(0);
    Item again = Page(0); // another wrapper of the same page
    a.Add(list, first.Box());
    a.Add(list, Page(1).Box()); // the box goes, the collection keeps the page
    a.Add(list, nullptr);
    EXPECT_EQ(a.size(list), 3u);
    EXPECT_EQ(RotationAt(list, 0), 90);
    EXPECT_EQ(RotationAt(list, 1), 180);
    EXPECT_EQ(RotationAt(list, 2), -1);
    EXPECT_EQ(a.IndexOf(list, first.Box()), 0);
    EXPECT_EQ(a.Contains(list, again.Box()), 0u);
    void* copy = a.new1(list);
    a.Reverse0(copy);
    EXPECT_EQ(RotationAt(copy, 1), 180);
    EXPECT_EQ(RotationAt(copy, 2), 90);
    EXPECT_TRUE(Reports().empty());
    a.del(copy);
    a.del(list);
}

TEST_F(PdfPagesCollectionTest, BoxesOfOtherClassesAndNullListsAreReported)
{
    const ListApi<void*>& a = Api();
    void* list = a.new0();
    Item dictionary(Lib(), Page(0).Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_SWIGSmartPtrUpcast)),
                    "PdfDictionary");
    a.Add(list, dictionary.Box());
    EXPECT_EQ(Single().message, "NorvaFramework::Pdf::Plumbing::PdfPage handle is of another class");
    ClearReports();
    EXPECT_EQ(a.size(list), 0u);
    a.AddRange(list, nullptr);
    EXPECT_EQ(Single().message, "std::vector< NorvaFramework::Pdf::Plumbing::PdfPageSmartPtr > const & type is null");
    ClearReports();
    a.del(list);
}

} // namespace
