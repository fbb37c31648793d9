// The page organiser through the library's exports on a generated
// 1,000-page file: open it, move 100 pages one at a time, undo all the
// moves, redo them all, and save; against qpdf --pages writing the same
// page order from the same file, in the same run.
#include "loaded_library.h"

#include <benchmark/benchmark.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds a numbered test file, has the organiser and the qpdf program each produce the same
// rearranged copy of it, and then checks that the copies agree. MovedPage and MoveTarget define
// the moves once. The organiser carries them out one by one on its model, while FinalOrder plays
// them on a plain list to get the order that qpdf is given. All files live in one scratch folder,
// and SameOrder reads what the other two benchmarks left there, so it has to run last.
constexpr int kPages = 1000;
constexpr int kMoves = 100;

// The process id in the name keeps runs at the same time from overwriting each other's files. The
// folder is made on the first call, so callers can write into it straight away.
fs::path Scratch()
{
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("nf-organiser-bench-" + std::to_string(getpid()));
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

// One byte becomes one unit, so the text must be ASCII for the result to be right.
std::u16string Widened(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Page i has its number as text and a width of its own.
const std::string& Source()
{
    static const std::string path = [] {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFPageDocumentHelper pages(pdf);
        // One indirect font object is shared by all the pages, so moving a page must keep a
        // reference to an object outside it.
        QPDFObjectHandle font =
            pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
        for (int i = 0; i < kPages; ++i) {
            // Widths run from 300 to 499 and then repeat, so pages 0 and 200 are both 300 wide.
            // The number in the page's text is what identifies it.
            QPDFObjectHandle page =
                QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 " + std::to_string(300 + i % 200) + " 400] >>");
            QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/Font", QPDFObjectHandle::newDictionary({{"/F1", font}}));
            page.replaceKey("/Resources", resources);
            page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "BT /F1 24 Tf 50 200 Td (" +
                                                                               std::to_string(i) + ") Tj ET"));
            // The false argument appends at the end, so page i of the file carries the number i.
            pages.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
        }
        const std::string file = (Scratch() / "source.pdf").string();
        QPDFWriter writer(pdf, file.c_str());
        writer.write();
        return file;
    }();
    return path;
}

// The k-th move: the page at one visible position goes before another.
int MovedPage(int k)
{
    // 37 shares no factor with 1000, so the 100 moves start from 100 different positions: 0, 37,
    // 74 and so on, wrapping at k = 28 to 36.
    return (k * 37) % kPages;
}
// A target is a gap between pages, and 1000 pages have 1001 gaps, hence the + 1; a target of 1000
// means after the last page. Move 0 goes to 11, and move 19 gives 1018, which wraps to 17.
int MoveTarget(int k)
{
    return (k * 53 + 11) % (kPages + 1);
}

// The page order the moves give, 1-based, as qpdf --pages takes it.
std::string FinalOrder()
{
    std::vector<int> order;
    for (int i = 1; i <= kPages; ++i) {
        order.push_back(i);
    }
    for (int k = 0; k < kMoves; ++k) {
        const int from = MovedPage(k);
        const int to = MoveTarget(k);
        const int page = order[from];
        order.insert(order.begin() + to, page);
        // The target counts positions before the page is taken out, so the page is inserted first
        // and its old copy removed after. Move 0 puts page 1 at index 11 and erases index 0,
        // leaving it at index 10. Move 19 goes from 703 to 17: the insertion pushes the old copy
        // up to 704, so that is the index erased.
        order.erase(order.begin() + (to <= from ? from + 1 : from));
    }
    std::string text;
    for (int page : order) {
        text += (text.empty() ? "" : ",") + std::to_string(page);
    }
    return text;
}

struct Exports {
    void* (*create)();
    void (*open)(void*, const char16_t*);
    void* (*newArray)();
    void (*add)(void*, int32_t);
    void (*dropArray)(void*);
    void (*select)(void*, void*);
    void* (*operation)(void*, int32_t);
    void* (*newInt)(int32_t);
    void* (*upcastInt)(void*);
    uint32_t (*execute)(void*, void*);
    void (*dropParameter)(void*);
    void (*dropInt)(void*);
    void (*dropOperation)(void*);
    void (*undo)(void*);
    void (*redo)(void*);
    uint32_t (*save)(void*, const char16_t*, uint32_t);
    void (*drop)(void*);
};

