// The annotations of the corpus PDF with the most of them, each reached as a
// page's Annots element and wrapped through the exports: without a hint (a
// plain dictionary, the floor), with the hint "Annot" (the class its Subtype
// names, through a provisional annotation), and with its Subtype and Rect
// read as well. The document is open and the elements fetched before timing.
#include "loaded_library.h"

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Set by main before the benchmarks run, because each Annotations object opens this path twice,
// through the exports and with qpdf. It stays empty when qpdf could read no file of the corpus.
std::string g_file;

const bench::LoadedLibrary& Library()
{
    return bench::QuietLibrary(NF_LIBRARY);
}

// Each byte becomes one UTF-16 unit with no decoding, so the path passed in has to be plain ASCII.
std::u16string U16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The name is only a string, so the compiler cannot compare Fn with the export; the signature
// spelled at the call has to be right.
template <class Fn>
Fn* X(const char* name)
{
    return Library().Export<Fn>(name);
}

// Adds up the lengths of the pages' Annots arrays without looking at their entries: pages with 3,
// none and 5 give 8. What qpdf throws goes to the caller.
int AnnotationCount(const std::string& file)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(file.c_str());
    int count = 0;
    for (QPDFObjectHandle page : pdf.getAllPages()) {
        QPDFObjectHandle annots = page.getKey("/Annots");
        count += annots.isArray() ? annots.getArrayNItems() : 0;
    }
    return count;
}

std::string MostAnnotations()
{
    std::string best;
    // Starts below zero so that the first readable file is taken even when its count is 0.
    int most = -1;
    for (const auto& entry : fs::recursive_directory_iterator(NF_CORPUS_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".pdf") {
            continue;
        }
        try {
            const int count = AnnotationCount(entry.path().string());
            // Strictly greater, so a tie keeps the file met first: counts of 12, 40 and 40 keep
            // the second file. The directory walk has no fixed order, so which file wins a tie can
            // differ between machines.
            if (count > most) {
                most = count;
                best = entry.path().string();
            }
        } catch (const std::exception&) {
            // Unreadable without a password, or damaged.
        }
    }
    return best;
}

// The document open through the exports and every page's Annots elements
// (PdfItem boxes, references as the array holds them).
class Annotations {
public:
    Annotations()
    {
        m_doc = X<void*(const char16_t*)>("new_NorvaFramework_Pdf_PdfDocument__SWIG_1")(U16(g_file).c_str());
        // A second handle on the same document: opening it and making references go through
        // m_base, closing it through m_doc.
        m_base = X<void*(void*)>("NorvaFramework_Pdf_PdfDocument_SWIGSmartPtrUpcast")(m_doc);
        X<void(void*)>("NorvaFramework_Plumbing_Document_Open__SWIG_0")(m_base);
        // qpdf reads the same file only to give each page's object number, by which the exports
        // then reach the page dictionary.
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(g_file.c_str());
        for (QPDFObjectHandle page : pdf.getAllPages()) {
            void* reference = X<void*(void*)>("new_NorvaFramework_Pdf_Plumbing_PdfReference")(m_base);
            // The number has to be set before GetObject, which finds the page by it.
            X<void(void*, int32_t)>("NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_set")(reference,
                                                                                             page.getObjectID());
            void* object = X<void*(void*)>("NorvaFramework_Pdf_Plumbing_PdfReference_GetObject")(reference);
            void* item = X<void*(void*)>("NorvaFramework_Pdf_Plumbing_PdfObject_GetItem")(object);
            void* dictionary = X<void*(void*)>("NorvaFramework_Pdf_Plumbing_PdfDictionary_DynamicCast")(item);
            void* value = X<void*(void*, const char16_t*)>(
                "NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue")(dictionary, u"Annots");
            // Annots may be an array or a reference to one, so the value is resolved before the
            // cast to an array. The elements inside are left unresolved, since resolving them is
            // what Wrap times.
            void* resolved =
                value != nullptr
                    ? X<void*(void*)>("NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_0")(value)
                    : nullptr;
            void* array = X<void*(void*)>("NorvaFramework_Pdf_Plumbing_PdfArray_DynamicCast")(resolved);
            const int32_t count =
                array != nullptr ? X<int32_t(void*)>("NorvaFramework_Pdf_Plumbing_PdfArray_Count_get")(array) : 0;
            for (int32_t i = 0; i < count; ++i) {
                // These boxes outlive the array box deleted below and belong to this object until
                // the destructor drops them.
                elements.push_back(X<void*(void*, int32_t)>("NorvaFramework_Pdf_Plumbing_PdfArray_Get")(array, i));
            }
            // The three plain item boxes share one delete export; the array, dictionary, object
            // and reference boxes below each need the one for their own type.
            for (void* box : {value, resolved, item}) {
                Drop(box);
            }
            X<void(void*)>("delete_NorvaFramework_Pdf_Plumbing_PdfArray")(array);
            X<void(void*)>("delete_NorvaFramework_Pdf_Plumbing_PdfDictionary")(dictionary);
            X<void(void*)>("delete_NorvaFramework_Pdf_Plumbing_PdfObject")(object);
            X<void(void*)>("delete_NorvaFramework_Pdf_Plumbing_PdfReference")(reference);
        }
    }
    // Runs backwards through the constructor: the elements go first, then the document is closed,
    // which still needs m_doc, and the two document handles go last.
    ~Annotations()
    {
        for (void* element : elements) {
            Drop(element);
        }
        X<uint32_t(void*)>("NorvaFramework_Pdf_PdfDocument_Close")(m_doc);
        X<void(void*)>("delete_NorvaFramework_Plumbing_Document")(m_base);
        X<void(void*)>("delete_NorvaFramework_Pdf_PdfDocument")(m_doc);
    }
    // A copy would hold the same raw handles, and both destructors would delete them.
    Annotations(const Annotations&) = delete;
    Annotations& operator=(const Annotations&) = delete;

