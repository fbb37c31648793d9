// The list operations of the value collections, through the real library:
// every check comes before any change, a failure reaches exactly one
// callback with its message and the export returns its zero value.
#include "tests/abi/abi_support.h"
#include "tests/abi/collection_api.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace fe;

namespace {

Library& Lib()
{
    static Library lib(NF_LIBRARY);
    return lib;
}

using PagesList = ListApi<int32_t>;

// The table of list functions is filled once from the shared library and handed out by reference.
const PagesList& PagesApi()
{
    static const PagesList api = NF_LIST_API(Lib(), NorvaFramework_PagesArray);
    return api;
}

// Keeps the collections a test creates in owned and releases them at the end. The helpers work on
// the int collection, so tests for other element types delete their own lists.
class ValueCollections : public ::testing::Test {
protected:
    void SetUp() override
    {
        Lib().RegisterAll();
        // Drops whatever an earlier test left, because the tests count reports from zero.
        ClearReports();
    }

    // Releases through the int collection's delete function, so owned may hold handles of that
    // class alone, and a test must not also delete a handle it has put there.
    void TearDown() override
    {
        for (void* h : owned) {
            PagesApi().del(h);
        }
    }

    // Builds a collection through the exports and registers it for release. The caller may use the
    // handle until the test ends but must not delete it.
    void* Pages(const std::vector<int>& values)
    {
        void* h = PagesApi().new0();
        for (int v : values) {
            PagesApi().Add(h, v);
        }
        owned.push_back(h);
        return h;
    }

    // Reads the elements back through size and getitem, so a check sees what a caller of the
    // library would see. An empty collection gives an empty vector.
    static std::vector<int> Contents(void* h)
    {
        std::vector<int> out;
        const uint32_t n = PagesApi().size(h);
        for (uint32_t i = 0; i < n; ++i) {
            out.push_back(PagesApi().getitem(h, static_cast<int32_t>(i)));
        }
        return out;
    }

    // A returned collection, rendered and freed.
    static std::string Taken(void* h)
    {
        // A failed call returns null, which must stay distinct from "[]", the text of a valid
        // empty range. GetRange(4, 0) on three elements gives "null", while GetRange(3, 0) gives
        // "[]".
        if (h == nullptr) {
            return "null";
        }
        std::string text = "[";
        for (int v : Contents(h)) {
            // The opening bracket alone has length 1, so anything longer means an element is
            // already written. For 2 and 3 the text grows from "[" to "[2" to "[2,3", and the
            // bracket is closed on return.
            if (text.size() > 1) {
                text += ',';
            }
            text += std::to_string(v);
        }
        // Takes ownership of the handle, so the caller must not use it afterwards or add it to
        // owned.
        PagesApi().del(h);
        return text + "]";
    }

