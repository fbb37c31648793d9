// The facts a front end reads of every page of the largest corpus files:
// the five boxes, the rotation, each annotation's subtype and rectangle, and
// each font of the page's resources (subtype, base font, whether a font
// program is embedded). Once through the page, annotation and dictionary
// exports, once with qpdf's own page and annotation helpers; the pages are
// listed before timing on both sides, so what is timed is reading the facts.
#include "corpus_files.h"
#include "foundation/exports/foundation_exports.h"
#include "interop/exports/interop_exports.h"
#include "loaded_library.h"
#include "pdf/document/exports/pdf_document_exports.h"
#include "pdf/objects/exports/pdf_annotations_exports.h"
#include "pdf/objects/exports/pdf_objects_exports.h"
#include "pdf/objects/exports/pdf_page_exports.h"
#include "runtime/exports/runtime_exports.h"

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Times how long it takes to read a fixed set of facts from pages that are already listed, once
// through the library's C exports and once through qpdf. Files() picks the input once for both
// sides. ExportPages and QpdfPages open those files in their constructors and flatten the pages
// into one vector, and their Read() passes each page to the ReadPage overload for its type. The
// benchmark and the fixed-round mode are templates over these two types. On the export side the
// handles are raw pointers released by hand, and the documents must outlive the page handles taken
// from them.
const bench::LoadedLibrary& Library()
{
    return bench::QuietLibrary(NF_LIBRARY);
}

// Uses the name twice: as text for the lookup and, through decltype, for the signature declared in
// the headers. A misspelt or undeclared export therefore fails to compile, and a changed signature
// is picked up without an edit here.
#define NF_X(name) (Library().Export<decltype(::name)>(#name))

std::u16string U16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// The exports the reading calls, found once.
struct Exports {
    // The array takes its element type from the first getter, so it compiles only while the five
    // getters share one signature. The order matches the list of boxes in the qpdf overload of
    // ReadPage.
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfPage_GetMediaBox) boxes[5] = {
        NF_X(NorvaFramework_Pdf_Plumbing_PdfPage_GetMediaBox), NF_X(NorvaFramework_Pdf_Plumbing_PdfPage_GetCropBox),
        NF_X(NorvaFramework_Pdf_Plumbing_PdfPage_GetBleedBox), NF_X(NorvaFramework_Pdf_Plumbing_PdfPage_GetTrimBox),
        NF_X(NorvaFramework_Pdf_Plumbing_PdfPage_GetArtBox)};
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfRectangle_Left_get) edges[4] = {
        NF_X(NorvaFramework_Pdf_Plumbing_PdfRectangle_Left_get), NF_X(NorvaFramework_Pdf_Plumbing_PdfRectangle_Top_get),
        NF_X(NorvaFramework_Pdf_Plumbing_PdfRectangle_Right_get),
        NF_X(NorvaFramework_Pdf_Plumbing_PdfRectangle_Bottom_get)};
    decltype(&::delete_NorvaFramework_Pdf_Plumbing_PdfRectangle) dropRectangle =
        NF_X(delete_NorvaFramework_Pdf_Plumbing_PdfRectangle);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfPage_Rotation_get) rotation =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfPage_Rotation_get);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfPage_GetAnnots) annots =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfPage_GetAnnots);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfPage_GetResources) resources =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfPage_GetResources);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfArray_Count_get) arrayCount =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfArray_Count_get);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfArray_Get) arrayGet = NF_X(NorvaFramework_Pdf_Plumbing_PdfArray_Get);
    decltype(&::delete_NorvaFramework_Pdf_Plumbing_PdfArray) dropArray =
        NF_X(delete_NorvaFramework_Pdf_Plumbing_PdfArray);
    // The two resolving exports differ in that the second also takes a type hint. Entry picks
    // between them by whether its caller passed one.
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_0) resolve =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_0);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_1) resolveAs =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_1);
    decltype(&::delete_NorvaFramework_Pdf_Plumbing_PdfItem) dropItem = NF_X(delete_NorvaFramework_Pdf_Plumbing_PdfItem);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfAnnot_DynamicCast) asAnnot =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfAnnot_DynamicCast);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfAnnot_GetSubtype) subtype =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfAnnot_GetSubtype);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfAnnot_GetRect) rect = NF_X(NorvaFramework_Pdf_Plumbing_PdfAnnot_GetRect);
    decltype(&::delete_NorvaFramework_Pdf_Plumbing_PdfAnnot) dropAnnot =
        NF_X(delete_NorvaFramework_Pdf_Plumbing_PdfAnnot);
    decltype(&::delete_NorvaFramework_Interop_RectangleF) dropRectangleF =
        NF_X(delete_NorvaFramework_Interop_RectangleF);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfDictionary_DynamicCast) asDictionary =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfDictionary_DynamicCast);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfDictionary_Count_get) dictionaryCount =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfDictionary_Count_get);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue) value =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValueByIndex) valueAt =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValueByIndex);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfDictionary_ContainsKey) contains =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfDictionary_ContainsKey);
    decltype(&::delete_NorvaFramework_Pdf_Plumbing_PdfDictionary) dropDictionary =
        NF_X(delete_NorvaFramework_Pdf_Plumbing_PdfDictionary);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfName_DynamicCast) asName =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfName_DynamicCast);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfName_GetValue) nameValue =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfName_GetValue);
    decltype(&::delete_NorvaFramework_Pdf_Plumbing_PdfName) dropName = NF_X(delete_NorvaFramework_Pdf_Plumbing_PdfName);
    // Releases the text buffers that the name and subtype getters return. They are not item
    // handles, so the item deleters do not apply to them.
    decltype(&::SWIG_DeleteWBuffer) dropBuffer = NF_X(SWIG_DeleteWBuffer);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfPages_GetKids) kids = NF_X(NorvaFramework_Pdf_Plumbing_PdfPages_GetKids);
    // Gives the kids as an array handle, because the count and element getters are declared for
    // arrays. The result is a handle of its own and is dropped separately from the kids.
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfKids_SWIGSmartPtrUpcast) kidsAsArray =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfKids_SWIGSmartPtrUpcast);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfPages_DynamicCast__SWIG_0) asPages =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfPages_DynamicCast__SWIG_0);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfPage_DynamicCast) asPage =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfPage_DynamicCast);
    decltype(&::NorvaFramework_Pdf_Plumbing_PdfItem_GetObjectType) kind =
        NF_X(NorvaFramework_Pdf_Plumbing_PdfItem_GetObjectType);
};

