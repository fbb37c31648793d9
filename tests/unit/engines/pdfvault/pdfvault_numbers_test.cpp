// The engine's reads in one call against the item functions they stand
// for: an array's numbers and a stored value resolved with its type, what
// they refuse, and that a read after an edit sees the edit.
#include "engines/pdfvault/pdfvault.h"
#include "tests/abi/pdf_fixture.h"
#include "tests/unit/engines/pdfvault/fixture_document.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

// Holds the array and resolve calls that do several steps at once to the results of the
// single-step calls. NumbersFile writes a fixture and opens it, then InOneCall and ItemByItem each
// fill a Numbers from the same array, so one equality covers status, count, bit mask and values.
// Loose arrays from PdfItemCreate take the same path without a file. The edit tests read once
// before they change anything, so a result kept from the first read would show up in the second.
// Status 0 is success and kFail the usual refusal.
constexpr EngineStatus kFail = 3;

// A fixture file open in the engine with its database.
class NumbersFile {
public:
    // Members are built in declaration order, so m_scratch exists when Written puts the file into
    // it, and it is destroyed after m_document. Keep that order. Written is static and so cannot
    // touch a member that is not built yet.
    explicit NumbersFile(const std::vector<std::string>& objects) : m_document(Written(m_scratch, objects))
    {
        EXPECT_EQ(PdfDocumentGetObjectDB(m_document.Handle(), &database), 0u);
    }

    PdfItemHandle Content(int32_t k) const { return m_document.Content(k); }
    // The database pointer and the handles taken from Content keep their values after this, which
    // is how a test can offer stale ones to the engine.
    void Close() { m_document.Close(); }

    PdfObjectDBHandle database = nullptr;

private:
    static std::string Written(const unit::ScratchFolder& scratch, const std::vector<std::string>& objects)
    {
        const std::string path = (scratch.path / "numbers.pdf").string();
        fe::WriteFixture(path, objects);
        return path;
    }

    unit::ScratchFolder m_scratch;
    unit::FixtureDocument m_document;
};

// Bit i of numbered tells that element i is a number; any other element holds 0 in values, so
// positions stay aligned. The defaults describe a successful read of an empty array. Equality on
// doubles is exact, but it takes 0.0 and -0.0 as the same.
struct Numbers {
    EngineStatus status = 0;
    int32_t count = 0;
    uint32_t numbered = 0;
    std::vector<double> values;
    bool operator==(const Numbers& other) const
    {
        return status == other.status && count == other.count && numbered == other.numbered && values == other.values;
    }
};

Numbers InOneCall(PdfObjectDBHandle database, PdfItemHandle array, int32_t capacity)
{
    Numbers read;
    // The -1.0 filling marks slots the call did not write: ItemByItem gives 0 for an element that
    // is no number, so an untouched slot breaks the comparison.
    read.values.assign(static_cast<std::size_t>(capacity), -1.0);
    read.status = PdfArrayGetNumbers(database, array, capacity, read.values.data(), &read.numbered, &read.count);
    // The count is the length of the whole array, not of what fitted. Ten elements read with
    // capacity 4 report 10 and leave 4 values; three elements with capacity 8 leave 3.
    read.values.resize(static_cast<std::size_t>(std::clamp(read.count, 0, capacity)));
    return read;
}

// The same with one item call after the other.
Numbers ItemByItem(PdfObjectDBHandle database, PdfItemHandle array, int32_t capacity)
{
    Numbers read;
    EXPECT_EQ(PdfArrayGetCount(array, &read.count), 0u);
    for (int32_t i = 0; i < std::min(read.count, capacity); ++i) {
        PdfItemHandle item = nullptr;
        EXPECT_EQ(PdfArrayGetValue(array, i, &item), 0u);
        // Without a database a reference stays a reference, so it fails the type check below and
        // adds 0 with no bit set.
        if (database != nullptr) {
            PdfItemHandle value = item;
            EXPECT_EQ(PdfObjectDBResolveValue(database, value, &item), 0u);
        }
        int32_t type = 0;
        double value = 0;
        if (item != nullptr && PdfObjectGetType(item, &type) == 0 && type == 7) {
            EXPECT_EQ(PdfNumberGetValue(item, &value), 0u);
            // The shift needs i below 32, which holds because the largest capacity used is 32,
            // also the most PdfArrayGetNumbers takes here.
            read.numbered |= 1u << i;
        }
        read.values.push_back(value);
    }
    return read;
}

