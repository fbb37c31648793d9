// The model registry: models bound to threads, the transactions it starts
// and ends, deletion of owned models, and its failures.
#include "model/native_model.h"

#include "engines/npal/npal.h"
#include "engines/storecore/storecore.h"
#include "foundation/exceptions.h"
#include "tests/unit/engines/norvacore/norvacore_test_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <thread>

namespace {

using NorvaFramework::framework_error;
using NorvaFramework::invalid_operation;
using NorvaFramework::Model::CheckModelOpen;
using NorvaFramework::Model::NativeModel;
using NorvaFramework::Model::NativeModelPtr;
using NorvaFramework::Model::NativeModelsCollection;

// Makes a new engine model from the sample on each call. It lives until an owning NativeModel
// closes or the test deletes it, so a test that wraps it without owning has to call
// NorvaModelDelete.
NORVAMODELHANDLE NewEngineModel()
{
    return reflowcore::AdoptModelDocument(norvacore_test::SampleDocument());
}

// Looks the handle up in the engine and gives false once its model is deleted. It answers for
// whatever model has that address now, so a later model at the same address would read as alive.
bool EngineModelLives(NORVAMODELHANDLE handle)
{
    return reflowcore::ModelDocument(handle) != nullptr;
}

// Runs the constructor under the registry lock and releases it on both exits. A failed open
// therefore leaves the registry usable, which the tests with bad handles depend on when they open
// again.
NativeModelPtr Open(NORVAMODELHANDLE handle, bool owned = true)
{
    NativeModelsCollection& models = NativeModelsCollection::Instance();
    models.Lock();
    try {
        auto model = std::make_shared<NativeModel>(handle, true, owned);
        models.Unlock();
        return model;
    } catch (...) {
        models.Unlock();
        throw;
    }
}

// Takes the pointer by value: closing empties this copy, and the caller's pointer can still be
// asked about the closed model.
void Close(NativeModelPtr model)
{
    NativeModel::closeNativeModel(model);
}

// The call raises invalid_operation itself (not framework_error) with the text.
template <class Call>
void ExpectInvalidOperation(Call&& call, const char* text)
{
    // The handler for framework_error comes first so that this class is reported as wrong and
    // cannot be taken by the handler below it.
    try {
        call();
        ADD_FAILURE() << "nothing raised";
    } catch (const framework_error&) {
        ADD_FAILURE() << "the wrong class";
    } catch (const invalid_operation& error) {
        EXPECT_STREQ(error.what(), text);
    }
}

// The registry's test runs on a thread that starts without a transaction.
class NativeModelTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so a transaction left by an earlier test on this
    // thread is not mistaken for one the registry started.
    void SetUp() override { ASSERT_FALSE(NDBHasActiveTransaction()); }
    void TearDown() override { EXPECT_FALSE(NDBHasActiveTransaction()); }
};

TEST_F(NativeModelTest, TwoModelsOfOneThreadShareOneTransactionThatEndsWithTheLast)
{
    const NORVAMODELHANDLE firstHandle = NewEngineModel();
    const NORVAMODELHANDLE secondHandle = NewEngineModel();
    NativeModelPtr first = Open(firstHandle);
    // Opening the first model started this transaction. The second open has to join it and not
    // start another.
    CNDBTransaction* transaction = NDBGetActiveTransaction();
    ASSERT_NE(transaction, nullptr);
    NativeModelPtr second = Open(secondHandle);
    EXPECT_EQ(NDBGetActiveTransaction(), transaction);
    EXPECT_TRUE(NativeModel::GetTransformPrivateUnicode(first));

    // Closing empties the pointer it is given, so a copy is closed and first stays to be asked
    // about the closed model.
    NativeModelPtr closing = first;
    NativeModel::closeNativeModel(closing);
    EXPECT_EQ(closing, nullptr);
    EXPECT_FALSE(NativeModel::IsValid(first));
    EXPECT_EQ(NativeModel::GetHandle(first), firstHandle); // the handle stays, the registry forgets it
    EXPECT_FALSE(EngineModelLives(firstHandle));
    // The second model is still open on this thread, so the transaction has to outlive the first
    // close.
    EXPECT_EQ(NDBGetActiveTransaction(), transaction);
    EXPECT_TRUE(NativeModel::IsValid(second));

    Close(second);
    EXPECT_FALSE(EngineModelLives(secondHandle));
    EXPECT_FALSE(NDBHasActiveTransaction());

    // Closing again finds the handle absent: nothing happens.
    EXPECT_NO_THROW(Close(first));
}

