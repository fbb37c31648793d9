// The owner of one open document model of the engine, and the process-wide
// registry that binds open models to the threads that opened them and runs
// those threads' object-store transactions.
#pragma once

#include "engines/reflowcore/reflowcore.h"
#include "foundation/memory_size.h"

#include <cstdint>
#include <memory>
#include <string>

class CNDBTransaction;

namespace NorvaFramework::Model {

struct NativeModelHandles {
    NORVAMODELHANDLE handle = nullptr;
    bool TransformPrivateUnicode = false;
    bool owned = true; // false: handed in from outside, never deleted here
};

class NativeModel : public MemorySized {
public:
    // Registers the model with the calling thread. Raises invalid_operation
    // "UnknownFrameworkError" for a null or already registered handle.
    NativeModel(NORVAMODELHANDLE handle, bool transformPrivateUnicode, bool owned);
    ~NativeModel() override;

    uint32_t CalcMemorySize() override;

    static bool IsValid(std::shared_ptr<NativeModel> model);
    static NORVAMODELHANDLE GetHandle(std::shared_ptr<NativeModel> model);
    static bool GetTransformPrivateUnicode(std::shared_ptr<NativeModel> model);
    // Closes the model and leaves the argument empty.
    static void closeNativeModel(std::shared_ptr<NativeModel>& model);

    const NativeModelHandles& Handles() const { return m_handles; }

private:
    NativeModelHandles m_handles;
};

using NativeModelPtr = std::shared_ptr<NativeModel>;

// The engine-failure texts that are printf-style ("NorvaModelDispose(%llx)
// == %s"), of any length.
std::string PrintfFailureText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Raises invalid_operation "DontUseCoreModelAfterClose" unless the model is
// open: the check every wrapper makes before it hands a handle to the engine.
void CheckModelOpen(const NativeModelPtr& model);

class NativeModelsCollection {
public:
    static NativeModelsCollection& Instance();

    bool contains(NORVAMODELHANDLE handle);
    void addModel(const NativeModelHandles& handles);
    void closeModel(const NativeModelHandles& handles);
    void disposeModel(const NativeModelHandles& handles);

    // The registry lock, recursive; CoreModel holds it while it builds a
    // NativeModel so that the duplicate check and the registration are one step.
    void Lock();
    void Unlock();

private:
    NativeModelsCollection();
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace NorvaFramework::Model
