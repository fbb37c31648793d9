// Every object of the corpus PDF with the most objects visited from the catalog: each
// direct value of each object, each reference followed once, each scalar's
// value read. Once through the library's object exports (as the front end
// walks), once with qpdf alone; both documents are opened before timing.
#include "corpus_files.h"
#include "loaded_library.h"

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <unordered_set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Walks a PDF's object graph from its catalog in two ways and compares their time, instruction
// counts and memory. Both walks keep a stack of objects still to open and a set of object numbers
// already opened: direct values are visited by recursion, references are only pushed on the stack.
// The main function either writes a generated file and stops, or settles the path held here, which
// everything after it opens, and then runs one profile, one memory measurement or the benchmarks.
std::string g_file;

// NF_WALK_LIBRARY names another build of the library (an earlier one, to
// compare with).
const bench::LoadedLibrary& Library()
{
    const char* other = std::getenv("NF_WALK_LIBRARY");
    return bench::QuietLibrary(other != nullptr ? other : NF_LIBRARY);
}

// The exports the walk calls, found once.
struct Exports {
    explicit Exports(const bench::LoadedLibrary& lib)
    {
        // Takes the function type from the field it fills: for engineType, the decayed pointer
        // type less its pointer is uint32_t(void*). The field declarations are therefore the one
        // place where a signature is written, and they must match the library, since a lookup by
        // name cannot check them.
        auto e = [&](auto& f, const char* name) {
            f = lib.Export<std::remove_pointer_t<std::decay_t<decltype(f)>>>(name);
        };
        e(engineType, "NorvaFramework_Pdf_Plumbing_PdfItem_PdfObjectType_get");
        e(dropItem, "delete_NorvaFramework_Pdf_Plumbing_PdfItem");
        e(asReference, "NorvaFramework_Pdf_Plumbing_PdfReference_DynamicCast");
        e(referenceNumber, "NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_get");
        e(referenceSetNumber, "NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_set");
        e(referenceObject, "NorvaFramework_Pdf_Plumbing_PdfReference_GetObject");
        e(dropReference, "delete_NorvaFramework_Pdf_Plumbing_PdfReference");
        e(newReference, "new_NorvaFramework_Pdf_Plumbing_PdfReference");
        e(objectItem, "NorvaFramework_Pdf_Plumbing_PdfObject_GetItem");
        e(dropObject, "delete_NorvaFramework_Pdf_Plumbing_PdfObject");
        e(asDictionary, "NorvaFramework_Pdf_Plumbing_PdfDictionary_DynamicCast");
        e(dictionaryCount, "NorvaFramework_Pdf_Plumbing_PdfDictionary_Count_get");
        e(dictionaryValue, "NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValueByIndex");
        e(dropDictionary, "delete_NorvaFramework_Pdf_Plumbing_PdfDictionary");
        e(asArray, "NorvaFramework_Pdf_Plumbing_PdfArray_DynamicCast");
        e(arrayCount, "NorvaFramework_Pdf_Plumbing_PdfArray_Count_get");
        e(arrayGet, "NorvaFramework_Pdf_Plumbing_PdfArray_Get");
        e(dropArray, "delete_NorvaFramework_Pdf_Plumbing_PdfArray");
        e(asNumber, "NorvaFramework_Pdf_Plumbing_PdfNumber_DynamicCast");
        e(numberValue, "NorvaFramework_Pdf_Plumbing_PdfNumber_Value_get");
        e(dropNumber, "delete_NorvaFramework_Pdf_Plumbing_PdfNumber");
        e(asName, "NorvaFramework_Pdf_Plumbing_PdfName_DynamicCast");
        e(nameValue, "NorvaFramework_Pdf_Plumbing_PdfName_GetValue");
        e(dropName, "delete_NorvaFramework_Pdf_Plumbing_PdfName");
        e(deleteBuffer, "SWIG_DeleteWBuffer");
    }
    // The walk owns each handle it gets from these calls and gives it back through the drop
    // function of its kind. Items from dictionaryValue, arrayGet and objectItem go to dropItem,
    // while a cast yields a further handle with a drop of its own.
    uint32_t (*engineType)(void*);
    void (*dropItem)(void*);
    void* (*asReference)(void*);
    int32_t (*referenceNumber)(void*);
    void (*referenceSetNumber)(void*, int32_t);
    void* (*referenceObject)(void*);
    void (*dropReference)(void*);
    void* (*newReference)(void*);
    void* (*objectItem)(void*);
    void (*dropObject)(void*);
    void* (*asDictionary)(void*);
    int32_t (*dictionaryCount)(void*);
    void* (*dictionaryValue)(void*, int32_t);
    void (*dropDictionary)(void*);
    void* (*asArray)(void*);
    int32_t (*arrayCount)(void*);
    void* (*arrayGet)(void*, int32_t);
    void (*dropArray)(void*);
    void* (*asNumber)(void*);
    double (*numberValue)(void*);
    void (*dropNumber)(void*);
    void* (*asName)(void*);
    // The returned text belongs to the caller and goes back through deleteBuffer.
    char16_t* (*nameValue)(void*);
    void (*dropName)(void*);
    void (*deleteBuffer)(char16_t*);
};

