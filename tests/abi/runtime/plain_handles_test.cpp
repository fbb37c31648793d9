// Plain handles (collections and value classes, which cross without a box)
// that are not what an export expects: an object of another class, a
// deleted one, one whose owner is gone, and null. Each is reported once
// through the argument callbacks and never read; the objects named in the
// calls stay as they were.
#include "converters/exports/converters_exports.h"
#include "converters/pdf/exports/pdf_to_pdf_exports.h"
#include "converters/results/exports/conversion_results_exports.h"
#include "pdf/reports/exports/pdf_reports_exports.h"
#include "tests/abi/abi_support.h"
#include "tests/abi/bad_handles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace fe;

namespace {

// The reports, by the type text of the class the export expects.
std::string OtherClass(const std::string& type, const char* role = "handle")
{
    // The default role suits arguments and delete calls, while kSelf marks the object a call works
    // on. OtherClass(kPages, kSelf) gives "std::vector< int > self handle is of another class",
    // and OtherClass(kPages) gives "std::vector< int > handle is of another class". The comparison
    // is on the full text, so the blanks count.
    return type + " " + role + " is of another class";
}
std::string Deleted(const std::string& type, const char* role = "handle")
{
    return type + " " + role + " has been deleted";
}
const char* const kSelf = "self handle";
const std::string kPages = "std::vector< int >";
const std::string kColor = "NorvaFramework::Interop::Color";
const std::string kSource = "NorvaFramework::Converters::Converter::SourceFile";
// The two adjacent literals join into one string, and the blank that ends the first belongs to the
// type text: the join reads "PdfAProblemClass >,std::less".
const std::string kIterator = "std::map< std::wstring,std::shared_ptr< NorvaFramework::Pdf::Reports::PdfAProblemClass "
                              ">,std::less< std::wstring > >::iterator";
const std::string kResults = "std::vector< NorvaFramework::Converters::Plumbing::IConversionResultSmartPtr >";

class PlainHandles : public ExportTest {
protected:
    // Builds a live and a deleted object for three classes. The live ones double as wrong-class
    // handles in the tests: color is passed where pages are expected, and pages where a colour is
    // expected.
    void SetUp() override
    {
        ExportTest::SetUp();
        pages = NF_FN(Lib(), new_NorvaFramework_PagesArray__SWIG_0)();
        for (int32_t page : {1, 2, 3}) {
            NF_FN(Lib(), NorvaFramework_PagesArray_Add)(pages, page);
        }
        // Created and deleted at once, so that just the stale handle remains. The cases expect it
        // to be reported as deleted even though color and source are created after it.
        deadPages = NF_FN(Lib(), new_NorvaFramework_PagesArray__SWIG_0)();
        NF_FN(Lib(), delete_NorvaFramework_PagesArray)(deadPages);
        color = NF_FN(Lib(), new_NorvaFramework_Interop_Color__SWIG_1)(10, 20, 30, 255);
        deadColor = NF_FN(Lib(), new_NorvaFramework_Interop_Color__SWIG_0)();
        NF_FN(Lib(), delete_NorvaFramework_Interop_Color)(deadColor);
        source = NF_FN(Lib(), new_Converter_SourceFile__SWIG_1)(u"in.pdf");
        deadSource = NF_FN(Lib(), new_Converter_SourceFile__SWIG_1)(u"gone.pdf");
        NF_FN(Lib(), delete_Converter_SourceFile)(deadSource);
        // A report during setup would be mistaken for one from the first case, so the test stops
        // here. The streamed message is evaluated only when the assertion fails, which keeps
        // front() off an empty list.
        ASSERT_TRUE(Reports().empty()) << Reports().front().message;
    }

    // Reads the live objects back before deleting them, since the tests passed these same handles
    // to exports of the wrong class, delete included. The dead handles were released in SetUp and
    // must not be deleted again.
    void TearDown() override
    {
        EXPECT_EQ(Pages(), (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Interop_Color_getRed)(color), 10);
        NF_FN(Lib(), delete_Converter_SourceFile)(source);
        NF_FN(Lib(), delete_NorvaFramework_Interop_Color)(color);
        NF_FN(Lib(), delete_NorvaFramework_PagesArray)(pages);
        // Needs each test to have consumed its expected reports by now. What would show up here is
        // a report from the reads or deletes above.
        EXPECT_TRUE(Reports().empty());
    }

    // Reads the live collection back through its own exports, one element at a time. The size is
    // unsigned but getitem takes a signed index, hence the cast.
    std::vector<int32_t> Pages() const
    {
        std::vector<int32_t> out;
        const uint32_t n = NF_FN(Lib(), NorvaFramework_PagesArray_size)(pages);
        for (uint32_t i = 0; i < n; ++i) {
            out.push_back(NF_FN(Lib(), NorvaFramework_PagesArray_getitem)(pages, static_cast<int32_t>(i)));
        }
        return out;
    }