TEST(VaultNumbers, AnArraysNumbersAreThoseItsItemsGive)
{
    // An @ with a number names an entry of this list, counted from 0: @4 is the 7.25. @6 is itself
    // a reference to @4, which makes a chain to follow, and @99 has no object behind it.
    const std::vector<std::string> objects{
        "[0 0 612 792]",
        "[-1.5 0.25 .5 -.75 5. 3.14159265358979323846 123456789012345678 0.000000001 -0.0 1234567.1234567]",
        "[1 /N (s) @4 null [2] << >> true]",
        "[]",
        "7.25",
        "[@4 @6 2]",
        "@4",
        "[@99 1 2 3]",
    };
    NumbersFile file(objects);
    // Entries 4 and 6 are left out because they are no arrays; they serve as targets of
    // references.
    for (int32_t k : {0, 1, 2, 3, 5, 7}) {
        const PdfItemHandle array = file.Content(k);
        for (PdfObjectDBHandle database : {PdfObjectDBHandle{nullptr}, file.database}) {
            // Kept and widened reads in turn: each answers as the items do.
            for (int32_t capacity : {4, 0, 2, 8, 32, 4}) {
                SCOPED_TRACE(objects[static_cast<std::size_t>(k)] + " capacity " + std::to_string(capacity) +
                             (database != nullptr ? " followed" : ""));
                EXPECT_EQ(InOneCall(database, array, capacity), ItemByItem(database, array, capacity));
            }
        }
    }
    const Numbers rectangle = InOneCall(nullptr, file.Content(0), 4);
    EXPECT_EQ(rectangle.values, (std::vector<double>{0, 0, 612, 792}));
    EXPECT_EQ(rectangle.numbered, 0xFu);
    const Numbers mixed = InOneCall(file.database, file.Content(2), 8);
    // Element 0 is the number 1 and element 3 leads to 7.25, so bits 0 and 3 are set: 1 + 8 =
    // 0b1001. The 2 inside the nested array does not count as a number of the outer one.
    EXPECT_EQ(mixed.numbered, 0b1001u);
    EXPECT_EQ(mixed.values[3], 7.25);
    // With no database the reference at index 3 is not followed, so bit 0 alone remains.
    EXPECT_EQ(InOneCall(nullptr, file.Content(2), 8).numbered, 0b0001u);
}

TEST(VaultNumbers, RefusalsAndClosedDocuments)
{
    NumbersFile file({"[1 2 3 4]", "<< /A 1 >>"});
    NumbersFile other({"[5 6]"});
    const PdfItemHandle array = file.Content(0);
    double numbers[4] = {};
    uint32_t numbered = 0;
    int32_t count = 0;
    // Capacities run from 0 to 32, so -1 and 33 are the first values outside on either side.
    EXPECT_EQ(PdfArrayGetNumbers(nullptr, array, -1, numbers, &numbered, &count), kFail);
    EXPECT_EQ(PdfArrayGetNumbers(nullptr, array, 33, numbers, &numbered, &count), kFail);
    EXPECT_EQ(PdfArrayGetNumbers(nullptr, array, 4, nullptr, &numbered, &count), kFail);
    EXPECT_EQ(PdfArrayGetNumbers(nullptr, array, 4, numbers, nullptr, &count), kFail);
    EXPECT_EQ(PdfArrayGetNumbers(nullptr, array, 4, numbers, &numbered, nullptr), kFail);
    EXPECT_EQ(PdfArrayGetNumbers(nullptr, nullptr, 4, numbers, &numbered, &count), kFail);
    EXPECT_EQ(PdfArrayGetNumbers(nullptr, file.Content(1), 4, numbers, &numbered, &count), kFail);
    // The database must belong to the array's own document; one from another open file is refused.
    EXPECT_EQ(PdfArrayGetNumbers(other.database, array, 4, numbers, &numbered, &count), kFail);
    // Capacity 0 asks for the length alone, so the place for numbers may be null, while the mask
    // and count are still required.
    EXPECT_EQ(PdfArrayGetNumbers(nullptr, array, 0, nullptr, &numbered, &count), 0u);
    EXPECT_EQ(count, 4);

    // A loose array belongs to no document's database.
    PdfItemHandle loose = nullptr;
    ASSERT_EQ(PdfItemCreate(4, &loose), 0u);
    // A new loose array is empty and reads without a database as the default Numbers: status 0,
    // count 0, no bits, no values.
    EXPECT_EQ(InOneCall(nullptr, loose, 4), Numbers{});
    EXPECT_EQ(PdfArrayGetNumbers(file.database, loose, 4, numbers, &numbered, &count), kFail);

    // This read succeeds with the same arguments, so the refusal after Close can come from nothing
    // but the closing.
    ASSERT_EQ(PdfArrayGetNumbers(nullptr, array, 4, numbers, &numbered, &count), 0u);
    file.Close();
    EXPECT_EQ(PdfArrayGetNumbers(nullptr, array, 4, numbers, &numbered, &count), kFail);
}