// Filled by brace initialisation in field order, so moving a field means changing every place that
// builds one. It holds the exports by reference and the document as a bare handle; both must
// outlive the walk.
struct ExportWalk {
    const Exports& x;
    void* document;
    // Object numbers already opened. This is what ends the walk on cyclic graphs, such as pages
    // that point back to their parent.
    std::unordered_set<int32_t> seen;
    // Object numbers still to open. The same number may be pushed many times; Run drops the
    // repeats when it pops them.
    std::vector<int32_t> pending;
    int64_t values = 0;

    // Counts the item and reads what it holds, but leaves dropping it to the caller. Only direct
    // values recurse, so the call depth follows the nesting inside one object and not the length
    // of a reference chain. Example: object 1 is a dictionary with a reference to object 2 and a
    // number, and object 2 is a name. Object 1 counts 1, its two values make 3, and opening object
    // 2 later makes 4.
    void Value(void* item)
    {
        ++values;
        switch (x.engineType(item)) {
        case 2: {
            void* reference = x.asReference(item);
            pending.push_back(x.referenceNumber(reference));
            x.dropReference(reference);
            break;
        }
        // Both types are read through the dictionary cast, so their entries are walked alike.
        case 3:
        case 5: {
            void* dictionary = x.asDictionary(item);
            const int32_t count = x.dictionaryCount(dictionary);
            for (int32_t i = 0; i < count; ++i) {
                void* value = x.dictionaryValue(dictionary, i);
                Value(value);
                x.dropItem(value);
            }
            x.dropDictionary(dictionary);
            break;
        }
        case 4: {
            void* array = x.asArray(item);
            const int32_t count = x.arrayCount(array);
            for (int32_t i = 0; i < count; ++i) {
                void* value = x.arrayGet(array, i);
                Value(value);
                x.dropItem(value);
            }
            x.dropArray(array);
            break;
        }
        case 7: {
            void* number = x.asNumber(item);
            benchmark::DoNotOptimize(x.numberValue(number));
            x.dropNumber(number);
            break;
        }
        case 9: {
            void* name = x.asName(item);
            x.deleteBuffer(x.nameValue(name));
            x.dropName(name);
            break;
        }
        // Other types are counted, but no value is read from them.
        default:
            break;
        }
    }

    void Run(int32_t root)
    {
        // One reference handle serves the whole walk and is pointed at each number in turn, so the
        // loop does not create a new one per object.
        void* reference = x.newReference(document);
        pending.push_back(root);
        while (!pending.empty()) {
            const int32_t number = pending.back();
            pending.pop_back();
            // Marking the number before the object is opened means that an object referring to
            // itself is not opened again.
            if (!seen.insert(number).second) {
                continue;
            }
            x.referenceSetNumber(reference, number);
            void* object = x.referenceObject(reference);
            if (object == nullptr) {
                continue;
            }
            void* item = x.objectItem(object);
            if (item != nullptr) {
                Value(item);
                x.dropItem(item);
            }
            x.dropObject(object);
        }
        x.dropReference(reference);
    }
};

struct QpdfWalk {
    std::unordered_set<int> seen;
    std::vector<QPDFObjectHandle> pending;
    int64_t values = 0;

