// Every page of every corpus file, reached from the catalog through the
// exports (Pages, Kids, the factory's typing), reads the five boxes, the
// rotation and the user unit that the file holds for it, as qpdf reads the
// file; and the walk leaves every document unmodified.
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"
#include "tests/abi/pdf_objects_api.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace fe;
namespace fs = std::filesystem;

namespace {

// The first value of the key on the page or up its /Parent chain, as qpdf
// reads the objects; a null handle when none has it. Chains that loop end.
QPDFObjectHandle Inherited(QPDFObjectHandle page, const std::string& key)
{
    std::set<QPDFObjGen> passed;
    for (QPDFObjectHandle node = page; node.isDictionary(); node = node.getKey("/Parent")) {
        if (node.isIndirect() && !passed.insert(node.getObjGen()).second) {
            break;
        }
        QPDFObjectHandle value = node.getKey(key);
        if (!value.isNull()) {
            return value;
        }
    }
    return QPDFObjectHandle::newNull();
}

// "left top right bottom" of a box array as the wrappers normalise it.
std::string EdgesOf(QPDFObjectHandle box)
{
    double v[4] = {0, 0, 0, 0};
    if (box.isArray() && box.getArrayNItems() == 4) {
        for (int i = 0; i < 4; ++i) {
            QPDFObjectHandle n = box.getArrayItem(i);
            v[i] = n.isNumber() ? n.getNumericValue() : 0;
        }
    }
    std::ostringstream text;
    text << std::min(v[0], v[2]) << " " << std::max(v[1], v[3]) << " " << std::max(v[0], v[2]) << " "
         << std::min(v[1], v[3]);
    return text.str();
}

// What a page reads, from qpdf's objects: each box its own or inherited,
// the crop box falling back to the media box, the others to the crop box,
// the media box to [0 0 612 792]; the rotation truncated as stored; the
// user unit the page's own number, else 1.
struct Expected {
    std::string boxes[5];
    int32_t rotation = 0;
    double userUnit = 1.0;
};

Expected ExpectedOf(QPDFObjectHandle page)
{
    Expected e;
    auto box = [&](const char* key) {
        QPDFObjectHandle value = Inherited(page, key);
        return value.isArray() ? EdgesOf(value) : std::string();
    };
    e.boxes[0] = box("/MediaBox");
    if (e.boxes[0].empty()) {
        e.boxes[0] = "0 792 612 0";
    }
    e.boxes[1] = box("/CropBox");
    if (e.boxes[1].empty()) {
        e.boxes[1] = e.boxes[0];
    }
    const char* others[] = {"/BleedBox", "/TrimBox", "/ArtBox"};
    for (int i = 0; i < 3; ++i) {
        e.boxes[2 + i] = box(others[i]);
        if (e.boxes[2 + i].empty()) {
            e.boxes[2 + i] = e.boxes[1];
        }
    }
    QPDFObjectHandle rotate = Inherited(page, "/Rotate");
    e.rotation = rotate.isNumber() ? static_cast<int32_t>(std::trunc(rotate.getNumericValue())) : 0;
    QPDFObjectHandle unit = page.getKey("/UserUnit");
    e.userUnit = unit.isNumber() ? unit.getNumericValue() : 1.0;
    return e;
}

class PdfPageCorpusTest : public ExportTest {
protected:
    std::string Edges(void* rectangle) const { return RectangleEdges(Lib(), rectangle); }

