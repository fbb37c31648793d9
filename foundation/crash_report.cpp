/*
 * Reports processor faults to the tracer and then hands them to the handlers that were installed
 * before. The first live Scope installs OnExceptionRaised for the signals in kFaults and the last
 * one restores what it replaced, with the count and the old handlers kept in one shared Installed
 * object. On a fault the handler builds a Report from the signal, the module list and a
 * StringStackWalker walk, traces it in pieces, and puts the previous handler back so that the
 * fault reaches it.
 */
#include "foundation/crash_report.h"

#include "foundation/tracer.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace NorvaFramework {
namespace {

// The index of a signal here is also its index in Installed::previous, so both are walked in the
// same order.
const int kFaults[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr std::size_t kAlternateStackSize = 256 * 1024;

// The names of the frames a report leaves out; compared with the end of the
// qualified name, since this code lives in a namespace.
bool IsOwnFrame(const char* name)
{
    static const char* const kOwn[] = {"StackWalker::ShowCallstack", "CSE::GetExceptionText", "CSE::OnExceptionRaised"};
    const std::size_t n = std::strlen(name);
    for (const char* own : kOwn) {
        const std::size_t m = std::strlen(own);
        // A longer name must have ':' just before the match:
        // "NorvaFramework::CSE::OnExceptionRaised" is an own frame, "MyCSE::OnExceptionRaised" is
        // not.
        if (n == m ? std::strcmp(name, own) == 0
                   : n > m + 1 && std::strcmp(name + n - m, own) == 0 && name[n - m - 1] == ':') {
            return true;
        }
    }
    return false;
}

// 8-bit printf into a line of 1024 bytes; a longer line is cut to fit.
__attribute__((format(printf, 2, 3))) void FormatLine(char (&line)[1024], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The parameter is a reference to an array, so sizeof gives 1024 and not the size of a
    // pointer. A cut line loses its final newline.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
}

std::wstring Widen(const char* bytes)
{
    std::wstring out;
    for (const char* p = bytes; *p != 0; ++p) {
        // The step through unsigned char keeps bytes from 0x80 up from turning negative: 0xE9
        // becomes character 0xE9. UTF-8 is not decoded, so a two-byte character becomes two.
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
    }
    return out;
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    default:
        return "signal";
    }
}

// The mutex guards the count and the saved handlers while scopes open and close.
struct Installed {
    std::mutex mutex;
    int scopes = 0;
    struct sigaction previous[sizeof kFaults / sizeof kFaults[0]];
};

// The first Scope constructs the object before it installs the handler, so the handler finds it
// ready.
Installed& TheFilter()
{
    static Installed installed;
    return installed;
}

// A fault from a stack overflow needs a stack of its own to be reported on.
void EnsureAlternateStack()
{
    thread_local void* stack = nullptr;
    stack_t current{};
    // An alternate stack is set per thread. A thread that already has one, from here or from other
    // code, keeps it.
    if (stack != nullptr || (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0)) {
        return;
    }
    void* memory = mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        // Failure is tolerated: the filter still works for faults that leave room on the normal
        // stack.
        return;
    }
    stack_t alternate{};
    alternate.ss_sp = memory;
    alternate.ss_size = kAlternateStackSize;
    if (sigaltstack(&alternate, nullptr) == 0) {
        stack = memory; // stays with the thread
    } else {
        munmap(memory, kAlternateStackSize);
    }
}

// A trace line holds a few thousand bytes; a long part of the report goes
// out in several lines, each cut at a line end.
void TraceInPieces(const std::wstring& text)
{
    constexpr std::size_t kPiece = 3000;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t to = text.size();
        if (to - from > kPiece) {
            // The search runs backwards from 3000 characters on, so the piece ends with the last
            // newline in reach: with one at 2950, the first piece has 2951 characters. If none
            // lies after `from`, the cut is made at 3000, so each round moves forward.
            const std::size_t end = text.rfind(L'\n', from + kPiece);
            to = end != std::wstring::npos && end > from ? end + 1 : from + kPiece;
        }
        TraceText(TraceLevel::Information, text.substr(from, to - from));
        from = to;
    }
}

// Takes no lock, since it runs in the signal handler: waiting for the mutex could hang if the
// fault struck while it was held.
void RestorePrevious(int signal)
{
    Installed& filter = TheFilter();
    for (std::size_t i = 0; i < sizeof kFaults / sizeof kFaults[0]; ++i) {
        if (kFaults[i] == signal) {
            sigaction(signal, &filter.previous[i], nullptr);
        }
    }
}

} // namespace

// ------------------------------------------------------------ stack walker

StringStackWalker::StringStackWalker() : StackWalker(OptionsAll, nullptr, getpid()) {}

