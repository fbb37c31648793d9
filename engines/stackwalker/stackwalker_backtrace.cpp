/*
 * Walks the calling thread's stack with libbacktrace and turns each address into function, file,
 * line and module texts. ShowCallstack announces the symbol setup and modules, collects the raw
 * addresses and hands them to Report, which resolves them one by one and calls OnFrame. The
 * helpers in the unnamed namespace are mostly C callbacks that receive their result container
 * through an untyped pointer, so each must be passed the type it casts to. The default
 * notifications format one line and send it to OnOutput, so overriding that method alone redirects
 * all the text.
 */
#include "engines/stackwalker/stackwalker.h"

#include <backtrace.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kMaxFrames = 256;

// Taking the array by reference keeps its size known, so sizeof is 1024 and longer text is cut to
// 1023 characters and a NUL. Null becomes an empty text.
void Copy(char (&to)[1024], const char* from)
{
    std::snprintf(to, sizeof to, "%s", from != nullptr ? from : "");
}

// Lookup errors are dropped here; they show up as an empty list or name, which Report copes with.
void IgnoreError(void*, const char*, int) {}

// One state for the process: libbacktrace keeps what it has read and frees
// nothing, so the tables are read once.
backtrace_state* State()
{
    // The null file name lets libbacktrace find the running program itself, and the 1 asks for a
    // state that several threads may share.
    static backtrace_state* state = backtrace_create_state(nullptr, 1, IgnoreError, nullptr);
    return state;
}

// The qualified name without its parameter list (and qualifiers after it).
void StripParameters(const char* full, char (&to)[1024])
{
    const std::size_t n = std::strlen(full);
    std::size_t close = n;
    // Finds the last closing parenthesis, so that a trailing " const" is left out: for "ns::f(int)
    // const" the scan stops just after "(int)".
    while (close > 0 && full[close - 1] != ')') {
        --close;
    }
    if (close == 0) {
        Copy(to, full);
        return;
    }
    int depth = 0;
    // Walking backwards and counting depth finds the parenthesis that opens the parameter list,
    // even with nested ones. "f(void (*)(int))" gives "f", and "A::operator()(int)" gives
    // "A::operator()".
    for (std::size_t i = close; i-- > 0;) {
        if (full[i] == ')') {
            ++depth;
        } else if (full[i] == '(' && --depth == 0) {
            std::snprintf(to, sizeof to, "%.*s", static_cast<int>(i), full);
            return;
        }
    }
    Copy(to, full);
}

struct SourcePlace {
    std::string function;
    std::string file;
    uint32_t line = 0;
};

// Called once per source place of an address, innermost inlined function first. Places with
// neither name nor file are skipped, and returning 0 asks for the next one.
int CollectPlace(void* data, uintptr_t, const char* file, int line, const char* function)
{
    if (function != nullptr || file != nullptr) {
        static_cast<std::vector<SourcePlace>*>(data)->push_back(
            SourcePlace{function != nullptr ? function : "", file != nullptr ? file : "", static_cast<uint32_t>(line)});
    }
    return 0;
}

void CollectSymbol(void* data, uintptr_t, const char* symbol, uintptr_t, uintptr_t)
{
    if (symbol != nullptr) {
        static_cast<SourcePlace*>(data)->function = symbol;
    }
}

// Only names starting with "_Z" are demangled. For others, such as C functions, both undecorated
// texts stay empty, and OnFrame then falls back on the plain name.
void FillName(const char* symbol, char (&name)[1024], char (&undecorated)[1024], char (&full)[1024])
{
    name[0] = undecorated[0] = full[0] = 0;
    if (symbol == nullptr) {
        return;
    }
    int status = -1;
    char* demangled =
        symbol[0] == '_' && symbol[1] == 'Z' ? abi::__cxa_demangle(symbol, nullptr, nullptr, &status) : nullptr;
    if (demangled != nullptr && status == 0) {
        Copy(full, demangled);
        StripParameters(demangled, undecorated);
        Copy(name, undecorated);
    } else {
        Copy(name, symbol);
    }
    // The demangler allocates its result with malloc, so it is released with free; null is fine
    // here.
    std::free(demangled);
}