    // The pages below a node in document order, each with the object
    // number of the Kids element that names it (0 for a direct one).
    void Collect(const Item& node, std::vector<std::pair<Item, int>>& pages, std::set<void*>& passed) const
    {
        const auto handle = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetHandle);
        if (!passed.insert(node.Up().Call(handle)).second) {
            return;
        }
        Item kids(Lib(), node.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPages_GetKids)), "PdfKids");
        if (!kids) {
            return;
        }
        Item array = kids.Up().As("PdfArray");
        const int32_t count = array.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Count_get));
        for (int32_t i = 0; i < count; ++i) {
            Item element = array.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfArray_Get), i);
            const int number = element.Kind() == 2
                                   ? element.As("PdfReference")
                                         .Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_get))
                                   : 0;
            Item kid(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_1)(
                                element.Box(), U16("Pages|Page").c_str()));
            if (!kid) {
                continue; // a reference to an object the file lacks
            }
            if (kid.Kind() == 106) {
                Collect(kid.As("PdfPages"), pages, passed);
            } else if (kid.Kind() == 105) {
                pages.emplace_back(kid.As("PdfPage"), number);
            }
        }
    }

    // The number of pages compared; -1 when the file does not open.
    int Check(const std::string& file)
    {
        QPDF theirs;
        theirs.setSuppressWarnings(true);
        theirs.processFile(file.c_str());
        std::vector<QPDFPageObjectHelper> qpdfPages = QPDFPageDocumentHelper(theirs).getAllPages();

        FrontDocument doc(Lib(), file.c_str());
        doc.Open();
        if (!Reports().empty()) {
            ClearReports();
            return -1;
        }
        Item catalog(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetCatalogDictionary)(doc.Pdf()),
                     "PdfDictionary");
        Item entry = catalog.Get(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue),
                                 U16("Pages").c_str());
        std::vector<std::pair<Item, int>> pages;
        std::set<void*> passed;
        // A damaged catalog may lack its /Pages or name a missing object.
        if (entry) {
            Item root = Item(Lib(), NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_1)(
                                        entry.Box(), U16("Pages").c_str()))
                            .As("PdfPages");
            if (root) {
                Collect(root, pages, passed);
            }
        }
        EXPECT_EQ(pages.size(), qpdfPages.size());

        void* (*const getters[5])(void*) = {NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetMediaBox),
                                            NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetCropBox),
                                            NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetBleedBox),
                                            NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetTrimBox),
                                            NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_GetArtBox)};
        for (std::size_t i = 0; i < pages.size() && i < qpdfPages.size(); ++i) {
            QPDFObjectHandle page = qpdfPages[i].getObjectHandle();
            SCOPED_TRACE("page " + std::to_string(i + 1));
            if (pages[i].second != 0) {
                EXPECT_EQ(pages[i].second, page.getObjectID());
            }
            const Expected e = ExpectedOf(page);
            const Item& ours = pages[i].first;
            for (int b = 0; b < 5; ++b) {
                EXPECT_EQ(Edges(ours.Call(getters[b])), e.boxes[b]) << "box " << b;
            }
            EXPECT_EQ(ours.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_Rotation_get)), e.rotation);
            EXPECT_EQ(ours.Call(NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_UserUnit_get)), e.userUnit);
            // qpdf's own inheritance of the media box and the rotation.
            EXPECT_EQ(EdgesOf(qpdfPages[i].getMediaBox()), e.boxes[0]);
            QPDFObjectHandle rotate = qpdfPages[i].getAttribute("/Rotate", false);
            EXPECT_EQ(rotate.isNumber() ? static_cast<int32_t>(std::trunc(rotate.getNumericValue())) : 0, e.rotation);
        }
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsModified_get)(doc.Pdf()), 0u);
        EXPECT_TRUE(Reports().empty()) << Reports().front().slot << " " << Reports().front().message;
        ClearReports();
        return static_cast<int>(pages.size());
    }
};

TEST_F(PdfPageCorpusTest, EveryPageReadsTheBoxesRotationAndUnitTheFileHolds)
{
    int files = 0;
    int pages = 0;
    std::vector<std::string> skipped;
    for (const auto& entry : fs::recursive_directory_iterator(NF_CORPUS_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".pdf") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        int checked = -1;
        try {
            checked = Check(entry.path().string());
        } catch (const std::exception&) {
            // qpdf itself cannot read the file (a password, or damage).
            ClearReports();
        }
        if (checked < 0) {
            skipped.push_back(entry.path().filename().string());
            continue;
        }
        ++files;
        pages += checked;
    }
    EXPECT_GT(files, 40);
    EXPECT_GT(pages, 100);
    std::printf("compared %d pages of %d files; %zu files do not open without a password or at all\n", pages, files,
                skipped.size());
}

} // namespace
