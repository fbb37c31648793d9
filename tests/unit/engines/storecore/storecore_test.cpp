// The object store: the record layout read in place, transactions per
// thread, counted record pointers, the access assertions.
#include "engines/npal/npal.h"
#include "engines/storecore/storecore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

using norva::storecore::transactions::ForwardOnlyTransaction;

// Shared by the tests of this file, so a test that checks the count sets it to 0 first.
int g_freed = 0;

class CountedRecord final : public CNDBObject {
public:
    CountedRecord(uint32_t type, uint64_t id, uint64_t parent) : CNDBObject(type, id, parent) {}
    ~CountedRecord() override { ++g_freed; }
};

// Hands out counted records of type 77 for IDs below 100, nothing else;
// installed for the test's duration.
class TestSource final : public CNDBObjectSource {
public:
    // The destructor puts back the source found here, so nested instances must go in reverse order
    // of their creation.
    TestSource() : m_previous(NDBGetObjectSource()) { NDBSetObjectSource(this); }
    ~TestSource() override { NDBSetObjectSource(m_previous); }

    // Notes the flag before looking at the ID, so lastForWrite changes even when the answer is
    // null. The parent is the ID plus 1000, which lets a test tell the two fields apart: ID 5 gets
    // parent 1005.
    CNDBObject* MakeRecord(uint64_t id, bool forWrite) override
    {
        lastForWrite = forWrite;
        return id < 100 ? new CountedRecord(77, id, id + 1000) : nullptr;
    }
    bool lastForWrite = false;

private:
    CNDBObjectSource* m_previous;
};

// The offset counts bytes from the start of the object, whatever the class puts there first.
// Copying the bytes out avoids reading through a pointer of the wrong type; T must be trivially
// copyable.
template <class T>
T ReadAt(const CNDBObject* object, size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(object) + offset, sizeof value);
    return value;
}

TEST(StoreCoreRecord, FieldsSitAtTheirOffsets)
{
    // Four different values, so two swapped fields would show up.
    CountedRecord record(18, 42, 4242);
    record.m_readAssertion = 9;
    EXPECT_EQ(ReadAt<uint32_t>(&record, 12), 18u);
    EXPECT_EQ(ReadAt<uint64_t>(&record, 16), 42u);
    EXPECT_EQ(ReadAt<uint64_t>(&record, 24), 9u);
    EXPECT_EQ(ReadAt<uint64_t>(&record, 32), 4242u);
}

TEST(StoreCorePointer, CopiesShareOneRecordFreedWithTheLastReference)
{
    g_freed = 0;
    {
        // Three pointers come to share this record. After first and copy let go, assigned still
        // holds it, so the count stays 0 until the scope ends and then becomes 1.
        CNDBObjectPtr first(new CountedRecord(1, 1, 0));
        CNDBObjectPtr copy(first);
        CNDBObjectPtr assigned;
        assigned = copy;
        const CNDBObjectPtr& same = assigned;
        assigned = same; // self-assignment keeps the reference
        first.dispose();
        EXPECT_FALSE(first);
        copy.dispose();
        copy.dispose(); // an empty pointer releases nothing
        EXPECT_EQ(g_freed, 0);
        ASSERT_TRUE(assigned);
        EXPECT_EQ(assigned->m_id, 1u);
        // Closing is not freeing: a closed record can still be asked for its state while a
        // reference is left, and closing twice does no harm.
        assigned->CloseObject();
        assigned->CloseObject();
        EXPECT_TRUE(assigned->IsClosed());
    }
    EXPECT_EQ(g_freed, 1);
}

TEST(StoreCoreTransactions, BelongToTheirThreadAndNest)
{
    ASSERT_FALSE(NDBHasActiveTransaction());
    const uint32_t self = npal_GetCurrentThreadId();
    EXPECT_THROW(NDBGetTransaction(self), CNDBNoTransactionException);

    CNDBTransaction* outer = ForwardOnlyTransaction::StartTransaction();
    EXPECT_EQ(NDBGetActiveTransaction(), outer);
    EXPECT_EQ(outer->ThreadId(), self);
    EXPECT_EQ(NDBGetTransaction(self), outer);

    // Another thread sees none of its own, and this thread's by its id.
    std::thread([&] {
        EXPECT_NE(npal_GetCurrentThreadId(), self);
        EXPECT_FALSE(NDBHasActiveTransaction());
        EXPECT_EQ(NDBGetTransaction(self), outer);
        EXPECT_THROW(NDBGetTransaction(npal_GetCurrentThreadId()), CNDBNoTransactionException);
    }).join();

    // The newest transaction of a thread is its active one; ending it makes the one below active
    // again, so they are ended innermost first.
    CNDBTransaction* inner = ForwardOnlyTransaction::StartTransaction();
    EXPECT_EQ(NDBGetActiveTransaction(), inner);
    inner->EndTransaction();
    EXPECT_EQ(NDBGetActiveTransaction(), outer);
    outer->EndTransaction();
    EXPECT_FALSE(NDBHasActiveTransaction());
    EXPECT_THROW(NDBGetTransaction(self), CNDBNoTransactionException);
}

TEST(StoreCoreTransactions, OpenRecordsOfTheSourceThatAskForAssertedReads)
{
    TestSource source;
    g_freed = 0;
    CNDBTransaction* transaction = ForwardOnlyTransaction::StartTransaction();
    {
        // ID 5 lies in the source's range, so a record is made, and the true passed here reaches
        // MakeRecord as forWrite.
        CNDBObjectPtr object = transaction->OpenObject(5, true, false);
        ASSERT_TRUE(object);
        EXPECT_TRUE(source.lastForWrite);
        EXPECT_EQ(object->m_typeCode, 77u);
        EXPECT_EQ(object->m_parent, 1005u);
        EXPECT_NE(object->m_readAssertion, 0u);
        EXPECT_NO_THROW(NDBAssertReadAllowed(object.get()));
        EXPECT_NO_THROW(NDBAssertWriteAllowed(object.get()));

        // A thread without a transaction may not read it.
        std::thread([&] { EXPECT_THROW(NDBAssertReadAllowed(object.get()), CNDBAccessException); }).join();
        // Nor may anybody once it is closed.
        object->CloseObject();
        // The pointer still owns the closed record, so the assertion looks at live memory and
        // refuses because of the state alone.
        EXPECT_THROW(NDBAssertReadAllowed(object.get()), CNDBAccessException);
        EXPECT_THROW(NDBAssertWriteAllowed(nullptr), CNDBAccessException);

        // For 100 the source itself answers null. It would make a record for 0, so that refusal
        // has to come from OpenObject.
        EXPECT_FALSE(transaction->OpenObject(100, false, false));
        EXPECT_FALSE(transaction->OpenObject(0, false, false));
    }
    // The single freed record is the one opened as 5; its pointer went out of scope before the
    // transaction ends.
    EXPECT_EQ(g_freed, 1);
    transaction->EndTransaction();
}

} // namespace
