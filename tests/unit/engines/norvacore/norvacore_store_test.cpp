// The document-model engine over a model built in the test: IDs, types,
// members by name, collections, unknown and deleted objects, threads.
#include "engines/norvacore/norvacore.h"
#include "engines/norvacore/norvacore_store.h"
#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/reflowcore.h"
#include "tests/unit/engines/norvacore/norvacore_test_model.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace norvacore;
using namespace norvacore_test;

// Drives the engine's flat calls, which take a model handle or a 64-bit object ID and answer with
// a status and an out value, and checks them against the store's entries and records behind them.
// A test builds a model, gets an ID from it, hands that ID to further calls and compares what
// comes back. Most calls take the ID without its model, so several tests check that IDs differ
// between models and become unknown once their model is deleted. The last tests repeat this across
// threads and with very long texts.
uint64_t Collection(NORVAMODELHANDLE model, uint32_t kind)
{
    uint64_t collection = 0;
    // EXPECT, because a fatal ASSERT returns without a value and compiles only in a function
    // returning void. The test goes on after a failure, with whatever the call left in the result.
    EXPECT_EQ(NorvaModelGetCollection(model, kind, &collection), EngineStatusCode::Success) << kind;
    return collection;
}

uint32_t TypeOf(uint64_t object)
{
    uint32_t type = 0;
    EXPECT_EQ(NorvaObjectGetType(object, &type), EngineStatusCode::Success) << object;
    return type;
}

std::vector<uint64_t> Items(uint64_t collection)
{
    uint32_t size = 0;
    EXPECT_EQ(NorvaCollectionGetSize(collection, &size), EngineStatusCode::Success);
    std::vector<uint64_t> items;
    // Items are kept in index order, so callers can compare two lists with == and pick an item by
    // position. A size of 0 gives an empty list.
    for (uint32_t i = 0; i < size; ++i) {
        uint64_t item = 0;
        EXPECT_EQ(NorvaCollectionGetItem(collection, i, &item), EngineStatusCode::Success);
        items.push_back(item);
    }
    return items;
}

TEST(NorvaCoreModelCollections, EachKindHasItsTypeAndChildren)
{
    Model model;
    struct Case {
        uint32_t kind;
        uint32_t type;
        size_t items;
        // Must hold at least `items` entries: the loop below checks the collection's size against
        // `items` alone, then indexes this list up to that size.
        std::vector<uint32_t> itemTypes;
    };
    // Fonts count once each: Arial is named by two styles and by a run in each paragraph, yet is
    // listed once. Of the sample's three styles, Emphasis is a character style, which leaves two
    // for kind 11.
    const Case cases[] = {
        {1, 45, 4, {7, 7, 7, 7}}, // Arial, Cambria, Courier New, the list label's Times New Roman
        {6, 48, 1, {40}},         {8, 46, 2, {36, 36}},
        {9, 47, 2, {42, 41}}, // the URL leaves the document, the other points at a bookmark
        {10, 10, 2, {9, 9}},  // the sections
        {11, 44, 2, {4, 4}},  // the paragraph styles only
    };
    for (const Case& c : cases) {
        // The helpers' own failure messages don't all say which kind was being read; the trace
        // adds it to each of them.
        SCOPED_TRACE(c.kind);
        const uint64_t collection = Collection(model.handle(), c.kind);
        EXPECT_NE(collection, 0u);
        EXPECT_EQ(TypeOf(collection), c.type);
        const std::vector<uint64_t> items = Items(collection);
        // Fatal, since a longer list would make the loop read past the end of itemTypes. It also
        // ends the test, so later cases don't run.
        ASSERT_EQ(items.size(), c.items);
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(TypeOf(items[i]), c.itemTypes[i]) << i;
        }
        // The same collection and the same items every time.
        EXPECT_EQ(Collection(model.handle(), c.kind), collection);
        EXPECT_EQ(Items(collection), items);
    }
}

