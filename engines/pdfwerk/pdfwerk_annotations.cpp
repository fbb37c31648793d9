#include "engines/pdfwerk/pdfwerk_annotations.h"

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

namespace {

constexpr int32_t kArrayType = 4;
constexpr int32_t kStringType = 8;
constexpr int32_t kNameType = 9;

// The item behind a stored value, with its type and bytes; false when it
// resolves to nothing or the engine refuses.
bool Resolve(PdfObjectDBHandle database, PdfItemHandle value, CPdfItem& item)
{
    PdfItemHandle resolved = nullptr;
    int32_t type = 0;
    if (PdfObjectDBResolveTyped(database, value, &resolved, &type) != EngineStatusCode::Success ||
        resolved == nullptr) {
        return false;
    }
    item = CPdfItem{database, resolved, type, std::string()};
    const char* bytes = nullptr;
    uint32_t length = 0;
    EngineStatus status = EngineStatusCode::Success;
    if (type == kNameType) {
        status = PdfNameGetValue(resolved, &bytes, &length);
    } else if (type == kStringType) {
        status = PdfStringGetValue(resolved, &length, &bytes);
    }
    if (status != EngineStatusCode::Success) {
        return false;
    }
    // Engine bytes last only until its next call that hands out bytes.
    if (bytes != nullptr) {
        item.bytes.assign(bytes, length);
    }
    return true;
}

// What GetEntry found on the calling thread since the last edit of any item
// (PdfItemEditCount), by database and dictionary, then by key among the few
// a caller asks: a front end reads the same entries of an annotation through
// each wrapper it makes.
struct KeptEntry {
    std::string key;
    bool found = false;
    CPdfItem item;
};

struct AnnotKey {
    PdfObjectDBHandle database;
    PdfItemHandle dictionary;
    bool operator==(const AnnotKey& other) const
    {
        return database == other.database && dictionary == other.dictionary;
    }
};

struct AnnotKeyHash {
    std::size_t operator()(const AnnotKey& key) const
    {
        return std::hash<const void*>()(key.dictionary) ^ (std::hash<const void*>()(key.database) << 1);
    }
};

struct EntriesRead {
    uint64_t edits = 0;
    std::unordered_map<AnnotKey, std::vector<KeptEntry>, AnnotKeyHash> annotations;
};

// Bounds what a long walk without edits keeps.
constexpr std::size_t kMaxKeptAnnotations = std::size_t{1} << 12;

EntriesRead& ThreadEntries()
{
    thread_local EntriesRead read;
    return read;
}

} // namespace

namespace Pdfwerk_Annotations {

std::unique_ptr<CPdfAnnot> CPdfAnnot::CreateTypedAnnotation(PdfObjectDBHandle database, PdfItemHandle dictionary)
{
    if (database == nullptr || dictionary == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<CPdfAnnot>(new CPdfAnnot(database, dictionary));
}

bool CPdfAnnot::GetEntry(const char* key, int32_t type, CPdfItem& entry) const
{
    // A dictionary of a closed document answers nothing, kept or not.
    int32_t kind = 0;
    if (key == nullptr || PdfObjectGetType(m_dictionary, &kind) != EngineStatusCode::Success) {
        return false;
    }
    EntriesRead& kept = ThreadEntries();
    if (const uint64_t edits = PdfItemEditCount();
        kept.edits != edits || kept.annotations.size() >= kMaxKeptAnnotations) {
        kept.annotations.clear();
        kept.edits = edits;
    }
    std::vector<KeptEntry>& entries = kept.annotations[AnnotKey{m_database, m_dictionary}];
    auto found = std::find_if(entries.begin(), entries.end(), [&](const KeptEntry& e) { return e.key == key; });
    if (found == entries.end()) {
        KeptEntry read{key, false, CPdfItem{}};
        PdfItemHandle value = nullptr;
        read.found = PdfDictionaryGetValueByKey(m_dictionary, key, &value) == EngineStatusCode::Success &&
                     value != nullptr && Resolve(m_database, value, read.item);
        found = entries.insert(entries.end(), std::move(read));
    }
    if (!found->found || found->item.type != type) {
        return false;
    }
    entry = found->item;
    return true;
}

} // namespace Pdfwerk_Annotations

int32_t PdfItemToEdges(const CPdfItem& array, double& left, double& top, double& right, double& bottom)
{
    if (array.type != kArrayType) {
        return EngineStatusCode::Fail;
    }
    std::array<double, 4> numbers{};
    uint32_t numbered = 0;
    int32_t count = 0;
    const EngineStatus status = PdfArrayGetNumbers(array.database, array.handle, 4, numbers.data(), &numbered, &count);
    if (status != EngineStatusCode::Success) {
        return EngineStatusCode::Fail;
    }
    if (count != 4 || numbered != 0xFu) {
        return EngineStatusCode::BadData;
    }
    left = std::min(numbers[0], numbers[2]);
    right = std::max(numbers[0], numbers[2]);
    bottom = std::min(numbers[1], numbers[3]);
    top = std::max(numbers[1], numbers[3]);
    return EngineStatusCode::Success;
}
