// The object base, the collection base and the model collections through
// their exports, on models of files office programs made: casts, members,
// children read in place, failures and the use after close.
#include "model/exports/core_model_exports.h"
#include "model/exports/norva_object_exports.h"
#include "tests/abi/document_api.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using namespace fe;

namespace {

const std::string kWriterFile = "sample-files/002-trivial-libre-office-writer/002-trivial-libre-office-writer.pdf";
// Relative to the corpus directory; SetUp turns it into a full path with Corpus.
const std::string kLinkFile = "sample-files/016-libre-office-link/libre-office-link.pdf";

// Opens one model for each test and collects the boxes a test takes from it, so that tests can
// stop at a failed assertion without freeing anything themselves.
class NorvaObjectApi : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        m_model = NF_FN(Lib(), NorvaFramework_Model_CoreModel_Create__SWIG_0)(U16(Corpus(kLinkFile)).c_str());
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_model
        // without checking it.
        ASSERT_NE(m_model, nullptr) << (Reports().empty() ? "" : Reports()[0].message);
    }
    void TearDown() override
    {
        // Boxes go before the model, in the order they were kept. A box is therefore freed before
        // the ones cast from it, which works only while each box holds its object by itself.
        for (auto [box, free] : m_boxes) {
            free(box);
        }
        // A test that called CloseModel closes the model a second time here.
        NF_FN(Lib(), NorvaFramework_Model_CoreModel_Close)(m_model);
        NF_FN(Lib(), delete_NorvaFramework_Model_CoreModel)(m_model);
    }

    // Frees the box with the test.
    void* Keep(void* box, void (*free)(void*))
    {
        // Null is passed through without being recorded, so a cast that is expected to fail can be
        // wrapped as well.
        if (box != nullptr) {
            m_boxes.emplace_back(box, free);
        }
        return box;
    }
    void* Topic() { return Keep(NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetTopic)(m_model), TopicDelete()); }
    // A NorvaObject box of a model collection's box, through its two upcasts.
    void* AsObject(void* collection, void* (*upcast)(void*))
    {
        // The first upcast depends on the class of the collection and comes from the caller; the
        // second, from NorvaCollection to NorvaObject, is common to all. Each step makes a box
        // with its own delete export, so both are kept.
        void* base = Keep(upcast(collection), CollectionDelete());
        return Keep(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaCollection_SWIGSmartPtrUpcast)(base),
                    ObjectDelete());
    }
    void CloseModel() { NF_FN(Lib(), NorvaFramework_Model_CoreModel_Close)(m_model); }

    // Takes nothing and returns a function pointer: the export that frees a Topic box, in the form
    // Keep wants it. The two below do the same for their classes.
    static void (*TopicDelete())(void*) { return NF_FN(Lib(), delete_NorvaFramework_Model_Topic); }
    static void (*CollectionDelete())(void*)
    {
        return NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaCollection);
    }
    static void (*ObjectDelete())(void*) { return NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaObject); }

    void* m_model = nullptr;
    // Each box is stored with the delete export of its own class, as the pointer alone does not
    // tell which one fits.
    std::vector<std::pair<void*, void (*)(void*)>> m_boxes;
};

TEST_F(NorvaObjectApi, TheTopicListsTheSectionsInPlace)
{
    void* topic = AsObject(Topic(), NF_FN(Lib(), NorvaFramework_Model_Topic_SWIGSmartPtrUpcast));
    // 10 is the type code of the topic; the same number ends the ToString text below.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetObjectType)(topic), 10u);
    // Casts back down from the plain object, which shows that the upcasts lost nothing of the
    // collection.
    void* collection =
        Keep(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaCollection_DynamicCast)(topic), CollectionDelete());
    ASSERT_NE(collection, nullptr);
    const int32_t count = NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaCollection_Count_get)(collection);
    // At least one child is needed for reading item 0 below.
    EXPECT_GE(count, 1);

    // The list belongs to the collection, so it is not handed to Keep. The items read out of it
    // are boxes of their own and are.
    void* children = NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaCollection_GetNorvaObjects)(collection);
    ASSERT_NE(children, nullptr);
    // The collection's own vector: the same address every time.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaCollection_GetNorvaObjects)(collection), children);
    ASSERT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObjectsCollection_size)(children),
              static_cast<uint32_t>(count));
    void* section =
        Keep(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObjectsCollection_getitem)(children, 0), ObjectDelete());
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetObjectType)(section), 9u);
    // A section's parent in the store is the topic.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetParentRef)(section),
              NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetRef)(topic));

    const uint32_t id = NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetID)(topic);
    EXPECT_NE(id, 0u);
    // With an ID of 7 the text is "NorvaObject, ID: 7, 10": the class name, the ID and the type
    // code.
    EXPECT_EQ(Lib().TakeString(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_ToString)(topic)),
              U16("NorvaObject, ID: " + std::to_string(id) + ", 10"));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(NorvaObjectApi, CollectionsCastToTheirOwnClassOnly)
{
    void* bookmarks = Keep(NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetBookmarks)(m_model),
                           NF_FN(Lib(), delete_NorvaFramework_Model_BookmarksCollection));
    // The casts below start from the plain object view, so they have to go by the object's real
    // class and not by the type of the box.
    void* object = AsObject(bookmarks, NF_FN(Lib(), NorvaFramework_Model_BookmarksCollection_SWIGSmartPtrUpcast));
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetObjectType)(object), 46u);

    // A cast export, the delete export for what it returns, and whether it must succeed on a
    // bookmarks collection.
    struct Cast {
        void* (*cast)(void*);
        void (*free)(void*);
        bool succeeds;
    };
    const Cast casts[] = {
        {NF_FN(Lib(), NorvaFramework_Model_BookmarksCollection_DynamicCast),
         NF_FN(Lib(), delete_NorvaFramework_Model_BookmarksCollection), true},
        {NF_FN(Lib(), NorvaFramework_Model_FontsCollection_DynamicCast),
         NF_FN(Lib(), delete_NorvaFramework_Model_FontsCollection), false},
        {NF_FN(Lib(), NorvaFramework_Model_HyperlinksCollection_DynamicCast),
         NF_FN(Lib(), delete_NorvaFramework_Model_HyperlinksCollection), false},
        {NF_FN(Lib(), NorvaFramework_Model_ListsCollection_DynamicCast),
         NF_FN(Lib(), delete_NorvaFramework_Model_ListsCollection), false},
        {NF_FN(Lib(), NorvaFramework_Model_StyleTemplatesCollection_DynamicCast),
         NF_FN(Lib(), delete_NorvaFramework_Model_StyleTemplatesCollection), false},
        {NF_FN(Lib(), NorvaFramework_Model_Topic_DynamicCast), NF_FN(Lib(), delete_NorvaFramework_Model_Topic), false},
    };
    for (const Cast& c : casts) {
        // A refused cast gives null, which Keep ignores. Should a wrong cast succeed, its box is
        // still freed with the matching export.
        void* cast = Keep(c.cast(object), c.free);
        EXPECT_EQ(cast != nullptr, c.succeeds);
        // Null counts as an empty object: no cast, no report.
        EXPECT_EQ(c.cast(nullptr), nullptr);
    }
    EXPECT_TRUE(Reports().empty());

    // Equality is of the object, and no null equals anything, either way round.
    void* again = AsObject(bookmarks, NF_FN(Lib(), NorvaFramework_Model_BookmarksCollection_SWIGSmartPtrUpcast));
    // The two objects are separate boxes of one collection, so equality cannot rest on the address
    // of the box.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_IsEqual)(object, again), 1u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_IsEqual)(object, nullptr), 0u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_IsEqual)(nullptr, object), 0u);
    // Objects that compare equal must also give equal hash codes, or a hash table would treat them
    // as two keys.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetNativeHashCode)(object),
              NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetNativeHashCode)(again));
}