TEST(VaultNumbers, AReadAfterAnEditSeesIt)
{
    NumbersFile file({"[0 0 612 792]", "3"});
    const PdfItemHandle array = file.Content(0);
    ASSERT_EQ(InOneCall(nullptr, array, 4).values, (std::vector<double>{0, 0, 612, 792}));
    PdfItemHandle element = nullptr;
    ASSERT_EQ(PdfArrayGetValue(array, 2, &element), 0u);
    // The edit goes through the element's handle and does not name the array, yet the array's next
    // read must show it.
    ASSERT_EQ(PdfNumberSetValue(element, 100.5), 0u);
    EXPECT_EQ(InOneCall(nullptr, array, 4).values, (std::vector<double>{0, 0, 100.5, 792}));

    // An element made a reference is followed only with the database.
    PdfItemHandle entry = nullptr;
    ASSERT_EQ(PdfArrayCreateEntry(array, 9, 0, &entry), 0u);
    const Numbers grown = InOneCall(nullptr, array, 4);
    EXPECT_EQ(grown.count, 5);
    // The entry of type 9 put in at index 0 is no number and moves the others up by one. The first
    // four slots are then that entry, 0, 0 and 100.5, which sets bits 1 to 3; 792 lies past the
    // capacity but is in the count of 5.
    EXPECT_EQ(grown.numbered, 0b1110u);
    EXPECT_EQ(grown, ItemByItem(nullptr, array, 4));
}

// A new array of numbers reads back as the numbers given, as one filled
// element by element does, and making it counts no edit: nothing held it.
TEST(VaultNumbers, ANewArrayOfNumbersReadsBackAndCountsNoEdit)
{
    // Includes a value below 1e-6 and one past 2^53, where a double cannot hold each integer: the
    // literal ending in 993 is already rounded to 992 before the engine sees it.
    const std::vector<double> given{0, -0.5, 612, 1e-7, 123456.25, -9007199254740993.0, 3};
    PdfItemHandle filled = nullptr;
    ASSERT_EQ(PdfItemCreate(4, &filled), 0u);
    for (std::size_t i = 0; i < given.size(); ++i) {
        PdfItemHandle entry = nullptr;
        // An index equal to the current length appends, so the entries stand in the order given.
        ASSERT_EQ(PdfArrayCreateEntry(filled, 7, static_cast<int32_t>(i), &entry), 0u);
        ASSERT_EQ(PdfNumberSetValue(entry, given[i]), 0u);
    }

    // Taken after the other array is filled, because setting a number raises this count even for
    // loose items.
    const uint64_t edits = PdfItemEditCount();
    PdfItemHandle made = nullptr;
    ASSERT_EQ(PdfItemCreateNumbers(static_cast<int32_t>(given.size()), given.data(), &made), 0u);
    EXPECT_EQ(PdfItemEditCount(), edits);
    int32_t type = 0;
    ASSERT_EQ(PdfObjectGetType(made, &type), 0u);
    EXPECT_EQ(type, 4);
    const auto capacity = static_cast<int32_t>(given.size());
    EXPECT_EQ(InOneCall(nullptr, made, capacity), ItemByItem(nullptr, filled, capacity));
    EXPECT_EQ(ItemByItem(nullptr, made, capacity).values, ItemByItem(nullptr, filled, capacity).values);

    // The new array is an array like any other: an edit of it counts.
    PdfItemHandle first = nullptr;
    ASSERT_EQ(PdfArrayGetValue(made, 0, &first), 0u);
    ASSERT_EQ(PdfNumberSetValue(first, 8), 0u);
    EXPECT_NE(PdfItemEditCount(), edits);
    // Capacity 1 on an array of seven returns just the first value, the one edited.
    EXPECT_EQ(InOneCall(nullptr, made, 1).values, (std::vector<double>{8}));

    PdfItemHandle empty = nullptr;
    // A null source is accepted for count 0, but refused for count 1 below.
    ASSERT_EQ(PdfItemCreateNumbers(0, nullptr, &empty), 0u);
    EXPECT_EQ(InOneCall(nullptr, empty, 4).count, 0);

    // A value that is not finite gets its own status, BadData, while a wrong count or a null
    // pointer gets kFail.
    const double bad[] = {1, std::numeric_limits<double>::quiet_NaN()};
    const double many[33] = {};
    PdfItemHandle refused = nullptr;
    EXPECT_EQ(PdfItemCreateNumbers(2, bad, &refused), EngineStatusCode::BadData);
    EXPECT_EQ(PdfItemCreateNumbers(33, many, &refused), kFail);
    EXPECT_EQ(PdfItemCreateNumbers(-1, many, &refused), kFail);
    EXPECT_EQ(PdfItemCreateNumbers(1, nullptr, &refused), kFail);
    EXPECT_EQ(PdfItemCreateNumbers(1, many, nullptr), kFail);
    // None of the refused calls wrote to the handle it was given.
    EXPECT_EQ(refused, nullptr);
}