TEST(NorvaCoreModelCollections, UnknownKindsAndBadArgumentsAreStatuses)
{
    Model model;
    // Starts non-zero so that the first refused kind has to be seen writing the 0.
    uint64_t collection = 99;
    // 44 is the type code of the collection that kind 11 returns: a type passed where a kind
    // belongs is refused like any other unknown number. 7 falls in the gap between kinds 6 and 8.
    for (uint32_t kind : {0u, 2u, 7u, 12u, 44u}) {
        EXPECT_EQ(NorvaModelGetCollection(model.handle(), kind, &collection), EngineStatusCode::BadData) << kind;
        EXPECT_EQ(collection, 0u);
    }
    EXPECT_EQ(NorvaModelGetCollection(model.handle(), 1, nullptr), EngineStatusCode::BadData);
    EXPECT_EQ(NorvaModelGetCollection(nullptr, 1, &collection), EngineStatusCode::BadData);
    // The address of a plain int, which is no model's handle. The call must answer with a status
    // rather than take the pointer at its word.
    int bogus = 0;
    EXPECT_EQ(NorvaModelGetCollection(reinterpret_cast<NORVAMODELHANDLE>(&bogus), 1, &collection),
              EngineStatusCode::BadData);

    const uint64_t topic = Collection(model.handle(), 10);
    uint64_t item = 7;
    // The sample has two sections, at indexes 0 and 1, so 2 is the first index past the end. The
    // failed call must also replace the 7 with 0.
    EXPECT_EQ(NorvaCollectionGetItem(topic, 2, &item), EngineStatusCode::BadData);
    EXPECT_EQ(item, 0u);
    EXPECT_EQ(NorvaCollectionGetItem(topic, 0, nullptr), EngineStatusCode::BadData);
}

TEST(NorvaCoreModel, LanguageDefaultsAndIds)
{
    Model model;
    const wchar_t* language = nullptr;
    uint32_t unused1 = 5;
    uint32_t unused2 = 5;
    // Fatal, because the next line builds a string from the pointer, which must not be null.
    ASSERT_EQ(NorvaModelGetLanguage(model.handle(), true, &unused1, &unused2, &language), EngineStatusCode::Success);
    EXPECT_EQ(std::wstring(language), L"de-DE");

    uint64_t style = 0;
    ASSERT_EQ(NorvaDefaultParagraphStyle(model.handle(), &style), EngineStatusCode::Success);
    EXPECT_EQ(TypeOf(style), 4u);
    uint64_t section = 0;
    ASSERT_EQ(NorvaDefaultSection(model.handle(), &section), EngineStatusCode::Success);
    // The default section is the first one in the topic's list, under the same ID, not a separate
    // object.
    EXPECT_EQ(section, Items(Collection(model.handle(), 10))[0]);

    // A section's parent is the topic.
    const Entry* entry = nullptr;
    // One lookup gives both the owning store and the object's entry. The entry is dereferenced
    // next, so the test has to stop if nothing was found.
    ASSERT_NE(StoreOfObject(section, &entry), nullptr);
    EXPECT_EQ(entry->parent, Collection(model.handle(), 10));
    uint32_t id = 0;
    ASSERT_EQ(NorvaObjectGetID(section, &id), EngineStatusCode::Success);
    // The object's own 32-bit ID is the low half of the 64-bit one; the cast drops the upper 32
    // bits.
    EXPECT_EQ(id, static_cast<uint32_t>(section));

    // A model without styles or sections has no defaults.
    Model empty{reflowcore::Document()};
    // `style` still holds the ID found in the first model, so the 0 expected below shows that a
    // failing call clears its result.
    EXPECT_EQ(NorvaDefaultParagraphStyle(empty.handle(), &style), EngineStatusCode::BadData);
    EXPECT_EQ(style, 0u);
    EXPECT_EQ(NorvaDefaultSection(empty.handle(), &section), EngineStatusCode::BadData);
}