const Exports& Bind()
{
    static const Exports exports = [] {
        const auto& lib = bench::QuietLibrary(NF_LIBRARY);
        const char* model = "NorvaFramework_Model_Pdf_Pages_PagesModelBase_";
        // The members are filled by position, so this list must follow the order of the struct.
        // Several entries share a type, undo and redo for instance, and swapping them would still
        // compile.
        return Exports{
            lib.Export<void*()>("new_NorvaFramework_Model_Pdf_Pages_PagesModelBase"),
            lib.Export<void(void*, const char16_t*)>((std::string(model) + "OpenPDF__SWIG_0").c_str()),
            lib.Export<void*()>("new_NorvaFramework_PagesArray__SWIG_0"),
            lib.Export<void(void*, int32_t)>("NorvaFramework_PagesArray_Add"),
            lib.Export<void(void*)>("delete_NorvaFramework_PagesArray"),
            lib.Export<void(void*, void*)>((std::string(model) + "SetSelection").c_str()),
            lib.Export<void*(void*, int32_t)>((std::string(model) + "GetOperation").c_str()),
            lib.Export<void*(int32_t)>("new_NorvaFramework_Model_Pdf_Pages_IntParameter"),
            lib.Export<void*(void*)>("NorvaFramework_Model_Pdf_Pages_IntParameter_SWIGSmartPtrUpcast"),
            lib.Export<uint32_t(void*, void*)>("NorvaFramework_Model_Pdf_Pages_Operation_Execute__SWIG_1"),
            lib.Export<void(void*)>("delete_NorvaFramework_Model_Pdf_Pages_Parameter"),
            lib.Export<void(void*)>("delete_NorvaFramework_Model_Pdf_Pages_IntParameter"),
            lib.Export<void(void*)>("delete_NorvaFramework_Model_Pdf_Pages_Operation"),
            lib.Export<void(void*)>((std::string(model) + "Undo").c_str()),
            lib.Export<void(void*)>((std::string(model) + "Redo").c_str()),
            lib.Export<uint32_t(void*, const char16_t*, uint32_t)>((std::string(model) + "Save__SWIG_1").c_str()),
            lib.Export<void(void*)>("delete_NorvaFramework_Model_Pdf_Pages_PagesModelBase")};
    }();
    return exports;
}

// Makes one undoable step: select the page, fetch the operation from the model, and execute it
// with the target position. The selection is set first because the operation is given no page,
// only the target.
void Move(const Exports& x, void* model, int from, int to)
{
    void* selection = x.newArray();
    x.add(selection, from);
    x.select(model, selection);
    x.dropArray(selection);
    void* operation = x.operation(model, 2);
    void* parameter = x.newInt(to);
    // Execute takes the base parameter type, so the integer needs a second handle. Both are
    // released after the call.
    void* base = x.upcastInt(parameter);
    x.execute(operation, base);
    x.dropParameter(base);
    x.dropInt(parameter);
    x.dropOperation(operation);
}

void Organiser(benchmark::State& state)
{
    const Exports& x = Bind();
    const std::u16string source = Widened(Source());
    const std::u16string target = Widened((Scratch() / "organiser.pdf").string());
    for (auto _ : state) {
        void* model = x.create();
        x.open(model, source.c_str());
        for (int k = 0; k < kMoves; ++k) {
            Move(x, model, MovedPage(k), MoveTarget(k));
        }
        // The undos bring the model back to the source order and the redos to the final one. The
        // saved file is therefore right only if all three rounds worked, which SameOrder tests.
        for (int k = 0; k < kMoves; ++k) {
            x.undo(model);
        }
        for (int k = 0; k < kMoves; ++k) {
            x.redo(model);
        }
        // A result of 0 is taken as failure. The model is still dropped afterwards, as
        // SkipWithError does not leave the function.
        if (x.save(model, target.c_str(), 0) == 0) {
            state.SkipWithError("the organiser did not save");
        }
        x.drop(model);
    }
}

void QpdfPages(benchmark::State& state)
{
    // The command, with its list of 1000 page numbers, is put together before the loop. What is
    // timed is the whole qpdf run, including the start of the process.
    const std::string command =
        "qpdf --empty --pages '" + Source() + "' " + FinalOrder() + " -- '" + (Scratch() / "qpdf.pdf").string() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("qpdf failed");
        }
    }
}

// The text of every page, in order: what tells the two outputs' orders.
std::vector<std::string> PageTexts(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::vector<std::string> texts;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        // Asks for the stream with its filters undone, so two files that compress their pages
        // differently still compare equal. The size is passed on below because the buffer is not a
        // terminated string.
        std::shared_ptr<Buffer> data = page.getObjectHandle().getKey("/Contents").getStreamData(qpdf_dl_all);
        texts.emplace_back(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    return texts;
}

// Both sides wrote the same order (checked after both ran once).
void SameOrder(benchmark::State& state)
{
    const bool same = PageTexts((Scratch() / "organiser.pdf").string()) == PageTexts((Scratch() / "qpdf.pdf").string());
    // The loop has nothing to time, but the benchmark library expects each benchmark to run it.
    // The comparison itself is done before it.
    for (auto _ : state) {
    }
    state.counters["same_order"] = same ? 1 : 0;
    if (!same) {
        state.SkipWithError("the two files differ in page order");
    }
}

BENCHMARK(Organiser)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(QpdfPages)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Registered after the two writers because benchmarks run in this order and it needs both output
// files. Running it alone through a filter would leave it without input.
BENCHMARK(SameOrder)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
