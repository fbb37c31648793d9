#include "foundation/runtime_engine.h"

#include "foundation/exceptions.h"
#include "foundation/platform_text.h"
#include "foundation/tracer.h"

#include <map>
#include <mutex>
#include <string>

namespace NorvaFramework {

namespace {
constexpr int32_t kCapacity = 260;

// Why each engine library last failed to load, by its name. Texts only, so
// they go with the library when it is unloaded.
std::mutex g_failuresLock;
std::map<std::wstring, std::string>& Failures()
{
    static std::map<std::wstring, std::string> failures;
    return failures;
}

void NoteFailure(const wchar_t* libraryName, std::string reason)
{
    std::lock_guard<std::mutex> guard(g_failuresLock);
    Failures()[libraryName] = std::move(reason);
}

// The file name of an engine library, whose name is ASCII.
std::string LibraryFileName(const wchar_t* libraryName)
{
    std::string name = "lib";
    for (const wchar_t* c = libraryName; *c != 0; ++c) {
        name += static_cast<char>(*c);
    }
    return name + ".so";
}
} // namespace

void RaiseEngineLibraryMissing(const wchar_t* libraryName)
{
    std::string reason;
    {
        std::lock_guard<std::mutex> guard(g_failuresLock);
        const auto found = Failures().find(libraryName);
        if (found != Failures().end()) {
            reason = found->second;
        }
    }
    if (reason.empty()) {
        throw not_implemented();
    }
    throw not_implemented(reason);
}

void RaiseEngineEntryPointNotFound(const char* name)
{
    throw framework_error(std::string("EngineEntryPointNotFound (") + name + ")");
}

npal_Module LoadEngineLibrary(const wchar_t* libraryName)
{
    // Without the support directory there is no full path to load from:
    // combining an empty directory with the bare name would hand the choice
    // of library to the search path.
    const std::wstring directory = platform_text::Query<kCapacity>(npal_Directory_GetSupportDirectory);
    if (directory.empty()) {
        TraceText(TraceLevel::Warning,
                  std::wstring(L"Engine library ") + libraryName + L" not loaded: the support directory is not known");
        NoteFailure(libraryName, LibraryFileName(libraryName) + ": the support directory is not known");
        return nullptr;
    }
    const std::wstring path = platform_text::Combine<kCapacity>(directory, libraryName);
    if (npal_Path_IsRooted(path.c_str()) == 0) {
        TraceText(TraceLevel::Warning, std::wstring(L"Engine library ") + libraryName +
                                           L" not loaded: no full path in the support directory");
        NoteFailure(libraryName, LibraryFileName(libraryName) + ": no full path in the support directory");
        return nullptr;
    }
    npal_Module module = npal_LoadLibraryW(path.c_str());
    if (module == nullptr) {
        NoteFailure(libraryName, npal_LoadLibraryFailure());
    }
    TraceText(TraceLevel::Information,
              std::wstring(module != nullptr ? L"Engine library loaded: " : L"Engine library not found: ") + path);
    return module;
}

} // namespace NorvaFramework