TEST(NorvaCoreMembers, AreFoundByNameAndGetTheCallsIndex)
{
    Model model;
    const uint64_t object = TestObject(model.handle());
    ASSERT_NE(object, 0u);
    EXPECT_EQ(TypeOf(object), kTestType);

    int32_t integral = -1;
    EXPECT_EQ(NorvaObjectGetIntegralMember(object, L"Index", 0xFFFFFFFFu, &integral), EngineStatusCode::Success);
    EXPECT_EQ(integral, -1); // the paragraph-level index, all bits set
    double half = 0;
    // The member returns index / 2.0, so 5 gives 2.5: the index arrives intact and the fraction
    // survives the call.
    EXPECT_EQ(NorvaObjectGetDoubleMember(object, L"Half", 5, &half), EngineStatusCode::Success);
    EXPECT_EQ(half, 2.5);

    const wchar_t* first = nullptr;
    const wchar_t* second = nullptr;
    uint32_t unused1 = 1;
    uint32_t unused2 = 1;
    ASSERT_EQ(NorvaObjectGetStringMember(object, L"Language", 3, &unused1, &unused2, &first),
              EngineStatusCode::Success);
    EXPECT_EQ(std::wstring(first), L"de-DE#3");
    // Copied before the next text call; `first` itself is not read again after it.
    const std::wstring kept = first;
    // The thread's next text call replaces the text; copies stay right.
    ASSERT_EQ(NorvaObjectGetStringMember(object, L"Language", 4, nullptr, nullptr, &second), EngineStatusCode::Success);
    EXPECT_EQ(std::wstring(second), L"de-DE#4");
    EXPECT_EQ(kept, L"de-DE#3");

    uint64_t target = 5;
    EXPECT_EQ(NorvaObjectGetReferenceMember(model.handle(), object, L"Topic", 0, &target), EngineStatusCode::Success);
    EXPECT_EQ(target, Collection(model.handle(), 10));
    // An empty reference is a success with target 0, unlike an unknown member name, which is
    // BadData. `target` held the topic's ID until here, so the 0 was written by this call.
    EXPECT_EQ(NorvaObjectGetReferenceMember(model.handle(), object, L"Nothing", 0, &target), EngineStatusCode::Success);
    EXPECT_EQ(target, 0u);

    // A kind that lists children is a collection to the engine.
    EXPECT_EQ(Items(object), Items(Collection(model.handle(), 10)));
}

