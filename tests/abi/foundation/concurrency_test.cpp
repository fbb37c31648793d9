// Documents opened, walked, saved and closed, and files repaired, on eight
// threads at once: each thread with its own files, and all on the same
// file. Every thread must get exactly what one thread alone gets: the same
// walk, a readable saved file, the same repaired bytes, and no report.
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"
#include "tests/abi/pdf_objects_api.h"

#include "pdf/document/exports/pdf_document_pages_exports.h"
#include "pdf/objects/exports/pdf_page_exports.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace fe;
namespace fs = std::filesystem;

namespace {

// Each job runs once on a single thread to record a baseline, then on many threads whose results
// are compared with it. The handlers installed in SetUp write to a thread-local list, so a worker
// reads the reports of its own calls without locking. Workers store their failures in a slot of
// their own, and the main thread raises them after joining. Two tests share the Work routine and
// differ in the input files they give it. The other two bypass it: one changes the handler sets
// while calls fail, one reads a single open document from every thread.
constexpr int kThreads = 8;
// Per thread: 40 rounds of three documents and three repairs, so eight threads make 960 opens and
// 960 repairs in a test.
constexpr int kIterations = 40;

const char* const kDocuments[] = {
    "sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf",
    "sample-files/002-trivial-libre-office-writer/002-trivial-libre-office-writer.pdf",
    "sample-files/006-pdflatex-outline/pdflatex-outline.pdf",
};
const char* const kDamaged[] = {"qpdf/damaged/bad1.pdf", "qpdf/damaged/bad7.pdf", "qpdf/damaged/bad13.pdf"};

// The reports of the calling thread: the shared recorders of the other
// tests are not made for several threads.
thread_local std::vector<std::string> t_reports;

// The slot prefix keeps a report non-empty even without a message: a null text in the general slot
// gives "general: ", which TakeThreadReports can still tell from no report. The list filled is
// that of the thread the callback runs on, so the checks rely on the library calling back on the
// thread whose call failed.
void Record(const char* slot, const char* message)
{
    t_reports.push_back(std::string(slot) + ": " + (message != nullptr ? message : ""));
}
void General(const char* m)
{
    Record("general", m);
}
void Invalid(const char* m)
{
    Record("invalid", m);
}
void Framework(const char* m)
{
    Record("framework", m);
}
// The UTF-16 text is dropped; the slot name alone marks the report.
void NotFound(const char16_t*)
{
    Record("notfound", "");
}
void NotImplemented(const char* m)
{
    Record("notimpl", m);
}
// Fills all three argument slots, so a report does not tell which of them was called.
void Argument(const char* m, const char*)
{
    Record("argument", m);
}

// The first report of the thread since the last call, or "" when none came.
std::string TakeThreadReports()
{
    // Copied before the clear, which would destroy it. Reports after the first are dropped with
    // it.
    std::string first = t_reports.empty() ? std::string() : t_reports.front();
    t_reports.clear();
    return first;
}

// A few levels of the object graph from the catalog, through references,
// as text: each value's engine type, each container's size.
std::string WalkSignature(const Library& lib, const FrontDocument& doc)
{
    const PdfClasses& classes = Classes(lib);
    Item catalog(lib, NF_FN(lib, NorvaFramework_Pdf_PdfDocument_GetCatalogDictionary)(doc.Pdf()), classes.dictionary);
    if (!catalog) {
        return "no catalog";
    }
    std::string signature;
    std::set<int32_t> seen;
    // Taken from the front and filled at the back, so the walk is breadth first and its text has a
    // fixed order for a given file.
    std::deque<std::pair<Item, int>> pending;
    pending.emplace_back(catalog.Up(), 0);
    // Only references count towards the 120, not values stored directly in a container. What is
    // still queued at the limit is left out, at the same point on every run.
    while (!pending.empty() && seen.size() < 120) {
        // Item and depth are taken out first, because pop_front destroys the element they live in.
        Item item = std::move(pending.front().first);
        const int depth = pending.front().second;
        pending.pop_front();
        const uint32_t type = item.EngineType();
        signature += std::to_string(type);
        // Writes the container's size, then queues its members one level deeper. A dictionary of
        // type 3 with two entries adds "3[2] " to the text and two items to the queue.
        auto children = [&](const PdfClass& cls, int32_t (*size)(void*), void* (*member)(void*, int32_t)) {
            Item container = item.As(cls);
            const int32_t count = container.Call(size);
            signature += "[" + std::to_string(count) + "]";
            // From depth 6 on a container still shows its size, but its members are not queued. A
            // reference at depth 6 still queues its target at depth 7, where the walk ends.
            for (int32_t i = 0; i < count && depth < 6; ++i) {
                pending.emplace_back(container.Get(member, i), depth + 1);
            }
        };
        if (type == 2) {
            Item reference = item.As(classes.reference);
            const int32_t number = reference.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfReference_ObjectId_get));
            signature += "#" + std::to_string(number);
            // True only the first time a number is met. Later references to it still appear as
            // "2#7" but are not followed, so cycles in the graph end.
            if (seen.insert(number).second) {
                Item object(lib, reference.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfReference_GetObject)),
                            classes.object);
                if (object) {
                    pending.emplace_back(object.Get(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfObject_GetItem)),
                                         depth + 1);
                }
            }
        } else if (type == 3 || type == 5) {
            // Types 3 and 5 are both read through the dictionary class; the type number in the
            // text keeps them apart.
            children(classes.dictionary, NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfDictionary_Count_get),
                     NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValueByIndex));
        } else if (type == 4) {
            children(classes.array, NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfArray_Count_get),
                     NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfArray_Get));
        }
        // Without the separator "2#1" followed by type 3 would read like a reference to object 13.
        signature += ' ';
    }
    return signature;
}

