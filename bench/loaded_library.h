// A library loaded the way the front end loads it, its exports found with
// dlsym, for the benchmark programs.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

class LoadedLibrary {
public:
    explicit LoadedLibrary(const char* path) : m_handle(dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        if (m_handle == nullptr) {
            std::fprintf(stderr, "%s\n", dlerror());
            std::exit(1);
        }
    }

    template <class Fn>
    Fn* Export(const char* name) const
    {
        void* symbol = dlsym(m_handle, name);
        if (symbol == nullptr) {
            std::fprintf(stderr, "missing export %s\n", name);
            std::exit(1);
        }
        return reinterpret_cast<Fn*>(symbol);
    }

private:
    void* m_handle;
};

// The library at the path, loaded once, with failure callbacks that drop
// what they are given: a benchmark counts, it does not report.
inline const LoadedLibrary& QuietLibrary(const char* path)
{
    static LoadedLibrary lib(path);
    static const bool registered = [] {
        using Message = void (*)(const char*);
        const Message drop = [](const char*) {};
        lib.Export<void(Message, Message, Message, void (*)(const char16_t*), Message)>(
            "RegisterNorvaExceptionsCallbacks")(
            drop, drop, drop, [](const char16_t*) {}, drop);
        return true;
    }();
    (void)registered;
    return lib;
}

} // namespace bench
