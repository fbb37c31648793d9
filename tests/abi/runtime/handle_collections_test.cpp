// The collection templates over element classes of the probe library: a
// reference class (boxed elements, identity equality, shared ownership), a
// value class (copied elements, null rejected, its own equality) and a map
// with its key iterator. The framework's collections are rows of the same
// templates.
#include "tests/abi/abi_support.h"
#include "tests/abi/collection_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fe;

namespace {

// Drives list and map exports through tables of typed function pointers, so that a test reads like
// calls on a collection while the handles stay plain pointers. A box read out of a collection is a
// new one that the reader must delete, and a test deletes the collections it makes. Boxes made by
// the fixture's Token are freed in TearDown, which then compares the number of live tokens with
// the number from SetUp. A share of a token that is not given back therefore fails the test.
Library& Lib()
{
    return ProbeLibrary();
}

using Tokens = ListApi<void*>;

class ProbeCollections : public ::testing::Test {
protected:
    void SetUp() override
    {
        Lib().RegisterAll();
        ClearReports();
        // A baseline, so tokens that were alive before the test do not matter.
        liveBefore = Live();
    }

    void TearDown() override
    {
        // The boxes go before the count is taken, because a box left here would keep its token
        // alive.
        for (void* box : boxes) {
            DeleteToken(box);
        }
        EXPECT_EQ(Live(), liveBefore); // nothing leaked, nothing freed twice
    }

    // Counts token objects and not boxes: one token held by a list, a range and two boxes counts
    // once.
    static int Live() { return NF_FN(Lib(), Probe_LiveTokens)(); }
    // Ids passes null here for an empty element, so null must be accepted.
    static void DeleteToken(void* box) { NF_FN(Lib(), delete_Probe_Token)(box); }
    static int Id(void* box) { return NF_FN(Lib(), Probe_Token_Id)(box); }

    // The box belongs to the fixture and must not be deleted by the test. Tests that need the
    // token to die earlier call Probe_new_Token themselves.
    void* Token(int id)
    {
        void* box = NF_FN(Lib(), Probe_new_Token)(id);
        boxes.push_back(box);
        return box;
    }

    // Ids of the elements, 0 for an empty one.
    static std::vector<int> Ids(const Tokens& a, void* h)
    {
        std::vector<int> ids;
        for (uint32_t i = 0; i < a.size(h); ++i) {
            // Each read makes a new box. Without the delete below, the token would outlive its
            // list and upset the count in TearDown.
            void* box = a.getitem(h, static_cast<int32_t>(i));
            ids.push_back(box == nullptr ? 0 : Id(box));
            DeleteToken(box);
        }
        return ids;
    }

    static const Tokens& Api()
    {
        // Looked up at the first call and then shared by the tests, since the exports do not
        // change.
        static const Tokens api = NF_LIST_API(Lib(), Probe_TokensCollection);
        return api;
    }