TEST(NorvaCoreMembers, UnknownNamesObjectsAndFailuresAreStatusesWithZeroResults)
{
    Model model;
    Model other;
    const uint64_t object = TestObject(model.handle());
    const uint64_t topic = Collection(model.handle(), 10);
    // Relies on no live object having an ID a million above this one.
    const uint64_t unknown = object + 1000000;
    int32_t value = 9;
    struct Case {
        const char* what;
        uint64_t object;
        const wchar_t* name;
        EngineStatus status;
    };
    // Half is registered for doubles only, so asking for it as an integral finds nothing. A
    // member's own refusal comes through with its status unchanged, while an exception it throws
    // is turned into Fail and doesn't reach the caller.
    const Case cases[] = {
        {"unknown member", object, L"NoSuchMember", EngineStatusCode::BadData},
        {"member of another table", object, L"Half", EngineStatusCode::BadData},
        {"null name", object, nullptr, EngineStatusCode::BadData},
        {"kind without members", topic, L"Index", EngineStatusCode::BadData},
        {"unknown object", unknown, L"Index", EngineStatusCode::BadData},
        {"null object", 0, L"Index", EngineStatusCode::BadData},
        {"refusing member", object, L"Refuses", EngineStatusCode::UnavailableAction},
        {"throwing member", object, L"Throws", EngineStatusCode::Fail},
    };
    for (const Case& c : cases) {
        // Set again for each case, or the 0 from an earlier one would hide a call that wrote
        // nothing.
        value = 9;
        EXPECT_EQ(NorvaObjectGetIntegralMember(c.object, c.name, 0, &value), c.status) << c.what;
        // A zero result is required for BadData alone. Refuses writes 17 before it declines, and
        // this loop expects nothing of the value then.
        if (c.status == EngineStatusCode::BadData) {
            EXPECT_EQ(value, 0) << c.what;
        }
    }
    EXPECT_EQ(NorvaObjectGetIntegralMember(object, L"Index", 0, nullptr), EngineStatusCode::BadData);
    uint32_t type = 3;
    EXPECT_EQ(NorvaObjectGetType(unknown, &type), EngineStatusCode::BadData);
    EXPECT_EQ(type, 0u);
    uint32_t size = 3;
    EXPECT_EQ(NorvaCollectionGetSize(unknown, &size), EngineStatusCode::BadData);
    EXPECT_EQ(size, 0u);
    const wchar_t* text = L"left";
    EXPECT_EQ(NorvaObjectGetStringMember(unknown, L"Language", 0, nullptr, nullptr, &text), EngineStatusCode::BadData);
    EXPECT_EQ(text, nullptr);

    // A reference is read only with the object's own model.
    uint64_t target = 0;
    // `other` is a live model, so the refusal comes from the object belonging to a different one,
    // not from a dead handle.
    EXPECT_EQ(NorvaObjectGetReferenceMember(other.handle(), object, L"Topic", 0, &target), EngineStatusCode::BadData);
    EXPECT_EQ(NorvaObjectGetReferenceMember(nullptr, object, L"Topic", 0, &target), EngineStatusCode::BadData);
}

TEST(NorvaCoreStore, IdsAreUniqueAcrossModelsAndKeptPerElement)
{
    Model first;
    Model second;
    ModelStore* a = StoreOf(first.handle());
    ModelStore* b = StoreOf(second.handle());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(StoreOf(first.handle()), a);
    // The same element and index are asked of both stores, so nothing but the model tells the two
    // IDs apart.
    const uint64_t idA = a->IdOf(Element::Paragraph, 1);
    const uint64_t idB = b->IdOf(Element::Paragraph, 1);
    EXPECT_NE(idA, idB);
    // The parent of the first request stays.
    EXPECT_EQ(a->IdOf(Element::Paragraph, 1, 0, 12345), idA);
    ASSERT_NE(a->Find(idA), nullptr);
    // The first request named no parent, so it stays 0 and the later 12345 is ignored. Whoever
    // asks for an element first must therefore pass its real parent, as the test kind does when it
    // lists the topic's sections.
    EXPECT_EQ(a->Find(idA)->parent, 0u);
    // Find looks in its own store alone, while StoreOfObject below finds the right store from the
    // ID.
    EXPECT_EQ(a->Find(idB), nullptr);
    const Entry* entry = nullptr;
    EXPECT_EQ(StoreOfObject(idB, &entry), b);
    EXPECT_EQ(entry->element, Element::Paragraph);
    EXPECT_EQ(entry->index, 1);
    // `entry` still points at the paragraph's entry here; a failed lookup must reset it to null so
    // that no stale entry is used.
    EXPECT_EQ(StoreOfObject(0, &entry), nullptr);
    EXPECT_EQ(entry, nullptr);
    // Cells tell their position apart through `sub`.
    EXPECT_NE(a->IdOf(Element::Cell, 0, 1 << 16), a->IdOf(Element::Cell, 0, 1));
    // Indexes count from 0 in the order of the font collection, Arial then Cambria, and -1 means
    // the document has no such font.
    EXPECT_EQ(a->FontIndex(L"Cambria"), 1);
    EXPECT_EQ(a->FontIndex(L"Wingdings"), -1);

    int bogus = 0;
    EXPECT_EQ(StoreOf(reinterpret_cast<NORVAMODELHANDLE>(&bogus)), nullptr);
    EXPECT_EQ(StoreOf(nullptr), nullptr);
}