TEST_F(NorvaObjectApi, AFailedReadIsReportedWithTheEngineCallAndGivesZero)
{
    void* topic = AsObject(Topic(), NF_FN(Lib(), NorvaFramework_Model_Topic_SWIGSmartPtrUpcast));
    // The report quotes the object's handle, so it is read first and built into the pattern.
    const std::string handle = std::to_string(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetRef)(topic));
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetIntegralMember__SWIG_1)(
                  topic, U16("NoSuchMember").c_str(), 3),
              0);
    Report refused = Single();
    EXPECT_EQ(refused.slot, "framework");
    // The whole message must fit. For handle 5 it reads "NorvaObjectGetIntegralMember(5,
    // NoSuchMember, 3, 0) == BadData", where the last number may be any integer. The brackets are
    // escaped because they are part of the text.
    EXPECT_TRUE(std::regex_match(refused.message, std::regex("NorvaObjectGetIntegralMember\\(" + handle +
                                                             ", NoSuchMember, 3, -?[0-9]+\\) == BadData")))
        << refused.message;
    ClearReports();
    // A string read fails with null where the integral read fails with zero; both go to the same
    // report slot.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetStringMember__SWIG_0)(
                  topic, U16("NoSuchMember").c_str()),
              nullptr);
    EXPECT_EQ(Single().slot, "framework");
}

TEST_F(NorvaObjectApi, AfterCloseEveryReadIsRefusedWhileTheHeldValuesStay)
{
    // All boxes and the handle are taken while the model is open, since after Close they could no
    // longer be had for comparison.
    void* topicBox = Topic();
    void* topic = AsObject(topicBox, NF_FN(Lib(), NorvaFramework_Model_Topic_SWIGSmartPtrUpcast));
    void* collection =
        Keep(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaCollection_DynamicCast)(topic), CollectionDelete());
    const uint64_t handle = NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetRef)(topic);
    CloseModel();
    ClearReports();

    // Checks the report of the read just made and clears it, so the next read is judged by its own
    // report. The label tells which read failed.
    const auto refused = [&](const char* what) {
        const Report report = Single();
        EXPECT_EQ(report.slot, "invalid") << what;
        EXPECT_EQ(report.message, "DontUseCoreModelAfterClose") << what;
        ClearReports();
    };
    // The member name does not matter here: the report names the closed model and not a missing
    // member, so the check for Close comes first.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetIntegralMember__SWIG_0)(
                  topic, U16("Anything").c_str()),
              0);
    refused("integral");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetDoubleMember__SWIG_1)(
                  topic, U16("Anything").c_str(), 1),
              0.0);
    refused("double");
    // Zero stands for failure, as the ID of an open topic is not zero.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetID)(topic), 0u);
    refused("id");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetParentRef)(topic), 0u);
    refused("parent");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_ToString)(topic), nullptr);
    refused("text");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaCollection_Count_get)(collection), 0);
    refused("count");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaCollection_GetNorvaObjects)(collection), nullptr);
    refused("children");

    // The handle and the type code still answer as before Close and without a report, unlike the
    // reads above.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetRef)(topic), handle);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetObjectType)(topic), 10u);
    EXPECT_TRUE(Reports().empty());
}

} // namespace