// The member initialisers do all the lookups when the static is built. That normally happens while
// an ExportDocument lists its pages, before the timed loop, so the readings pay only for the
// calls.
const Exports& X()
{
    static const Exports exports;
    return exports;
}

// A dictionary entry resolved to its direct item (null when absent); the
// hint types it as the factory does for a front end that passes one.
void* Entry(void* dictionary, const char16_t* key, const char16_t* hint = nullptr)
{
    const Exports& x = X();
    void* value = x.value(dictionary, key);
    // An absent key ends here, so callers need one null test for both a missing entry and one that
    // did not resolve.
    if (value == nullptr) {
        return nullptr;
    }
    void* direct = hint != nullptr ? x.resolveAs(value, hint) : x.resolve(value);
    // The unresolved value is released at once and only the direct item goes back. The caller owns
    // that item and must drop it.
    x.dropItem(value);
    return direct;
}

// Fetches a name's text and throws it away, since only the cost of reading it matters. An absent
// entry or one that is not a name is skipped, and the handles are released innermost first.
void ReadName(void* dictionary, const char16_t* key)
{
    const Exports& x = X();
    if (void* item = Entry(dictionary, key)) {
        if (void* name = x.asName(item)) {
            // The buffer is freed as soon as it is returned, so producing and freeing the text are
            // both part of what is measured.
            x.dropBuffer(x.nameValue(name));
            x.dropName(name);
        }
        x.dropItem(item);
    }
}

// Borrows the font handle: ReadPage made it and drops it afterwards. A font without a descriptor
// costs only the failed lookup.
void ReadFont(void* font)
{
    const Exports& x = X();
    ReadName(font, u"Subtype");
    ReadName(font, u"BaseFont");
    if (void* item = Entry(font, u"FontDescriptor")) {
        if (void* descriptor = x.asDictionary(item)) {
            // The tests stop at the first key found: a descriptor with FontFile2 costs two
            // lookups, one with none of the keys costs three. The qpdf side chains the same keys
            // in the same order, which keeps the work comparable.
            benchmark::DoNotOptimize(x.contains(descriptor, u"FontFile") || x.contains(descriptor, u"FontFile2") ||
                                     x.contains(descriptor, u"FontFile3"));
            x.dropDictionary(descriptor);
        }
        x.dropItem(item);
    }
}

