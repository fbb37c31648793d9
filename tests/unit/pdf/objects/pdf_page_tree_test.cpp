// The page tree below the exports: the walk that numbers the pages below a
// node, the pruning that keeps the pages a list holds (by identity) and
// removes the others with the counts above them, and the reference a page
// was reached through, which the document's page list records.
#include "engines/pdfvault/pdfvault_page_tree.h"
#include "foundation/exceptions.h"
#include "foundation/native_document.h"
#include "pdf/objects/pdf_kids.h"
#include "pdf/objects/pdf_number.h"
#include "pdf/objects/pdf_page.h"
#include "pdf/objects/pdf_pages.h"
#include "pdf/objects/pdf_reference.h"
#include "tests/unit/pdf_fixture_document.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace NorvaFramework::Pdf::Plumbing;
using NorvaFramework::Plumbing::NativeDocument;

namespace {

// Pages 1 and 2 under node @1, page 3 under the root, page 4 under node @8,
// whose Kids also lead back to the root; between them kids that are no
// pages: no Type, a lower-case type, a number.
const std::vector<std::string> kTree = {
    "<< /Type /Pages /Kids [@1 @4 @5 @6 @7 @8] /Count 4 >>",
    "<< /Type /Pages /Parent @0 /Kids [@2 @3] /Count 2 >>",
    "<< /Type /Page /Parent @1 /N 1 >>",
    "<< /Type /Page /Parent @1 /N 2 >>",
    "<< /Type /Page /Parent @0 /N 3 >>",
    "<< /Parent @0 /N 90 >>",
    "<< /Type /page /Parent @0 /N 91 >>",
    "42",
    "<< /Type /Pages /Parent @0 /Kids [@0 @9] /Count 1 >>",
    "<< /Type /Page /Parent @8 /N 4 >>",
};

// One document of the tree, held as the framework holds it.
struct Tree {
    explicit Tree(const std::vector<std::string>& objects = kTree)
        : native(std::make_shared<NativeDocument>(unit::LoadFixture(folder, objects)))
    {
    }

    PdfDocumentHandle Engine() const { return NativeDocument::GetHandle(native); }
    PdfItemSmartPtr Wrapper(int k) const { return MakePdfItem(unit::FixtureObject(Engine(), k), native); }
    std::shared_ptr<PdfPages> Node(int k) const { return PdfPages::DynamicCast(Wrapper(k)); }
    PdfPageSmartPtr Page(int k) const { return PdfPage::DynamicCast(Wrapper(k)); }
    // The /N of the pages the walk finds below the node.
    std::vector<int> Pages(int node) const
    {
        std::vector<int> numbers;
        for (void* page :
             PdfPages::CollectPageTreePages(PdfObjectTable(Engine()), unit::FixtureObject(Engine(), node))) {
            auto n = PdfNumber::DynamicCast(
                PdfPage::DynamicCast(MakePdfItem(page, native))->GetDictionaryValue(std::string("N")));
            numbers.push_back(n ? static_cast<int>(n->GetValue()) : 0);
        }
        return numbers;
    }
    int Count(int node) const { return Node(node)->GetPageCount(); }

