// The object base, the collection base, the factory and the store access,
// over a model built in the test and the tests' own kinds.
#include "model/norva_object.h"

#include "foundation/exceptions.h"
#include "model/model_collections.h"
#include "model/topic.h"
#include "tests/unit/engines/norvacore/norvacore_test_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <thread>

namespace {

using namespace NorvaFramework::Model;
using namespace NorvaFramework::Model::Plumbing;
using norvacore_test::kBrokenType;
using norvacore_test::kMixedType;
using norvacore_test::kTestType;
using norvacore_test::TestObject;
using NorvaFramework::ErrorKind;
using NorvaFramework::framework_error;
using NorvaFramework::invalid_operation;

// What a call raised: its class and text, or nothing.
struct Raised {
    // Stays false when the call returned normally; kind and text then hold just their initial
    // values and say nothing about the call.
    bool raised = false;
    ErrorKind kind = ErrorKind::InvalidOperation;
    std::string text;
};

// Turns a raised norva_exception into a value, so one test can compare many failures in a row. An
// exception of another class is not caught here and passes through to the test.
template <class Call>
Raised RaisedBy(Call&& call)
{
    try {
        call();
    } catch (const NorvaFramework::norva_exception& error) {
        return {true, error.error_kind(), error.what()};
    }
    return {};
}

// A call that raised nothing still leaves kind at InvalidOperation, so a check of kind alone could
// pass by accident; the flag is what tells the two apart. EXPECT rather than ASSERT lets the
// remaining calls of a test run after a mismatch.
void ExpectRaised(const Raised& raised, ErrorKind kind, const std::string& text, const char* what)
{
    EXPECT_TRUE(raised.raised) << what;
    EXPECT_EQ(raised.kind, kind) << what;
    EXPECT_EQ(raised.text, text) << what;
}

// For texts with parts that cannot be known in advance. regex_match needs the pattern to cover the
// whole text, so brackets must be escaped and nothing may be left over at the end.
void ExpectRaisedMatching(const Raised& raised, const std::string& pattern, const char* what)
{
    EXPECT_TRUE(raised.raised) << what;
    EXPECT_EQ(raised.kind, ErrorKind::FrameworkError) << what;
    EXPECT_TRUE(std::regex_match(raised.text, std::regex(pattern))) << what << ": " << raised.text;
}

// A registered model over the sample document, closed with the test.
class NorvaObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine = reflowcore::AdoptModelDocument(norvacore_test::SampleDocument());
        model = std::make_shared<NativeModel>(engine, false, owned);
    }
    void TearDown() override
    {
        // The close gets a local copy, so whatever it does to its argument the member still points
        // at the closed model. After a test that has called CloseModel this is a second close of
        // the same model, which closeNativeModel has to accept.
        NativeModelPtr closing = model;
        NativeModel::closeNativeModel(closing);
        // With owned false the close leaves the engine model alive and the test has to delete it;
        // with owned true it went with the close and must not be deleted twice.
        if (!owned) {
            NorvaModelDelete(engine);
        }
    }
    void CloseModel()
    {
        NativeModelPtr closing = model;
        NativeModel::closeNativeModel(closing);
    }

    // Given to NativeModel at construction and read again in TearDown. Both must see the same
    // value for the current model, so a test may change it just together with a new engine and
    // model.
    bool owned = true;
    NORVAMODELHANDLE engine = nullptr;
    NativeModelPtr model;
};

TEST_F(NorvaObjectTest, MembersAreReadByNameWithTheirIndex)
{
    NorvaObject object(model, TestObject(engine));
    EXPECT_EQ(object.GetObjectType(), 1u);
    EXPECT_EQ(object.GetIntegralMember(L"Index"), 0);
    // The largest unsigned index comes back as the signed value -1, which shows that the index
    // reaches the engine and returns without being cut or checked.
    EXPECT_EQ(object.GetIntegralMember(L"Index", 0xFFFFFFFFu), -1);
    // This member answers with half its index: 3 gives 1.5, and index 1 further down gives 0.5.
    EXPECT_EQ(object.GetDoubleMember(L"Half", 3), 1.5);
    EXPECT_EQ(object.GetStringMember(L"Language", 2), L"de-DE#2");
    EXPECT_EQ(object.GetStringMember(L"Language"), L"de-DE#0");
    // A reference is always read with index 0.
    EXPECT_EQ(object.GetReferenceMember(L"IndexRef"), 0u);
    EXPECT_EQ(object.GetReferenceMember(L"Nothing"), 0u);
    // The ID is asked of the engine, while GetRef returns the handle the wrapper holds; for this
    // object they agree in the low 32 bits.
    EXPECT_EQ(object.GetID(), static_cast<uint32_t>(object.GetRef()));
    EXPECT_EQ(object.ToString(), L"NorvaObject, ID: " + std::to_wstring(object.GetID()) + L", 900");
}

