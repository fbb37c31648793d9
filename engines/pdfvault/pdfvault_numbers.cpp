// Reads that one call makes where the item functions take several: the
// numbers of an array (a rectangle, a matrix) in one pass over its qpdf
// array, and a stored value resolved together with its type. A number is
// read as PdfNumberGetValue reads it; anything else is handed to the item
// functions themselves, so both answer alike.
#include "engines/pdfvault/pdfvault.h"
#include "engines/pdfvault/pdfvault_internal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <unordered_map>
#include <vector>

using namespace pdfvault;

namespace {

constexpr int32_t kMaxNumbers = 32;

// Plain decimal text ("-12.375") with at most 15 digits: the digits and the
// power of ten are exact doubles, so their quotient is the text's value
// correctly rounded, as from_chars gives it.
bool ShortDecimal(const std::string& text, double& value)
{
    static constexpr double kPowers[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    int64_t digits = 0;
    int count = 0;
    int decimals = -1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && decimals < 0) {
            decimals = 0;
        } else if (c >= '0' && c <= '9' && count < 15) {
            digits = digits * 10 + (c - '0');
            ++count;
            decimals += decimals >= 0 ? 1 : 0;
        } else {
            return false;
        }
    }
    if (count == 0) {
        return false;
    }
    const double magnitude = static_cast<double>(digits) / kPowers[std::max(decimals, 0)];
    value = text[0] == '-' ? -magnitude : magnitude;
    return true;
}

// An element that is a reference, followed through the database.
bool FollowedNumber(PdfObjectDBHandle database, PdfItemHandle array, int32_t index, double& value)
{
    PdfItemHandle element = nullptr;
    PdfItemHandle item = nullptr;
    int32_t type = 0;
    return PdfArrayGetValue(array, index, &element) == EngineStatusCode::Success &&
           PdfObjectDBResolveValue(database, element, &item) == EngineStatusCode::Success && item != nullptr &&
           PdfObjectGetType(item, &type) == EngineStatusCode::Success && type == ItemType::Number &&
           PdfNumberGetValue(item, &value) == EngineStatusCode::Success;
}

} // namespace