    void Value(QPDFObjectHandle h)
    {
        ++values;
        // This test has to come first. qpdf's type tests look through an indirect handle to its
        // target, so without the early return the recursion would follow references and never end
        // on a cycle.
        if (h.isIndirect()) {
            pending.push_back(h);
            return;
        }
        if (h.isDictionary() || h.isStream()) {
            QPDFObjectHandle d = h.isStream() ? h.getDict() : h;
            for (const auto& key : d.getKeys()) {
                Value(d.getKey(key));
            }
        } else if (h.isArray()) {
            const int count = h.getArrayNItems();
            for (int i = 0; i < count; ++i) {
                Value(h.getArrayItem(i));
            }
        } else if (h.isNumber()) {
            benchmark::DoNotOptimize(h.getNumericValue());
        } else if (h.isName()) {
            benchmark::DoNotOptimize(h.getName());
        }
    }

    void Run(QPDFObjectHandle root)
    {
        pending.push_back(root);
        while (!pending.empty()) {
            QPDFObjectHandle h = pending.back();
            pending.pop_back();
            if (!seen.insert(h.getObjectID()).second || h.isNull()) {
                continue;
            }
            // The object's own value, visited like a direct one.
            ++values;
            // The popped handle is indirect, so passing it to Value would only push it again, and
            // the seen set would then discard it with its contents unvisited. The object is opened
            // here instead. A stream is walked by its dictionary; its data is not read.
            QPDFObjectHandle d = h.isStream() ? h.getDict() : h;
            if (d.isDictionary()) {
                for (const auto& key : d.getKeys()) {
                    Value(d.getKey(key));
                }
            } else if (d.isArray()) {
                for (int i = 0; i < d.getArrayNItems(); ++i) {
                    Value(d.getArrayItem(i));
                }
            }
        }
    }
};

// ExportWalk starts from an object number, which qpdf supplies here. Each call parses the file
// anew, so the benchmarks call it before their timing loops.
int32_t RootNumber()
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(g_file.c_str());
    return pdf.getTrailer().getKey("/Root").getObjectID();
}

// Widens byte by byte without decoding, so the path has to be ASCII.
std::u16string U16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// A document of the library opened on the file, closed when it goes.
class OpenDocument {
public:
    // Opening goes through the base handle, so the upcast has to come before it. Both handles are
    // kept because the destructor must delete each of them.
    explicit OpenDocument(const std::string& file) : m_lib(Library())
    {
        m_doc = m_lib.Export<void*(const char16_t*)>("new_NorvaFramework_Pdf_PdfDocument__SWIG_1")(U16(file).c_str());
        m_base = m_lib.Export<void*(void*)>("NorvaFramework_Pdf_PdfDocument_SWIGSmartPtrUpcast")(m_doc);
        m_lib.Export<void(void*)>("NorvaFramework_Plumbing_Document_Open__SWIG_0")(m_base);
    }
    ~OpenDocument()
    {
        m_lib.Export<uint32_t(void*)>("NorvaFramework_Pdf_PdfDocument_Close")(m_doc);
        m_lib.Export<void(void*)>("delete_NorvaFramework_Plumbing_Document")(m_base);
        m_lib.Export<void(void*)>("delete_NorvaFramework_Pdf_PdfDocument")(m_doc);
    }
    // A copy would close the document and delete its two handles a second time.
    OpenDocument(const OpenDocument&) = delete;
    OpenDocument& operator=(const OpenDocument&) = delete;
    void* Base() const { return m_base; }

private:
    const bench::LoadedLibrary& m_lib;
    void* m_doc;
    void* m_base;
};

void BM_WalkThroughExports(benchmark::State& state)
{
    const Exports x(Library());
    const OpenDocument doc(g_file);
    const int32_t root = RootNumber();
    int64_t values = 0;
    for (auto _ : state) {
        // Each pass needs a new walk: with the seen set of the last one, it would stop at the
        // root.
        ExportWalk walk{x, doc.Base(), {}, {}, 0};
        walk.Run(root);
        values = walk.values;
    }
    // Reported by both warm benchmarks, so that the two counts can be compared before the times
    // are.
    state.counters["values"] = static_cast<double>(values);
    state.SetItemsProcessed(state.iterations() * values);
}