TEST(NorvaCoreStore, ADeletedModelsIdsAreUnknownToEveryCall)
{
    Model model;
    const uint64_t object = TestObject(model.handle());
    const uint64_t topic = Collection(model.handle(), 10);
    // Read before the deletion, since afterwards the topic can no longer list its sections.
    const std::vector<uint64_t> sections = Items(topic);
    model.Delete();

    uint32_t type = 1;
    EXPECT_EQ(NorvaObjectGetType(object, &type), EngineStatusCode::BadData);
    int32_t value = 1;
    EXPECT_EQ(NorvaObjectGetIntegralMember(object, L"Index", 0, &value), EngineStatusCode::BadData);
    uint32_t size = 1;
    EXPECT_EQ(NorvaCollectionGetSize(topic, &size), EngineStatusCode::BadData);
    uint64_t item = 1;
    EXPECT_EQ(NorvaCollectionGetItem(topic, 0, &item), EngineStatusCode::BadData);
    for (uint64_t section : sections) {
        EXPECT_EQ(StoreOfObject(section, nullptr), nullptr);
    }
    const wchar_t* language = nullptr;
    // Delete() has set the wrapper's handle to null, so this call sees a null handle; the IDs
    // above are the ones that outlived their model.
    EXPECT_EQ(NorvaModelGetLanguage(model.handle(), false, nullptr, nullptr, &language), EngineStatusCode::BadData);

    // The store's records are gone with it: the transaction opens nothing.
    CNDBTransaction* transaction = norva::storecore::transactions::ForwardOnlyTransaction::StartTransaction();
    EXPECT_FALSE(transaction->OpenObject(object, false, false));
    transaction->EndTransaction();
}

TEST(NorvaCoreStore, RecordsAreTheKindsWithTheEntrysFields)
{
    Model model;
    const uint64_t object = TestObject(model.handle());
    const uint64_t topic = Collection(model.handle(), 10);
    const uint64_t section = Items(topic)[1];
    CNDBTransaction* transaction = norva::storecore::transactions::ForwardOnlyTransaction::StartTransaction();
    {
        // The block lets both record pointers go out of scope before the transaction ends.
        CNDBObjectPtr record = transaction->OpenObject(object, false, false);
        ASSERT_TRUE(record);
        auto* test = dynamic_cast<TestRecord*>(record.get());
        ASSERT_NE(test, nullptr);
        // The payload is the entry's index, and a test object is created with its type code as
        // index, so both are 900.
        EXPECT_EQ(test->payload, static_cast<int32_t>(kTestType));
        EXPECT_EQ(record->m_typeCode, kTestType);
        EXPECT_EQ(record->m_id, object);

        // A kind without a record class gets the store's fields alone.
        CNDBObjectPtr plain = transaction->OpenObject(section, false, false);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->m_typeCode, 9u);
        EXPECT_EQ(plain->m_parent, topic);
        EXPECT_NE(plain->m_readAssertion, 0u);
        record->CloseObject();
        plain->CloseObject();
    }
    transaction->EndTransaction();
}