    void* pages = nullptr;
    // Already deleted when a test starts, and kept for its handle value alone.
    void* deadPages = nullptr;
    void* color = nullptr;
    void* deadColor = nullptr;
    void* source = nullptr;
    void* deadSource = nullptr;
};

// Lets exports that return a pointer share the integer result type of the other cases. Going
// through uintptr_t keeps the whole pointer value.
uint64_t Widened(const void* p)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
}

TEST_F(PlainHandles, CollectionsOfAnotherClassDeletedOrNullAreReportedNotRead)
{
    const Library& lib = Lib();
    // An entry holds a label, the call, the callback slot and the full message. Exports without a
    // result use the comma operator to supply uint64_t{0}. A bad AddRange argument is worded
    // without "self", and a null one names the const reference type instead of a handle.
    ExpectEach({
        {"size of another class", [&] { return NF_FN(lib, NorvaFramework_PagesArray_size)(color); }, "arg",
         OtherClass(kPages, kSelf)},
        {"size deleted", [&] { return NF_FN(lib, NorvaFramework_PagesArray_size)(deadPages); }, "arg",
         Deleted(kPages, kSelf)},
        {"size null", [&] { return NF_FN(lib, NorvaFramework_PagesArray_size)(nullptr); }, "argnull",
         kPages + " self handle is null"},
        {"reserve of another class",
         [&] { return NF_FN(lib, NorvaFramework_PagesArray_reserve)(color, 64), uint64_t{0}; }, "arg",
         OtherClass(kPages, kSelf)},
        {"Clear deleted", [&] { return NF_FN(lib, NorvaFramework_PagesArray_Clear)(deadPages), uint64_t{0}; }, "arg",
         Deleted(kPages, kSelf)},
        {"getitem of another class",
         [&] { return static_cast<uint64_t>(NF_FN(lib, NorvaFramework_PagesArray_getitem)(source, 0)); }, "arg",
         OtherClass(kPages, kSelf)},
        {"RemoveAt deleted", [&] { return NF_FN(lib, NorvaFramework_PagesArray_RemoveAt)(deadPages, 0), uint64_t{0}; },
         "arg", Deleted(kPages, kSelf)},
        {"Reverse of another class",
         [&] { return NF_FN(lib, NorvaFramework_PagesArray_Reverse__SWIG_0)(source), uint64_t{0}; }, "arg",
         OtherClass(kPages, kSelf)},
        {"AddRange of another class",
         [&] { return NF_FN(lib, NorvaFramework_PagesArray_AddRange)(pages, color), uint64_t{0}; }, "arg",
         OtherClass(kPages)},
        {"AddRange deleted",
         [&] { return NF_FN(lib, NorvaFramework_PagesArray_AddRange)(pages, deadPages), uint64_t{0}; }, "arg",
         Deleted(kPages)},
        {"AddRange null", [&] { return NF_FN(lib, NorvaFramework_PagesArray_AddRange)(pages, nullptr), uint64_t{0}; },
         "argnull", "std::vector< int > const & type is null"},
        {"delete of another class", [&] { return NF_FN(lib, delete_NorvaFramework_PagesArray)(color), uint64_t{0}; },
         "arg", OtherClass(kPages)},
        {"delete twice", [&] { return NF_FN(lib, delete_NorvaFramework_PagesArray)(deadPages), uint64_t{0}; }, "arg",
         Deleted(kPages)},
    });
    // A box is no plain object either.
    void* box = NF_FN(lib, new_NorvaFramework_Converters_Plumbing_ConversionResult)(u"in.pdf", 0);
    ExpectEach({{"size of a box", [&] { return NF_FN(lib, NorvaFramework_PagesArray_size)(box); }, "arg",
                 OtherClass(kPages, kSelf)}});
    // The box is still deleted through its own class's export, so the refused size call must have
    // left it intact.
    NF_FN(lib, delete_NorvaFramework_Converters_Plumbing_ConversionResult)(box);
}

