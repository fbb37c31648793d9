// The front end's callbacks: the process-wide registry the registration
// exports fill, and the reporting the call frame does through it. Every
// failure of an export becomes exactly one callback.
#pragma once

#include <atomic>
#include <exception>

namespace NorvaFramework {
class norva_exception;
}

namespace nf {

using MessageCallback = void (*)(const char* message);
using ArgumentCallback = void (*)(const char* message, const char* parameterName);
using PathCallback = void (*)(const char16_t* path);
using StringCallback = void* (*)(const char16_t* text);
using XmlStartCallback = void (*)(void* writer, const char16_t* name);
using XmlValueCallback = void (*)(void* writer, const char16_t* name, const char16_t* value);
using XmlEndCallback = void (*)(void* writer);

inline constexpr int kStandardCallbackCount = 11;
inline constexpr int kArgumentCallbackCount = 3;

struct StandardCallbacks {
    MessageCallback entries[kStandardCallbackCount];
};

struct ArgumentCallbacks {
    ArgumentCallback argument;
    ArgumentCallback argumentNull;
    ArgumentCallback argumentOutOfRange;
};

struct FrameworkCallbacks {
    MessageCallback general;
    MessageCallback invalidOperation;
    MessageCallback frameworkError;
    PathCallback fileNotFound;
    MessageCallback notImplemented;
};

struct XmlWriterCallbacks {
    XmlStartCallback start;
    XmlValueCallback value;
    XmlEndCallback end;
};

struct CallbackRegistry {
    StandardCallbacks standard;
    ArgumentCallbacks argument;
    StringCallback string;
    FrameworkCallbacks framework;
    XmlWriterCallbacks xml;
};

// Static storage, zero before registration. The front end may register or
// push handlers on one thread while another reports, so every entry is read
// with LoadCallback and written with StoreCallbacks (each entry an atomic of
// its own): a report sees the old or the new callback of its slot, never a
// torn pointer. The registration exports serialise the writers.
extern CallbackRegistry g_callbacks;

template <class F>
F LoadCallback(F& entry) noexcept
{
    return std::atomic_ref<F>(entry).load(std::memory_order_acquire);
}

template <class F>
void StoreCallback(F& entry, F value) noexcept
{
    std::atomic_ref<F>(entry).store(value, std::memory_order_release);
}

inline void StoreCallbacks(StandardCallbacks& target, const StandardCallbacks& value) noexcept
{
    for (int i = 0; i < kStandardCallbackCount; ++i) {
        StoreCallback(target.entries[i], value.entries[i]);
    }
}
inline void StoreCallbacks(ArgumentCallbacks& target, const ArgumentCallbacks& value) noexcept
{
    StoreCallback(target.argument, value.argument);
    StoreCallback(target.argumentNull, value.argumentNull);
    StoreCallback(target.argumentOutOfRange, value.argumentOutOfRange);
}
inline void StoreCallbacks(StringCallback& target, StringCallback value) noexcept
{
    StoreCallback(target, value);
}
inline void StoreCallbacks(FrameworkCallbacks& target, const FrameworkCallbacks& value) noexcept
{
    StoreCallback(target.general, value.general);
    StoreCallback(target.invalidOperation, value.invalidOperation);
    StoreCallback(target.frameworkError, value.frameworkError);
    StoreCallback(target.fileNotFound, value.fileNotFound);
    StoreCallback(target.notImplemented, value.notImplemented);
}
inline void StoreCallbacks(XmlWriterCallbacks& target, const XmlWriterCallbacks& value) noexcept
{
    StoreCallback(target.start, value.start);
    StoreCallback(target.value, value.value);
    StoreCallback(target.end, value.end);
}

// Where a report goes whose slot the front end never filled. The tracer lives
// above the runtime and installs its sink at load; without one such a report
// is dropped. The slot is ASCII, the text in the default code page.
using UnregisteredReportSink = void (*)(const char* slot, const char* text);
void SetUnregisteredReportSink(UnregisteredReportSink sink);

void ReportArgumentNull(const char* message);
// An argument that is present but unusable (a handle of another class, a deleted one).
void ReportArgument(const char* message);
void SetPendingNorvaException(const NorvaFramework::norva_exception& e);
void SetPendingStdException(const std::exception& e);

} // namespace nf