    static void Drop(void* item) { X<void(void*)>("delete_NorvaFramework_Pdf_Plumbing_PdfItem")(item); }

    std::vector<void*> elements;

private:
    void* m_doc;
    void* m_base;
};

// Each element wrapped with the hint; with `read`, its Subtype and Rect too.
void Wrap(benchmark::State& state, const char16_t* hint, bool read)
{
    const Annotations annotations;
    // The exports are looked up once here, so that finding them by name is not part of the
    // measured loop.
    const auto resolve =
        X<void*(void*, const char16_t*)>("NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_1");
    const auto asAnnot = X<void*(void*)>("NorvaFramework_Pdf_Plumbing_PdfAnnot_DynamicCast");
    const auto subtype = X<char16_t*(void*)>("NorvaFramework_Pdf_Plumbing_PdfAnnot_GetSubtype");
    const auto rect = X<void*(void*)>("NorvaFramework_Pdf_Plumbing_PdfAnnot_GetRect");
    const auto dropBuffer = X<void(char16_t*)>("SWIG_DeleteWBuffer");
    const auto dropRect = X<void(void*)>("delete_NorvaFramework_Interop_RectangleF");
    const auto dropAnnot = X<void(void*)>("delete_NorvaFramework_Pdf_Plumbing_PdfAnnot");
    for (auto _ : state) {
        for (void* element : annotations.elements) {
            void* item = resolve(element, hint);
            if (read) {
                // An item that does not cast to an annotation skips the reads but is still dropped
                // below and still counts as processed.
                if (void* annot = asAnnot(item)) {
                    // The text is fetched only for its cost, so its buffer is given back at once;
                    // the rectangle on the next line is treated the same way.
                    dropBuffer(subtype(annot));
                    dropRect(rect(annot));
                    dropAnnot(annot);
                }
            }
            // Dropped within the loop, so the time includes releasing the wrapper and every
            // iteration wraps the elements afresh.
            Annotations::Drop(item);
        }
    }
    // Makes the rate one per annotation: 50 elements over 1,000 iterations count as 50,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(annotations.elements.size()));
}

void BM_AsDictionaries(benchmark::State& state)
{
    Wrap(state, u"", false);
}

void BM_AsTypedAnnotations(benchmark::State& state)
{
    Wrap(state, u"Annot", false);
}

// Set against BM_AsTypedAnnotations, the extra time is that of the cast, the two reads and the
// release of what they return.
void BM_AsTypedAnnotationsWithSubtypeAndRect(benchmark::State& state)
{
    Wrap(state, u"Annot", true);
}

BENCHMARK(BM_AsDictionaries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AsTypedAnnotations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AsTypedAnnotationsWithSubtypeAndRect)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the benchmarks run, and comes before the command line is parsed, so the
    // corpus is searched even when the arguments select no benchmark.
    g_file = MostAnnotations();
    std::printf("annotations of %s\n", g_file.c_str());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