// One cold walk through the exports, then the given number of warm ones
// with callgrind's instrumentation on (a no-op outside valgrind):
// `valgrind --tool=callgrind --collect-atstart=no nf_pdf_walk_bench --profile-walks=3`.
int ProfileWalks(int walks)
{
    const Exports x(Library());
    const OpenDocument doc(g_file);
    const int32_t root = RootNumber();
    ExportWalk cold{x, doc.Base(), {}, {}, 0};
    cold.Run(root);
    CALLGRIND_START_INSTRUMENTATION;
    // The toggle flips the collection state, so it relies on --collect-atstart=no: the first one
    // then switches counting on for the warm walks and the second switches it off. Started with
    // collection on, the warm walks would be the part left out.
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < walks; ++i) {
        ExportWalk walk{x, doc.Base(), {}, {}, 0};
        walk.Run(root);
    }
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("%d warm walks of %lld values each\n", walks, static_cast<long long>(cold.values));
    return 0;
}

// The same with qpdf alone (`--profile-qpdf-walks=N`), for the instruction
// counts of both walks.
int ProfileQpdfWalks(int walks)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(g_file.c_str());
    // This walk makes qpdf read the reachable objects into its cache, so the counted walks below
    // do not include parsing them.
    QpdfWalk cold;
    cold.Run(pdf.getTrailer().getKey("/Root"));
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < walks; ++i) {
        QpdfWalk walk;
        walk.Run(pdf.getTrailer().getKey("/Root"));
    }
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("%d warm qpdf walks of %lld values each\n", walks, static_cast<long long>(cold.values));
    return 0;
}

void BM_WalkWithQpdf(benchmark::State& state)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(g_file.c_str());
    int64_t values = 0;
    // The document outlives the passes, so only the first one has to read objects from the file;
    // later ones find them in qpdf's cache.
    for (auto _ : state) {
        QpdfWalk walk;
        walk.Run(pdf.getTrailer().getKey("/Root"));
        values = walk.values;
    }
    state.counters["values"] = static_cast<double>(values);
    state.SetItemsProcessed(state.iterations() * values);
}

// The first walk of a freshly opened document, open and close included:
// what neither side can have kept from an earlier walk (the engine keeps
// slot lists, numbers and names it has read; qpdf parses a real's text on
// every read).
void BM_FirstWalkThroughExports(benchmark::State& state)
{
    const Exports x(Library());
    const int32_t root = RootNumber();
    for (auto _ : state) {
        // Declared inside the loop so that its constructor and destructor, the open and the close,
        // fall within the timed part.
        const OpenDocument doc(g_file);
        ExportWalk walk{x, doc.Base(), {}, {}, 0};
        walk.Run(root);
        benchmark::DoNotOptimize(walk.values);
    }
}

void BM_FirstWalkWithQpdf(benchmark::State& state)
{
    for (auto _ : state) {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(g_file.c_str());
        QpdfWalk walk;
        walk.Run(pdf.getTrailer().getKey("/Root"));
        benchmark::DoNotOptimize(walk.values);
    }
}

BENCHMARK(BM_WalkWithQpdf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FirstWalkWithQpdf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FirstWalkThroughExports)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WalkThroughExports)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A file of about the given size made of small objects of every kind, all
// reached from the catalog: the memory a full walk costs grows with values,
// not with stream bytes.
void Generate(const std::string& path, int megabytes)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle things = QPDFObjectHandle::newArray();
    // 100 megabytes gives 600000 dictionaries, or about 167 bytes of file for each. Past the
    // first, each adds 12 values to a walk: itself, its six entries, the four numbers in /Rect and
    // the reference in /Things.
    const int count = megabytes * 6000;
    QPDFObjectHandle previous = QPDFObjectHandle::newNull();
    for (int i = 0; i < count; ++i) {
        QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
        d.replaceKey("/Type", QPDFObjectHandle::newName("/Thing"));
        d.replaceKey("/N", QPDFObjectHandle::newInteger(i));
        d.replaceKey("/Rect", QPDFObjectHandle::parse("[0 0 612.5 792]"));
        d.replaceKey("/Name", QPDFObjectHandle::newName("/Kind" + std::to_string(i % 50)));
        d.replaceKey("/S", QPDFObjectHandle::newString("value " + std::to_string(i)));
        // Links the dictionaries into one long chain. All but the last are thus referred to twice,
        // from here and from /Things, which also puts the seen set to work.
        d.replaceKey("/Previous", previous);
        previous = pdf.makeIndirectObject(d);
        things.appendItem(previous);
    }
    QPDFObjectHandle root = pdf.getRoot();
    // QPDFWriter writes only what can be reached from the trailer, so without this entry the
    // dictionaries would be missing from the file.
    root.replaceKey("/Things", pdf.makeIndirectObject(things));
    QPDFWriter writer(pdf, path.c_str());
    // Without object streams each object is written separately and uncompressed, so the file size
    // follows the object count.
    writer.setObjectStreamMode(qpdf_o_disable);
    writer.write();
}

