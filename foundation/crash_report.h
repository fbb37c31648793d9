// Crash reports: when a processor fault (segmentation fault, bus error,
// illegal instruction, arithmetic fault) hits code run under a crash filter
// scope, the filter writes the fault, the module list and the call stack of
// the faulting thread to the tracer, shows them on stderr when the trace
// record's dump flag is set, and hands the fault on to the handler that was
// there before (by default the process ends as it would have). Nothing is
// turned into a status.
#pragma once

#include "engines/stackwalker/stackwalker.h"

#include <csignal>
#include <string>

namespace NorvaFramework {

// One text line per frame of a walk, innermost first, leaving out the frames
// of the walker and of the crash handler.
class StringStackWalker : public StackWalker {
public:
    StringStackWalker();
    ~StringStackWalker() override = default;

    const std::wstring& GetText() const { return m_text; }
    void SetLinePrefix(const std::wstring& prefix) { m_linePrefix = prefix; }

protected:
    void OnSymbolsInitialised(const char*, int) override {}
    void OnModuleLoaded(const ModuleRecord&) override {}
    void OnFrame(FrameKind kind, FrameRecord& frame) override;
    void OnWalkError(const char*, int, uint64_t) override {}
    // Each byte becomes the character of the same value.
    void OnOutput(const char* line) override;

private:
    std::wstring m_text;
    std::wstring m_linePrefix;
};

class CSE {
public:
    // Installs the crash filter for the faults of the process while at least
    // one scope lives (scopes nest, on any thread); the last one puts the
    // previous handlers back.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    struct Report {
        std::wstring fault;     // signal, code, fault address and instruction
        std::wstring modules;   // "Modules:" and one line per loaded module
        std::wstring callStack; // "Call stack:" and one line per frame
        std::wstring Text() const { return fault + L"\n" + modules + L"\n" + callStack; }
    };

    // The report of a fault, as the filter writes it.
    static Report GetExceptionText(int signal, const siginfo_t* info, const ucontext_t* context);
    // The signal handler.
    static void OnExceptionRaised(int signal, siginfo_t* info, void* context);
};

} // namespace NorvaFramework