    std::vector<void*> boxes;
    int liveBefore = 0;
};

TEST_F(ProbeCollections, NullBoxIsAnEmptyElementNotAFailure)
{
    const Tokens& a = Api();
    void* h = a.new0();
    a.Add(h, nullptr);
    EXPECT_EQ(a.size(h), 1u);
    EXPECT_EQ(a.getitem(h, 0), nullptr);
    EXPECT_EQ(a.Contains(h, nullptr), 1u);
    a.Add(h, Token(1));
    a.setitem(h, 1, nullptr);
    // setitem has replaced token 1 with an empty element, so both elements are empty and the last
    // one is at 1.
    EXPECT_EQ(a.LastIndexOf(h, nullptr), 1);
    // Repeat returns a new collection, which needs its own delete.
    void* empties = a.Repeat(nullptr, 3);
    EXPECT_EQ(Ids(a, empties), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(Reports().empty());
    a.del(empties);
    a.del(h);
}

TEST_F(ProbeCollections, EqualityIsIdentityAndRemoveTakesTheFirstReference)
{
    const Tokens& a = Api();
    void* first = Token(7);
    void* twin = Token(7); // equal content, another object
    void* h = a.new0();
    a.Add(h, first);
    a.Add(h, first);
    EXPECT_EQ(a.IndexOf(h, first), 0);
    EXPECT_EQ(a.LastIndexOf(h, first), 1);
    EXPECT_EQ(a.Contains(h, twin), 0u);
    EXPECT_EQ(a.IndexOf(h, twin), -1);
    // first is held at 0 and 1. One call removes one of them, so the size is 1 and first is still
    // found at 0.
    EXPECT_EQ(a.Remove(h, first), 1u);
    EXPECT_EQ(a.size(h), 1u);
    EXPECT_EQ(a.IndexOf(h, first), 0);
    a.del(h);
}

TEST_F(ProbeCollections, ElementsShareTheirObjectsWithEveryHolder)
{
    const Tokens& a = Api();
    void* h = a.new0();
    void* created = NF_FN(Lib(), Probe_new_Token)(5);
    a.Add(h, created);
    DeleteToken(created);
    DeleteToken(a.getitem(h, 0)); // still held by the collection
    // The creating box is gone, so from here the list alone holds the token. The comparisons below
    // start from this number.
    const int held = Live();

    void* range = a.GetRange(h, 0, 1);
    a.del(h);
    EXPECT_EQ(Live(), held); // the range keeps it
    void* one = a.getitem(range, 0);
    // For a reference class this copies the reference and not the token: the box is new, but Live
    // does not rise.
    void* two = a.getitemcopy(range, 0);
    EXPECT_NE(one, two);
    DeleteToken(one);
    EXPECT_EQ(Id(two), 5);
    a.RemoveAt(range, 0); // the last reference but the box
    EXPECT_EQ(Live(), held);
    DeleteToken(two);
    // The count drops with the last box, since the range no longer has a share.
    EXPECT_EQ(Live(), held - 1);
    a.del(range);
}

TEST_F(ProbeCollections, RemovingTheLastReferenceDestroysTheObjectAtOnce)
{
    const Tokens& a = Api();
    void* h = a.new0();
    for (int id = 1; id <= 4; ++id) {
        void* box = NF_FN(Lib(), Probe_new_Token)(id);
        a.Add(h, box);
        // Leaves the list as the only holder, so removing an element must end its token.
        DeleteToken(box);
    }
    const int held = Live();
    // Takes ids 2 and 3 and leaves 1 and 4. Overwriting index 0 then ends token 1, and Clear ends
    // token 4.
    a.RemoveRange(h, 1, 2);
    EXPECT_EQ(Live(), held - 2);
    a.setitem(h, 0, nullptr);
    EXPECT_EQ(Live(), held - 3);
    a.Clear(h);
    EXPECT_EQ(Live(), held - 4);
    a.del(h);
}

TEST_F(ProbeCollections, RangeOperationsMoveReferencesInOrder)
{
    const Tokens& a = Api();
    void* h = a.new0();
    for (int id : {1, 2, 3}) {
        a.Add(h, Token(id));
    }
    // The list is inserted into itself, so the source has to be taken as it was before the call:
    // 1, then 1 2 3, then 2 3.
    a.InsertRange(h, 1, h);
    EXPECT_EQ(Ids(a, h), (std::vector<int>{1, 1, 2, 3, 2, 3}));
    // Turns round the three elements from index 0: 1 1 2 becomes 2 1 1, and the rest stays.
    a.Reverse1(h, 0, 3);
    EXPECT_EQ(Ids(a, h), (std::vector<int>{2, 1, 1, 3, 2, 3}));
    void* tail = a.GetRange(h, 4, 2);
    // SetRange overwrites and does not insert: 2 3 replace the first two elements and the size
    // stays 6.
    a.SetRange(h, 0, tail);
    EXPECT_EQ(Ids(a, h), (std::vector<int>{2, 3, 1, 3, 2, 3}));
    // With six elements, index 6 lies just past the end, so one element cannot be taken from
    // there.
    EXPECT_EQ(a.GetRange(h, 6, 1), nullptr);
    EXPECT_EQ(Single().message, "invalid range");
    ClearReports();
    a.AddRange(h, nullptr);
    EXPECT_EQ(Single().message, "std::vector< Probe::TokenSmartPtr > const & type is null");
    a.del(tail);
    a.del(h);
}

TEST_F(ProbeCollections, TheCoreRowLacksTheSearchesAndNamesItsTwoTypeTexts)
{
    // These four exports do not exist for this collection, so they are looked up by name, and the
    // table below is filled by the core macro.
    for (const char* search : {"_Contains", "_IndexOf", "_LastIndexOf", "_Remove"}) {
        EXPECT_FALSE(HasExport(Lib(), (std::string("Probe_TokenSelectionsCollection") + search).c_str())) << search;
    }
    // Contains, IndexOf, LastIndexOf and Remove must not be called through this table.
    const Tokens a = NF_LIST_API_CORE(Lib(), Probe_TokenSelectionsCollection);
    void* h = a.new0();
    a.Add(h, Token(3));
    EXPECT_EQ(Ids(a, h), (std::vector<int>{3}));
    EXPECT_EQ(a.new1(nullptr), nullptr);
    EXPECT_EQ(Single().message, "std::vector< Probe::TokenSmartPtr > const & type is null");
    ClearReports();
    // The same mistake as in new1, but the text spells the element type in another way. Both
    // spellings are pinned here.
    a.InsertRange(h, 0, nullptr);
    EXPECT_EQ(Single().message, "std::vector< std::shared_ptr< Probe::Token > > const & type is null");
    a.del(h);
}

TEST_F(ProbeCollections, ValueObjectsAreCopiedAndNullIsRejected)
{
    const ListApi<void*> a = NF_LIST_API(Lib(), Probe_TintsCollection);
    const auto tint = NF_FN(Lib(), Probe_new_Tint);
    const auto rgba = NF_FN(Lib(), Probe_Tint_Rgba);
    const auto setAlpha = NF_FN(Lib(), Probe_Tint_SetAlpha);
    const auto del = NF_FN(Lib(), delete_Probe_Tint);
    void* opaqueRed = tint(255, 0, 0, 255);
    void* halfRed = tint(255, 0, 0, 128);
    void* green = tint(0, 255, 0, 255);

    void* h = a.new0();
    a.Add(h, opaqueRed);
    a.Add(h, green);
    setAlpha(opaqueRed, 1); // the element is a copy
    void* item = a.getitem(h, 0);
    // The bytes are red, green, blue, alpha. Had the list shared its element with the caller, the
    // alpha set above would show and the value would be 0xFF000001.
    EXPECT_EQ(rgba(item), 0xFF0000FFu);
    EXPECT_NE(item, opaqueRed);
    setAlpha(item, 2);                   // so is the result
    // halfRed differs from the first element only in its alpha of 128 against 255, so the two
    // count as equal.
    EXPECT_EQ(a.IndexOf(h, halfRed), 0); // alpha is not compared
    EXPECT_EQ(a.Remove(h, halfRed), 1u);
    EXPECT_EQ(a.size(h), 1u);
    // green stood at 1 and moves down once the red element is removed.
    EXPECT_EQ(a.IndexOf(h, green), 0);
    EXPECT_TRUE(Reports().empty());

    const char* kNull = "Probe::Tint const & type is null";
    struct {
        const char* what;
        // A wide integer holds index, flag and pointer results alike. The three calls without a
        // result return a constant 0, so for them the report is the real test.
        std::function<int64_t()> call;
    } nulls[] = {
        {"Add",
         [&] {
             a.Add(h, nullptr);
             return int64_t(0);
         }},
        {"setitem",
         [&] {
             a.setitem(h, 0, nullptr);
             return int64_t(0);
         }},
        {"Insert",
         [&] {
             a.Insert(h, 0, nullptr);
             return int64_t(0);
         }},
        {"Repeat", [&] { return static_cast<int64_t>(a.Repeat(nullptr, 2) != nullptr); }},
        {"Contains", [&] { return static_cast<int64_t>(a.Contains(h, nullptr)); }},
        {"IndexOf", [&] { return static_cast<int64_t>(a.IndexOf(h, nullptr)); }},
        {"LastIndexOf", [&] { return static_cast<int64_t>(a.LastIndexOf(h, nullptr)); }},
        {"Remove", [&] { return static_cast<int64_t>(a.Remove(h, nullptr)); }},
    };
    for (const auto& n : nulls) {
        SCOPED_TRACE(n.what);
        ClearReports();
        // Without the report, this 0 could not be told from a match at the first element.
        EXPECT_EQ(n.call(), 0); // IndexOf gives 0 here, not -1
        const Report r = Single();
        EXPECT_EQ(r.slot, "argnull");
        EXPECT_EQ(r.message, kNull);
    }
    // green is still the only element, so the refused Add and Insert left nothing behind.
    EXPECT_EQ(a.size(h), 1u);
    // A null value ahead of a bad position reports only the null value.
    ClearReports();
    a.setitem(h, 99, nullptr);
    EXPECT_EQ(Single().message, kNull);

    // item is the caller's copy and has to be deleted like the three tints made here.
    for (void* t : {opaqueRed, halfRed, green, item}) {
        del(t);
    }
    a.del(h);
}

// ------------------------------------------------------------------- maps

#define NF_MAP_API(lib, Prefix)                                                                                        \
    {                                                                                                                  \
        NF_FN(lib, new_##Prefix##__SWIG_0), NF_FN(lib, new_##Prefix##__SWIG_1), NF_FN(lib, delete_##Prefix),           \
            NF_FN(lib, Prefix##_size), NF_FN(lib, Prefix##_empty), NF_FN(lib, Prefix##_Clear),                         \
            NF_FN(lib, Prefix##_getitem), NF_FN(lib, Prefix##_setitem), NF_FN(lib, Prefix##_ContainsKey),              \
            NF_FN(lib, Prefix##_Add), NF_FN(lib, Prefix##_Remove), NF_FN(lib, Prefix##_create_iterator_begin),         \
            NF_FN(lib, Prefix##_get_next_key), NF_FN(lib, Prefix##_destroy_iterator)                                   \
    }

// The map's operations, typed by the contract, in the order of NF_MAP_API.
struct MapApi {
    void* (*new0)();
    void* (*new1)(void*);
    void (*del)(void*);
    // size and empty have the same type, so swapping them here or in the macro would still compile
    // and give wrong answers.
    uint32_t (*size)(void*);
    uint32_t (*empty)(void*);
    void (*Clear)(void*);
    // Returns a new box for the caller to delete. Null stands for an empty value and for a missing
    // key; the missing key is also reported.
    void* (*getitem)(void*, const char16_t*);
    void (*setitem)(void*, const char16_t*, void*);
    uint32_t (*ContainsKey)(void*, const char16_t*);
    // Refuses a key that is already present, where setitem replaces its value.
    void (*Add)(void*, const char16_t*, void*);
    uint32_t (*Remove)(void*, const char16_t*);
    // What this returns has to be given back through destroy, together with the same map.
    void* (*begin)(void*);
    // Returns the key the iterator stands at and moves it on by one. Past the end it gives null
    // and a report.
    const char16_t* (*next)(void*, void*);
    void (*destroy)(void*, void*);

    // The keys in the order the front end enumerates them.
    std::vector<std::u16string> Keys(void* m) const
    {
        std::vector<std::u16string> keys;
        void* it = begin(m);
        // Counts down from the size because next has no silent end: one call too many is a
        // failure. An empty map never reaches next, and the map must not change while this runs.
        for (uint32_t i = size(m); i > 0; --i) {
            keys.push_back(U16(next(m, it)));
        }
        destroy(m, it);
        return keys;
    }
};

const MapApi& Map()
{
    static const MapApi api = NF_MAP_API(Lib(), Probe_TokensMap);
    return api;
}

TEST_F(ProbeCollections, MapTellsAnEmptyValueFromAnAbsentKey)
{
    const MapApi& m = Map();
    void* h = m.new0();
    EXPECT_EQ(m.size(h), 0u);
    EXPECT_EQ(m.empty(h), 1u);
    EXPECT_TRUE(m.Keys(h).empty());

    m.setitem(h, u"empty", nullptr);
    EXPECT_EQ(m.getitem(h, u"empty"), nullptr);
    // The silence marks an empty value. The absent key below returns null too, but with a report.
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(m.ContainsKey(h, u"empty"), 1u);
    EXPECT_EQ(m.ContainsKey(h, u"absent"), 0u);
    EXPECT_EQ(m.getitem(h, u"absent"), nullptr);
    EXPECT_EQ(Single().message, "key not found");
    ClearReports();

    m.Add(h, u"k", Token(1));
    // The duplicate is refused and the first value stays, so the id read next is 1 and not 2.
    m.Add(h, u"k", Token(2));
    EXPECT_EQ(Single().message, "key already exists");
    void* kept = m.getitem(h, u"k");
    EXPECT_EQ(Id(kept), 1);
    DeleteToken(kept);
    m.setitem(h, u"k", Token(3));
    void* replaced = m.getitem(h, u"k");
    EXPECT_EQ(Id(replaced), 3);
    DeleteToken(replaced);

    m.setitem(h, nullptr, Token(4)); // a null key is the empty key
    void* byEmpty = m.getitem(h, u"");
    EXPECT_EQ(Id(byEmpty), 4);
    DeleteToken(byEmpty);
    EXPECT_EQ(m.Remove(h, u"absent"), 0u);
    EXPECT_EQ(m.Remove(h, nullptr), 1u);
    // Left are "empty" and "k". The null key removed the entry under the empty string, not the one
    // spelled "empty".
    EXPECT_EQ(m.size(h), 2u);
    EXPECT_EQ(m.empty(h), 0u);

    void* copy = m.new1(h); // shares the objects
    void* a = m.getitem(h, u"k");
    void* b = m.getitem(copy, u"k");
    // Equal hashes mean one object, so the copied map holds the same token and not a clone of it.
    EXPECT_EQ(NF_FN(Lib(), Probe_Token_GetNativeHashCode)(a), NF_FN(Lib(), Probe_Token_GetNativeHashCode)(b));
    DeleteToken(a);
    DeleteToken(b);
    // The duplicate key report is still on record and would be counted with the next one.
    ClearReports();
    EXPECT_EQ(m.new1(nullptr), nullptr);
    EXPECT_EQ(
        Single().message,
        "std::map< std::wstring,std::shared_ptr< Probe::Token >,std::less< std::wstring > > const & type is null");
    m.del(copy);
    ClearReports();
    m.Clear(h);
    EXPECT_EQ(m.size(h), 0u);
    m.del(h);
    m.del(nullptr);
}

TEST_F(ProbeCollections, MapKeysEnumerateInUtf16Order)
{
    const MapApi& m = Map();
    void* h = m.new0();
    // U+FF01 sorts after the lead surrogate of U+1F600 in UTF-16, though
    // before it as a code point.
    for (const char16_t* key : {u"a", u"B", u"ab", u"", u"\uFF01", u"\U0001F600"}) {
        // Null values are enough, since only the order of the keys is under test.
        m.Add(h, key, nullptr);
    }
    // Ordered by unit value and not by alphabet: B (0042) comes before a (0061), a before the
    // longer ab, and the lead surrogate D83D before FF01.
    EXPECT_EQ(m.Keys(h), (std::vector<std::u16string>{u"", u"B", u"a", u"ab", u"\U0001F600", u"\uFF01"}));
    m.del(h);
}

TEST_F(ProbeCollections, IteratorsAdvanceIndependentlyAndMeetLaterKeys)
{
    const MapApi& m = Map();
    void* h = m.new0();
    for (const char16_t* key : {u"b", u"d"}) {
        m.Add(h, key, nullptr);
    }
    // Both stand at "b", the first key at this moment.
    void* first = m.begin(h);
    void* second = m.begin(h);
    EXPECT_EQ(U16(m.next(h, first)), u"b"); // it now stands at "d"
    for (const char16_t* key : {u"a", u"c", u"e"}) {
        m.Add(h, key, nullptr); // "a" and "c" lie before that position, "e" after it
    }
    // first had moved on to "d" before "c" was added, so it passes over "c".
    EXPECT_EQ(U16(m.next(h, first)), u"d");
    // second has not moved since begin. It misses "a", which was added before its place, but will
    // meet "c".
    EXPECT_EQ(U16(m.next(h, second)), u"b");
    EXPECT_EQ(U16(m.next(h, first)), u"e");
    for (const char16_t* key : {u"c", u"d", u"e"}) {
        EXPECT_EQ(U16(m.next(h, second)), key);
    }
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(m.next(h, first), nullptr); // past the end: reported, nothing read
    EXPECT_EQ(Single().slot, "general");
    // The iterators go before the map, since destroy needs the map they came from.
    m.destroy(h, first);
    m.destroy(h, second);
    m.del(h);
}

} // namespace

#undef NF_MAP_API