// What one page reads through the exports.
void ReadPage(void* page)
{
    const Exports& x = X();
    for (auto box : x.boxes) {
        // Each getter returns a rectangle handle, which is dropped once its four edges are read.
        // That makes 5 x 4 = 20 edge calls for a page.
        void* rectangle = box(page);
        for (auto edge : x.edges) {
            // Marks the result as used, so that the compiler cannot treat the reading as dead
            // work.
            benchmark::DoNotOptimize(edge(rectangle));
        }
        x.dropRectangle(rectangle);
    }
    benchmark::DoNotOptimize(x.rotation(page));
    if (void* annots = x.annots(page)) {
        const int32_t count = x.arrayCount(annots);
        for (int32_t i = 0; i < count; ++i) {
            void* element = x.arrayGet(annots, i);
            // The hint types the resolved item as an annotation, which the cast below needs. The
            // null tests pass a null along the chain, so a bad element skips the reading but not
            // the releases.
            void* item = element != nullptr ? x.resolveAs(element, u"Annot") : nullptr;
            if (void* annot = item != nullptr ? x.asAnnot(item) : nullptr) {
                x.dropBuffer(x.subtype(annot));
                x.dropRectangleF(x.rect(annot));
                x.dropAnnot(annot);
            }
            // These two run on every path through the loop, also when the element did not resolve
            // or was not an annotation. The annotation handle is a third one and was dropped
            // inside the branch.
            x.dropItem(item);
            x.dropItem(element);
        }
        x.dropArray(annots);
    }
    if (void* resources = x.resources(page)) {
        if (void* item = Entry(resources, u"Font")) {
            if (void* fonts = x.asDictionary(item)) {
                const int32_t count = x.dictionaryCount(fonts);
                for (int32_t i = 0; i < count; ++i) {
                    void* value = x.valueAt(fonts, i);
                    // Entries are taken by index here, so Entry, which looks up by key, cannot be
                    // used and its resolve-then-drop steps are written out. The value is kept
                    // until the font has been read.
                    void* direct = value != nullptr ? x.resolve(value) : nullptr;
                    if (void* font = direct != nullptr ? x.asDictionary(direct) : nullptr) {
                        ReadFont(font);
                        x.dropDictionary(font);
                    }
                    x.dropItem(direct);
                    x.dropItem(value);
                }
                x.dropDictionary(fonts);
            }
            x.dropItem(item);
        }
        x.dropDictionary(resources);
    }
}

// The same with qpdf's helpers: boxes with their fallbacks, the inherited
// rotation and resources, the page's annotations.
void ReadPage(QPDFPageObjectHelper& page)
{
    // The handles in this list are cheap references to the page's objects, so building it copies
    // no box arrays.
    for (QPDFObjectHandle box :
         {page.getMediaBox(), page.getCropBox(), page.getBleedBox(), page.getTrimBox(), page.getArtBox()}) {
        benchmark::DoNotOptimize(box.getArrayAsRectangle());
    }
    // The second argument tells qpdf not to copy a shared attribute into the page. Inherited
    // values are still found, and reading leaves the document as it was, so each round meets the
    // same state.
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    // An absent or non-numeric rotation counts as 0.
    benchmark::DoNotOptimize(rotate.isNumber() ? rotate.getNumericValue() : 0);
    for (QPDFAnnotationObjectHelper& annot : page.getAnnotations()) {
        benchmark::DoNotOptimize(annot.getSubtype());
        benchmark::DoNotOptimize(annot.getRect());
    }
    QPDFObjectHandle fonts = page.getAttribute("/Resources", false).getKey("/Font");
    if (fonts.isDictionary()) {
        // getKeys returns a set of names, so each font costs a second lookup by key, where the
        // export side walks its entries by index.
        for (const auto& key : fonts.getKeys()) {
            QPDFObjectHandle font = fonts.getKey(key);
            if (!font.isDictionary()) {
                continue;
            }
            QPDFObjectHandle subtype = font.getKey("/Subtype");
            // Both arms are std::string values, so the name is copied out, as the other side
            // copies it into a buffer.
            benchmark::DoNotOptimize(subtype.isName() ? subtype.getName() : std::string());
            QPDFObjectHandle base = font.getKey("/BaseFont");
            benchmark::DoNotOptimize(base.isName() ? base.getName() : std::string());
            QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
            benchmark::DoNotOptimize(
                descriptor.isDictionary() &&
                (descriptor.hasKey("/FontFile") || descriptor.hasKey("/FontFile2") || descriptor.hasKey("/FontFile3")));
        }
    }
}