// The converted paths are temporaries that live until the call returns, so their pointers must not
// be kept beyond it.
int32_t Rebuild(const Library& lib, const std::string& input, const std::string& output)
{
    return NF_FN(lib, NorvaFramework_Pdf_Repair_RepairXRef_Rebuild__SWIG_1)(U16(input).c_str(), U16(output).c_str(), 1);
}

// The entries follow the order of kDocuments and kDamaged and are looked up by the same index.
// Filled before any worker starts and only read afterwards, so the threads share it without a
// lock.
struct Expected {
    std::vector<std::string> walks;    // per document
    std::vector<int32_t> statuses;     // per damaged file
    std::vector<std::string> repaired; // per damaged file, its output bytes
};

class ConcurrencyTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        // Pushed before the baseline runs, so that its reports reach the thread-local list too.
        NF_FN(Lib(), PushNorvaExceptionHandlers)(General, Invalid, Framework, NotFound, NotImplemented);
        NF_FN(Lib(), PushArgumentExceptionHandlers)(Argument, Argument, Argument);
        for (const char* damaged : kDamaged) {
            m_damaged.push_back(m_scratch.Copy(damaged, fs::path(damaged).filename().string()));
        }
        // Comes last: it needs both the handlers and the damaged copies.
        m_expected = Sequential();
    }
    void TearDown() override
    {
        // Popped in the reverse order of the pushes in SetUp.
        NF_FN(Lib(), PopArgumentExceptionHandlers)();
        NF_FN(Lib(), PopNorvaExceptionHandlers)();
    }

    // What one thread gets alone.
    Expected Sequential()
    {
        Expected expected;
        for (const char* document : kDocuments) {
            FrontDocument doc(Lib(), Corpus(document).c_str());
            doc.Open();
            expected.walks.push_back(WalkSignature(Lib(), doc));
        }
        for (std::size_t i = 0; i < m_damaged.size(); ++i) {
            const std::string output = m_scratch / ("expected-" + std::to_string(i) + ".pdf");
            expected.statuses.push_back(Rebuild(Lib(), m_damaged[i], output));
            // A repair that writes no file is a valid expectation, kept as an empty string; the
            // workers must then produce none either.
            expected.repaired.push_back(fs::exists(output) ? FileBytes(output) : std::string());
        }
        // A report here would make the baseline worthless as a measure for the threads.
        EXPECT_EQ(TakeThreadReports(), "");
        return expected;
    }

    // One thread's work: open, walk, save and close each document, repair
    // each damaged file; `inputOf` names the file the thread opens for a
    // document.
    void Work(int thread, const std::function<std::string(int thread, std::size_t document)>& inputOf,
              std::vector<std::string>& failures)
    {
        // Only collects: the list belongs to this thread, and RunThreads turns it into test
        // failures later.
        auto fail = [&](const std::string& what) {
            failures.push_back("thread " + std::to_string(thread) + ": " + what);
        };
        for (int iteration = 0; iteration < kIterations; ++iteration) {
            for (std::size_t d = 0; d < std::size(kDocuments); ++d) {
                // The name holds thread and document but not the iteration, as in "saved-3-1.pdf".
                // Threads never share a target, but each thread finds its own file again from its
                // second iteration on, hence the overwrite mode 1 in SaveAs.
                const std::string target =
                    m_scratch / ("saved-" + std::to_string(thread) + "-" + std::to_string(d) + ".pdf");
                FrontDocument doc(Lib(), inputOf(thread, d).c_str());
                doc.Open();
                if (WalkSignature(Lib(), doc) != m_expected.walks[d]) {
                    fail("walk of " + std::string(kDocuments[d]) + " differs");
                }
                doc.SaveAs(target, 1);
                // Searching backwards from position 0 can match only at the start, so this is a
                // prefix test.
                if (FileBytes(target).rfind("%PDF-", 0) != 0) {
                    fail("no PDF saved at " + target);
                }
                if (doc.Close() != 0) {
                    fail("close");
                }
                // Taken after the close, so it covers open, walk, save and close, and leaves the
                // list empty for the next document.
                const std::string report = TakeThreadReports();
                if (!report.empty()) {
                    fail(std::string(kDocuments[d]) + ": " + report);
                }
            }
            for (std::size_t r = 0; r < m_damaged.size(); ++r) {
                const std::string output = m_scratch / ("repaired-" + std::to_string(thread) + ".pdf");
                // The damaged input is shared by all threads in both tests that call Work; only
                // the output is per thread.
                const int32_t status = Rebuild(Lib(), m_damaged[r], output);
                const std::string bytes = fs::exists(output) ? FileBytes(output) : std::string();
                // The next damaged file uses the same output name. A leftover would pass for the
                // result of a repair that wrote nothing.
                fs::remove(output);
                if (status != m_expected.statuses[r] || bytes != m_expected.repaired[r]) {
                    fail("repair of " + m_damaged[r] + " gave " + std::to_string(status));
                }
            }
        }
    }

    void RunThreads(const std::function<std::string(int, std::size_t)>& inputOf)
    {
        // Sized before the threads start, so the references handed to them stay valid and no two
        // threads write to the same element.
        std::vector<std::vector<std::string>> failures(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The index is captured by value because the loop goes on changing it. The rest is
            // captured by reference and outlives the threads, which are joined below.
            threads.emplace_back([&, t] { Work(t, inputOf, failures[t]); });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (const auto& list : failures) {
            for (const std::string& failure : list) {
                ADD_FAILURE() << failure;
            }
        }
    }

    ScratchFolder m_scratch;
    std::vector<std::string> m_damaged;
    Expected m_expected;
};