void StringStackWalker::OnFrame(FrameKind kind, FrameRecord& frame)
{
    // A frame with address 0 carries nothing to print, and the reporting code's own frames would
    // hide where the fault began.
    if (kind == LastFrame || frame.address == 0 || IsOwnFrame(frame.name)) {
        return;
    }
    // Later choices win: the full undecorated name, then the short undecorated one, then the raw
    // symbol, then the placeholder.
    const char* name = frame.name[0] != 0 ? frame.name : "(function-name not available)";
    if (frame.undecoratedName[0] != 0) {
        name = frame.undecoratedName;
    }
    if (frame.undecoratedFullName[0] != 0) {
        name = frame.undecoratedFullName;
    }
    char line[1024];
    // Without a source file the line gives address and module instead, so that the place can still
    // be looked up; otherwise it reads like "main.cpp (42): name".
    if (frame.fileName[0] == 0) {
        const char* module = frame.moduleName[0] != 0 ? frame.moduleName : "(module-name not available)";
        FormatLine(line, "%p (%s): %s: %s\n", reinterpret_cast<void*>(frame.address), module,
                   "(filename not available)", name);
    } else {
        FormatLine(line, "%s (%d): %s\n", frame.fileName, static_cast<int>(frame.lineNumber), name);
    }
    OnOutput(line);
}

void StringStackWalker::OnOutput(const char* line)
{
    m_text += m_linePrefix;
    m_text += Widen(line);
}

// ------------------------------------------------------------ crash filter

CSE::Scope::Scope()
{
    Installed& filter = TheFilter();
    std::lock_guard<std::mutex> lock(filter.mutex);
    // Comes before the count is tested, because a nested scope may be the first on its thread and
    // that thread needs its own alternate stack.
    EnsureAlternateStack();
    // Only the first scope installs. A second installation would save this filter as its own
    // previous handler, and the fault would never get past it.
    if (filter.scopes++ > 0) {
        return;
    }
    // Done before the handlers go in, so that this work does not wait for a fault.
    StackWalker::LoadSymbols();
    struct sigaction action {};
    action.sa_sigaction = &CSE::OnExceptionRaised;
    // SA_SIGINFO selects the handler form with three arguments; SA_ONSTACK runs it on the
    // alternate stack.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < sizeof kFaults / sizeof kFaults[0]; ++i) {
        sigaction(kFaults[i], &action, &filter.previous[i]);
    }
}

CSE::Scope::~Scope()
{
    Installed& filter = TheFilter();
    std::lock_guard<std::mutex> lock(filter.mutex);
    // Scopes may end in any order and on any thread; the one that brings the count to 0 restores
    // the handlers.
    if (--filter.scopes > 0) {
        return;
    }
    for (std::size_t i = 0; i < sizeof kFaults / sizeof kFaults[0]; ++i) {
        sigaction(kFaults[i], &filter.previous[i], nullptr);
    }
}

// Both pointers may be null: the code is then shown as 0 and the addresses as null. The
// instruction address is read from the x86-64 register RIP.
CSE::Report CSE::GetExceptionText(int signal, const siginfo_t* info, const ucontext_t* context)
{
    Report report;
    char line[1024];
    FormatLine(line, "Exception %s (signal %d, code %d) at address %p, instruction %p\n", SignalName(signal), signal,
               info != nullptr ? info->si_code : 0, info != nullptr ? info->si_addr : nullptr,
               context != nullptr ? reinterpret_cast<void*>(context->uc_mcontext.gregs[REG_RIP]) : nullptr);
    report.fault = Widen(line);
    report.modules = L"Modules:\n\n";
    for (const StackWalker::ModuleRecord& m : StackWalker::ListModules()) {
        FormatLine(line, "%p %s\n", reinterpret_cast<void*>(m.base), m.path);
        report.modules += Widen(line);
    }
    StringStackWalker walker;
    walker.ShowCallstack(pthread_self(), context);
    report.callStack = L"Call stack:\n\n" + walker.GetText();
    return report;
}

void CSE::OnExceptionRaised(int signal, siginfo_t* info, void* context)
{
    static std::atomic<bool> reporting{false};
    // The flag is never reset, so one fault is reported per process. A fault on another thread, or
    // one of another kind during the report, skips straight to being handed on.
    if (!reporting.exchange(true)) {
        try {
            const Report report = GetExceptionText(signal, info, static_cast<const ucontext_t*>(context));
            for (const std::wstring* part : {&report.fault, &report.modules, &report.callStack}) {
                TraceInPieces(*part);
            }
            const TraceRecord* record = CurrentTraceRecord();
            // The tracer has already had the whole report by now; the flag decides about stderr
            // alone.
            if (record != nullptr && record->dumpFlag != 0) {
                const std::wstring shown = L"Internal Application Error\n\n" + report.Text() + L"\n";
                for (wchar_t c : shown) {
                    // The low byte undoes Widen, so names and paths come out with their original
                    // bytes.
                    std::fputc(static_cast<int>(c & 0xFF), stderr);
                }
                std::fflush(stderr);
            }
        } catch (...) {
            // the fault is handed on all the same
        }
    }
    // The previous handler takes the fault: a fault of the processor comes
    // again when this handler returns, a signal sent by someone is sent again.
    RestorePrevious(signal);
    // A code of 0 or less marks a signal sent by software, such as SI_USER (0) from kill, which
    // would not recur by itself. The signal is blocked while its handler runs, so the raised one
    // arrives after the return and meets the restored handler.
    if (info == nullptr || info->si_code <= 0) {
        raise(signal);
    }
}

} // namespace NorvaFramework