TEST(VaultNumbers, ResolvingWithTheTypeAnswersAsResolvingThenAsking)
{
    NumbersFile file({"<< /Missing 99 0 R /Direct 5 /Name /N /Ref @1 >>", "(text)"});
    NumbersFile other({"<< /A 1 >>"});
    const PdfItemHandle dictionary = file.Content(0);
    // The list covers a null handle, a direct container, the four dictionary values (missing
    // target, number, name, reference), a loose dictionary and an item of another document.
    std::vector<PdfItemHandle> values{nullptr, dictionary};
    for (const char* key : {"Missing", "Direct", "Name", "Ref"}) {
        PdfItemHandle value = nullptr;
        ASSERT_EQ(PdfDictionaryGetValueByKey(dictionary, key, &value), 0u);
        values.push_back(value);
    }
    PdfItemHandle loose = nullptr;
    ASSERT_EQ(PdfItemCreate(3, &loose), 0u);
    values.push_back(loose);
    values.push_back(other.Content(0));
    for (std::size_t i = 0; i < values.size(); ++i) {
        for (PdfObjectDBHandle database : {file.database, PdfObjectDBHandle{nullptr}}) {
            SCOPED_TRACE("value " + std::to_string(i) + (database != nullptr ? "" : " without a database"));
            // Starts as a non-null marker, so a null result counts only if the call wrote it.
            PdfItemHandle expected = reinterpret_cast<PdfItemHandle>(1);
            const EngineStatus status = PdfObjectDBResolveValue(database, values[i], &expected);
            // Stays 0 when the value resolves to nothing; the typed call must then write 0 over
            // its own starting -1.
            int32_t expectedType = 0;
            if (status == 0 && expected != nullptr) {
                ASSERT_EQ(PdfObjectGetType(expected, &expectedType), 0u);
            }
            PdfItemHandle item = reinterpret_cast<PdfItemHandle>(1);
            int32_t type = -1;
            EXPECT_EQ(PdfObjectDBResolveTyped(database, values[i], &item, &type), status);
            // On a refusal the two calls have to agree on the status alone; what they leave in the
            // outputs is not compared.
            if (status == 0) {
                EXPECT_EQ(item, expected);
                EXPECT_EQ(type, expectedType);
            }
        }
    }
    PdfItemHandle item = nullptr;
    int32_t type = 0;
    EXPECT_EQ(PdfObjectDBResolveTyped(file.database, dictionary, nullptr, &type), kFail);
    EXPECT_EQ(PdfObjectDBResolveTyped(file.database, dictionary, &item, nullptr), kFail);
}

} // namespace
