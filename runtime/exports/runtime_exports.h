// The contract of the exports: one C prototype per export, in the types
// that cross the boundary. Each subsystem's exports/ has its header of them
// (this one: the registration of the front end's callbacks, the text
// buffers and the value collections). Every export file includes its
// subsystem's contract, so a row whose deduced boundary type drifts from its
// prototype is a compile error (C functions of one name cannot differ in
// type); the ABI tests take their function types from the same headers
// (NF_FN in tests/abi/abi_support.h) and still reach the library only
// through dlopen.
//
// A collection's operations are declared by one line per collection, as its
// row defines them by one (runtime/collections.h).
#pragma once

#include <cstdint>

// The front end's callbacks.
typedef void (*NfMessageCallback)(const char* message);
// The frame reports null, deleted and wrong-class handles through callbacks of this type. The
// message may be built in a string local to the reporting function, so a callback that keeps the
// text has to copy it before returning.
typedef void (*NfArgumentCallback)(const char* message, const char* parameterName);
// Receives the path itself as UTF-16, where the other failure callbacks receive a narrow message.
typedef void (*NfPathCallback)(const char16_t* path);
// The one callback type here that returns something: it takes UTF-16 text and gives back a pointer
// that is opaque at this boundary.
typedef void* (*NfStringCallback)(const char16_t* text);
// The writer is an opaque pointer. An export that takes a writer receives it as void*, and the
// frame wraps it in SWIG_IXmlWriter instead of unboxing it.
typedef void (*NfXmlStartCallback)(void* writer, const char16_t* name);
typedef void (*NfXmlValueCallback)(void* writer, const char16_t* name, const char16_t* value);
// Carries no name, so a writer that needs the element's name at its end has to remember it from
// the start call.
typedef void (*NfXmlEndCallback)(void* writer);

// The 22 list operations of every vector collection; E is an element as an
// argument, R as a result.
#define NF_DECLARE_LIST_CORE(Prefix, E, R)                                                                             \
    void* new_##Prefix##__SWIG_0();                                                                                    \
    void* new_##Prefix##__SWIG_1(void* other);                                                                         \
    void* new_##Prefix##__SWIG_2(int32_t capacity);                                                                    \
    void delete_##Prefix(void* self);                                                                                  \
    void Prefix##_Clear(void* self);                                                                                   \
    void Prefix##_Add(void* self, E value);                                                                            \
    uint32_t Prefix##_size(void* self);                                                                                \
    uint32_t Prefix##_capacity(void* self);                                                                            \
    void Prefix##_reserve(void* self, uint32_t n);                                                                     \
    R Prefix##_getitemcopy(void* self, int32_t index);                                                                 \
    R Prefix##_getitem(void* self, int32_t index);                                                                     \
    void Prefix##_setitem(void* self, int32_t index, E value);                                                         \
    void Prefix##_AddRange(void* self, void* values);                                                                  \
    void* Prefix##_GetRange(void* self, int32_t index, int32_t count);                                                 \
    void Prefix##_Insert(void* self, int32_t index, E value);                                                          \
    void Prefix##_InsertRange(void* self, int32_t index, void* values);                                                \
    void Prefix##_RemoveAt(void* self, int32_t index);                                                                 \
    void Prefix##_RemoveRange(void* self, int32_t index, int32_t count);                                               \
    void* Prefix##_Repeat(E value, int32_t count);                                                                     \
    void Prefix##_Reverse__SWIG_0(void* self);                                                                         \
    void Prefix##_Reverse__SWIG_1(void* self, int32_t index, int32_t count);                                           \
    void Prefix##_SetRange(void* self, int32_t index, void* values);

// The four operations that look for an element by value and so need an equality for its type; a
// type without one can be declared with the core alone. Remove takes a value, while RemoveAt in
// the core takes a position. Contains and Remove return uint32_t, the boundary type the frame
// gives a bool.
#define NF_DECLARE_LIST_SEARCH(Prefix, E)                                                                              \
    uint32_t Prefix##_Contains(void* self, E value);                                                                   \
    int32_t Prefix##_IndexOf(void* self, E value);                                                                     \
    int32_t Prefix##_LastIndexOf(void* self, E value);                                                                 \
    uint32_t Prefix##_Remove(void* self, E value);

// A collection with all 26 list operations.
#define NF_DECLARE_LIST(Prefix, E, R)                                                                                  \
    NF_DECLARE_LIST_CORE(Prefix, E, R)                                                                                 \
    NF_DECLARE_LIST_SEARCH(Prefix, E)