// Bytes the allocator holds for the program.
std::size_t HeapInUse()
{
    // glibc serves large blocks by mmap and counts them in hblkhd, apart from the arena bytes in
    // uordblks, so both are needed.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The heap a full walk leaves behind: through the exports, or qpdf alone;
// one run each, in a process of its own.
int MeasureMemory(const std::string& how)
{
    const std::size_t before = HeapInUse();
    int64_t values = 0;
    if (how == "qpdf") {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(g_file.c_str());
        QpdfWalk walk;
        walk.Run(pdf.getTrailer().getKey("/Root"));
        values = walk.values;
        // Empties the walk's own set before measuring, so that its entries are not counted as
        // memory kept by the document, which is still open here.
        walk.seen = {};
        std::printf("qpdf alone: %lld values, %.1f MB in use after the walk\n", static_cast<long long>(values),
                    static_cast<double>(HeapInUse() - before) / 1e6);
    } else {
        const Exports x(Library());
        // A second baseline, taken once the exports are found, keeps the cost of loading the
        // library out of the figure.
        const std::size_t loaded = HeapInUse();
        const OpenDocument doc(g_file);
        ExportWalk walk{x, doc.Base(), {}, {}, 0};
        // The qpdf document that RootNumber opens is gone again before the walk starts.
        walk.Run(RootNumber());
        values = walk.values;
        walk.seen = {};
        std::printf("exports: %lld values, %.1f MB in use after the walk\n", static_cast<long long>(values),
                    static_cast<double>(HeapInUse() - loaded) / 1e6);
    }
    return 0;
}

// The largest object graph of the corpus: the largest file by bytes is one
// image and a handful of objects.
std::string LargestObjectGraph()
{
    std::string file;
    std::size_t largest = 0;
    bench::ForEachReadablePdf([&](const std::string& path, QPDF& pdf) {
        // The strict comparison keeps the first file found when two have equally many objects.
        if (pdf.getObjectCount() > largest) {
            largest = pdf.getObjectCount();
            file = path;
        }
    });
    return file;
}

} // namespace

int main(int argc, char** argv)
{
    // `--generate=PATH [--megabytes=N]` writes a file of small objects
    // (100 MB by default) for `--memory=qpdf` and `--memory=exports`.
    for (int i = 1; i < argc; ++i) {
        // Handled before a file is chosen, since generating needs no input and should not wait for
        // a corpus scan. The 11 is the length of the option text, so argv[i] + 11 is the path; the
        // other options are cut the same way.
        if (std::strncmp(argv[i], "--generate=", 11) == 0) {
            int megabytes = 100;
            // Searches all arguments again, so --megabytes may stand before or after --generate;
            // if it is repeated, the last one counts.
            for (int j = 1; j < argc; ++j) {
                if (std::strncmp(argv[j], "--megabytes=", 12) == 0) {
                    megabytes = std::atoi(argv[j] + 12);
                }
            }
            Generate(argv[i] + 11, megabytes);
            return 0;
        }
    }
    // NF_WALK_FILE names another file (a profile run need not scan the
    // corpus under valgrind).
    const char* chosen = std::getenv("NF_WALK_FILE");
    g_file = chosen != nullptr ? chosen : LargestObjectGraph();
    std::printf("walking %s\n", g_file.c_str());
    // The first of these options found decides the mode and ends the program; the benchmarks run
    // only when there is none.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--profile-walks=", 16) == 0) {
            return ProfileWalks(std::atoi(argv[i] + 16));
        }
        if (std::strncmp(argv[i], "--profile-qpdf-walks=", 21) == 0) {
            return ProfileQpdfWalks(std::atoi(argv[i] + 21));
        }
        if (std::strncmp(argv[i], "--memory=", 9) == 0) {
            return MeasureMemory(argv[i] + 9);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
