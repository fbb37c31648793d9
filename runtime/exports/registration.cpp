// Registration, handler-stack and buffer exports. None of them fails or
// calls back.
#include "runtime/exports/runtime_exports.h"

#include "runtime/boundary.h"
#include "runtime/callbacks.h"
#include "runtime/load_order.h"
#include "runtime/utf16.h"

#include <memory>
#include <mutex>
#include <vector>

using namespace nf;

namespace {

// Registrations, pushes and pops are serialised by this lock; reports read
// the entries as atomics without it.
std::mutex g_registration;

// Changes the slot only and leaves the stacks alone. Both parameters deduce the same Set, which
// keeps one family's callbacks out of another family's slot.
template <class Set>
void Register(Set& current, const Set& replacement)
{
    std::lock_guard<std::mutex> lock(g_registration);
    StoreCallbacks(current, replacement);
}

// Saved sets of one family of callbacks, newest last. The set in use is not on the stack: it stays
// in the slot passed as current, so a stack must be given the same slot in Push and Pop.
template <class Set>
class HandlerStack {
public:
    void Push(Set& current, const Set& replacement)
    {
        // One lock spans the copy and the store; otherwise a registration landing between them
        // would be overwritten without having been saved.
        std::lock_guard<std::mutex> lock(g_registration);
        try {
            // The copy is saved before the slot changes, so a throw here leaves both the slot and
            // the stack as they were.
            m_saved.push_back(std::make_unique<Set>(current));
        } catch (...) {
            return; // out of memory: the current set stays
        }
        StoreCallbacks(current, replacement);
    }

    // Register A, push B, push C: the first pop brings back B, the second A, and a third finds the
    // stack empty and leaves A in place.
    void Pop(Set& current)
    {
        std::lock_guard<std::mutex> lock(g_registration);
        if (!m_saved.empty()) {
            // The store reads the saved set that pop_back destroys, so it has to come first.
            StoreCallbacks(current, *m_saved.back());
            m_saved.pop_back();
        }
    }

private:
    // Held by pointer: growing the vector moves the pointers and never the sets themselves.
    std::vector<std::unique_ptr<Set>> m_saved;
};

// The stacks are shared by all threads: a pop takes back the newest push of its family, whichever
// thread made it.
HandlerStack<FrameworkCallbacks> g_frameworkStack NF_LOAD_ORDER(load_order::HandlerStacks);
HandlerStack<StandardCallbacks> g_standardStack NF_LOAD_ORDER(load_order::HandlerStacks + 2);
HandlerStack<ArgumentCallbacks> g_argumentStack NF_LOAD_ORDER(load_order::HandlerStacks + 3);
HandlerStack<StringCallback> g_stringStack NF_LOAD_ORDER(load_order::HandlerStacks + 4);

// The eleven callbacks have one type, so exchanging two of them still compiles. Position alone
// decides which failure a callback serves, counting from 0: application is 0, divideByZero 2 and
// system 10.
StandardCallbacks MakeStandard(MessageCallback application, MessageCallback arithmetic, MessageCallback divideByZero,
                               MessageCallback indexOutOfRange, MessageCallback invalidCast,
                               MessageCallback invalidOperation, MessageCallback io, MessageCallback nullReference,
                               MessageCallback outOfMemory, MessageCallback overflow, MessageCallback system)
{
    return StandardCallbacks{{application, arithmetic, divideByZero, indexOutOfRange, invalidCast, invalidOperation, io,
                              nullReference, outOfMemory, overflow, system}};
}

} // namespace

#define NF_STANDARD_CALLBACK_PARAMETERS                                                                                \
    MessageCallback application, MessageCallback arithmetic, MessageCallback divideByZero,                             \
        MessageCallback indexOutOfRange, MessageCallback invalidCast, MessageCallback invalidOperation,                \
        MessageCallback io, MessageCallback nullReference, MessageCallback outOfMemory, MessageCallback overflow,      \
        MessageCallback system
