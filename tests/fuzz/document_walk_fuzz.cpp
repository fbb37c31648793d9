// Opening a document from its bytes and walking its objects through the PDF
// engine, as the framework's object layer does: from the catalog and the
// information dictionary through every container, reference and stream,
// each object once, up to a bound that keeps one input fast. Every call
// ends with a status; none may crash.
#include "engines/pdfvault/pdfvault.h"
#include "tests/fuzz/pdf_input.h"

#include <deque>
#include <unordered_set>

namespace {

// Counts distinct handles accepted over the whole walk, not the length of the queue at one moment.
constexpr std::size_t kMaxItems = 4000;
// Streams are decoded up to this length; the engine's own bounds decide
// what a larger one costs.
constexpr uint32_t kMaxStreamBytes = 16u << 20;

// A breadth-first walk: Add queues a handle, Run takes it out and Visit adds what it leads to. The
// handles are borrowed from the document, which must stay open until Run returns.
class Walk {
public:
    explicit Walk(PdfDocumentHandle document) : m_document(document) {}

    void Add(PdfItemHandle item)
    {
        // The insertion comes last, so a null handle or one past the bound is never recorded. It
        // fails for a handle already seen, which ends cycles such as a page whose parent lists
        // that page again.
        if (item != nullptr && m_seen.size() < kMaxItems && m_seen.insert(item).second) {
            m_queue.push_back(item);
        }
    }

    void Run()
    {
        while (!m_queue.empty()) {
            PdfItemHandle item = m_queue.front();
            m_queue.pop_front();
            Visit(item);
        }
    }

private:
    void Visit(PdfItemHandle item)
    {
        int32_t type = 0;
        if (PdfObjectGetType(item, &type) != 0) {
            return;
        }
        switch (type) {
        case 1: {
            uint32_t number = 0;
            PdfObjectGetObjectID(item, &number);
            // Both numbers land in the same variable and are dropped; the calls are made only to
            // exercise the getters.
            PdfObjectGetGenerationID(item, &number);
            PdfItemHandle inner = nullptr;
            PdfObjectGetItem(item, &inner);
            Add(inner);
            break;
        }
        case 2: {
            int32_t number = 0;
            PdfReferenceGetObjectID(item, &number);
            PdfItemHandle object = nullptr;
            // If the reference leads to nothing, the handle stays null and Add ignores it.
            PdfReferenceGetObject(m_document, item, &object);
            Add(object);
            break;
        }
        // A stream is also visited as a dictionary: after its data is read, the same handle goes
        // on to VisitDictionary.
        case 5:
            ReadStream(item);
            [[fallthrough]];
        case 3:
            VisitDictionary(item);
            break;
        case 4: {
            int32_t count = 0;
            // The count starts at 0, so if the call fails without setting it the loop does not
            // run.
            PdfArrayGetCount(item, &count);
            for (int32_t i = 0; i < count; ++i) {
                PdfItemHandle value = nullptr;
                PdfArrayGetValue(item, i, &value);
                Add(value);
            }
            break;
        }
        default:
            ReadScalar(item, type);
        }
    }

    void VisitDictionary(PdfItemHandle item)
    {
        int32_t count = 0;
        PdfDictionaryGetCount(item, &count);
        for (int32_t i = 0; i < count; ++i) {
            const char* key = nullptr;
            uint32_t length = 0;
            PdfDictionaryGetKey(item, i, &key, &length);
            PdfItemHandle value = nullptr;
            PdfDictionaryGetValue(item, i, &value);
            Add(value);
        }
        PdfItemHandle type = nullptr;
        // The lookup by name is exercised for itself. Its result is not added, since the loop
        // above already offers the values by index.
        PdfDictionaryGetValueByKey(item, "Type", &type);
    }

    static void ReadStream(PdfItemHandle stream)
    {
        uint32_t length = 0;
        // The length is asked for first because it sizes the buffer. At most 16,777,216 bytes are
        // read; a longer stream is skipped, though its dictionary is still walked.
        if (PdfStreamGetDataLength(stream, &length) == 0 && length <= kMaxStreamBytes) {
            std::string data(length, '\0');
            PdfStreamGetData(stream, reinterpret_cast<uint8_t*>(data.data()));
        }
    }

    // Types other than 6 to 9 read nothing. The string getter takes the length before the bytes,
    // the name getter the other way round.
    static void ReadScalar(PdfItemHandle item, int32_t type)
    {
        const char* bytes = nullptr;
        uint32_t length = 0;
        if (type == 6) {
            uint8_t value = 0;
            PdfBooleanGetValue(item, &value);
        } else if (type == 7) {
            double value = 0;
            PdfNumberGetValue(item, &value);
        } else if (type == 8) {
            PdfStringGetValue(item, &length, &bytes);
        } else if (type == 9) {
            PdfNameGetValue(item, &bytes, &length);
        }
    }

    PdfDocumentHandle m_document;
    std::deque<PdfItemHandle> m_queue;
    std::unordered_set<PdfItemHandle> m_seen;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The callback runs only if the document loads, and the document is closed right after it, so
    // the whole walk has to finish inside.
    nf_fuzz::WithInputDocument(data, size, "walk.pdf", [](PdfDocumentHandle document) {
        uint32_t algorithm = 0;
        uint32_t permissions = 0;
        uint32_t mode = 0;
        PdfDocumentGetPermissions(document, &algorithm, &permissions, &mode);
        Walk walk(document);
        PdfItemHandle root = nullptr;
        PdfDocumentGetRoot(document, &root);
        walk.Add(root);
        PdfItemHandle info = nullptr;
        PdfDocumentGetInfo(document, &info);
        walk.Add(info);
        walk.Run();
    });
    return 0;
}
