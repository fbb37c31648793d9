// The open models, the threads that opened them and the object-store
// transactions the registry runs for those threads.
#include "model/native_model.h"

#include "engines/npal/npal.h"
#include "engines/storecore/storecore.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "foundation/tracer.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace NorvaFramework::Model {

namespace {

// Keeps a registry of open engine models, each with the thread that opened it, and holds an
// object-store transaction for a thread while it has models open. A NativeModel enters the
// registry in its constructor and leaves it through closeNativeModel or, failing that, its
// destructor. Closing unregisters the model, deletes it if owned, and then ends the thread's
// transaction if that was its last model. Being registered is what "open" means to CheckModelOpen.
// The maps are guarded by one recursive lock, which is released before the engine deletes a model.
constexpr const wchar_t* kConstructorScope = L"NativeModel::NativeModel(NORVAMODELHANDLE, PDFCONVERTERHANDLE)";

} // namespace

std::string PrintfFailureText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    // The measuring pass uses up its argument list, so it gets a copy and the original stays fresh
    // for the writing pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A negative length, vsnprintf's sign of failure, gives an empty text.
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) {
        // The size counts the terminator: for "abc" the string holds 3 characters and 4 are
        // offered, the last landing on the string's own null.
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return text;
}

// State shared by all threads; take the lock before touching a member.
struct NativeModelsCollection::State {
    std::recursive_mutex lock;
    // Holds transactions started by addModel, by thread. One that a thread already had never gets
    // in, so closeModel cannot end it.
    std::map<uint32_t, CNDBTransaction*> threadTransactions;
    // An entry's presence means that the model is open; its value is the thread whose transaction
    // it depends on.
    std::map<NORVAMODELHANDLE, uint32_t> modelThreads;
    // Owned engine models that left the registry on a thread without a
    // transaction, so that they could not be deleted then: the next disposal
    // on a thread that has one deletes them.
    std::vector<NORVAMODELHANDLE> undisposed;
};

// Refuses a null handle or one already registered; the error is the same, and the trace tells them
// apart. A throwing constructor runs no destructor, so refusing a duplicate leaves the existing
// registration alone.
NativeModel::NativeModel(NORVAMODELHANDLE handle, bool transformPrivateUnicode, bool owned)
{
    TraceScope scope(kConstructorScope);
    if (handle == nullptr) {
        TraceInfo(std::wstring(kConstructorScope) + L". nativeModel is null");
        throw invalid_operation("UnknownFrameworkError");
    }
    NativeModelsCollection& models = NativeModelsCollection::Instance();
    if (models.contains(handle)) {
        TraceInfo(std::wstring(kConstructorScope) + L". nativeModel already is in the collection");
        throw invalid_operation("UnknownFrameworkError");
    }
    m_handles.handle = handle;
    m_handles.TransformPrivateUnicode = transformPrivateUnicode;
    m_handles.owned = owned;
    models.addModel(m_handles);
}

// After closeNativeModel the handle is no longer registered and nothing is left to do. A failure
// is traced because an exception leaving a destructor would end the process.
NativeModel::~NativeModel()
{
    TraceScope scope(L"NativeModel::~NativeModel()");
    // Nobody can reach a model whose last owner went without closing it:
    // close it here, or it would stay registered, its engine model and its
    // thread's transaction held until the process ends.
    try {
        NativeModelsCollection& models = NativeModelsCollection::Instance();
        if (m_handles.handle != nullptr && models.contains(m_handles.handle)) {
            models.closeModel(m_handles);
        }
    } catch (const std::exception& failure) {
        TraceEngineFailureText(L"NativeModel::~NativeModel(): " +
                               norva::pal::ToUCS2(failure.what(), norva::pal::kUtf8CodePage));
    }
}

uint32_t NativeModel::CalcMemorySize() { return sizeof(NativeModel); }

bool NativeModel::IsValid(std::shared_ptr<NativeModel> model)
{
    return model != nullptr && NativeModelsCollection::Instance().contains(model->m_handles.handle);
}

NORVAMODELHANDLE NativeModel::GetHandle(std::shared_ptr<NativeModel> model)
{
    return model == nullptr ? nullptr : model->m_handles.handle;
}

bool NativeModel::GetTransformPrivateUnicode(std::shared_ptr<NativeModel> model)
{
    return model != nullptr && model->m_handles.TransformPrivateUnicode;
}

// Takes the caller's pointer by reference to clear it. Other owners keep theirs, but the handle is
// unregistered, so IsValid is false for them. If closing throws, the pointer is not cleared,
// although the model has already left the registry.
void NativeModel::closeNativeModel(std::shared_ptr<NativeModel>& model)
{
    TraceScope scope(L"NativeModel::closeNativeModel(NativeModel)");
    if (model == nullptr) {
        return;
    }
    {
        TraceScope inner(L"NativeModel::closeNativeModelInternal(const NativeModelHandles&)");
        const NativeModelHandles& handles = model->m_handles;
        if (handles.handle != nullptr) {
            NativeModelsCollection& models = NativeModelsCollection::Instance();
            if (models.contains(handles.handle)) {
                models.closeModel(handles);
            } else {
                TraceInfo(L"NativeModel::closeNativeModelInternal(const NativeModelHandles&). nativeModel is absent "
                          L"in the collection");
            }
        }
    }
    // Must come last: `handles` above refers into the object that this may destroy.
    model.reset();
}