// A document of the library opened on the file with its pages listed
// through the exports, closed when it goes.
class ExportDocument {
public:
    explicit ExportDocument(const std::string& file)
    {
        m_doc = NF_X(new_NorvaFramework_Pdf_PdfDocument__SWIG_1)(U16(file).c_str());
        // Open is exported for the base class, so the document needs a second handle of that type.
        // It is kept because the destructor has to release both.
        m_base = NF_X(NorvaFramework_Pdf_PdfDocument_SWIGSmartPtrUpcast)(m_doc);
        NF_X(NorvaFramework_Plumbing_Document_Open__SWIG_0)(m_base);
        void* catalog = NF_X(NorvaFramework_Pdf_PdfDocument_GetCatalogDictionary)(m_doc);
        if (catalog != nullptr) {
            // The hint types the root as a page-tree node, so that the cast on the next line can
            // succeed. Without a catalog or a root the document simply lists no pages.
            if (void* item = Entry(catalog, u"Pages", u"Pages")) {
                Collect(X().asPages(item), 0);
                X().dropItem(item);
            }
            X().dropDictionary(catalog);
        }
    }
    ~ExportDocument()
    {
        // The page handles go first, then the document is closed, and only then are its two
        // handles released, since closing still needs one of them.
        for (void* page : m_pages) {
            NF_X(delete_NorvaFramework_Pdf_Plumbing_PdfPage)(page);
        }
        NF_X(NorvaFramework_Pdf_PdfDocument_Close)(m_doc);
        NF_X(delete_NorvaFramework_Plumbing_Document)(m_base);
        NF_X(delete_NorvaFramework_Pdf_PdfDocument)(m_doc);
    }
    // The members are raw handles released in the destructor, so a copy would release them twice.
    ExportDocument(const ExportDocument&) = delete;
    ExportDocument& operator=(const ExportDocument&) = delete;

    // The handles stay owned by this object. Callers may read through them while it lives but must
    // not drop them.
    const std::vector<void*>& Pages() const { return m_pages; }

private:
    // Page-tree nodes nest a few levels in real files; the depth bound only
    // keeps a damaged one from recursing without end.
    void Collect(void* node, int depth)
    {
        const Exports& x = X();
        // The root has depth 0, so levels 0 to 64 are walked and a node at depth 65 is ignored. A
        // tree whose kids point back to an ancestor therefore ends.
        if (node == nullptr || depth > 64) {
            return;
        }
        if (void* kids = x.kids(node)) {
            void* array = x.kidsAsArray(kids);
            const int32_t count = x.arrayCount(array);
            for (int32_t i = 0; i < count; ++i) {
                void* element = x.arrayGet(array, i);
                // A kid may be an inner node or a page, so the hint names both types and the
                // object type read next tells which one it became.
                void* kid = element != nullptr ? x.resolveAs(element, u"Pages|Page") : nullptr;
                // Type 106 is walked further and type 105 is kept as a page. Kids of other types
                // are passed over and only their handles are released.
                if (kid != nullptr && x.kind(kid) == 106) {
                    void* pages = x.asPages(kid);
                    Collect(pages, depth + 1);
                    NF_X(delete_NorvaFramework_Pdf_Plumbing_PdfPages)(pages);
                } else if (kid != nullptr && x.kind(kid) == 105) {
                    // Pages are appended as the walk meets them, depth first and in the order of
                    // each kids array, which is document order. The cast handle is stored, so
                    // dropping the kid below does not affect it.
                    m_pages.push_back(x.asPage(kid));
                }
                x.dropItem(kid);
                x.dropItem(element);
            }
            x.dropArray(array);
            NF_X(delete_NorvaFramework_Pdf_Plumbing_PdfKids)(kids);
        }
        NF_X(delete_NorvaFramework_Pdf_Plumbing_PdfPages)(node);
    }

    void* m_doc = nullptr;
    void* m_base = nullptr;
    std::vector<void*> m_pages;
};

// The three largest corpus files that open without a password.
std::vector<std::string> LargestFiles()
{
    // The size comes first in the pair, so sorting goes by size and falls back on the path for
    // equal sizes. That keeps the choice stable between runs over the same corpus.
    std::vector<std::pair<std::uintmax_t, std::string>> files;
    bench::ForEachReadablePdf([&files](const std::string& path, QPDF& pdf) {
        // Encrypted files are left out even if they open with an empty password. Files without
        // pages are left out because they would give nothing to read.
        if (!pdf.isEncrypted() && !QPDFPageDocumentHelper(pdf).getAllPages().empty()) {
            files.emplace_back(fs::file_size(path), path);
        }
    });
    // Sorting through reverse iterators leaves the vector in descending order: sizes 5, 9, 7 end
    // up as 9, 7, 5.
    std::sort(files.rbegin(), files.rend());
    std::vector<std::string> chosen;
    // A corpus with fewer than three suitable files gives a shorter list, not an error.
    for (std::size_t i = 0; i < files.size() && i < 3; ++i) {
        chosen.push_back(files[i].second);
    }
    return chosen;
}