TEST_F(NorvaObjectTest, FailedReadsWriteTheCallAndTheStatus)
{
    const uint64_t handle = TestObject(engine);
    NorvaObject object(model, handle);
    // The handle, member name and index are matched exactly, since they show which call failed.
    // The numbers after them are matched as any number, because the test does not fix them.
    // Spacing is part of the text: ", " in the integral and double calls, "," in the string and
    // reference calls.
    const std::string h = std::to_string(handle);
    // The reference call writes the engine model as a decimal number, so the pointer is converted
    // the same way; the collection call further down is matched as hexadecimal digits instead.
    const std::string model_ = std::to_string(reinterpret_cast<uintptr_t>(engine));
    ExpectRaisedMatching(RaisedBy([&] { object.GetIntegralMember(L"Missing", 4); }),
                         "NorvaObjectGetIntegralMember\\(" + h + ", Missing, 4, -?[0-9]+\\) == BadData", "integral");
    // Here the member exists but its read fails, and any status text is accepted after the equals
    // signs.
    ExpectRaisedMatching(RaisedBy([&] { object.GetIntegralMember(L"Refuses"); }),
                         "NorvaObjectGetIntegralMember\\(" + h + ", Refuses, 0, -?[0-9]+\\) == .+", "refused");
    ExpectRaisedMatching(RaisedBy([&] { object.GetDoubleMember(L"Missing", 1); }),
                         "NorvaObjectGetDoubleMember\\(" + h + ", Missing, 1, -?[0-9]+\\) == BadData", "double");
    ExpectRaisedMatching(RaisedBy([&] { object.GetStringMember(L"Missing", 2); }),
                         "NorvaObjectGetStringMember\\(" + h + ",Missing,2,-?[0-9]+,-?[0-9]+,-?[0-9]+\\) == BadData",
                         "string");
    ExpectRaisedMatching(RaisedBy([&] { object.GetReferenceMember(L"Missing"); }),
                         "NorvaObjectGetReferenceMember\\(" + model_ + "," + h + ",Missing,0,-?[0-9]+\\) == BadData",
                         "reference");

    // An object the engine does not know.
    NorvaObject unknown(model, handle + 1000000);
    // Constructing the wrapper did not raise, so a handle is not checked until a call needs the
    // engine.
    ExpectRaisedMatching(RaisedBy([&] { unknown.GetID(); }),
                         "NorvaObjectGetID\\(" + std::to_string(handle + 1000000) + ", -?[0-9]+\\) == BadData", "id");
    // The factory must know the type before it can choose a class, so an unknown handle fails in
    // the type call and no object is made.
    ExpectRaisedMatching(RaisedBy([&] { MakeModelObject(model, handle + 1000000, 0); }),
                         "NorvaObjectGetType\\(" + std::to_string(handle + 1000000) + ", 0\\) == BadData", "type");
}

