// Engines bound at run time: a process-wide table of entry points looked up
// by name in a library loaded from the support directory, and the module
// handle, which alone tells whether the library is loaded.
//
// An engine is declared from its entry-point list and its library's name:
//
//     NF_RUNTIME_ENGINE(PdfAEngineTable, NF_ARCHIVON_ENTRY_POINTS, kArchivonLibraryName,
//                       PdfAEngine, LoadPdfAEngine)
//
// and each entry is called like a function, `PdfAEngine().PdfAConverterClose(h)`.
// An entry the library lacks, or any entry of a table that is not loaded,
// raises framework_error "EngineEntryPointNotFound (<name>)" instead of
// being called.
#pragma once

#include "engines/npal/npal.h"
#include "foundation/terminate_hooks.h"

#include <cstddef>
#include <mutex>
#include <utility>

namespace NorvaFramework {

[[noreturn]] void RaiseEngineEntryPointNotFound(const char* name);
// not_implemented naming the engine library and why the last attempt to
// load it failed: "NotImplemented (/dir/libName.so not found)", or "... did
// not load: <reason>" for a library that is there but fails, or the support
// directory that is not known.
[[noreturn]] void RaiseEngineLibraryMissing(const wchar_t* libraryName);

template <class Function>
class EngineEntry {
public:
    constexpr explicit EngineEntry(const char* name) : m_name(name) {}

    template <class... Args>
    decltype(auto) operator()(Args&&... args) const
    {
        if (m_function == nullptr) {
            RaiseEngineEntryPointNotFound(m_name);
        }
        return m_function(std::forward<Args>(args)...);
    }

    bool IsBound() const { return m_function != nullptr; }
    void Bind(npal_Module module) { m_function = reinterpret_cast<Function*>(npal_GetProcAddress(module, m_name)); }

private:
    const char* m_name;
    Function* m_function = nullptr;
};

#define NF_RUNTIME_ENGINE_ENTRY_FIELD(name, result, params) ::NorvaFramework::EngineEntry<result params> name{#name};
#define NF_RUNTIME_ENGINE_ENTRY_VISIT(name, result, params) visit(name);

// A table type with one EngineEntry per entry point, in list order, then
// the module handle. Value-initialised it is the empty table. The library's
// file name is given without the platform's prefix and suffix.
#define NF_RUNTIME_ENGINE_TABLE(Table, ENTRY_POINTS, libraryName)                                                      \
    struct Table {                                                                                                     \
        static constexpr const wchar_t* kLibraryName = libraryName;                                                    \
        ENTRY_POINTS(NF_RUNTIME_ENGINE_ENTRY_FIELD)                                                                    \
        npal_Module module = nullptr;                                                                                  \
        template <class Visit>                                                                                         \
        void ForEachEntry(Visit&& visit)                                                                               \
        {                                                                                                              \
            ENTRY_POINTS(NF_RUNTIME_ENGINE_ENTRY_VISIT)                                                                \
        }                                                                                                              \
        template <class Visit>                                                                                         \
        void ForEachEntry(Visit&& visit) const                                                                         \
        {                                                                                                              \
            ENTRY_POINTS(NF_RUNTIME_ENGINE_ENTRY_VISIT)                                                                \
        }                                                                                                              \
    }

// An engine's table type `Table`, its process-wide table `Accessor()` and
// its loader `Loader(table = Accessor())`, true when the engine is loaded
// (now or before), and `RequireAccessor()`, which loads it or raises
// RaiseEngineLibraryMissing.
#define NF_RUNTIME_ENGINE(Table, ENTRY_POINTS, libraryName, Accessor, Loader)                                          \
    NF_RUNTIME_ENGINE_TABLE(Table, ENTRY_POINTS, libraryName);                                                         \
    inline Table& Accessor()                                                                                           \
    {                                                                                                                  \
        return ::NorvaFramework::ProcessWideTable<Table>();                                                            \
    }                                                                                                                  \
    inline bool Loader(Table& table = Accessor())                                                                      \
    {                                                                                                                  \
        return ::NorvaFramework::LoadRuntimeEngine(table);                                                             \
    }                                                                                                                  \
    inline void Require##Accessor()                                                                                    \
    {                                                                                                                  \
        if (!Loader()) {                                                                                               \
            ::NorvaFramework::RaiseEngineLibraryMissing(Table::kLibraryName);                                          \
        }                                                                                                              \
    }

// Loads `libName.so` by its full path in the support directory; null when
// the support directory cannot be told or the library does not load (the
// reason is kept for RaiseEngineLibraryMissing).
// Nothing is ever looked up along the library search path.
npal_Module LoadEngineLibrary(const wchar_t* libraryName);

// The process-wide table of an engine: empty at load (constant
// initialisation, so it is ready before any static constructor runs).
template <class Table>
Table& ProcessWideTable()
{
    static constinit Table table{};
    return table;
}

// Loading and releasing a table of one type are serialised, so that threads
// that each load an engine before using it load it once. A table is not to
// be released while another thread calls its entries.
template <class Table>
std::mutex& RuntimeEngineLock()
{
    static constinit std::mutex lock;
    return lock;
}

// Loads the library and binds every entry, unless the table is loaded
// already; whether the table is loaded afterwards. An entry the library
// lacks stays empty.
template <class Table>
bool LoadRuntimeEngine(Table& table)
{
    std::lock_guard<std::mutex> guard(RuntimeEngineLock<Table>());
    if (table.module != nullptr) {
        return true;
    }
    npal_Module module = LoadEngineLibrary(Table::kLibraryName);
    if (module == nullptr) {
        return false;
    }
    table.module = module;
    table.ForEachEntry([module](auto& entry) { entry.Bind(module); });
    return true;
}

// Empties the table first, so that no entry points into a released
// library, then releases the library when one was loaded.
template <class Table>
void ReleaseRuntimeEngine(Table& table)
{
    std::lock_guard<std::mutex> guard(RuntimeEngineLock<Table>());
    npal_Module module = table.module;
    table = Table{};
    if (module != nullptr) {
        npal_FreeLibrary(module);
    }
}

// In the engine's one source file: Platform::Terminate releases the table,
// and the next use loads it again.
#define NF_RUNTIME_ENGINE_RELEASED_AT_TERMINATE(Accessor)                                                              \
    [[maybe_unused]] static const bool nf_released_at_terminate_##Accessor =                                           \
        (::NorvaFramework::RegisterTerminateHook([] { ::NorvaFramework::ReleaseRuntimeEngine(Accessor()); }), true)

template <class Table>
std::size_t BoundEntryCount(const Table& table)
{
    std::size_t bound = 0;
    table.ForEachEntry([&bound](const auto& entry) { bound += entry.IsBound() ? 1 : 0; });
    return bound;
}

} // namespace NorvaFramework