    std::vector<void*> owned;
};

// One row of the operation table. The loop builds both collections, runs op, then compares the
// rendered result, the report and the final contents of the first collection.
struct Case {
    const char* what;
    std::vector<int> initial;
    // Runs the operation on the collection and renders its result.
    std::function<std::string(const PagesList&, void* self, void* other)> op;
    std::vector<int> other; // contents of a second collection the operation may use
    const char* slot;       // "" when no callback is expected
    const char* message;
    // Holds the zero value on failure in rendered form: "0" for a number, "null" for a collection
    // and an empty string for an operation without a result.
    std::string result;
    std::vector<int> after;
};

// Stands in as the result of operations that return nothing, so they fit the same string
// comparison.
std::string Done()
{
    return "";
}

// The rows fix the order of the checks: a null collection comes before a bad index, a bad index
// before a negative count, and a negative count before a range that runs too far. GetRange(-1, -1)
// breaks two rules and must report "index".
TEST_F(ValueCollections, ListOperationsCheckInTheirOrderAndChangeNothingOnFailure)
{
    // Expected even where the position is bad too: InsertRange at 99 and SetRange at -5 with a
    // null collection report this text and not "index".
    const char* kNull = "std::vector< int > const & type is null";
    // With three elements, 3 is the border value: too far for getitem, setitem and RemoveAt, but
    // valid for Insert, which appends, and for an empty range. GetRange(1, INT_MAX) guards the end
    // check, since 1 + INT_MAX does not fit in 32 signed bits and a wrapped negative sum would
    // look smaller than 3.
    const std::vector<int> abc{1, 2, 3};
    // Four elements let a middle part change while both ends stay: reversing 2 elements from index
    // 1 gives 1, 3, 2, 4. SetRange overwrites and does not grow the list, so 3 values at index 2
    // would end at 5, beyond 4, and must be refused before the first one is written.
    const std::vector<int> abcd{1, 2, 3, 4};
    // Some rows pass the collection as its own argument. InsertRange of 1, 2, 3 into itself at 1
    // must give 1, 1, 2, 3, 2, 3, so the inserted values have to be those from before the elements
    // were moved. The null rows ignore the second collection and pass nullptr themselves.
    const Case cases[] = {
        {"getitem below 0", abc, [](auto& a, void* s, void*) { return std::to_string(a.getitem(s, -1)); }, {}, "general", "index", "0", abc},
        {"getitem at size", abc, [](auto& a, void* s, void*) { return std::to_string(a.getitem(s, 3)); }, {}, "general", "index", "0", abc},
        {"getitemcopy last", abc, [](auto& a, void* s, void*) { return std::to_string(a.getitemcopy(s, 2)); }, {}, "", "", "3", abc},
        {"setitem at size", abc, [](auto& a, void* s, void*) { a.setitem(s, 3, 9); return Done(); }, {}, "general", "index", "", abc},
        {"setitem first", abc, [](auto& a, void* s, void*) { a.setitem(s, 0, 9); return Done(); }, {}, "", "", "", {9, 2, 3}},
        {"RemoveAt at size", abc, [](auto& a, void* s, void*) { a.RemoveAt(s, 3); return Done(); }, {}, "general", "index", "", abc},
        {"RemoveAt below 0", abc, [](auto& a, void* s, void*) { a.RemoveAt(s, -1); return Done(); }, {}, "general", "index", "", abc},
        {"RemoveAt middle", abc, [](auto& a, void* s, void*) { a.RemoveAt(s, 1); return Done(); }, {}, "", "", "", {1, 3}},
        {"Insert at size appends", abc, [](auto& a, void* s, void*) { a.Insert(s, 3, 9); return Done(); }, {}, "", "", "", {1, 2, 3, 9}},
        {"Insert beyond size", abc, [](auto& a, void* s, void*) { a.Insert(s, 4, 9); return Done(); }, {}, "general", "index", "", abc},
        {"Insert below 0", abc, [](auto& a, void* s, void*) { a.Insert(s, -1, 9); return Done(); }, {}, "general", "index", "", abc},
        {"Insert first", abc, [](auto& a, void* s, void*) { a.Insert(s, 0, 9); return Done(); }, {}, "", "", "", {9, 1, 2, 3}},
        {"InsertRange beyond size", abc, [](auto& a, void* s, void* o) { a.InsertRange(s, 4, o); return Done(); }, {7}, "general", "index", "", abc},
        {"InsertRange middle", abc, [](auto& a, void* s, void* o) { a.InsertRange(s, 1, o); return Done(); }, {7, 8}, "", "", "", {1, 7, 8, 2, 3}},
        {"InsertRange null before bad index", abc, [](auto& a, void* s, void*) { a.InsertRange(s, 99, nullptr); return Done(); }, {}, "argnull", kNull, "", abc},
        {"AddRange null", abc, [](auto& a, void* s, void*) { a.AddRange(s, nullptr); return Done(); }, {}, "argnull", kNull, "", abc},
        {"GetRange empty at end", abc, [](auto& a, void* s, void*) { return Taken(a.GetRange(s, 3, 0)); }, {}, "", "", "[]", abc},
        {"GetRange empty past end", abc, [](auto& a, void* s, void*) { return Taken(a.GetRange(s, 4, 0)); }, {}, "general", "invalid range", "null", abc},
        {"GetRange index before count", abc, [](auto& a, void* s, void*) { return Taken(a.GetRange(s, -1, -1)); }, {}, "general", "index", "null", abc},
        {"GetRange negative count", abc, [](auto& a, void* s, void*) { return Taken(a.GetRange(s, 0, -1)); }, {}, "general", "count", "null", abc},
        {"GetRange end overflows", abc, [](auto& a, void* s, void*) { return Taken(a.GetRange(s, 1, INT_MAX)); }, {}, "general", "invalid range", "null", abc},
        {"GetRange both huge", abc, [](auto& a, void* s, void*) { return Taken(a.GetRange(s, INT_MAX, INT_MAX)); }, {}, "general", "invalid range", "null", abc},
        {"GetRange middle", abc, [](auto& a, void* s, void*) { return Taken(a.GetRange(s, 1, 2)); }, {}, "", "", "[2,3]", abc},
        {"RemoveRange end overflows", abc, [](auto& a, void* s, void*) { a.RemoveRange(s, 1, INT_MAX); return Done(); }, {}, "general", "invalid range", "", abc},
        {"RemoveRange count 0", abc, [](auto& a, void* s, void*) { a.RemoveRange(s, 1, 0); return Done(); }, {}, "", "", "", abc},
        {"RemoveRange empty at end", abc, [](auto& a, void* s, void*) { a.RemoveRange(s, 3, 0); return Done(); }, {}, "", "", "", abc},
        {"RemoveRange negative count", abc, [](auto& a, void* s, void*) { a.RemoveRange(s, 0, -1); return Done(); }, {}, "general", "count", "", abc},
        {"RemoveRange below 0", abc, [](auto& a, void* s, void*) { a.RemoveRange(s, -1, 0); return Done(); }, {}, "general", "index", "", abc},
        {"RemoveRange head", abc, [](auto& a, void* s, void*) { a.RemoveRange(s, 0, 2); return Done(); }, {}, "", "", "", {3}},
        {"Reverse range of 0", abc, [](auto& a, void* s, void*) { a.Reverse1(s, 1, 0); return Done(); }, {}, "", "", "", abc},
        {"Reverse range of 1", abc, [](auto& a, void* s, void*) { a.Reverse1(s, 1, 1); return Done(); }, {}, "", "", "", abc},
        {"Reverse inner range", abcd, [](auto& a, void* s, void*) { a.Reverse1(s, 1, 2); return Done(); }, {}, "", "", "", {1, 3, 2, 4}},
        {"Reverse range past end", abc, [](auto& a, void* s, void*) { a.Reverse1(s, 2, 2); return Done(); }, {}, "general", "invalid range", "", abc},
        {"Reverse all", abcd, [](auto& a, void* s, void*) { a.Reverse0(s); return Done(); }, {}, "", "", "", {4, 3, 2, 1}},
        {"SetRange overruns: no partial copy", abcd, [](auto& a, void* s, void* o) { a.SetRange(s, 2, o); return Done(); }, {7, 8, 9}, "general", "index", "", abcd},
        {"SetRange inside", abcd, [](auto& a, void* s, void* o) { a.SetRange(s, 1, o); return Done(); }, {7, 8}, "", "", "", {1, 7, 8, 4}},
        {"SetRange below 0", abcd, [](auto& a, void* s, void* o) { a.SetRange(s, -1, o); return Done(); }, {}, "general", "index", "", abcd},
        {"SetRange empty at end", abcd, [](auto& a, void* s, void* o) { a.SetRange(s, 4, o); return Done(); }, {}, "", "", "", abcd},
        {"SetRange empty past end", abcd, [](auto& a, void* s, void* o) { a.SetRange(s, 5, o); return Done(); }, {}, "general", "index", "", abcd},
        {"SetRange null before bad index", abcd, [](auto& a, void* s, void*) { a.SetRange(s, -5, nullptr); return Done(); }, {}, "argnull", kNull, "", abcd},
        {"Contains present", abc, [](auto& a, void* s, void*) { return std::to_string(a.Contains(s, 2)); }, {}, "", "", "1", abc},
        {"Contains absent", abc, [](auto& a, void* s, void*) { return std::to_string(a.Contains(s, 9)); }, {}, "", "", "0", abc},
        {"IndexOf first of two", {1, 2, 1}, [](auto& a, void* s, void*) { return std::to_string(a.IndexOf(s, 1)); }, {}, "", "", "0", {1, 2, 1}},
        {"LastIndexOf last of two", {1, 2, 1}, [](auto& a, void* s, void*) { return std::to_string(a.LastIndexOf(s, 1)); }, {}, "", "", "2", {1, 2, 1}},
        {"IndexOf absent", abc, [](auto& a, void* s, void*) { return std::to_string(a.IndexOf(s, 9)); }, {}, "", "", "-1", abc},
        {"LastIndexOf absent", abc, [](auto& a, void* s, void*) { return std::to_string(a.LastIndexOf(s, 9)); }, {}, "", "", "-1", abc},
        {"Remove takes the first match", {1, 2, 1}, [](auto& a, void* s, void*) { return std::to_string(a.Remove(s, 1)); }, {}, "", "", "1", {2, 1}},
        {"Remove absent", abc, [](auto& a, void* s, void*) { return std::to_string(a.Remove(s, 9)); }, {}, "", "", "0", abc},
        {"AddRange of itself doubles", abc, [](auto& a, void* s, void*) { a.AddRange(s, s); return Done(); }, {}, "", "", "", {1, 2, 3, 1, 2, 3}},
        {"InsertRange of itself", abc, [](auto& a, void* s, void*) { a.InsertRange(s, 1, s); return Done(); }, {}, "", "", "", {1, 1, 2, 3, 2, 3}},
        {"SetRange of itself at 0", abc, [](auto& a, void* s, void*) { a.SetRange(s, 0, s); return Done(); }, {}, "", "", "", abc},
        {"Clear", abc, [](auto& a, void* s, void*) { a.Clear(s); return Done(); }, {}, "", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        void* self = Pages(c.initial);
        void* other = Pages(c.other);
        // Comes after both collections are built, so that what is counted below stems from the
        // operation alone and not from the previous row.
        ClearReports();
        // The reports are examined after this call, which for a returned collection includes
        // reading and deleting it in Taken. Those steps must be silent as well.
        EXPECT_EQ(c.op(PagesApi(), self, other), c.result);
        if (*c.slot == '\0') {
            EXPECT_TRUE(Reports().empty());
        } else {
            const Report r = Single();
            EXPECT_EQ(r.slot, c.slot);
            EXPECT_EQ(r.message, c.message);
        }
        // On a failing row this equals the initial contents, which proves that the refused
        // operation changed nothing.
        EXPECT_EQ(Contents(self), c.after);
    }
}

TEST_F(ValueCollections, ConstructorsRepeatAndCapacity)
{
    const PagesList& a = PagesApi();
    // A negative size gives null and a report named after the offending parameter: "capacity"
    // here, "count" for Repeat. The reports are cleared between the calls so that each one is
    // judged alone.
    EXPECT_EQ(a.new2(-1), nullptr);
    EXPECT_EQ(Single().message, "capacity");
    ClearReports();
    EXPECT_EQ(a.Repeat(7, -1), nullptr);
    EXPECT_EQ(Single().message, "count");
    ClearReports();
    EXPECT_EQ(a.new1(nullptr), nullptr);
    EXPECT_EQ(Single().message, "std::vector< int > const & type is null");
    ClearReports();

    // The argument reserves room without creating elements, so the size is 0 while the capacity is
    // 5.
    void* sized = a.new2(5);
    owned.push_back(sized);
    EXPECT_EQ(a.size(sized), 0u);
    EXPECT_EQ(a.capacity(sized), 5u);
    a.reserve(sized, 3); // smaller than the capacity: nothing
    EXPECT_EQ(a.capacity(sized), 5u);
    // Growth is expected to be exact: 12, not a rounded figure.
    a.reserve(sized, 12);
    EXPECT_EQ(a.capacity(sized), 12u);
    a.Add(sized, 4);
    // Clear removes the elements but keeps the storage, so the capacity stays at 12.
    a.Clear(sized);
    EXPECT_EQ(a.size(sized), 0u);
    EXPECT_EQ(a.capacity(sized), 12u);

    void* source = Pages({1, 2, 3});
    // Gives the source far more room than it needs, so the checks below can tell whether a new
    // collection takes its capacity from the elements or from the source. The copy must have 3,
    // not 40, and the range of two must have 2.
    a.reserve(source, 40);
    void* copy = a.new1(source);
    owned.push_back(copy);
    EXPECT_EQ(Contents(copy), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a.capacity(copy), 3u);
    a.setitem(copy, 0, 9); // a copy, not a view
    EXPECT_EQ(Contents(source), (std::vector<int>{1, 2, 3}));

    void* range = a.GetRange(source, 1, 2);
    owned.push_back(range);
    EXPECT_EQ(a.capacity(range), 2u);

    void* repeated = a.Repeat(7, 3);
    owned.push_back(repeated);
    EXPECT_EQ(Contents(repeated), (std::vector<int>{7, 7, 7}));
    EXPECT_EQ(a.capacity(repeated), 3u);
    // A count of 0 is valid and yields an empty collection, unlike -1 above, which yields null.
    void* none = a.Repeat(7, 0);
    owned.push_back(none);
    EXPECT_EQ(a.size(none), 0u);

    void* empty = a.new0();
    owned.push_back(empty);
    EXPECT_EQ(a.capacity(empty), 0u);
    // Covers everything since the last clearing, so none of the successful calls may have
    // reported.
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ValueCollections, NullSelfIsReportedNotDereferenced)
{
    // A null self must yield the zero value and one report in the null-argument slot.
    EXPECT_EQ(PagesApi().size(nullptr), 0u);
    EXPECT_EQ(Single().slot, "argnull");
}

// Stores NaN, 0.0 and 2.5 at indexes 0 to 2. NaN equals nothing, itself included, so searching for
// it finds nothing, while -0.0 equals 0.0 and is found at index 1. A comparison of the raw bits
// would reverse both outcomes.
TEST_F(ValueCollections, FloatsCompareByIeeeEquality)
{
    const ListApi<float> a = NF_LIST_API(Lib(), NorvaFramework_FloatsArray);
    void* h = a.new0();
    a.Add(h, std::numeric_limits<float>::quiet_NaN());
    a.Add(h, 0.0f);
    a.Add(h, 2.5f);
    EXPECT_EQ(a.Contains(h, std::numeric_limits<float>::quiet_NaN()), 0u);
    EXPECT_EQ(a.IndexOf(h, std::numeric_limits<float>::quiet_NaN()), -1);
    EXPECT_EQ(a.Contains(h, -0.0f), 1u);
    EXPECT_EQ(a.IndexOf(h, -0.0f), 1);
    // Removing NaN finds no match either, so all three elements stay.
    EXPECT_EQ(a.Remove(h, std::numeric_limits<float>::quiet_NaN()), 0u);
    EXPECT_EQ(a.size(h), 3u);
    // An equality check could not confirm the value, because NaN differs from itself.
    EXPECT_TRUE(std::isnan(a.getitem(h, 0)));
    EXPECT_EQ(a.getitem(h, 2), 2.5f);
    // The zero value of a failed read equals the 0.0 stored at index 1, so the report is what
    // shows the failure.
    EXPECT_EQ(a.getitem(h, 3), 0.0f);
    EXPECT_EQ(Single().message, "index");
    // Deleted here because owned is released through the int collection's function.
    a.del(h);
}

TEST_F(ValueCollections, BytesKeepTheirFullRange)
{
    const ListApi<unsigned char> a = NF_LIST_API(Lib(), NorvaFramework_BytesArray);
    // Starts as 255, 255 and becomes 255, 0, 255 after the insert, which is why 255 is first found
    // at 0 and last at 2. As a signed byte, 255 would read back as -1.
    void* h = a.Repeat(255, 2);
    a.Insert(h, 1, 0);
    EXPECT_EQ(a.getitem(h, 0), 255);
    EXPECT_EQ(a.getitem(h, 1), 0);
    EXPECT_EQ(a.IndexOf(h, 255), 0);
    EXPECT_EQ(a.LastIndexOf(h, 255), 2);
    EXPECT_TRUE(Reports().empty());
    a.del(h);
}

TEST_F(ValueCollections, StringsAreCopiedInAndOutAndNullReadsAsEmpty)
{
    // Strings go in as constant pointers and come out as separate mutable buffers, hence the two
    // type arguments.
    const ListApi<const char16_t*, char16_t*> a = NF_LIST_API(Lib(), NorvaFramework_StringsArray);
    void* h = a.new0();
    a.Add(h, nullptr);
    a.Add(h, u"a");
    a.Add(h, u"\U0001F600 caf\u00e9");
    // The element added as null is found both by null and by an empty string, so the two are the
    // same value to the list. The next search shows that case matters: "A" does not match "a".
    EXPECT_EQ(a.IndexOf(h, nullptr), 0);
    EXPECT_EQ(a.IndexOf(h, u""), 0);
    EXPECT_EQ(a.Contains(h, u"A"), 0u);
    EXPECT_EQ(a.LastIndexOf(h, u"\U0001F600 caf\u00e9"), 2);

    // Two reads of one element must return different buffers, since both are handed to TakeString
    // separately.
    char16_t* first = a.getitem(h, 1);
    char16_t* second = a.getitemcopy(h, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(Lib().TakeString(first), u"a");
    EXPECT_EQ(Lib().TakeString(second), u"a");
    EXPECT_EQ(Lib().TakeString(a.getitem(h, 0)), u""); // empty: a buffer holding the terminator
    EXPECT_EQ(Lib().TakeString(a.getitem(h, 2)), u"\U0001F600 caf\u00e9");

    // Past the end the result is null, whereas the empty element at index 0 gives a real buffer.
    // Callers can tell failure from empty text by that.
    EXPECT_EQ(a.getitem(h, 3), nullptr);
    EXPECT_EQ(Single().message, "index");
    ClearReports();

    // Null is repeated as two empty strings, and removing null takes out one of them, leaving a
    // size of 1.
    void* twice = a.Repeat(nullptr, 2);
    EXPECT_EQ(a.size(twice), 2u);
    EXPECT_EQ(a.Remove(twice, nullptr), 1u);
    EXPECT_EQ(a.size(twice), 1u);
    EXPECT_TRUE(Reports().empty());
    a.del(twice);
    a.del(h);
}

// The operations that take a whole vector, whatever the element.
struct RangeOperations {
    // Copies just those function pointers whose signatures do not mention the element type, so
    // lists of ints, bytes, floats and strings fit one struct. It is not explicit, because the
    // table in the next test relies on the implicit conversion from ListApi.
    template <class E, class R>
    RangeOperations(const ListApi<E, R>& a)
        : new0(a.new0), copy(a.new1), del(a.del), addRange(a.AddRange), insertRange(a.InsertRange), setRange(a.SetRange)
    {
    }
    void* (*new0)();
    void* (*copy)(void*);
    void (*del)(void*);
    void (*addRange)(void*, void*);
    void (*insertRange)(void*, int32_t, void*);
    void (*setRange)(void*, int32_t, void*);
};

TEST_F(ValueCollections, NullCollectionArgumentsNameTheVectorOfTheirClass)
{
    const ListApi<unsigned char> bytes = NF_LIST_API_CORE(Lib(), NorvaFramework_BytesArray);
    const ListApi<float> floats = NF_LIST_API_CORE(Lib(), NorvaFramework_FloatsArray);
    const ListApi<const char16_t*, char16_t*> strings = NF_LIST_API_CORE(Lib(), NorvaFramework_StringsArray);
    // Pairs a class with the message its exports must give. The text names the element type of
    // that class's own vector, so a message shared between classes would fail.
    const struct {
        const char* prefix;
        const char* message;
        RangeOperations list;
    } classes[] = {
        {"NorvaFramework_PagesArray", "std::vector< int > const & type is null", PagesApi()},
        {"NorvaFramework_BytesArray", "std::vector< unsigned char > const & type is null", bytes},
        {"NorvaFramework_FloatsArray", "std::vector< float > const & type is null", floats},
        {"NorvaFramework_StringsArray", "std::vector< std::wstring > const & type is null", strings},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.prefix);
        void* h = c.list.new0();
        ClearReports();
        c.list.addRange(h, nullptr);
        // The list is empty, so 5 here and -1 in the next call are bad positions as well. The null
        // collection must still be what gets reported.
        c.list.insertRange(h, 5, nullptr);
        c.list.setRange(h, -1, nullptr);
        EXPECT_EQ(c.list.copy(nullptr), nullptr);
        // Four calls, four reports: add, insert, set and copy. The loop below relies on this
        // count, as it would pass trivially on an empty list.
        ASSERT_EQ(Reports().size(), 4u);
        for (const Report& r : Reports()) {
            EXPECT_EQ(r.slot, "argnull");
            EXPECT_EQ(r.message, c.message);
            EXPECT_TRUE(r.parameterNameWasNull);
        }
        c.list.del(h);
    }
    // Runs after the loop, so deleting null cannot disturb the counts above.
    NF_FN(Lib(), delete_NorvaFramework_PagesArray)(nullptr);
}

} // namespace