// The corpus is searched on the first call only, and both sides then open the very same files,
// without which their times could not be compared.
const std::vector<std::string>& Files()
{
    static const std::vector<std::string> files = LargestFiles();
    return files;
}

// The chosen files opened by each side, their pages listed.
struct ExportPages {
    // These own the page handles listed below. ExportDocument can be neither copied nor moved, so
    // the vector holds pointers to it.
    std::vector<std::unique_ptr<ExportDocument>> documents;
    // Borrowed handles of all the documents in one flat list, so that Read() walks pages without
    // touching the documents.
    std::vector<void*> pages;
    ExportPages()
    {
        for (const std::string& file : Files()) {
            documents.push_back(std::make_unique<ExportDocument>(file));
            pages.insert(pages.end(), documents.back()->Pages().begin(), documents.back()->Pages().end());
        }
    }
    // Out of line, so that a profiler can collect this alone
    // (callgrind --toggle-collect='*ExportPages::Read*').
    [[gnu::noinline]] void Read()
    {
        for (void* page : pages) {
            ReadPage(page);
        }
    }
};

// Has the same shape as ExportPages, a pages vector and a Read(), which is all the templates ask
// of a side. The documents are declared before the pages, so the page helpers are destroyed before
// the files they refer to.
struct QpdfPages {
    std::vector<std::unique_ptr<QPDF>> documents;
    std::vector<QPDFPageObjectHelper> pages;
    QpdfPages()
    {
        for (const std::string& file : Files()) {
            documents.push_back(std::make_unique<QPDF>());
            // Must come before processFile, so that warnings about a damaged file do not reach the
            // output while it is parsed.
            documents.back()->setSuppressWarnings(true);
            documents.back()->processFile(file.c_str());
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*documents.back()).getAllPages()) {
                pages.push_back(page);
            }
        }
    }
    [[gnu::noinline]] void Read()
    {
        for (QPDFPageObjectHelper& page : pages) {
            ReadPage(page);
        }
    }
};

// The side is built before the loop, so opening files and listing pages stay out of the timing.
// Any type with a pages vector and a Read() can be measured this way.
template <class Side>
void BM_PageFacts(benchmark::State& state)
{
    Side side;
    for (auto _ : state) {
        side.Read();
    }
    state.counters["pages"] = static_cast<double>(side.pages.size());
    // Gives a rate in pages per second: 10 iterations over 300 pages count as 3000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(side.pages.size()));
}

// `--rounds=N --side=exports|qpdf` reads every page N times and exits: a
// fixed amount of work for instruction counts (callgrind), which a loaded
// machine does not disturb.
template <class Side>
int Rounds(int rounds)
{
    Side side;
    for (int i = 0; i < rounds; ++i) {
        side.Read();
    }
    return 0;
}

// Five repetitions are run and only their aggregates, such as mean and deviation, are printed.
BENCHMARK(BM_PageFacts<QpdfPages>)
    ->Name("BM_PageFactsWithQpdf")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PageFacts<ExportPages>)
    ->Name("BM_PageFactsThroughExports")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    int rounds = 0;
    std::string side = "exports";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            // Skips the 9 characters of the prefix. Text that is not a number gives 0, which falls
            // through to the normal benchmark run.
            rounds = std::atoi(argv[i] + 9);
        } else if (std::strncmp(argv[i], "--side=", 7) == 0) {
            side = argv[i] + 7;
        }
    }
    if (rounds > 0) {
        // Every side name other than qpdf selects the exports, which is also the default. The side
        // has an effect only together with a positive number of rounds.
        return side == "qpdf" ? Rounds<QpdfPages>(rounds) : Rounds<ExportPages>(rounds);
    }
    // Besides naming the input, this makes the corpus search happen here, before the first
    // benchmark builds its side.
    for (const std::string& file : Files()) {
        std::printf("reading %s\n", file.c_str());
    }
    // The library takes its own flags out of the arguments. Leftover ones are not reported as
    // errors, because nothing here asks for that check.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