// A direct number's value. qpdf keeps a real as its text and parses it with
// the C library on every read; from_chars gives the same value for plain
// decimal text, faster.
double pdfvault::NumericValue(QPDFObjectHandle& number, qpdf_object_type_e type)
{
    if (type == ::ot_integer) {
        return static_cast<double>(number.getIntValue());
    }
    const std::string text = number.getRealValue();
    double value = 0;
    if (ShortDecimal(text, value)) {
        return value;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : number.getNumericValue();
}

namespace {

// What the calling thread's PdfArrayGetNumbers read since the last edit, by
// array and database: an item handle names one item of one table while the
// table lives, and a table that is gone makes its handles unknown.
constexpr int32_t kKeptNumbers = 8;

struct ReadNumbers {
    int32_t capacity = -1; // none read yet
    int32_t count = 0;
    uint32_t numbered = 0;
    std::array<double, kKeptNumbers> numbers{};
};

struct ReadKey {
    PdfItemHandle array;
    PdfObjectDBHandle database;
    bool operator==(const ReadKey& other) const { return array == other.array && database == other.database; }
};

struct ReadKeyHash {
    std::size_t operator()(const ReadKey& key) const
    {
        return std::hash<PdfItemHandle>()(key.array) ^ (std::hash<PdfObjectDBHandle>()(key.database) << 1);
    }
};

struct NumbersRead {
    uint64_t edits = 0;
    std::unordered_map<ReadKey, ReadNumbers, ReadKeyHash> arrays;
};

// Bounds what a long walk without edits keeps.
constexpr std::size_t kMaxKeptArrays = std::size_t{1} << 12;

NumbersRead& ThreadNumbers()
{
    thread_local NumbersRead read;
    return read;
}

// The first `capacity` elements of an array's qpdf array as numbers.
void ReadArray(PdfObjectDBHandle database, PdfItemHandle array, QPDFObjectHandle& object, int32_t capacity,
               double* numbers, uint32_t& numbered, int32_t& count)
{
    count = object.getArrayNItems();
    numbered = 0;
    for (int32_t i = 0; i < std::min(count, capacity); ++i) {
        QPDFObjectHandle element = object.getArrayItem(i);
        double value = 0;
        bool number = false;
        if (element.isIndirect()) {
            number = database != nullptr && FollowedNumber(database, array, i, value);
        } else if (const qpdf_object_type_e type = element.getTypeCode(); type == ::ot_integer || type == ::ot_real) {
            value = NumericValue(element, type);
            number = true;
        }
        numbers[i] = number ? value : 0.0;
        numbered |= number ? uint32_t{1} << i : 0u;
    }
}

} // namespace

EngineStatus PdfArrayGetNumbers(PdfObjectDBHandle database, PdfItemHandle array, int32_t capacity, double* numbers,
                                uint32_t* numbered, int32_t* count)
{
    if (capacity < 0 || capacity > kMaxNumbers || (capacity > 0 && numbers == nullptr) || numbered == nullptr ||
        count == nullptr) {
        return EngineStatusCode::Fail;
    }
    return Guarded([&]() -> EngineStatus {
        Document* document = FindTable(ItemTable::SerialOf(array));
        if (document == nullptr || (database != nullptr && database != &document->items)) {
            return EngineStatusCode::Fail;
        }
        auto record = [&]() -> ItemRecord* {
            ItemRecord* found = document->items.Find(array);
            return found != nullptr && found->role == ItemRole::Value && TypeCode(*found) == ::ot_array ? found
                                                                                                        : nullptr;
        };
        if (capacity > kKeptNumbers) {
            ItemRecord* read = record();
            if (read == nullptr) {
                return EngineStatusCode::Fail;
            }
            ReadArray(database, array, read->object, capacity, numbers, *numbered, *count);
            return EngineStatusCode::Success;
        }
        NumbersRead& kept = ThreadNumbers();
        if (const uint64_t edits = EditCount(); kept.edits != edits || kept.arrays.size() >= kMaxKeptArrays) {
            kept.arrays.clear();
            kept.edits = edits;
        }
        const auto at = kept.arrays.try_emplace(ReadKey{array, database}).first;
        ReadNumbers& read = at->second;
        if (read.capacity < capacity) {
            ItemRecord* found = record();
            if (found == nullptr) {
                kept.arrays.erase(at);
                return EngineStatusCode::Fail;
            }
            ReadArray(database, array, found->object, capacity, read.numbers.data(), read.numbered, read.count);
            read.capacity = capacity;
        }
        std::copy_n(read.numbers.begin(), std::min(read.count, capacity), numbers);
        *numbered = read.numbered & ((uint32_t{1} << capacity) - 1);
        *count = read.count;
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfObjectDBResolveTyped(PdfObjectDBHandle database, PdfItemHandle value, PdfItemHandle* item,
                                     int32_t* type)
{
    if (item == nullptr || type == nullptr || database == nullptr) {
        return EngineStatusCode::Fail;
    }
    *item = nullptr;
    *type = 0;
    if (value == nullptr) {
        return EngineStatusCode::Success;
    }
    return Guarded([&]() -> EngineStatus {
        Document* document = FindTable(ItemTable::SerialOf(value));
        int32_t kind = 0;
        if (document == nullptr || &document->items != database ||
            PdfObjectGetType(value, &kind) != EngineStatusCode::Success) {
            return EngineStatusCode::Fail;
        }
        // A direct value is its own item: only objects and references are
        // followed.
        if (kind != ItemType::Object && kind != ItemType::Reference) {
            *item = value;
            *type = kind;
            return EngineStatusCode::Success;
        }
        PdfItemHandle resolved = nullptr;
        const EngineStatus status = PdfObjectDBResolveValue(database, value, &resolved);
        if (status != EngineStatusCode::Success || resolved == nullptr) {
            return status;
        }
        const EngineStatus typed = PdfObjectGetType(resolved, &kind);
        if (typed == EngineStatusCode::Success) {
            *item = resolved;
            *type = kind;
        }
        return typed;
    });
}

EngineStatus PdfItemCreateNumbers(int32_t count, const double* values, PdfItemHandle* array)
{
    return Guarded([&]() -> EngineStatus {
        if (array == nullptr || count < 0 || count > kMaxNumbers || (values == nullptr && count != 0)) {
            return EngineStatusCode::Fail;
        }
        if (!std::all_of(values, values + count, [](double v) { return std::isfinite(v); })) {
            return EngineStatusCode::BadData;
        }
        std::vector<QPDFObjectHandle> numbers;
        numbers.reserve(static_cast<std::size_t>(count));
        std::transform(values, values + count, std::back_inserter(numbers), NumberOf);
        *array = LooseItems().items.AddLoose(ItemRecord{ItemRole::Value, QPDFObjectHandle::newArray(numbers)});
        return EngineStatusCode::Success;
    });
}