TEST_F(NorvaObjectTest, WithoutAHandleNothingReachesTheEngine)
{
    // Made from the model alone, the object holds no handle. The expected text names no engine
    // call, unlike the failures of the test before, and that is how the two cases can be told
    // apart.
    NorvaObject object(model);
    const auto unknown = [](auto&& call) {
        ExpectRaised(RaisedBy(call), ErrorKind::FrameworkError, "UnknownFrameworkError", "no handle");
    };
    unknown([&] { object.GetIntegralMember(L"Index"); });
    unknown([&] { object.GetDoubleMember(L"Half"); });
    unknown([&] { object.GetStringMember(L"Language"); });
    unknown([&] { object.GetReferenceMember(L"Topic"); });
    unknown([&] { MakeModelObject(model, 0, 0); });
    NorvaCollection collection(model);
    // The type code is available without a handle, whereas the count and the children below need
    // one.
    EXPECT_EQ(collection.GetObjectType(), 104u);
    unknown([&] { collection.Count(); });
    unknown([&] { collection.GetNorvaObjects(); });

    // The bare-handle readers of the value classes raise the other class.
    for (auto call : {+[] { ReadIntegralMember(0, L"Index", 0); }, +[] { ReadDoubleMember(0, L"Half", 0); },
                      +[] { ReadStringMember(0, L"Language", 0); }}) {
        // The unary plus in the list turns each captureless lambda into a plain function pointer.
        // Without it the three lambdas have three different types and the loop's list cannot be
        // deduced.
        ExpectRaised(RaisedBy(call), ErrorKind::InvalidOperation, "UnknownFrameworkError", "bare");
    }
    const uint64_t handle = TestObject(engine);
    EXPECT_EQ(ReadIntegralMember(handle, L"Index", 6), 6);
    EXPECT_EQ(ReadDoubleMember(handle, L"Half", 1), 0.5);
    EXPECT_EQ(ReadStringMember(handle, L"Language", 1), L"de-DE#1");
}

// A wrapped model's engine model lives on after the close, so a read that
// reached the engine would succeed: each must raise before it gets there.
TEST_F(NorvaObjectTest, AfterCloseEveryReadRaisesAndNothingReachesTheEngine)
{
    // The fixture's model is owned; this test wants one the close keeps.
    CloseModel();
    // The fixture's first engine model is gone with its close, so the member can take a new one.
    // The flag changes with it: left true, TearDown would not delete this second engine model.
    engine = reflowcore::AdoptModelDocument(norvacore_test::SampleDocument());
    owned = false;
    model = std::make_shared<NativeModel>(engine, false, false);

    // The handle and both wrappers have to be made before the close, as the topic's constructor
    // raises afterwards.
    const uint64_t handle = TestObject(engine);
    NorvaObject object(model, handle);
    auto topic = std::make_shared<Topic>(model);
    CloseModel();
    // The premise of the test: if the engine model were gone, the calls below could fail for that
    // reason and prove nothing about the check for a closed model.
    ASSERT_NE(reflowcore::ModelDocument(engine), nullptr);

    // The counter is shared by the whole test program, so the difference counts and not the value.
    // An unchanged count at the end shows that the exceptions came before a member read, not after
    // one.
    const int readsBefore = norvacore_test::g_memberReads.load();
    const auto closed = [](auto&& call, const char* what) {
        ExpectRaised(RaisedBy(call), ErrorKind::InvalidOperation, "DontUseCoreModelAfterClose", what);
    };
    closed([&] { object.GetIntegralMember(L"Index"); }, "integral");
    closed([&] { object.GetDoubleMember(L"Half"); }, "double");
    closed([&] { object.GetStringMember(L"Language"); }, "string");
    closed([&] { object.GetReferenceMember(L"Topic"); }, "reference");
    closed([&] { object.GetID(); }, "id");
    closed([&] { object.GetParentRef(); }, "parent");
    closed([&] { object.ToString(); }, "text");
    closed([&] { topic->Count(); }, "count");
    closed([&] { topic->GetNorvaObjects(); }, "children");
    closed([&] { MakeModelObject(model, handle, 0); }, "factory");
    // A collection made by kind has to look up its handle in the model, so the constructor itself
    // raises.
    closed([&] { FontsCollection fonts(model); }, "collection by kind");
    closed([&] { Topic again(model); }, "topic by kind");
    EXPECT_EQ(norvacore_test::g_memberReads.load(), readsBefore);
    // What the wrapper holds itself stays readable.
    EXPECT_EQ(object.GetRef(), handle);
    EXPECT_EQ(object.GetObjectType(), 1u);
    EXPECT_EQ(topic->GetObjectType(), 10u);
}

