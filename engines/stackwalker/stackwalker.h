// A call-stack walker of the calling thread: it reports the symbol setup,
// the loaded modules, each frame (function, source file and line, module)
// and its own errors through virtual notifications that a derived class
// turns into text.
#pragma once

#include <pthread.h>
#include <sys/types.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

class StackWalker {
public:
    enum Options : int {
        RetrieveNone = 0,
        RetrieveSymbol = 1,
        RetrieveLine = 2,
        RetrieveModuleInfo = 4,
        RetrieveFileVersion = 8,
        BuildSymbolPath = 16,
        OptionsAll = 31,
    };

    struct ModuleRecord {
        uint64_t base;
        uint64_t size;
        char path[1024];
    };

    explicit StackWalker(int options = OptionsAll, const char* symbolPath = nullptr, pid_t processId = getpid());
    virtual ~StackWalker();
    StackWalker(const StackWalker&) = delete;
    StackWalker& operator=(const StackWalker&) = delete;

    // Reads the symbol tables ahead, so that a walk inside a crash handler
    // has little left to do; cheap after the first call.
    static void LoadSymbols();
    static std::vector<ModuleRecord> ListModules();

    // Only the calling thread can be walked. With the context of a signal
    // handler the walk starts at the faulting instruction; without one, at
    // this call. False when the walk cannot start.
    bool ShowCallstack(pthread_t thread = pthread_self(), const ucontext_t* context = nullptr);

protected:
    enum FrameKind { FirstFrame = 0, NextFrame = 1, LastFrame = 2 };

    // Texts are 8-bit, NUL-terminated and cut to fit.
    struct FrameRecord {
        uint64_t address;
        char name[1024];                // qualified function name, without parameters
        char undecoratedName[1024];     // the same, when the symbol was demangled
        char undecoratedFullName[1024]; // with parameters, when the symbol was demangled
        uint32_t lineNumber;
        char fileName[1024];
        char moduleName[1024]; // the module's file name
        uint64_t moduleBase;
    };

    virtual void OnSymbolsInitialised(const char* searchPath, int options);
    virtual void OnModuleLoaded(const ModuleRecord& module);
    // Called for every frame, innermost first, then once with LastFrame.
    virtual void OnFrame(FrameKind kind, FrameRecord& frame);
    virtual void OnWalkError(const char* what, int code, uint64_t address);
    virtual void OnOutput(const char* text);

private:
    void Report(const uintptr_t* pcs, int count);

    int m_options;
    const char* m_symbolPath;
    pid_t m_processId;
};