// Two models, each on a thread of its own with its own transaction: each
// thread reads its model while the other deletes its own.
TEST(NorvaCoreStore, ModelsOnTwoThreadsKeepApart)
{
    // Runs on both threads. A failed ASSERT in here leaves this function alone; the other thread
    // and the test carry on.
    auto work = [](const wchar_t* language, int rounds) {
        reflowcore::Document document = SampleDocument();
        document.language = language;
        for (int round = 0; round < rounds; ++round) {
            Model model(document);
            CNDBTransaction* transaction = norva::storecore::transactions::ForwardOnlyTransaction::StartTransaction();
            const uint64_t object = TestObject(model.handle());
            for (int i = 0; i < 20; ++i) {
                const wchar_t* text = nullptr;
                ASSERT_EQ(
                    NorvaObjectGetStringMember(object, L"Language", static_cast<uint32_t>(i), nullptr, nullptr, &text),
                    EngineStatusCode::Success);
                // The language differs per thread, so a text leaking over from the other one would
                // show, for example fr-FR#3 where en-GB#3 is due.
                ASSERT_EQ(std::wstring(text), std::wstring(language) + L"#" + std::to_wstring(i));
                CNDBObjectPtr record = NDBGetActiveTransaction()->OpenObject(object, false, false);
                ASSERT_TRUE(record);
                // The active transaction belongs to the thread: each must get back the one it
                // started, though the other thread has its own open at the same time.
                ASSERT_EQ(NDBGetActiveTransaction(), transaction);
                record->CloseObject();
            }
            EXPECT_EQ(Items(Collection(model.handle(), 8)).size(), 2u);
            model.Delete();
            transaction->EndTransaction();
            uint32_t type = 0;
            // The other thread may be creating models at this moment, and none of their objects
            // may take over the ID just given up.
            ASSERT_EQ(NorvaObjectGetType(object, &type), EngineStatusCode::BadData);
        }
    };
    // Must come before the threads start. Registration guards itself with a plain static bool and
    // writes to the shared type table without a lock; once it is done, the calls made through
    // TestObject return at once.
    RegisterTestKind();
    std::thread first(work, L"en-GB", 30);
    std::thread second(work, L"fr-FR", 30);
    first.join();
    second.join();
}

// A model deleted on one thread while another reads it: each read either
// sees the whole model or nothing (BadData), never a freed one.
TEST(NorvaCoreStore, ReadsRacingADeletionOnAnotherThreadSeeAllOrNothing)
{
    for (int round = 0; round < 20; ++round) {
        auto model = std::make_unique<Model>();
        const uint64_t object = TestObject(model->handle());
        const uint64_t bookmarks = Collection(model->handle(), 8);
        // Set after the reader's first text read, so the deletion can't come before reading has
        // begun.
        std::atomic<bool> started{false};
        std::thread reader([&] {
            // No upper bound: the loop ends when the deleted model's object answers BadData, or
            // when an assertion fails.
            for (int i = 0;; ++i) {
                const wchar_t* text = nullptr;
                const EngineStatus status = NorvaObjectGetStringMember(object, L"Language", 1, nullptr, nullptr, &text);
                started = true;
                uint32_t size = 0;
                // A separate call after the text read, so the deletion may fall between the two: a
                // good text followed by BadData for the size is a valid outcome.
                const EngineStatus sized = NorvaCollectionGetSize(bookmarks, &size);
                if (status == EngineStatusCode::BadData) {
                    ASSERT_EQ(text, nullptr);
                    break;
                }
                ASSERT_EQ(status, EngineStatusCode::Success);
                ASSERT_EQ(std::wstring(text), L"de-DE#1");
                ASSERT_TRUE(sized == EngineStatusCode::BadData || size == 2u) << i;
            }
        });
        while (!started) {
            std::this_thread::yield();
        }
        model->Delete();
        // The reader captures this round's locals by reference, so it has to finish before they go
        // out of scope.
        reader.join();
    }
}

TEST(NorvaCoreMembers, TextsOfAnyLengthComeBackWhole)
{
    reflowcore::Document document = SampleDocument();
    // Far longer than a fixed buffer would likely hold; with the member's "#7" the text is 100002
    // characters, and a shortened one would fail the comparison.
    document.language.assign(100000, L'x');
    Model model(document);
    const wchar_t* text = nullptr;
    ASSERT_EQ(NorvaObjectGetStringMember(TestObject(model.handle()), L"Language", 7, nullptr, nullptr, &text),
              EngineStatusCode::Success);
    EXPECT_EQ(std::wstring(text), document.language + L"#7");
    ASSERT_EQ(NorvaModelGetLanguage(model.handle(), false, nullptr, nullptr, &text), EngineStatusCode::Success);
    EXPECT_EQ(std::wstring(text), document.language);
}

} // namespace