// Gives the file name without its folder, so "/usr/lib/libm.so.6" becomes "libm.so.6". An address
// outside every loaded module leaves an empty name and base 0.
void FillModule(uintptr_t pc, char (&module)[1024], uint64_t& base)
{
    Dl_info info{};
    module[0] = 0;
    base = 0;
    if (dladdr(reinterpret_cast<void*>(pc), &info) != 0) {
        const char* path = info.dli_fname != nullptr ? info.dli_fname : "";
        const char* slash = std::strrchr(path, '/');
        Copy(module, slash != nullptr ? slash + 1 : path);
        base = reinterpret_cast<uintptr_t>(info.dli_fbase);
    }
}

int CollectPc(void* data, uintptr_t pc)
{
    auto* pcs = static_cast<std::vector<uintptr_t>*>(data);
    // A non-zero return stops the unwinding, which bounds the walk at 256 addresses even under
    // endless recursion.
    if (pcs->size() >= static_cast<std::size_t>(kMaxFrames)) {
        return 1;
    }
    if (pc == static_cast<uintptr_t>(-1)) {
        return 0; // the unwinder's end mark
    }
    pcs->push_back(pc);
    return 0;
}

int ModuleOf(dl_phdr_info* info, std::size_t, void* data)
{
    auto* modules = static_cast<std::vector<StackWalker::ModuleRecord>*>(data);
    StackWalker::ModuleRecord m{};
    m.base = info->dlpi_addr;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        // The size reaches from the load base to the end of the highest loaded segment, gaps
        // included: segments at 0 with 0x1000 bytes and at 0x3000 with 0x800 bytes give 0x3800.
        if (ph.p_type == PT_LOAD && ph.p_vaddr + ph.p_memsz > m.size) {
            m.size = ph.p_vaddr + ph.p_memsz;
        }
    }
    const char* name = info->dlpi_name;
    char self[1024] = {};
    if (name == nullptr || name[0] == 0) {
        // The program itself has no name in the list.
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        // readlink adds no NUL; the zeroed buffer and the byte held back from it end the text.
        name = n > 0 ? self : "";
    }
    Copy(m.path, name);
    modules->push_back(m);
    // A non-zero value would end the iteration after this module.
    return 0;
}

} // namespace

// Keeps the pointer and not the text, so symbolPath must stay valid as long as the walker is used.
StackWalker::StackWalker(int options, const char* symbolPath, pid_t processId)
    : m_options(options), m_symbolPath(symbolPath), m_processId(processId)
{
}

StackWalker::~StackWalker() = default;

void StackWalker::LoadSymbols()
{
    backtrace_state* state = State();
    if (state != nullptr) {
        // Resolving one address of this library reads the tables it needs.
        std::vector<SourcePlace> places;
        backtrace_pcinfo(state, reinterpret_cast<uintptr_t>(&StackWalker::LoadSymbols), CollectPlace, IgnoreError,
                         &places);
    }
}

std::vector<StackWalker::ModuleRecord> StackWalker::ListModules()
{
    std::vector<ModuleRecord> modules;
    dl_iterate_phdr(ModuleOf, &modules);
    return modules;
}

__attribute__((noinline)) bool StackWalker::ShowCallstack(pthread_t thread, const ucontext_t* context)
{
    if (!pthread_equal(thread, pthread_self())) {
        OnWalkError("ShowCallstack: only the calling thread can be walked", 0, 0);
        return false;
    }
    backtrace_state* state = State();
    if (state == nullptr) {
        OnWalkError("ShowCallstack: no symbol state", 0, 0);
        return false;
    }
    char searchPath[1024];
    // With "/sym" and process 42 the text is "/sym:/proc/42/exe"; without a symbol path it is
    // "/proc/42/exe".
    std::snprintf(searchPath, sizeof searchPath, "%s%s/proc/%d/exe", m_symbolPath != nullptr ? m_symbolPath : "",
                  m_symbolPath != nullptr ? ":" : "", static_cast<int>(m_processId));
    OnSymbolsInitialised(searchPath, m_options);
    if ((m_options & RetrieveModuleInfo) != 0) {
        for (const ModuleRecord& m : ListModules()) {
            OnModuleLoaded(m);
        }
    }
    std::vector<uintptr_t> pcs;
    pcs.reserve(kMaxFrames);
    backtrace_simple(state, 0, CollectPc, IgnoreError, &pcs);
    if (context != nullptr) {
        // The frames up to the faulting instruction are the signal handler's.
        const auto ip = static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
        std::size_t at = 0;
        // The unwinder gives the exact address for an interrupted frame, so it can be compared
        // with the saved instruction pointer. Addresses {h1, h2, ip, c1} stop at index 2, and the
        // erase below leaves {ip, c1}.
        while (at < pcs.size() && pcs[at] != ip) {
            ++at;
        }
        if (at == pcs.size()) {
            // The unwinder did not pass the faulting instruction, so it is put in front to remain
            // the first frame reported.
            pcs.insert(pcs.begin(), ip);
            at = 0;
        }
        pcs.erase(pcs.begin(), pcs.begin() + static_cast<std::ptrdiff_t>(at));
    }
    Report(pcs.data(), static_cast<int>(pcs.size()));
    return true;
}

