/*
 * Turns a failure into one call to the front end: each reporting function picks a slot of the
 * shared registry, loads its entry once and calls it with the message or path. If the chosen slot
 * is empty, the report goes to the unregistered sink under the slot's name instead. An exception's
 * error kind selects its slot, with the general one as the fallback.
 */
#include "runtime/callbacks.h"

#include "runtime/norva_exception.h"
#include "runtime/utf16.h"

#include <atomic>

namespace nf {

CallbackRegistry g_callbacks{};

namespace {

// Constant initialisation means a sink installed by another file's static initialiser is not
// overwritten afterwards.
constinit std::atomic<UnregisteredReportSink> g_unregisteredSink{nullptr};

void Unregistered(const char* slot, const char* text)
{
    if (UnregisteredReportSink sink = g_unregisteredSink.load(std::memory_order_acquire)) {
        // The sink gets an empty string in place of a null text, so it need not check for one.
        sink(slot, text == nullptr ? "" : text);
    }
}

// The callback arrives already loaded, so the null check and the call see the same pointer.
void Deliver(MessageCallback callback, const char* slot, const char* message)
{
    if (callback != nullptr) {
        callback(message);
    } else {
        Unregistered(slot, message);
    }
}

} // namespace

void SetUnregisteredReportSink(UnregisteredReportSink sink)
{
    g_unregisteredSink.store(sink, std::memory_order_release);
}

namespace {

// The entry is read once: a pop on another thread between a check and the
// call must not leave a null pointer to call.
void DeliverArgument(ArgumentCallback& entry, const char* slot, const char* message)
{
    if (ArgumentCallback callback = LoadCallback(entry)) {
        callback(message, nullptr);
    } else {
        Unregistered(slot, message);
    }
}

} // namespace

void ReportArgumentNull(const char* message)
{
    DeliverArgument(g_callbacks.argument.argumentNull, "argument-null", message);
}

void ReportArgument(const char* message)
{
    DeliverArgument(g_callbacks.argument.argument, "argument", message);
}

void SetPendingNorvaException(const NorvaFramework::norva_exception& e)
{
    FrameworkCallbacks& cb = g_callbacks.framework;
    using NorvaFramework::ErrorKind;
    switch (e.error_kind()) {
    case ErrorKind::InvalidOperation:
        Deliver(LoadCallback(cb.invalidOperation), "invalid-operation", e.what());
        break;
    case ErrorKind::FrameworkError:
        Deliver(LoadCallback(cb.frameworkError), "framework-error", e.what());
        break;
    case ErrorKind::FileNotFound: {
        const std::wstring* path = e.wide_path();
        // Without a path there is nothing to hand to the path callback, so the message goes to the
        // general slot.
        if (path == nullptr) {
            Deliver(LoadCallback(cb.general), "general", e.what());
        } else if (PathCallback fileNotFound = LoadCallback(cb.fileNotFound)) {
            // The converted text is a local: the pointer passed on is valid only until the
            // callback returns.
            const std::u16string text = ToUtf16(*path);
            fileNotFound(text.c_str());
        } else {
            Unregistered("file-not-found", e.what());
        }
        break;
    }
    case ErrorKind::NotImplemented:
        Deliver(LoadCallback(cb.notImplemented), "not-implemented", e.what());
        break;
    case ErrorKind::General:
    default:
        Deliver(LoadCallback(cb.general), "general", e.what());
        break;
    }
}

void SetPendingStdException(const std::exception& e)
{
    Deliver(LoadCallback(g_callbacks.framework.general), "general", e.what());
}

} // namespace nf
