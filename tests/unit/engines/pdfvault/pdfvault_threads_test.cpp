// The engine's process-wide tables under concurrent use: threads that each
// open, walk and close documents (their own file, or all the same one) and
// make loose items at the same time see every value of their documents and
// nothing of the others'.
#include "engines/pdfvault/pdfvault.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

std::u16string CorpusPath(const std::string& relative)
{
    const std::string path = (std::filesystem::path(NF_CORPUS_DIR) / relative).string();
    return std::u16string(path.begin(), path.end());
}

// Every value reachable from the catalog, each object visited once; any
// failed engine call counts as a failure.
struct Walk {
    PdfDocumentHandle document;
    std::unordered_set<int32_t> seen;
    std::vector<PdfItemHandle> pending;
    int64_t values = 0;
    int failures = 0;

    void Check(EngineStatus status) { failures += status != 0 ? 1 : 0; }

    void Value(PdfItemHandle item)
    {
        ++values;
        int32_t type = 0;
        Check(PdfObjectGetType(item, &type));
        // The container's values, read with its count and get functions.
        auto children = [&](auto count, auto get) {
            int32_t n = 0;
            Check(count(item, &n));
            for (int32_t i = 0; i < n; ++i) {
                PdfItemHandle child = nullptr;
                Check(get(item, i, &child));
                Value(child);
            }
        };
        switch (type) {
        case 2: {
            PdfItemHandle object = nullptr;
            Check(PdfReferenceGetObject(document, item, &object));
            if (object != nullptr) {
                pending.push_back(object);
            }
            break;
        }
        case 3:
        case 5:
            children(PdfDictionaryGetCount, PdfDictionaryGetValue);
            break;
        case 4:
            children(PdfArrayGetCount, PdfArrayGetValue);
            break;
        case 7: {
            double number = 0;
            Check(PdfNumberGetValue(item, &number));
            break;
        }
        default:
            break;
        }
    }

    void Run()
    {
        PdfItemHandle root = nullptr;
        Check(PdfDocumentGetRoot(document, &root));
        pending.push_back(root);
        while (!pending.empty()) {
            PdfItemHandle object = pending.back();
            pending.pop_back();
            uint32_t number = 0;
            Check(PdfObjectGetObjectID(object, &number));
            if (!seen.insert(static_cast<int32_t>(number)).second) {
                continue;
            }
            PdfItemHandle item = nullptr;
            Check(PdfObjectGetItem(object, &item));
            if (item != nullptr) {
                Value(item);
            }
        }
    }
};

// Open, walk, close: the values seen, or -1 when any call failed.
int64_t OpenWalkClose(const std::u16string& path)
{
    PdfDocumentHandle document = nullptr;
    if (PdfDocumentCreate(&document, 9, PdfVaultHandshakeAnswer(9)) != 0 ||
        PdfDocumentSetPath(document, path.c_str()) != 0 || PdfDocumentLoad(document, u"") != 0) {
        PdfDocumentClose(document);
        return -1;
    }
    Walk walk{document, {}, {}, 0, 0};
    walk.Run();
    // A loose item of the thread between the walk and the close.
    PdfItemHandle loose = nullptr;
    const bool made = PdfItemCreate(7, &loose) == 0 && PdfNumberSetValue(loose, 1.5) == 0;
    const bool closed = PdfDocumentClose(document) == 0;
    return walk.failures == 0 && made && closed ? walk.values : -1;
}

TEST(PdfVaultThreads, EightThreadsOpenWalkAndCloseAtOnce)
{
    const std::vector<std::u16string> files{
        CorpusPath("sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf"),
        CorpusPath("sample-files/019-grayscale-image/grayscale-image.pdf"),
    };
    std::vector<int64_t> expected;
    for (const auto& file : files) {
        expected.push_back(OpenWalkClose(file));
        ASSERT_GT(expected.back(), 0);
    }
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Half the threads share one file, the others alternate.
                const std::size_t which = t % 2 == 0 ? 0 : static_cast<std::size_t>(round % 2);
                if (OpenWalkClose(files[which]) != expected[which]) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
