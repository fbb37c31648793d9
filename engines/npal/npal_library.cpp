/*
 * Opens shared libraries by absolute path through the dynamic loader, finds their symbols and
 * closes them. A load turns the name into a .so file, checks that it exists and then opens it,
 * leaving the reason for a failure to the same thread.
 */
#include "engines/npal/npal.h"
#include "engines/npal/npal_internal.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;
using norva::pal::detail::FsPath;

namespace {

// "/dir/Name" names "/dir/libName.so"; a name already ending in ".so" is
// taken as the file's own name.
fs::path LibraryFile(const fs::path& path)
{
    const std::string name = path.filename().string();
    const std::string suffix = ".so";
    // Strictly longer, so a file named just ".so" is not taken as complete and becomes
    // "lib.so.so".
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return path;
    }
    return path.parent_path() / ("lib" + name + suffix);
}

thread_local std::string t_loadFailure;

} // namespace

std::string npal_LoadLibraryFailure()
{
    return t_loadFailure;
}

npal_Module npal_LoadLibraryW(const wchar_t* path)
{
    t_loadFailure.clear();
    if (npal_Path_IsRooted(path) == 0) {
        t_loadFailure = "no full path";
        return nullptr;
    }
    const fs::path requested = FsPath(path);
    // Catches "/dir/" and also a path without a UTF-8 form, which FsPath makes empty.
    if (requested.filename().empty()) {
        t_loadFailure = "no file name";
        return nullptr;
    }
    const fs::path file = LibraryFile(requested);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        t_loadFailure = file.string() + " not found";
        return nullptr;
    }
    // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
    // keeps the symbols out of later libraries' lookups.
    npal_Module module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        t_loadFailure = file.string() + " did not load: " + (reason != nullptr ? reason : "unknown reason");
    }
    return module;
}

void* npal_GetProcAddress(npal_Module module, const char* name)
{
    return module == nullptr || name == nullptr ? nullptr : dlsym(module, name);
}

int32_t npal_FreeLibrary(npal_Module module)
{
    return module != nullptr && dlclose(module) == 0 ? 1 : 0;
}