TEST_F(PlainHandles, ValueClassesOfAnotherClassDeletedOrNullAreReportedNotRead)
{
    const Library& lib = Lib();
    // In the CompareTo entry the self handle is good and the argument is bad, so the default role
    // is expected. The other entries fail on the object itself and expect kSelf.
    ExpectEach({
        {"colour of another class", [&] { return NF_FN(lib, NorvaFramework_Interop_Color_getRed)(pages); }, "arg",
         OtherClass(kColor, kSelf)},
        {"colour deleted", [&] { return NF_FN(lib, NorvaFramework_Interop_Color_getRed)(deadColor); }, "arg",
         Deleted(kColor, kSelf)},
        {"colour set deleted",
         [&] { return NF_FN(lib, NorvaFramework_Interop_Color_setRed)(deadColor, 1), uint64_t{0}; }, "arg",
         Deleted(kColor, kSelf)},
        {"colour compared with another class",
         [&] { return static_cast<uint64_t>(NF_FN(lib, NorvaFramework_Interop_Color_CompareTo)(color, pages)); }, "arg",
         OtherClass(kColor)},
        {"source file of another class", [&] { return NF_FN(lib, Converter_SourceFile_GetDataBase)(color); }, "arg",
         OtherClass(kSource, kSelf)},
        {"source file deleted", [&] { return NF_FN(lib, Converter_SourceFile_GetDataBase)(deadSource); }, "arg",
         Deleted(kSource, kSelf)},
        {"source file null", [&] { return NF_FN(lib, Converter_SourceFile_GetDataBase)(nullptr); }, "argnull",
         kSource + " self handle is null"},
    });
}

// Takes three iterators from one map and lets them end in different ways: finished is destroyed
// while the map lives, whereas orphan and iterator outlive it. A converter's borrowed results are
// then checked against the same rule.
TEST_F(PlainHandles, KeyIteratorsAndBorrowedCollectionsDieWithWhatTheyCameFrom)
{
    const Library& lib = Lib();
    auto newMap = NF_FN(lib, new_NorvaFramework_Pdf_Reports_PdfAProblemClassesCollection__SWIG_0);
    auto deleteMap = NF_FN(lib, delete_NorvaFramework_Pdf_Reports_PdfAProblemClassesCollection);
    auto begin = NF_FN(lib, NorvaFramework_Pdf_Reports_PdfAProblemClassesCollection_create_iterator_begin);
    auto nextKey = NF_FN(lib, NorvaFramework_Pdf_Reports_PdfAProblemClassesCollection_get_next_key);
    auto endIteration = NF_FN(lib, NorvaFramework_Pdf_Reports_PdfAProblemClassesCollection_destroy_iterator);

    void* map = newMap();
    void* iterator = begin(map);
    void* finished = begin(map);
    // Must come before deleteMap, so that this iterator dies by its own destroy call and not
    // through its owner. Both ways are later expected to give the same "has been deleted" text.
    endIteration(map, finished);
    void* orphan = begin(map);
    deleteMap(map);

    // A converter's results are lent out by the converter.
    void* converter = NF_FN(lib, new_NorvaFramework_Converters_PdfToPdfConverter)();
    // The upcast yields a second handle, which has a delete call of its own below. The results are
    // fetched through this base handle.
    void* base = NF_FN(lib, NorvaFramework_Converters_PdfToPdfConverter_SWIGSmartPtrUpcast)(converter);
    void* results = NF_FN(lib, NorvaFramework_Converters_Converter_GetResults)(base);
    // Shows that the borrowed handle is readable while the converter lives, so the later failure
    // comes from the converter's deletion. A new converter has 0 results.
    EXPECT_EQ(NF_FN(lib, NorvaFramework_Converters_Plumbing_IConversionResultsCollection_size)(results), 0u);
    ASSERT_TRUE(Reports().empty()) << Reports().front().message;
    // The converter owns this collection, so the delete export refuses it, and the expected text
    // is the one for another class. The handle must stay valid until the converter goes.
    ExpectEach({{"borrowed collection deleted by its user",
                 [&] {
                     return NF_FN(lib, delete_NorvaFramework_Converters_Plumbing_IConversionResultsCollection)(results),
                            uint64_t{0};
                 },
                 "arg", OtherClass(kResults)}});
    // Both handles go before the next block, which expects the results to be reported as deleted
    // along with their converter.
    NF_FN(lib, delete_NorvaFramework_Converters_Converter)(base);
    NF_FN(lib, delete_NorvaFramework_Converters_PdfToPdfConverter)(converter);

    // nextKey gets null for the map, yet the expected report concerns the iterator handle, with
    // the default role. The results entry fails on its own object and so expects kSelf.
    ExpectEach({
        {"iterator of a deleted map", [&] { return Widened(nextKey(nullptr, orphan)); }, "arg", Deleted(kIterator)},
        {"iterator deleted", [&] { return Widened(nextKey(nullptr, finished)); }, "arg", Deleted(kIterator)},
        {"iterator of another class", [&] { return Widened(nextKey(nullptr, pages)); }, "arg", OtherClass(kIterator)},
        {"results of a deleted converter",
         [&] { return NF_FN(lib, NorvaFramework_Converters_Plumbing_IConversionResultsCollection_size)(results); },
         "arg", Deleted(kResults, kSelf)},
    });
    // The iterators are still their user's to delete.
    endIteration(nullptr, orphan);
    // This one was not passed to nextKey, so it covers an iterator left untouched since its map
    // was deleted. finished is not destroyed a second time.
    endIteration(nullptr, iterator);
    EXPECT_TRUE(Reports().empty());
}

} // namespace
