// The model of the 100-page fixture made by the core model through its
// exports (options written, callbacks attached, the model registered with
// its thread's transaction, then closed) against the conversion engine's
// NorvaModelCreate alone on the same file in the same run; the counter
// gives pages per second. CoreModelCreateAndWalk also reads every
// paragraph's runs and every word of the page layout through the exports,
// as a front end walking the whole model does.
#include "interop/exports/interop_exports.h"
#include "loaded_library.h"
#include "model/exports/core_model_exports.h"
#include "model/exports/norva_object_exports.h"
#include "model/layout/exports/layout_exports.h"
#include "model/objects/exports/frames_exports.h"
#include "model/objects/exports/text_exports.h"
#include "runtime/exports/runtime_exports.h"

#include "engines/reflowcore/reflowcore.h"

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>

#include <string>
#include <string_view>

namespace {

// All the benchmarks here read this one file, so their pages per second can be compared directly.
const std::string kFixture = NF_LONG_FIXTURE;

// qpdf counts the pages on the first call and the static keeps the number, so the check in
// CoreModelCreate does not parse the file on every iteration.
double PageCount()
{
    static const double pages = [] {
        QPDF pdf;
        pdf.processFile(kFixture.c_str());
        return static_cast<double>(pdf.getAllPages().size());
    }();
    return pages;
}

// Widens byte by byte without decoding, which is right for an ASCII path only.
std::u16string Utf16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Times making, closing and releasing a model without reading its content. The lookups and the
// path conversion stay before the loop, so they are not measured.
void CoreModelCreate(benchmark::State& state)
{
    const bench::LoadedLibrary& lib = bench::QuietLibrary(NF_LIBRARY);
    // The type comes from the declaration in the exports header, so the compiler checks the calls
    // below against it.
    const auto create = lib.Export<decltype(NorvaFramework_Model_CoreModel_Create__SWIG_0)>(
        "NorvaFramework_Model_CoreModel_Create__SWIG_0");
    const auto pages = lib.Export<decltype(NorvaFramework_Model_CoreModel_PageCount_get)>(
        "NorvaFramework_Model_CoreModel_PageCount_get");
    const auto close =
        lib.Export<decltype(NorvaFramework_Model_CoreModel_Close)>("NorvaFramework_Model_CoreModel_Close");
    const auto release =
        lib.Export<decltype(delete_NorvaFramework_Model_CoreModel)>("delete_NorvaFramework_Model_CoreModel");
    const std::u16string path = Utf16(kFixture);
    for (auto _ : state) {
        void* model = create(path.c_str());
        // The null test has to stand first, as the page count is read from the model. Comparing it
        // with qpdf's count keeps a model with pages missing from passing as a fast one.
        if (model == nullptr || pages(model) != static_cast<int32_t>(PageCount())) {
            // SkipWithError only marks the run as failed; the loop has to be left by the break.
            state.SkipWithError("the core model was not made");
            break;
        }
        close(model);
        release(model);
    }
    // An iteration-invariant rate is multiplied by the iterations and divided by the time: 100
    // pages, 20 iterations and 4 s give 500 pages per second.
    state.counters["pages_per_s"] = benchmark::Counter(PageCount(), benchmark::Counter::kIsIterationInvariantRate);
}

// Needs a variable named lib in scope. Type and lookup string both come from the one name, so they
// cannot drift apart.
#define NF_BENCH_X(name) (lib.Export<decltype(::name)>(#name))

// What a walk read, so that nothing of it is optimised away.
struct Walked {
    std::size_t paragraphs = 0;
    std::size_t characters = 0;
    std::size_t words = 0;
};

// Every run's text of every paragraph of the model's sections.
void WalkParagraphs(const bench::LoadedLibrary& lib, void* model, Walked& walked)
{
    void* topic = NF_BENCH_X(NorvaFramework_Model_CoreModel_GetTopic)(model);
    // The sections are listed by an export that takes the general collection, so the topic is
    // upcast first; this second handle is deleted on its own at the end.
    void* topicCollection = NF_BENCH_X(NorvaFramework_Model_Topic_SWIGSmartPtrUpcast)(topic);
    void* sections = NF_BENCH_X(NorvaFramework_Model_Plumbing_NorvaCollection_GetNorvaObjects)(topicCollection);
    const uint32_t sectionCount = NF_BENCH_X(NorvaFramework_Model_Plumbing_NorvaObjectsCollection_size)(sections);
    for (uint32_t s = 0; s < sectionCount; ++s) {
        void* object = NF_BENCH_X(NorvaFramework_Model_Plumbing_NorvaObjectsCollection_getitem)(sections, int32_t(s));
        // The cast gives a further handle beside object, and both need deleting. When the object
        // is not a section, the null passes down through sectionCollection and blocks to a block
        // count of 0, so only object is left to release.
        void* section = NF_BENCH_X(NorvaFramework_Model_Plumbing_Section_DynamicCast)(object);
        void* sectionCollection = section != nullptr
                                      ? NF_BENCH_X(NorvaFramework_Model_Plumbing_Section_SWIGSmartPtrUpcast)(section)
                                      : nullptr;
        void* blocks =
            sectionCollection != nullptr
                ? NF_BENCH_X(NorvaFramework_Model_Plumbing_NorvaCollection_GetNorvaObjects)(sectionCollection)
                : nullptr;
        const uint32_t blockCount =
            blocks != nullptr ? NF_BENCH_X(NorvaFramework_Model_Plumbing_NorvaObjectsCollection_size)(blocks) : 0;
        for (uint32_t b = 0; b < blockCount; ++b) {
            void* block = NF_BENCH_X(NorvaFramework_Model_Plumbing_NorvaObjectsCollection_getitem)(blocks, int32_t(b));
            // Blocks that are not paragraphs add nothing to the counts and are only released.
            if (void* paragraph = NF_BENCH_X(NorvaFramework_Model_Plumbing_Paragraph_DynamicCast)(block)) {
                ++walked.paragraphs;
                void* runs = NF_BENCH_X(NorvaFramework_Model_Plumbing_Paragraph_GetRuns)(paragraph);
                const uint32_t runCount = NF_BENCH_X(NorvaFramework_Model_Plumbing_RunsCollection_size)(runs);
                for (uint32_t r = 0; r < runCount; ++r) {
                    void* run = NF_BENCH_X(NorvaFramework_Model_Plumbing_RunsCollection_getitem)(runs, int32_t(r));
                    char16_t* text = NF_BENCH_X(NorvaFramework_Model_Plumbing_Run_GetText)(run);
                    // Counts UTF-16 units, so a character outside the basic plane counts as 2; a
                    // run without text adds 0.
                    walked.characters += text != nullptr ? std::char_traits<char16_t>::length(text) : 0;
                    // The length has to be taken before this, as the buffer is gone afterwards.
                    NF_BENCH_X(SWIG_DeleteWBuffer)(text);
                    NF_BENCH_X(delete_NorvaFramework_Model_Plumbing_Run)(run);
                }
                NF_BENCH_X(delete_NorvaFramework_Model_Plumbing_Paragraph)(paragraph);
            }
            NF_BENCH_X(delete_NorvaFramework_Model_Plumbing_NorvaObject)(block);
        }
        // These two handles exist only if the cast succeeded; object is deleted below in either
        // case.
        if (section != nullptr) {
            NF_BENCH_X(delete_NorvaFramework_Model_Plumbing_NorvaCollection)(sectionCollection);
            NF_BENCH_X(delete_NorvaFramework_Model_Plumbing_Section)(section);
        }
        NF_BENCH_X(delete_NorvaFramework_Model_Plumbing_NorvaObject)(object);
    }
    NF_BENCH_X(delete_NorvaFramework_Model_Plumbing_NorvaCollection)(topicCollection);
    NF_BENCH_X(delete_NorvaFramework_Model_Topic)(topic);
}

// Every word of the page layout, with its text and its bounds.
void WalkLayoutWords(const bench::LoadedLibrary& lib, void* model, Walked& walked)
{
    // Looked up once because they are called for every entry at all four levels: pages, page
    // items, lines and words are held in the same collection type.
    const auto size = NF_BENCH_X(NorvaFramework_Model_Layout_LayoutObjectsCollection_size);
    const auto item = NF_BENCH_X(NorvaFramework_Model_Layout_LayoutObjectsCollection_getitem);
    const auto drop = NF_BENCH_X(delete_NorvaFramework_Model_Layout_LayoutObject);
    void* document = NF_BENCH_X(NorvaFramework_Model_CoreModel_GetLayout)(model);
    void* pages = NF_BENCH_X(NorvaFramework_Model_Layout_LayoutDocument_GetLayoutObjects)(document);
    for (uint32_t p = 0; p < size(pages); ++p) {
        void* pageObject = item(pages, int32_t(p));
        // The walk relies on every entry of the document's list being a page, and further down on
        // every entry of a paragraph being a line; those two casts are used without a test.
        void* page = NF_BENCH_X(NorvaFramework_Model_Layout_LayoutPage_DynamicCast)(pageObject);
        void* items = NF_BENCH_X(NorvaFramework_Model_Layout_LayoutPage_GetLayoutObjects)(page);
        for (uint32_t i = 0; i < size(items); ++i) {
            void* object = item(items, int32_t(i));
            // Page items of other kinds are dropped without being read, so their content is not in
            // the word count.
            if (void* paragraph = NF_BENCH_X(NorvaFramework_Model_Layout_LayoutParagraph_DynamicCast)(object)) {
                void* lines = NF_BENCH_X(NorvaFramework_Model_Layout_LayoutParagraph_GetLayoutObjects)(paragraph);
                for (uint32_t l = 0; l < size(lines); ++l) {
                    void* lineObject = item(lines, int32_t(l));
                    void* line = NF_BENCH_X(NorvaFramework_Model_Layout_LayoutParagraphLine_DynamicCast)(lineObject);
                    void* words = NF_BENCH_X(NorvaFramework_Model_Layout_LayoutParagraphLine_GetLayoutObjects)(line);
                    for (uint32_t w = 0; w < size(words); ++w) {
                        void* wordObject = item(words, int32_t(w));
                        // A line's entry that is not a word is only dropped, so the count holds
                        // words alone.
                        if (void* word =
                                NF_BENCH_X(NorvaFramework_Model_Layout_LayoutParagraphWord_DynamicCast)(wordObject)) {
                            ++walked.words;
                            // The inner call fetches the text and the outer one frees it at once;
                            // the text is read for its cost and only the word is counted.
                            NF_BENCH_X(SWIG_DeleteWBuffer)
                            (NF_BENCH_X(NorvaFramework_Model_Layout_LayoutParagraphWord_GetText)(word));
                            // The bounds are asked of the general handle, not of word, so
                            // wordObject has to live until after this call.
                            void* bounds = NF_BENCH_X(NorvaFramework_Model_Layout_LayoutObject_GetBounds)(wordObject);
                            NF_BENCH_X(delete_NorvaFramework_Interop_RectangleF)(bounds);
                            NF_BENCH_X(delete_NorvaFramework_Model_Layout_LayoutParagraphWord)(word);
                        }
                        // Outside the test, because the general handle exists whether or not the
                        // cast gave a word.
                        drop(wordObject);
                    }
                    NF_BENCH_X(delete_NorvaFramework_Model_Layout_LayoutParagraphLine)(line);
                    drop(lineObject);
                }
                NF_BENCH_X(delete_NorvaFramework_Model_Layout_LayoutParagraph)(paragraph);
            }
            drop(object);
        }
        NF_BENCH_X(delete_NorvaFramework_Model_Layout_LayoutPage)(page);
        drop(pageObject);
    }
    // The document's handle is released last, after every page reached through it.
    NF_BENCH_X(delete_NorvaFramework_Model_Layout_LayoutDocument)(document);
}

// Making the model, walking it, closing it and releasing it all fall within the timed loop, so the
// cost of the walk shows as the difference from CoreModelCreate.
void CoreModelCreateAndWalk(benchmark::State& state)
{
    const bench::LoadedLibrary& lib = bench::QuietLibrary(NF_LIBRARY);
    const std::u16string path = Utf16(kFixture);
    // Declared outside the loop because the counters after it report what the last iteration read.
    Walked walked;
    for (auto _ : state) {
        void* model = NF_BENCH_X(NorvaFramework_Model_CoreModel_Create__SWIG_0)(path.c_str());
        if (model == nullptr) {
            state.SkipWithError("the core model was not made");
            break;
        }
        // Cleared on each iteration so the counters give one walk's totals and not a sum that
        // grows with the iterations.
        walked = Walked{};
        WalkParagraphs(lib, model, walked);
        // With argument 0 the layout is not touched and the words counter stays 0.
        if (state.range(0) != 0)
            WalkLayoutWords(lib, model, walked);
        // Comes after both walks, as they read through the model's handles; the handle itself is
        // deleted after the close.
        NF_BENCH_X(NorvaFramework_Model_CoreModel_Close)(model);
        NF_BENCH_X(delete_NorvaFramework_Model_CoreModel)(model);
    }
    state.counters["pages_per_s"] = benchmark::Counter(PageCount(), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["paragraphs"] = static_cast<double>(walked.paragraphs);
    state.counters["characters"] = static_cast<double>(walked.characters);
    state.counters["words"] = static_cast<double>(walked.words);
}

// The baseline for CoreModelCreate: it makes a converter and a model and deletes both on every
// iteration, and reports the same pages-per-second counter.
void EngineModelCreate(benchmark::State& state)
{
    const std::wstring path(kFixture.begin(), kFixture.end());
    for (auto _ : state) {
        PDFCONVERTERHANDLE converter = nullptr;
        NORVAMODELHANDLE model = nullptr;
        int32_t status = 0;
        // Both calls return 0 on success. The || stops at the first failure, so the model is only
        // asked for once there is a converter to make it with.
        if (PdfConverterCreate(&converter) != 0 || NorvaModelCreate(converter, path.c_str(), &status, &model) != 0) {
            state.SkipWithError("the engine did not make the model");
            break;
        }
        // The model goes before the converter it was made with.
        NorvaModelDelete(model);
        PdfConverterClose(converter);
    }
    state.counters["pages_per_s"] = benchmark::Counter(PageCount(), benchmark::Counter::kIsIterationInvariantRate);
}

// Real time makes the rates follow the wall clock, so work done on threads other than the calling
// one is counted as well.
BENCHMARK(CoreModelCreate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineModelCreate)->Unit(benchmark::kMillisecond)->UseRealTime();
// 0: the paragraphs' runs; 1: also every word of the layout.
BENCHMARK(CoreModelCreateAndWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