    unit::ScratchFolder folder;
    std::shared_ptr<NativeDocument> native;
};

// The fixture object of each page number.
constexpr int kPageObject[] = {0, 2, 3, 4, 9};

TEST(PdfPagesTree, WalkListsPagesInDocumentOrderAndSkipsWhatIsNoPage)
{
    const Tree tree;
    EXPECT_EQ(tree.Pages(0), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(tree.Pages(1), (std::vector<int>{1, 2}));
    // A node reached again through the looping Kids is not walked twice.
    EXPECT_EQ(tree.Pages(8), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(tree.Pages(2).empty()); // a page is no node
    EXPECT_FALSE(unit::IsDirty(tree.Engine()));
}

TEST(PdfPagesTree, RetainPagesKeepsTheListedPagesAndRecounts)
{
    const struct {
        const char* name;
        std::vector<int> kept; // page numbers; 0 for an empty entry
        std::vector<int> left;
        int root, a, b; // the counts afterwards
        bool changed;
    } cases[] = {
        {"an empty list removes nothing", {}, {1, 2, 3, 4}, 4, 2, 1, false},
        {"every page listed removes nothing", {4, 3, 2, 1}, {1, 2, 3, 4}, 4, 2, 1, false},
        {"pages of two nodes removed", {1, 3}, {1, 3}, 2, 1, 0, true},
        {"an empty entry matches nothing", {0, 2}, {2}, 1, 1, 0, true},
        {"a page listed twice stays once", {4, 4}, {4}, 1, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Tree tree;
        PdfPagesCollection pages;
        for (int n : c.kept) {
            pages.push_back(n == 0 ? nullptr : tree.Page(kPageObject[n]));
        }
        tree.Node(0)->RetainPages(pages);
        EXPECT_EQ(tree.Pages(0), c.left);
        EXPECT_EQ(tree.Count(0), c.root);
        EXPECT_EQ(tree.Count(1), c.a);
        EXPECT_EQ(tree.Count(8), c.b);
        EXPECT_EQ(unit::IsDirty(tree.Engine()), c.changed);
        // Kids that are no pages are neither kept nor removed.
        EXPECT_NE(tree.Node(0)->GetKids()->ToString().find(L"8 0 R 9 0 R 10 0 R"), std::wstring::npos);
    }
}

TEST(PdfPagesTree, RetainPagesBelowANodeCountsFromThatNode)
{
    const Tree tree;
    tree.Node(1)->RetainPages({tree.Page(kPageObject[2])});
    EXPECT_EQ(tree.Pages(0), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(tree.Count(1), 1);
    EXPECT_EQ(tree.Count(0), 4); // above the node: not the node's to change
}

// Pages that match none of the node's would remove every page: refused,
// with both trees left as they were.
TEST(PdfPagesTree, PagesOfAnotherDocumentOrOfNoneOfTheNodesPagesAreRefused)
{
    const Tree tree;
    const Tree other;
    using NorvaFramework::invalid_operation;
    EXPECT_THROW(tree.Node(0)->RetainPages({other.Page(kPageObject[1]), other.Page(kPageObject[3])}),
                 invalid_operation);
    EXPECT_THROW(tree.Node(0)->RetainPages({tree.Page(kPageObject[1]), other.Page(kPageObject[3])}), invalid_operation);
    EXPECT_THROW(tree.Node(1)->RetainPages({tree.Page(kPageObject[3])}), invalid_operation);
    EXPECT_EQ(tree.Pages(0), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(tree.Count(0), 4);
    EXPECT_EQ(other.Pages(0), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(unit::IsDirty(tree.Engine()));
}

TEST(PdfPagesTree, ANodeThatIsNoPagesNodeOrHasNoKidsIsLeftAlone)
{
    const Tree tree({"<< /Type /Catalog /Kids [@1] >>", "<< /Type /Page /N 1 >>", "<< /Type /Pages /Count 0 >>"});
    auto notPages = std::make_shared<PdfPages>(tree.native, unit::FixtureObject(tree.Engine(), 0));
    notPages->RetainPages({std::make_shared<PdfPage>(tree.native, unit::FixtureObject(tree.Engine(), 2))});
    tree.Node(2)->RetainPages({tree.Page(1)});
    EXPECT_FALSE(unit::IsDirty(tree.Engine()));

    NativeDocument::closeNativeDocument(tree.native);
    EXPECT_THROW(notPages->RetainPages({nullptr}), std::exception);
    notPages->RetainPages({}); // nothing to do is done before any check
}

// What a program prints, "" when it fails.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        std::array<char, 4096> buffer{};
        for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
            text.append(buffer.data(), n);
        }
        if (pclose(pipe) != 0) {
            text.clear();
        }
    }
    return text;
}

TEST(PdfPagesTree, APrunedCorpusFileSavesWithTheKeptPagesInOrder)
{
    const std::string source =
        (std::filesystem::path(NF_CORPUS_DIR) / "sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf").string();
    const unit::ScratchFolder folder;
    const std::string target = (folder.path / "pruned.pdf").string();
    PdfDocumentHandle engine = nullptr;
    ASSERT_EQ(PdfDocumentCreate(&engine, 6, PdfVaultHandshakeAnswer(6)), 0u);
    ASSERT_EQ(PdfDocumentSetPath(engine, std::u16string(source.begin(), source.end()).c_str()), 0u);
    ASSERT_EQ(PdfDocumentLoad(engine, u""), 0u);
    auto native = std::make_shared<NativeDocument>(engine);
    PdfItemHandle catalog = nullptr;
    ASSERT_EQ(PdfDocumentGetRoot(engine, &catalog), 0u);
    const PdfObjectTable table(engine);
    void* root = table.Lookup(table.Resolve(catalog), "Pages");
    const std::vector<void*> walked = PdfPages::CollectPageTreePages(table, root);
    ASSERT_EQ(walked.size(), 4u);
    auto page = [&](int i) { return PdfPage::DynamicCast(MakePdfItem(walked[i], native)); };
    PdfPages::DynamicCast(MakePdfItem(root, native))->RetainPages({page(2), page(0)});

    ASSERT_EQ(PdfDocumentSetPath(engine, std::u16string(target.begin(), target.end()).c_str()), 0u);
    ASSERT_EQ(PdfDocumentSave(engine), 0u);
    EXPECT_EQ(Output("qpdf --show-npages '" + target + "'"), "2\n");
    EXPECT_FALSE(Output("qpdf --check '" + target + "'").empty());
    // The pages kept are the first and the third, in the document's order.
    for (const auto& [kept, original] : {std::pair(1, 1), std::pair(2, 3)}) {
        const std::string theirs = Output("pdftotext -f " + std::to_string(original) + " -l " +
                                          std::to_string(original) + " '" + source + "' -");
        EXPECT_FALSE(theirs.empty());
        EXPECT_EQ(
            Output("pdftotext -f " + std::to_string(kept) + " -l " + std::to_string(kept) + " '" + target + "' -"),
            theirs)
            << "page " << kept;
    }
}

TEST(PdfPagesTree, APageKeepsTheReferenceItWasReachedThrough)
{
    const Tree tree;
    auto page = tree.Page(kPageObject[1]);
    EXPECT_EQ(page->GetOriginalReference(), nullptr);
    const uint32_t bare = page->CalcMemorySize();
    auto reference = tree.Node(1)->GetKids()->Get(0);
    ASSERT_TRUE(PdfReference::DynamicCast(reference));
    page->SetOriginalReference(reference);
    EXPECT_EQ(page->GetOriginalReference(), reference);
    EXPECT_EQ(page->CalcMemorySize(), bare + reference->GetMemorySize());
    EXPECT_EQ(page->GetMemorySize(), page->CalcMemorySize());
}

TEST(PdfPagesTree, RemovalRefusesIndicesPastTheLastPage)
{
    const Tree tree;
    void* root = unit::FixtureObject(tree.Engine(), 0);
    const uint32_t past[] = {1, 4};
    EXPECT_EQ(PdfDocumentRemovePagesByIndex(tree.Engine(), root, past, 2), 3u);
    EXPECT_EQ(PdfDocumentRemovePagesByIndex(tree.Engine(), nullptr, past, 1), 3u);
    EXPECT_EQ(tree.Pages(0), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(unit::IsDirty(tree.Engine()));
}

} // namespace