TEST_F(ConcurrencyTest, EachThreadWithItsOwnFiles)
{
    std::vector<std::vector<std::string>> inputs(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        for (const char* document : kDocuments) {
            // All copies are made before the threads start, with the thread number in front of the
            // name to keep them apart. The workers only read the table.
            inputs[t].push_back(
                m_scratch.Copy(document, std::to_string(t) + "-" + fs::path(document).filename().string()));
        }
    }
    RunThreads([&](int thread, std::size_t document) { return inputs[thread][document]; });
}

TEST_F(ConcurrencyTest, AllThreadsOnTheSameFiles)
{
    // The corpus files themselves are opened; saved files still go to a separate target per
    // thread.
    RunThreads([](int, std::size_t document) { return Corpus(kDocuments[document]); });
}

// Handlers pushed and popped on one thread while the others report: every
// failure still reaches exactly one callback of one of the sets.
TEST_F(ConcurrencyTest, HandlersPushedWhileOtherThreadsReport)
{
    constexpr int kReports = 2000;
    auto isModified = NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsModified_get);
    auto push = NF_FN(Lib(), PushNorvaExceptionHandlers);
    auto pop = NF_FN(Lib(), PopNorvaExceptionHandlers);
    auto pushArgument = NF_FN(Lib(), PushArgumentExceptionHandlers);
    auto popArgument = NF_FN(Lib(), PopArgumentExceptionHandlers);
    std::atomic<bool> done{false};
    // Each pass undoes its own pushes in reverse order, so the set from SetUp always stays
    // underneath. Both sets hold the same functions, so a report reads the same whichever one
    // receives it.
    std::thread registering([&] {
        while (!done.load()) {
            push(General, Invalid, Framework, NotFound, NotImplemented);
            pushArgument(Argument, Argument, Argument);
            popArgument();
            pop();
        }
    });
    // Seven reporting threads and the registering one make eight. Each counts in its own element,
    // so plain integers are enough.
    std::vector<int> wrong(kThreads - 1, 0);
    std::vector<std::thread> reporting;
    for (int t = 0; t + 1 < kThreads; ++t) {
        reporting.emplace_back([&, t] {
            for (int i = 0; i < kReports; ++i) {
                isModified(nullptr);
                // The null document must give one argument report. An empty list means the report
                // was lost during a change of handlers, two entries that it was delivered twice.
                if (t_reports.size() != 1 || t_reports.front().rfind("argument: ", 0) != 0) {
                    ++wrong[t];
                }
                t_reports.clear();
            }
        });
    }
    for (std::thread& thread : reporting) {
        thread.join();
    }
    // Set only after the reporting threads have ended, so handlers keep changing for as long as
    // reports are being made.
    done = true;
    registering.join();
    for (int t = 0; t + 1 < kThreads; ++t) {
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
    }
}

