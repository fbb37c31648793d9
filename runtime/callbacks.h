// The front end's callbacks: the process-wide registry the registration
// exports fill, and the reporting the call frame does through it. Every
// failure of an export becomes exactly one callback.
#pragma once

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

// Plain static storage, zero before registration, no lock.
extern CallbackRegistry g_callbacks;

void ReportArgumentNull(const char* message);
// An argument that is present but unusable (a handle of another class, a deleted one).
void ReportArgument(const char* message);
void SetPendingNorvaException(const NorvaFramework::norva_exception& e);
void SetPendingStdException(const std::exception& e);

} // namespace nf