// Null and closed models raise the same error.
void CheckModelOpen(const NativeModelPtr& model)
{
    if (!NativeModel::IsValid(model)) {
        throw invalid_operation("DontUseCoreModelAfterClose");
    }
}

NativeModelsCollection::NativeModelsCollection() : m_state(std::make_unique<State>()) {}

NativeModelsCollection& NativeModelsCollection::Instance()
{
    static NativeModelsCollection instance;
    return instance;
}

bool NativeModelsCollection::contains(NORVAMODELHANDLE handle)
{
    std::lock_guard<std::recursive_mutex> guard(m_state->lock);
    return m_state->modelThreads.count(handle) != 0;
}

void NativeModelsCollection::addModel(const NativeModelHandles& handles)
{
    const uint32_t thread = npal_GetCurrentThreadId();
    std::lock_guard<std::recursive_mutex> guard(m_state->lock);
    // A transaction the thread already had is its owner's: neither recorded
    // nor ended here.
    if (!NDBHasActiveTransaction()) {
        // Comes before the registration, so a model is not registered if starting the transaction
        // throws.
        m_state->threadTransactions[thread] = norva::storecore::transactions::ForwardOnlyTransaction::StartTransaction();
    }
    m_state->modelThreads[handles.handle] = thread;
}

// With models A and B opened on one thread, opening A starts the transaction and B joins it.
// Closing A finds one model left and keeps the transaction; closing B finds none and ends it.
void NativeModelsCollection::closeModel(const NativeModelHandles& handles)
{
    CNDBTransaction* ending = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(m_state->lock);
        auto found = m_state->modelThreads.find(handles.handle);
        if (found == m_state->modelThreads.end()) {
            return;
        }
        const uint32_t owner = found->second;
        const uint32_t calling = npal_GetCurrentThreadId();
        // Erased before the count, so that the model being closed does not count itself as still
        // open.
        m_state->modelThreads.erase(found);
        size_t stillOpen = 0;
        for (const auto& [handle, thread] : m_state->modelThreads) {
            stillOpen += thread == owner ? 1 : 0;
        }
        // The transaction ends here on three conditions: the owner has no other model, the call is
        // on the owner's thread, and the recorded transaction is the active one.
        if (stillOpen == 0 && owner == calling) {
            auto transaction = m_state->threadTransactions.find(owner);
            if (transaction != m_state->threadTransactions.end() &&
                transaction->second == NDBGetActiveTransaction()) {
                ending = transaction->second;
                m_state->threadTransactions.erase(transaction);
            }
        }
    }
    // Disposal needs an active transaction on this thread, so the end has to wait until it is
    // done.
    disposeModel(handles);
    if (ending != nullptr) {
        ending->EndTransaction();
    }
}

// Does nothing for a null handle or an engine model that is not owned.
void NativeModelsCollection::disposeModel(const NativeModelHandles& handles)
{
    if (handles.handle == nullptr || !handles.owned) {
        return;
    }
    try {
        // Called for its exception alone: it tells whether this thread has a transaction to delete
        // under.
        NDBGetTransaction(npal_GetCurrentThreadId());
    } catch (const CNDBNoTransactionException&) {
        {
            std::lock_guard<std::recursive_mutex> guard(m_state->lock);
            m_state->undisposed.push_back(handles.handle);
        }
        throw framework_error("NativeModelsCollection::closeModel   - no active transaction for the thread.");
    }
    std::vector<NORVAMODELHANDLE> left;
    {
        std::lock_guard<std::recursive_mutex> guard(m_state->lock);
        // Swapping under the lock hands each waiting handle to a single disposal, and the
        // deletions then run without the lock.
        left.swap(m_state->undisposed);
    }
    for (NORVAMODELHANDLE handle : left) {
        // A leftover's status goes to the trace, since this caller did not ask for it; the failure
        // of the caller's own model is thrown below.
        TraceEngineStatus(NorvaModelDelete(handle), L"NorvaModelDelete(%1%) == %2%", handle);
    }
    const EngineStatus status = NorvaModelDelete(handles.handle);
    if (status != EngineStatusCode::Success) {
        throw framework_error(PrintfFailureText("NorvaModelDispose(%llx) == %s",
                                         static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handles.handle)),
                                         StatusName(status).c_str()));
    }
}

// The lock is recursive, so a thread holding it can still call contains or addModel. Pair each
// Lock with one Unlock on the same thread.
void NativeModelsCollection::Lock() { m_state->lock.lock(); }

void NativeModelsCollection::Unlock() { m_state->lock.unlock(); }

} // namespace NorvaFramework::Model