// One open document shared by all threads, used first by all of them at
// once: its page count, its pages, each page taken from the collection and
// drawn. The calls on the document take turns; each thread gets what one
// thread alone gets from another open of the file.
TEST_F(ConcurrencyTest, ThreadsSharingOneOpenDocument)
{
    constexpr int kRounds = 4;
    auto pageCount = NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_PageCount_get);
    auto getPages = NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetPages__SWIG_0);
    auto size = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPagesCollection_size);
    auto itemCopy = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPagesCollection_getitemcopy);
    auto draw = NF_FN(Lib(), NorvaFramework_Pdf_Plumbing_PdfPage_DrawBitmap__SWIG_0);
    auto width = NF_FN(Lib(), NorvaFramework_Interop_Bitmap_Width_get);
    auto deleteBitmap = NF_FN(Lib(), delete_NorvaFramework_Interop_Bitmap);
    auto deletePage = NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfPage);
    // What a thread reads: the count, then each page's bitmap width.
    auto read = [&](const FrontDocument& doc) {
        // The braces make a vector with one element, the count; parentheses would make that many
        // zeros.
        std::vector<uint32_t> seen{pageCount(doc.Pdf())};
        void* pages = getPages(doc.Pdf());
        const uint32_t count = pages != nullptr ? size(pages) : 0;
        for (uint32_t i = 0; i < count; ++i) {
            void* page = itemCopy(pages, static_cast<int32_t>(i));
            void* bitmap = page != nullptr ? draw(page, 12) : nullptr;
            // A page that cannot be taken or drawn counts as width 0, so there is one entry per
            // page and the positions still match.
            seen.push_back(bitmap != nullptr ? width(bitmap) : 0);
            deleteBitmap(bitmap);
            deletePage(page);
        }
        return seen;
    };

    for (const char* document : kDocuments) {
        SCOPED_TRACE(document);
        std::vector<uint32_t> alone;
        {
            // Lives in a block of its own, so it is gone before the shared document is opened.
            FrontDocument reference(Lib(), Corpus(document).c_str());
            reference.Open();
            alone = read(reference);
        }
        // A document of four pages must give five entries, the count and four widths. A null page
        // collection leaves just the count and stops the test here.
        ASSERT_EQ(alone.size(), alone.front() + 1u);
        ASSERT_EQ(TakeThreadReports(), "");

        FrontDocument shared(Lib(), Corpus(document).c_str());
        shared.Open();
        std::atomic<int> waiting{kThreads};
        std::vector<std::vector<std::string>> failures(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                // All start together on the document no call has read yet.
                waiting.fetch_sub(1);
                // A start barrier: the counter begins at eight, each thread takes one off, and
                // none passes until the last has arrived.
                while (waiting.load() > 0) {
                    std::this_thread::yield();
                }
                for (int round = 0; round < kRounds; ++round) {
                    // The first round meets the untouched document; later rounds check that what
                    // the first one left behind still reads the same.
                    if (read(shared) != alone) {
                        failures[t].push_back("round " + std::to_string(round) + " read otherwise");
                    }
                    const std::string report = TakeThreadReports();
                    if (!report.empty()) {
                        failures[t].push_back(report);
                    }
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (int t = 0; t < kThreads; ++t) {
            for (const std::string& failure : failures[t]) {
                ADD_FAILURE() << "thread " << t << ": " << failure;
            }
        }
        // Closed only once every thread is joined, since a reader might otherwise still be using
        // it.
        EXPECT_EQ(shared.Close(), 0u);
    }
}

} // namespace
