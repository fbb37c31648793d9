// The object store: per-thread stacks of transactions, records made by the
// registered object source when an object is opened, counted pointers.
//
// The store owns every transaction it starts until it is ended, so one that
// nobody ends (its thread finished without closing its models) is still
// freed with the store when the library unloads.
#include "engines/storecore/storecore.h"

#include "engines/npal/npal.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace {

std::atomic<CNDBObjectSource*> g_source{nullptr};

class ForwardOnly;

// The transactions of each thread, innermost last: the last is the thread's
// active one; ending it makes the one below active again.
struct Transactions {
    std::mutex lock;
    std::map<uint32_t, std::vector<std::unique_ptr<ForwardOnly>>> byThread;
};

Transactions& AllTransactions()
{
    static Transactions transactions;
    return transactions;
}

class ForwardOnly final : public CNDBTransaction {
public:
    explicit ForwardOnly(uint32_t thread) : m_thread(thread) {}

    CNDBObjectPtr OpenObject(uint64_t id, bool forWrite, bool /*exclusive*/) override
    {
        CNDBObjectSource* source = g_source.load();
        if (id == 0 || source == nullptr) {
            return CNDBObjectPtr();
        }
        CNDBObject* record = source->MakeRecord(id, forWrite);
        if (record == nullptr) {
            return CNDBObjectPtr();
        }
        // Every record of a transaction asks its readers to assert first, so
        // that a read outside the owning thread's transaction is caught.
        record->m_readAssertion = 1;
        return CNDBObjectPtr(record);
    }

    void EndTransaction() override;
    uint32_t ThreadId() const override { return m_thread; }

private:
    uint32_t m_thread;
};

void ForwardOnly::EndTransaction()
{
    std::unique_ptr<ForwardOnly> ended;
    {
        Transactions& all = AllTransactions();
        std::lock_guard<std::mutex> guard(all.lock);
        auto thread = all.byThread.find(m_thread);
        if (thread == all.byThread.end()) {
            return;
        }
        auto& stack = thread->second;
        auto found = std::find_if(stack.begin(), stack.end(), [this](const auto& held) { return held.get() == this; });
        if (found == stack.end()) {
            return;
        }
        ended = std::move(*found);
        stack.erase(found);
        if (stack.empty()) {
            all.byThread.erase(thread);
        }
    }
    // `ended` frees this transaction on the way out.
}

CNDBTransaction* ActiveOf(uint32_t thread)
{
    Transactions& all = AllTransactions();
    std::lock_guard<std::mutex> guard(all.lock);
    auto found = all.byThread.find(thread);
    return found == all.byThread.end() || found->second.empty() ? nullptr : found->second.back().get();
}

} // namespace

CNDBObject::CNDBObject(uint32_t typeCode, uint64_t id, uint64_t parent)
    : m_typeCode(typeCode), m_id(id), m_parent(parent)
{
}

CNDBObject::~CNDBObject() = default;

void CNDBObject::CloseObject() { m_closed = 1; }

CNDBObjectPtr::CNDBObjectPtr(CNDBObject* object) : m_object(object) { addRef(); }

CNDBObjectPtr::CNDBObjectPtr(const CNDBObjectPtr& other) : m_object(other.m_object) { addRef(); }

CNDBObjectPtr& CNDBObjectPtr::operator=(const CNDBObjectPtr& other)
{
    if (this != &other) {
        CNDBObject* keep = other.m_object;
        if (keep != nullptr) {
            ++keep->m_references;
        }
        dispose();
        m_object = keep;
    }
    return *this;
}

CNDBObjectPtr::~CNDBObjectPtr() { dispose(); }

void CNDBObjectPtr::addRef()
{
    if (m_object != nullptr) {
        ++m_object->m_references;
    }
}

void CNDBObjectPtr::dispose()
{
    CNDBObject* object = m_object;
    m_object = nullptr;
    if (object != nullptr && --object->m_references == 0) {
        delete object;
    }
}

CNDBTransaction::~CNDBTransaction() = default;

bool NDBHasActiveTransaction() { return NDBGetActiveTransaction() != nullptr; }

CNDBTransaction* NDBGetActiveTransaction() { return ActiveOf(npal_GetCurrentThreadId()); }

CNDBTransaction* NDBGetTransaction(uint32_t threadId)
{
    CNDBTransaction* transaction = ActiveOf(threadId);
    if (transaction == nullptr) {
        throw CNDBNoTransactionException();
    }
    return transaction;
}

namespace {

void AssertAccess(const CNDBObject* object)
{
    if (object == nullptr || object->IsClosed() || !NDBHasActiveTransaction()) {
        throw CNDBAccessException();
    }
}

} // namespace

void NDBAssertReadAllowed(const CNDBObject* object) { AssertAccess(object); }

void NDBAssertWriteAllowed(const CNDBObject* object) { AssertAccess(object); }

void NDBSetObjectSource(CNDBObjectSource* source) { g_source.store(source); }

namespace norva::storecore::transactions {

CNDBTransaction* ForwardOnlyTransaction::StartTransaction()
{
    const uint32_t thread = npal_GetCurrentThreadId();
    auto made = std::make_unique<ForwardOnly>(thread);
    CNDBTransaction* started = made.get();
    Transactions& all = AllTransactions();
    std::lock_guard<std::mutex> guard(all.lock);
    all.byThread[thread].push_back(std::move(made));
    return started;
}

} // namespace norva::storecore::transactions
