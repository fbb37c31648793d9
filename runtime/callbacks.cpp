#include "runtime/callbacks.h"

#include "engines/npal/npal.h"
#include "foundation/exceptions.h"
#include "foundation/tracer.h"
#include "runtime/utf16.h"

namespace nf {

CallbackRegistry g_callbacks{};

namespace {

// A report whose slot the front end never filled goes to the tracer instead.
void Unregistered(const char* slot, const char* text)
{
    NorvaFramework::TraceText(NorvaFramework::TraceLevel::Error,
                              L"No " + norva::pal::ToUCS2(slot, norva::pal::kUtf8CodePage) +
                                  L" callback registered for: " +
                                  norva::pal::ToUCS2(text == nullptr ? "" : text, norva::pal::kDefaultCodePage));
}

void Deliver(MessageCallback callback, const char* slot, const char* message)
{
    if (callback != nullptr) {
        callback(message);
    } else {
        Unregistered(slot, message);
    }
}

} // namespace

void ReportArgumentNull(const char* message)
{
    if (g_callbacks.argument.argumentNull != nullptr) {
        g_callbacks.argument.argumentNull(message, nullptr);
    } else {
        Unregistered("argument-null", message);
    }
}

void ReportArgument(const char* message)
{
    if (g_callbacks.argument.argument != nullptr) {
        g_callbacks.argument.argument(message, nullptr);
    } else {
        Unregistered("argument", message);
    }
}

void SetPendingNorvaException(const NorvaFramework::norva_exception& e)
{
    const FrameworkCallbacks& cb = g_callbacks.framework;
    switch (e.error_kind()) {
    case 1:
        Deliver(cb.invalidOperation, "invalid-operation", e.what());
        break;
    case 2:
        Deliver(cb.frameworkError, "framework-error", e.what());
        break;
    case 3: {
        const auto* notFound = dynamic_cast<const NorvaFramework::file_not_found*>(&e);
        if (notFound == nullptr) {
            Deliver(cb.general, "general", e.what());
        } else if (cb.fileNotFound != nullptr) {
            const std::u16string path = ToUtf16(notFound->path());
            cb.fileNotFound(path.c_str());
        } else {
            Unregistered("file-not-found", e.what());
        }
        break;
    }
    case 4:
        Deliver(cb.notImplemented, "not-implemented", e.what());
        break;
    default:
        Deliver(cb.general, "general", e.what());
        break;
    }
}

void SetPendingStdException(const std::exception& e)
{
    Deliver(g_callbacks.framework.general, "general", e.what());
}

} // namespace nf