TEST_F(NorvaObjectTest, TheFactoryMakesTheClassOfTheEnginesType)
{
    norvacore::ModelStore* store = norvacore::StoreOf(engine);
    ASSERT_NE(store, nullptr);
    const uint64_t topicHandle = store->IdOf(norvacore::Element::Topic);
    NorvaObjectSmartPtr topic = MakeModelObject(model, topicHandle, 0);
    // ASSERT, because the next lines go through the pointer.
    ASSERT_NE(Topic::DynamicCast(topic), nullptr);
    EXPECT_EQ(topic->GetObjectType(), 10u);
    EXPECT_EQ(topic->GetRef(), topicHandle);

    // The model collections and a plain shape are the object access's only;
    // a type 0 is no object at all.
    for (uint32_t type : {44u, 45u, 46u, 47u, 48u, kTestType}) {
        // There are two outcomes without an object: a null pointer for a type the factory has no
        // class for, and an exception for type 0. A caller therefore has to test the pointer even
        // when nothing was raised.
        EXPECT_EQ(MakeModelObject(model, TestObject(engine, type), 0), nullptr) << type;
    }
    ExpectRaised(RaisedBy([&] { MakeModelObject(model, store->IdOf(norvacore::Element::Collection, 0), 0); }),
                 ErrorKind::FrameworkError, "UnknownFrameworkError", "type 0");
}

TEST_F(NorvaObjectTest, CollectionsFillTheirChildrenOnceWithEmptyEntriesForClasslessTypes)
{
    NorvaCollection mixed(model, TestObject(engine, kMixedType));
    EXPECT_EQ(mixed.Count(), 2);
    NorvaObjectsCollection& children = mixed.GetNorvaObjects();
    // An entry without a class still takes its place, so the size equals Count and positions match
    // the engine's; code that walks the children must expect null.
    ASSERT_EQ(children.size(), 2u);
    ASSERT_NE(Topic::DynamicCast(children[0]), nullptr);
    // The same list and the same first child on later calls: a second fill would make new objects
    // and leave references held by callers pointing at old ones.
    EXPECT_EQ(&mixed.GetNorvaObjects(), &children);
    const NorvaObject* first = children[0].get();
    EXPECT_EQ(mixed.GetNorvaObjects()[0].get(), first);
    // The memory size counts the children that are there.
    const uint32_t own = NorvaCollection(model, uint64_t{1}).CalcMemorySize();
    EXPECT_EQ(mixed.GetMemorySize(),
              own + children[0]->GetMemorySize() + (children[1] != nullptr ? children[1]->GetMemorySize() : 0));
}

TEST_F(NorvaObjectTest, AFailedChildLeavesTheCollectionEmptyAndSaysSo)
{
    NorvaCollection broken(model, TestObject(engine, kBrokenType));
    // The count comes from the engine and does not need the children, so it is still 2 although
    // they cannot be made.
    EXPECT_EQ(broken.Count(), 2);
    // The second attempt matters: if the first had left a partly filled list behind, it would be
    // returned as complete and nothing would be raised.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ExpectRaised(RaisedBy([&] { broken.GetNorvaObjects(); }), ErrorKind::FrameworkError, "UnknownFrameworkError",
                     "broken child");
    }
    // The size of a collection without children, so no child made before the failure was kept.
    EXPECT_EQ(broken.CalcMemorySize(), NorvaCollection(model, uint64_t{1}).CalcMemorySize());
}

TEST_F(NorvaObjectTest, CollectionFailuresWriteTheirCalls)
{
    // The int32_t selects the constructor by kind, which asks the engine at once and fails there.
    ExpectRaisedMatching(RaisedBy([&] { NorvaCollection(model, int32_t{2}); }),
                         "NorvaModelGetCollection\\([0-9a-f]+, 2, 0\\) == BadData", "kind");
    // Made around a handle, the collection raises nothing yet; the engine refuses it when the size
    // is asked for.
    NorvaCollection notOne(model, norvacore::StoreOf(engine)->IdOf(norvacore::Element::Collection, 0));
    ExpectRaisedMatching(RaisedBy([&] { notOne.Count(); }), "NorvaCollectionGetSize\\([0-9]+, -?[0-9]+\\) == BadData",
                         "size");
}

