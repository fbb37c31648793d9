// Benchmarks call the built libraries the way the front end does: loaded
// with dlopen, each export found by name with dlsym.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

// The library at the path, loaded once; the program ends when it cannot be.
template <const char* Path>
void* Library()
{
    static void* handle = [] {
        void* h = dlopen(Path, RTLD_NOW | RTLD_LOCAL);
        if (h == nullptr) {
            std::fprintf(stderr, "%s\n", dlerror());
            std::exit(1);
        }
        return h;
    }();
    return handle;
}

template <class Fn, const char* Path>
Fn* Export(const char* name)
{
    auto* fn = reinterpret_cast<Fn*>(dlsym(Library<Path>(), name));
    if (fn == nullptr) {
        std::fprintf(stderr, "missing export %s\n", name);
        std::exit(1);
    }
    return fn;
}

} // namespace bench
