#include "foundation/runtime_engine.h"

#include "foundation/exceptions.h"
#include "foundation/platform_text.h"
#include "foundation/tracer.h"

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
    const std::wstring directory = platform_text::Query<kCapacity>(npal_Directory_GetSupportDirectory);
    if (directory.empty()) {
        TraceText(TraceLevel::Warning, std::wstring(L"Engine library ") + libraryName +
                                           L" not loaded: the support directory is not known");
        return nullptr;
    }
    const std::wstring path = platform_text::Combine<kCapacity>(directory, libraryName);
    if (npal_Path_IsRooted(path.c_str()) == 0) {
        TraceText(TraceLevel::Warning, std::wstring(L"Engine library ") + libraryName +
                                           L" not loaded: no full path in the support directory");
        return nullptr;
    }
    npal_Module module = npal_LoadLibraryW(path.c_str());
    TraceText(TraceLevel::Information,
              std::wstring(module != nullptr ? L"Engine library loaded: " : L"Engine library not found: ") + path);
    return module;
}

} // namespace NorvaFramework