TEST_F(NativeModelTest, AThreadsOwnTransactionIsNeitherRecordedNorEnded)
{
    // Started before the model is opened, so the registry finds a transaction already running. It
    // uses that one and must leave it active on close.
    CNDBTransaction* own = norva::storecore::transactions::ForwardOnlyTransaction::StartTransaction();
    const NORVAMODELHANDLE handle = NewEngineModel();
    NativeModelPtr model = Open(handle);
    EXPECT_EQ(NDBGetActiveTransaction(), own);
    Close(model);
    EXPECT_FALSE(EngineModelLives(handle));
    EXPECT_EQ(NDBGetActiveTransaction(), own);
    // The registry does not end a transaction it did not start, so the test does, or TearDown
    // would find it.
    own->EndTransaction();
}

TEST_F(NativeModelTest, AWrappedModelIsNeverDeletedButItsTransactionEnds)
{
    const NORVAMODELHANDLE handle = NewEngineModel();
    NativeModelPtr model = Open(handle, false);
    EXPECT_TRUE(NDBHasActiveTransaction());
    Close(model);
    EXPECT_FALSE(NDBHasActiveTransaction());
    EXPECT_TRUE(EngineModelLives(handle));
    // A success here shows that the close left the engine model whole, and also removes it, since
    // nothing else owns it.
    EXPECT_EQ(NorvaModelDelete(handle), EngineStatusCode::Success);
}

TEST_F(NativeModelTest, EmptyPointersAndBadHandles)
{
    // The three queries accept a null pointer and answer false or null, and closing an empty
    // pointer does nothing. CheckModelOpen is the one that raises.
    EXPECT_FALSE(NativeModel::IsValid(nullptr));
    EXPECT_EQ(NativeModel::GetHandle(nullptr), nullptr);
    EXPECT_FALSE(NativeModel::GetTransformPrivateUnicode(nullptr));
    NativeModelPtr empty;
    EXPECT_NO_THROW(NativeModel::closeNativeModel(empty));
    EXPECT_THROW(CheckModelOpen(nullptr), invalid_operation);

    ExpectInvalidOperation([] { Open(nullptr); }, "UnknownFrameworkError");
    // The failed open must not leave a transaction behind, because there is no model whose close
    // would end it.
    EXPECT_FALSE(NDBHasActiveTransaction());

    const NORVAMODELHANDLE handle = NewEngineModel();
    NativeModelPtr model = Open(handle);
    // A handle can be registered once at a time. The second attempt raises and must not disturb
    // the first model, which the next two checks confirm.
    ExpectInvalidOperation([&] { Open(handle); }, "UnknownFrameworkError");
    EXPECT_TRUE(NativeModel::IsValid(model));
    EXPECT_NO_THROW(CheckModelOpen(model));
    Close(model);
    ExpectInvalidOperation([&] { CheckModelOpen(model); }, "DontUseCoreModelAfterClose");
}

TEST_F(NativeModelTest, ClosingAnUnregisteredOwnedModelDeletesNothing)
{
    const NORVAMODELHANDLE handle = NewEngineModel();
    NorvaFramework::Model::NativeModelHandles handles;
    handles.handle = handle;
    handles.owned = true;
    // Calls the registry directly with a handle it never recorded. The owned flag by itself does
    // not bring about a deletion: the handle must be registered as well.
    NativeModelsCollection::Instance().closeModel(handles);
    EXPECT_TRUE(EngineModelLives(handle));
    EXPECT_EQ(NorvaModelDelete(handle), EngineStatusCode::Success);
}

// A close on a thread without a transaction fails as it must, but the
// engine model is not lost: the next disposal on a thread with one deletes it.
TEST_F(NativeModelTest, ClosingOnAThreadWithoutTransactionFailsAndLeaksNothing)
{
    const NORVAMODELHANDLE handle = NewEngineModel();
    NativeModelPtr model = Open(handle);
    CNDBTransaction* transaction = NDBGetActiveTransaction();
    // Transactions belong to threads, so the one started by Open above is not visible in here.
    // Joining at once keeps the captured locals alive and puts the checks below after the failed
    // close.
    std::thread([&] {
        NativeModelPtr closing = model;
        try {
            NativeModel::closeNativeModel(closing);
            ADD_FAILURE() << "closed without a transaction";
        } catch (const framework_error& error) {
            EXPECT_STREQ(error.what(), "NativeModelsCollection::closeModel   - no active transaction for the thread.");
        }
    }).join();
    // The failed close has already taken the model out of the registry, while the engine model
    // still waits to be deleted.
    EXPECT_FALSE(NativeModel::IsValid(model));
    EXPECT_TRUE(EngineModelLives(handle));
    // The creating thread's transaction is still its own.
    EXPECT_EQ(NDBGetActiveTransaction(), transaction);

    // An unrelated model opened and closed on this thread, which has a transaction, makes the
    // registry delete the waiting model along with it. The shared transaction then ends too.
    const NORVAMODELHANDLE next = NewEngineModel();
    Close(Open(next));
    EXPECT_FALSE(EngineModelLives(next));
    EXPECT_FALSE(EngineModelLives(handle));
    EXPECT_FALSE(NDBHasActiveTransaction());
}