void StackWalker::Report(const uintptr_t* pcs, int count)
{
    backtrace_state* state = State();
    bool first = true;
    for (int i = 0; i < count; ++i) {
        // Debug information first (an inlined call gives a frame of its
        // own), the symbol table for code without it.
        std::vector<SourcePlace> places;
        backtrace_pcinfo(state, pcs[i], CollectPlace, IgnoreError, &places);
        // The debug information names a function of internal linkage
        // without its scope; the symbol table has the qualified name of the
        // function that holds the address (the last of an inlined chain).
        SourcePlace symbol;
        backtrace_syminfo(state, pcs[i], CollectSymbol, IgnoreError, &symbol);
        if (places.empty()) {
            // Added even when the symbol has no name, so that the address still gets a frame with
            // its module.
            places.push_back(symbol);
        } else if (symbol.function.rfind("_Z", 0) == 0 && places.back().function.rfind("_Z", 0) != 0) {
            // The mangled name carries the scope: "Run" from the debug information is replaced by
            // "_ZN2ns3RunEv", which FillName turns into "ns::Run".
            places.back().function = symbol.function;
        }
        // Inlined places share one address and module but get a record each, so there can be more
        // frames than addresses.
        for (const SourcePlace& place : places) {
            FrameRecord record{};
            record.address = pcs[i];
            if ((m_options & RetrieveSymbol) != 0) {
                FillName(place.function.empty() ? nullptr : place.function.c_str(), record.name, record.undecoratedName,
                         record.undecoratedFullName);
            }
            if ((m_options & RetrieveLine) != 0 && !place.file.empty()) {
                Copy(record.fileName, place.file.c_str());
                record.lineNumber = place.line;
            }
            FillModule(pcs[i], record.moduleName, record.moduleBase);
            OnFrame(first ? FirstFrame : NextFrame, record);
            first = false;
        }
    }
    // The closing call carries a zeroed record and comes even when no address was collected.
    FrameRecord last{};
    OnFrame(LastFrame, last);
}

void StackWalker::OnSymbolsInitialised(const char* searchPath, int options)
{
    char line[1200];
    std::snprintf(line, sizeof line, "Symbols: search path %s, options %d\n", searchPath, options);
    OnOutput(line);
}

void StackWalker::OnModuleLoaded(const ModuleRecord& module)
{
    char line[1200];
    std::snprintf(line, sizeof line, "Module: %s at %#llx, %llu bytes\n", module.path,
                  static_cast<unsigned long long>(module.base), static_cast<unsigned long long>(module.size));
    OnOutput(line);
}

void StackWalker::OnFrame(FrameKind kind, FrameRecord& frame)
{
    if (kind == LastFrame) {
        return;
    }
    // Three texts of at most 1023 characters make 3069, which leaves ample room for the numbers
    // and fixed words.
    char line[4200];
    std::snprintf(line, sizeof line, "Frame %#llx %s in %s at %s:%u\n", static_cast<unsigned long long>(frame.address),
                  frame.undecoratedFullName[0] != 0 ? frame.undecoratedFullName : frame.name, frame.moduleName,
                  frame.fileName, frame.lineNumber);
    OnOutput(line);
}

void StackWalker::OnWalkError(const char* what, int code, uint64_t address)
{
    char line[1200];
    std::snprintf(line, sizeof line, "Error: %s (%d) at %#llx\n", what, code, static_cast<unsigned long long>(address));
    OnOutput(line);
}

void StackWalker::OnOutput(const char* text)
{
    std::fputs(text, stderr);
}
