#include "foundation/runtime_engine.h"

#include "foundation/exceptions.h"
#include "foundation/tracer.h"

#include <array>
#include <string>

namespace NorvaFramework {

namespace {
constexpr int32_t kCapacity = 260;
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
    std::array<wchar_t, kCapacity> directory{};
    if (npal_Directory_GetSupportDirectory(directory.data(), kCapacity) == 0 || directory[0] == 0) {
        TraceText(TraceLevel::Warning, std::wstring(L"Engine library ") + libraryName +
                                           L" not loaded: the support directory is not known");
        return nullptr;
    }
    std::array<wchar_t, kCapacity> path{};
    if (npal_Path_Combine(directory.data(), libraryName, kCapacity, path.data()) == 0 ||
        npal_Path_IsRooted(path.data()) == 0) {
        TraceText(TraceLevel::Warning, std::wstring(L"Engine library ") + libraryName +
                                           L" not loaded: no full path in the support directory");
        return nullptr;
    }
    npal_Module module = npal_LoadLibraryW(path.data());
    TraceText(TraceLevel::Information,
              std::wstring(module != nullptr ? L"Engine library loaded: " : L"Engine library not found: ") +
                  path.data());
    return module;
}

} // namespace NorvaFramework