// Uses the parameter names declared by the macro above, so it belongs inside a function whose
// parameter list comes from that macro.
#define NF_STANDARD_CALLBACK_ARGUMENTS                                                                                 \
    MakeStandard(application, arithmetic, divideByZero, indexOutOfRange, invalidCast, invalidOperation, io,            \
                 nullReference, outOfMemory, overflow, system)

NF_EXPORT void SWIGRegisterExceptionCallbacks_NorvaFrameworkNative(NF_STANDARD_CALLBACK_PARAMETERS)
{
    Register(g_callbacks.standard, NF_STANDARD_CALLBACK_ARGUMENTS);
}

NF_EXPORT void PushExceptionHandlers(NF_STANDARD_CALLBACK_PARAMETERS)
{
    g_standardStack.Push(g_callbacks.standard, NF_STANDARD_CALLBACK_ARGUMENTS);
}

NF_EXPORT void PopExceptionHandlers()
{
    g_standardStack.Pop(g_callbacks.standard);
}

NF_EXPORT void SWIGRegisterExceptionArgumentCallbacks_NorvaFrameworkNative(ArgumentCallback argument,
                                                                           ArgumentCallback argumentNull,
                                                                           ArgumentCallback argumentOutOfRange)
{
    Register(g_callbacks.argument, ArgumentCallbacks{argument, argumentNull, argumentOutOfRange});
}

NF_EXPORT void PushArgumentExceptionHandlers(ArgumentCallback argument, ArgumentCallback argumentNull,
                                             ArgumentCallback argumentOutOfRange)
{
    g_argumentStack.Push(g_callbacks.argument, ArgumentCallbacks{argument, argumentNull, argumentOutOfRange});
}

NF_EXPORT void PopArgumentExceptionHandlers()
{
    g_argumentStack.Pop(g_callbacks.argument);
}

NF_EXPORT void SWIGRegisterStringCallback_NorvaFrameworkNative(StringCallback callback)
{
    // Set is the callback type itself here, so the slot holds a single pointer and not a group.
    Register(g_callbacks.string, callback);
}

NF_EXPORT void PushStringHandler(StringCallback callback)
{
    g_stringStack.Push(g_callbacks.string, callback);
}

NF_EXPORT void PopStringHandler()
{
    g_stringStack.Pop(g_callbacks.string);
}

NF_EXPORT void RegisterNorvaExceptionsCallbacks(MessageCallback general, MessageCallback invalidOperation,
                                                MessageCallback frameworkError, PathCallback fileNotFound,
                                                MessageCallback notImplemented)
{
    Register(g_callbacks.framework,
             FrameworkCallbacks{general, invalidOperation, frameworkError, fileNotFound, notImplemented});
}

NF_EXPORT void PushNorvaExceptionHandlers(MessageCallback general, MessageCallback invalidOperation,
                                          MessageCallback frameworkError, PathCallback fileNotFound,
                                          MessageCallback notImplemented)
{
    // fileNotFound is the one entry of another type, so exchanging it with a neighbour does not
    // compile, while exchanging two of the message callbacks does.
    g_frameworkStack.Push(g_callbacks.framework,
                          FrameworkCallbacks{general, invalidOperation, frameworkError, fileNotFound, notImplemented});
}

NF_EXPORT void PopNorvaExceptionHandlers()
{
    g_frameworkStack.Pop(g_callbacks.framework);
}

NF_EXPORT void RegisterIWriterCallbacks(XmlStartCallback start, XmlValueCallback value, XmlEndCallback end)
{
    Register(g_callbacks.xml, XmlWriterCallbacks{start, value, end});
}

NF_EXPORT char16_t* SWIG_CreateWBuffer(const char16_t* text)
{
    try {
        return CopyWBuffer(text);
    } catch (...) {
        // An exception must not leave a C export, so it becomes a null result without a report.
        return nullptr;
    }
}

NF_EXPORT void SWIG_DeleteWBuffer(char16_t* buffer)
{
    FreeWBuffer(buffer);
}

#undef NF_STANDARD_CALLBACK_PARAMETERS
#undef NF_STANDARD_CALLBACK_ARGUMENTS