// A string-keyed map with its 14 operations.
#define NF_DECLARE_MAP(Prefix)                                                                                         \
    void* new_##Prefix##__SWIG_0();                                                                                    \
    void* new_##Prefix##__SWIG_1(void* other);                                                                         \
    void delete_##Prefix(void* self);                                                                                  \
    uint32_t Prefix##_size(void* self);                                                                                \
    uint32_t Prefix##_empty(void* self);                                                                               \
    void Prefix##_Clear(void* self);                                                                                   \
    void* Prefix##_getitem(void* self, const char16_t* key);                                                           \
    void Prefix##_setitem(void* self, const char16_t* key, void* value);                                               \
    uint32_t Prefix##_ContainsKey(void* self, const char16_t* key);                                                    \
    void Prefix##_Add(void* self, const char16_t* key, void* value);                                                   \
    uint32_t Prefix##_Remove(void* self, const char16_t* key);                                                         \
    void* Prefix##_create_iterator_begin(void* self);                                                                  \
    const char16_t* Prefix##_get_next_key(void* self, void* iterator);                                                 \
    void Prefix##_destroy_iterator(void* self, void* iterator);

extern "C" {
// registration.cpp: the callbacks every failure reaches, in their slots.
void SWIGRegisterExceptionCallbacks_NorvaFrameworkNative(NfMessageCallback application, NfMessageCallback arithmetic,
                                                         NfMessageCallback divideByZero,
                                                         NfMessageCallback indexOutOfRange,
                                                         NfMessageCallback invalidCast,
                                                         NfMessageCallback invalidOperation, NfMessageCallback io,
                                                         NfMessageCallback nullReference, NfMessageCallback outOfMemory,
                                                         NfMessageCallback overflow, NfMessageCallback system);
// Replaces all eleven callbacks and saves the previous set for the matching pop. A single handler
// cannot be pushed alone: a caller changing one passes the other ten again, in the order used at
// registration.
void PushExceptionHandlers(NfMessageCallback application, NfMessageCallback arithmetic, NfMessageCallback divideByZero,
                           NfMessageCallback indexOutOfRange, NfMessageCallback invalidCast,
                           NfMessageCallback invalidOperation, NfMessageCallback io, NfMessageCallback nullReference,
                           NfMessageCallback outOfMemory, NfMessageCallback overflow, NfMessageCallback system);
// Call it once for each push. A skipped pop leaves the pushed callbacks in use and makes the next
// pop restore a set one level too new.
void PopExceptionHandlers();
// These callbacks take a parameter name besides the message and form a set of their own, with its
// own slot and stack. The three exports above do not touch it.
void SWIGRegisterExceptionArgumentCallbacks_NorvaFrameworkNative(NfArgumentCallback argument,
                                                                 NfArgumentCallback argumentNull,
                                                                 NfArgumentCallback argumentOutOfRange);
void PushArgumentExceptionHandlers(NfArgumentCallback argument, NfArgumentCallback argumentNull,
                                   NfArgumentCallback argumentOutOfRange);
// Restores the argument callbacks only. Pops of different families may come in any order, since
// their stacks are independent.
void PopArgumentExceptionHandlers();
// A registration made while a push is in force lasts only until the pop: with A registered, B
// pushed and then D registered, the pop brings back A, and D is gone.
void SWIGRegisterStringCallback_NorvaFrameworkNative(NfStringCallback callback);
// The library keeps only the function's address, so the front end must keep the callback callable
// for as long as it is in the slot or saved under a later push.
void PushStringHandler(NfStringCallback callback);
void PopStringHandler();
// This set and the standard one both have an invalidOperation callback. They are separate slots,
// so registering either leaves the other as it was.
void RegisterNorvaExceptionsCallbacks(NfMessageCallback general, NfMessageCallback invalidOperation,
                                      NfMessageCallback frameworkError, NfPathCallback fileNotFound,
                                      NfMessageCallback notImplemented);
void PushNorvaExceptionHandlers(NfMessageCallback general, NfMessageCallback invalidOperation,
                                NfMessageCallback frameworkError, NfPathCallback fileNotFound,
                                NfMessageCallback notImplemented);
// Brings back the five callbacks together, as they were when the matching push ran and not as they
// were first registered.
void PopNorvaExceptionHandlers();
// The writer callbacks have no push and pop: a registration lasts until the next one replaces it,
// and a caller that wants the earlier three back registers them again.
void RegisterIWriterCallbacks(NfXmlStartCallback start, NfXmlValueCallback value, NfXmlEndCallback end);
// A failed copy gives null and calls no callback, so the caller has to test the result. The buffer
// is the caller's, to be given back through SWIG_DeleteWBuffer.
char16_t* SWIG_CreateWBuffer(const char16_t* text);
// Takes text typed as mutable char16_t*. The frame returns a string by value as a new buffer of
// that type, but a string by reference as const char16_t*, which this parameter does not accept.
void SWIG_DeleteWBuffer(char16_t* buffer);

// value_collections.cpp
NF_DECLARE_LIST(NorvaFramework_PagesArray, int32_t, int32_t)
NF_DECLARE_LIST(NorvaFramework_BytesArray, uint8_t, uint8_t)
NF_DECLARE_LIST(NorvaFramework_FloatsArray, float, float)
NF_DECLARE_LIST(NorvaFramework_StringsArray, const char16_t*, char16_t*)

} // extern "C"