TEST_F(NorvaObjectTest, ModelCollectionsCarryTheirKindAndTypeCode)
{
    // Held by shared pointers because DynamicCast takes and returns them; a cast that fits gives
    // back the same object, one that does not gives null.
    auto fonts = std::make_shared<FontsCollection>(model);
    auto lists = std::make_shared<ListsCollection>(model);
    auto bookmarks = std::make_shared<BookmarksCollection>(model);
    auto topic = std::make_shared<Topic>(model);
    auto templates = std::make_shared<StyleTemplatesCollection>(model);
    auto links = std::make_shared<HyperlinksCollection>(model);
    EXPECT_EQ(fonts->GetObjectType(), 45u);
    EXPECT_EQ(lists->GetObjectType(), 48u);
    EXPECT_EQ(bookmarks->GetObjectType(), 46u);
    EXPECT_EQ(topic->GetObjectType(), 10u);
    EXPECT_EQ(templates->GetObjectType(), 44u);
    EXPECT_EQ(links->GetObjectType(), 47u);
    EXPECT_EQ(fonts->Count(), 4);
    EXPECT_EQ(topic->Count(), 2);
    EXPECT_EQ(templates->Count(), 2);
    EXPECT_EQ(FontsCollection::DynamicCast(bookmarks), nullptr);
    EXPECT_EQ(BookmarksCollection::DynamicCast(bookmarks), bookmarks);
    EXPECT_EQ(Topic::DynamicCast(lists), nullptr);
    EXPECT_EQ(NorvaCollection::DynamicCast(topic), topic);
    EXPECT_EQ(NorvaCollection::DynamicCast(std::make_shared<NorvaObject>(model, 1)), nullptr);

    // Around a handle held: the type code of the class, whatever the handle.
    HyperlinksCollection around(model, bookmarks->GetRef());
    // The bookmarks behind this handle have code 46 in their own class, so 47 can come just from
    // the class used here.
    EXPECT_EQ(around.GetObjectType(), 47u);
}

TEST_F(NorvaObjectTest, TheParentComesFromTheStoreRecordWhichIsClosedAgain)
{
    norvacore::ModelStore* store = norvacore::StoreOf(engine);
    const uint64_t topicHandle = store->IdOf(norvacore::Element::Topic);
    Topic topic(model);
    ASSERT_EQ(topic.GetRef(), topicHandle);
    NorvaObjectsCollection& sections = topic.GetNorvaObjects();
    ASSERT_EQ(sections.size(), 2u);
    // The section's handle is derived from the topic's, and the parent read has to lead back to
    // that same number.
    NorvaObject section(model, norvacore::StoreOf(engine)->IdOf(norvacore::Element::Section, 1, 0, topicHandle));
    EXPECT_EQ(section.GetParentRef(), topicHandle);
    // An object without a parent gives 0 and no exception.
    EXPECT_EQ(topic.GetParentRef(), 0u);

    NorvaObject test(model, TestObject(engine));
    // Counts the test records alive at this moment. An equal count after the parent read means
    // that the record opened for it was released again.
    const int live = norvacore_test::TestRecord::live.load();
    EXPECT_EQ(test.GetParentRef(), 0u);
    EXPECT_EQ(norvacore_test::TestRecord::live.load(), live);
    {
        // The reader keeps its record open until the end of this block, so the count is one higher
        // inside and back afterwards. This also shows that the counter moves at all, which gives
        // the equality above its meaning.
        StoreObjectReader reader(test.GetRef());
        ASSERT_NE(reader.as<norvacore_test::TestRecord>(), nullptr);
        EXPECT_EQ(norvacore_test::TestRecord::live.load(), live + 1);
    }
    EXPECT_EQ(norvacore_test::TestRecord::live.load(), live);

    // A thread without a transaction opens nothing.
    std::thread([&] {
        // The same handle could be opened on the test's own thread, so the thread makes the
        // difference. The parent read raises instead of returning 0, which keeps "no parent" apart
        // from "could not look". Joining at once keeps the captured locals alive.
        EXPECT_FALSE(OpenStoreObject(test.GetRef()));
        ExpectRaised(RaisedBy([&] { test.GetParentRef(); }), ErrorKind::FrameworkError, "UnknownFrameworkError",
                     "no transaction");
    }).join();
}

} // namespace