TEST_F(NativeModelTest, AFailedDeletionIsReportedWithTheHandleAndTheStatus)
{
    const NORVAMODELHANDLE handle = NewEngineModel();
    NativeModelPtr model = Open(handle);
    ASSERT_EQ(NorvaModelDelete(handle), EngineStatusCode::Success); // gone behind the registry's back
    // Large enough for the longest handle: 18 characters before it, up to 16 hex digits and 12
    // after make 46, plus the terminator.
    char expected[64];
    std::snprintf(expected, sizeof expected, "NorvaModelDispose(%llx) == BadData",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)));
    try {
        Close(model);
        FAIL() << "the deletion did not fail";
    } catch (const framework_error& error) {
        EXPECT_STREQ(error.what(), expected);
    }
    // The registration is dropped even though the deletion failed, so the model does not read as
    // open.
    EXPECT_FALSE(NativeModel::IsValid(model));
    // The transaction the close meant to end is left to the thread.
    ASSERT_TRUE(NDBHasActiveTransaction());
    // The failed close did not get as far as ending the transaction, so the test ends it to leave
    // the thread as TearDown expects.
    NDBGetActiveTransaction()->EndTransaction();
}

TEST_F(NativeModelTest, AModelWhoseLastOwnerGoesWithoutClosingIsClosed)
{
    const NORVAMODELHANDLE handle = NewEngineModel();
    // Drops the sole owner without an explicit close, so the destructor has to unregister the
    // handle, delete the engine model and end the transaction.
    Open(handle).reset();
    EXPECT_FALSE(NativeModelsCollection::Instance().contains(handle));
    EXPECT_FALSE(EngineModelLives(handle));
    EXPECT_FALSE(NDBHasActiveTransaction());
}

// An engine model's address comes back for the next model once it is
// deleted (here: the same model wrapped again): the closed NativeModel must
// neither read as open again nor close its successor.
TEST_F(NativeModelTest, AClosedModelDoesNotTakeTheRegistrationOfItsSuccessor)
{
    // Opened without ownership so that the close keeps the engine model, and the second open is
    // certain to meet the same handle.
    const NORVAMODELHANDLE handle = NewEngineModel();
    NativeModelPtr old = Open(handle, false);
    Close(old);
    NativeModelPtr successor = Open(handle, false);
    EXPECT_FALSE(NativeModel::IsValid(old));
    EXPECT_THROW(CheckModelOpen(old), invalid_operation);
    // Neither a second close nor the destructor run by the reset may act on the handle, since its
    // registration now belongs to successor.
    Close(old);
    old.reset();
    EXPECT_TRUE(NativeModel::IsValid(successor));
    Close(successor);
    EXPECT_EQ(NorvaModelDelete(handle), EngineStatusCode::Success);
}

TEST_F(NativeModelTest, ModelsOfTwoThreadsRunTransactionsOfTheirOwn)
{
    auto run = [] {
        for (int round = 0; round < 20; ++round) {
            const NORVAMODELHANDLE handle = NewEngineModel();
            NativeModelPtr model = Open(handle);
            CNDBTransaction* transaction = NDBGetActiveTransaction();
            // A fatal check inside the lambda ends that thread's run and not the whole test, so
            // the other thread goes on and both can be joined.
            ASSERT_NE(transaction, nullptr);
            ASSERT_EQ(transaction->ThreadId(), npal_GetCurrentThreadId());
            // Gives the other thread a chance to open or close its own model in between, which
            // must not change this thread's transaction.
            std::this_thread::yield();
            ASSERT_EQ(NDBGetActiveTransaction(), transaction);
            Close(model);
            ASSERT_FALSE(NDBHasActiveTransaction());
            ASSERT_FALSE(EngineModelLives(handle));
        }
    };
    std::thread first(run);
    std::thread second(run);
    first.join();
    second.join();
}

TEST(NativeModelTexts, PrintfFailureTextsHaveNoLengthLimit)
{
    // A status of 5000 characters would be cut short by a buffer of ordinary size, and comparing
    // the whole text shows that nothing is lost.
    const std::string status(5000, 'S');
    const std::string text =
        NorvaFramework::Model::PrintfFailureText("NorvaModelDispose(%llx) == %s", 0xabcdefULL, status.c_str());
    EXPECT_EQ(text, "NorvaModelDispose(abcdef) == " + status);
    EXPECT_EQ(NorvaFramework::Model::PrintfFailureText("%s", ""), "");
}

} // namespace
