/*
 * Tests the text of the stack walker and the crash filter that reports with it. The line format is
 * checked by pushing hand-made frames through the walker's notification, then by a real walk of
 * the calling thread. Crashes are staged in a forked child, which gets its own settings file,
 * tracer and filter, runs a body that faults or raises a signal, and leaves a log and a stderr
 * file. The parent waits, collects both files and the ending signal, and deletes the folder, so
 * the test process itself outlives the fault.
 */
#include "foundation/crash_report.h"
#include "foundation/tracer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace NorvaFramework;
namespace fs = std::filesystem;

namespace {

// Feeds hand-made frames to the walker's notification.
class FrameProbe : public StringStackWalker {
public:
    using StringStackWalker::FrameKind;
    using StringStackWalker::FrameRecord;
    static constexpr FrameKind First = FirstFrame;
    static constexpr FrameKind Next = NextFrame;
    static constexpr FrameKind Last = LastFrame;
    void Frame(FrameKind kind, const FrameRecord& frame)
    {
        // The copy keeps the caller's constant record unchanged, whatever OnFrame does with the
        // one it is given.
        FrameRecord copy = frame;
        OnFrame(kind, copy);
    }
};

// Starts from a zeroed record; snprintf then cuts each text to its field and terminates it, so an
// overlong argument is shortened instead of running into the next field.
FrameProbe::FrameRecord Record(uint64_t address, const char* name, const char* undecorated, const char* full,
                               const char* file, uint32_t line, const char* module)
{
    FrameProbe::FrameRecord r{};
    r.address = address;
    std::snprintf(r.name, sizeof r.name, "%s", name);
    std::snprintf(r.undecoratedName, sizeof r.undecoratedName, "%s", undecorated);
    std::snprintf(r.undecoratedFullName, sizeof r.undecoratedFullName, "%s", full);
    std::snprintf(r.fileName, sizeof r.fileName, "%s", file);
    r.lineNumber = line;
    std::snprintf(r.moduleName, sizeof r.moduleName, "%s", module);
    return r;
}

// Uses the platform's own %p, so the expected text follows its way of printing pointers: with
// glibc 0x1234 becomes "0x1234".
std::wstring AddressText(uint64_t address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", reinterpret_cast<void*>(address));
    return std::wstring(text, text + std::strlen(text));
}

TEST(StringStackWalker, FormatsEachFrameAsOneLine)
{
    // The function name falls back from the full undecorated name to the short one, the raw one
    // and then a fixed text. With a file name the line is "file (line): function"; without one the
    // address and module stand in front. Bytes are widened one by one, so the two UTF-8 bytes of
    // an accented letter become two characters. A zero address and the reporting functions
    // themselves give no line, while a name that merely contains one of theirs, such as
    // NotCSE::OnExceptionRaisedLater, is kept.
    struct Case {
        FrameProbe::FrameRecord frame;
        std::wstring line; // empty: the frame is left out
    } cases[] = {
        {Record(0x1000, "ns::f", "ns::f", "ns::f(int) const", "/src/a.cpp", 12, "lib.so"),
         L"/src/a.cpp (12): ns::f(int) const\n"},
        {Record(0x1000, "raw", "undecorated", "", "a.cpp", 3, "m"), L"a.cpp (3): undecorated\n"},
        {Record(0x1000, "", "", "", "a.cpp", 3, "m"), L"a.cpp (3): (function-name not available)\n"},
        {Record(0x1234, "f", "", "", "", 0, ""),
         AddressText(0x1234) + L" ((module-name not available)): (filename not available): f\n"},
        {Record(0x1234, "f", "", "", "", 0, "libx.so"),
         AddressText(0x1234) + L" (libx.so): (filename not available): f\n"},
        {Record(0x1234, "f", "", "", "/caf\xc3\xa9.cpp", 1, ""), L"/caf\u00c3\u00a9.cpp (1): f\n"},
        {Record(0x1234, "f", "", "", "", 0, "\xe9x.so"),
         AddressText(0x1234) + L" (\u00e9x.so): (filename not available): f\n"},
        {Record(0, "f", "", "", "a.cpp", 1, "m"), L""},
        {Record(0x1000, "StackWalker::ShowCallstack", "", "", "a.cpp", 1, "m"), L""},
        {Record(0x1000, "NorvaFramework::CSE::GetExceptionText", "", "", "a.cpp", 1, "m"), L""},
        {Record(0x1000, "CSE::OnExceptionRaised", "", "", "a.cpp", 1, "m"), L""},
        {Record(0x1000, "NotCSE::OnExceptionRaisedLater", "", "", "a.cpp", 1, "m"),
         L"a.cpp (1): NotCSE::OnExceptionRaisedLater\n"},
    };
    for (const Case& c : cases) {
        // The text grows with every frame, so each case needs a new probe.
        FrameProbe probe;
        probe.Frame(FrameProbe::Next, c.frame);
        EXPECT_EQ(probe.GetText(), c.line);
    }

    FrameProbe probe;
    probe.SetLinePrefix(L"> ");
    probe.Frame(FrameProbe::First, Record(1, "a", "", "", "x.cpp", 1, ""));
    // A frame of kind Last adds no line even with a valid record, and does not stop a later frame
    // from being written.
    probe.Frame(FrameProbe::Last, Record(2, "b", "", "", "x.cpp", 2, ""));
    probe.Frame(FrameProbe::Next, Record(3, "c", "", "", "x.cpp", 3, ""));
    EXPECT_EQ(probe.GetText(), L"> x.cpp (1): a\n> x.cpp (3): c\n");

    // A line is cut to 1023 bytes.
    FrameProbe longName;
    // Uncut, the line would have 11 characters before the name, 1020 of name and a newline, 1032
    // in all. The cut therefore takes the newline as well.
    longName.Frame(FrameProbe::Next, Record(1, std::string(1020, 'n').c_str(), "", "", "f.cpp", 7, ""));
    EXPECT_EQ(longName.GetText().size(), 1023u);
}

// Must not be inlined: the test looks for this function as the first frame of the walk.
__attribute__((noinline)) std::wstring WalkFromHere()
{
    StringStackWalker walker;
    EXPECT_TRUE(walker.ShowCallstack());
    return walker.GetText();
}

TEST(StringStackWalker, WalksTheCallingThreadWithNamesAndLines)
{
    const std::wstring text = WalkFromHere();
    EXPECT_NE(text.find(L"crash_report_test.cpp ("), std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(L"(anonymous namespace)::WalkFromHere"), std::wstring::npos);
    EXPECT_EQ(text.find(L"ShowCallstack"), std::wstring::npos);
    EXPECT_EQ(text.back(), L'\n');
    // The first line is the caller of the walk.
    EXPECT_NE(text.substr(0, text.find(L'\n')).find(L"WalkFromHere"), std::wstring::npos);

    // Another thread cannot be walked.
    StringStackWalker other;
    pthread_t thread{};
    // The thread may finish at once, but its handle stays valid until the join, so the walk is
    // tried before that.
    pthread_create(
        &thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr);
    EXPECT_FALSE(other.ShowCallstack(thread));
    pthread_join(thread, nullptr);
    EXPECT_TRUE(other.GetText().empty());
}

// Volatile, so the compiler cannot assume the null value and has to emit the store.
int* volatile g_nowhere = nullptr;

// The store through null is the fault under test: a build with the
// undefined-behaviour sanitizer must let it happen rather than stop before it.
__attribute__((noinline, no_sanitize("undefined"))) void ForcedFault()
{
    *g_nowhere = 42;
}

int g_depth = 0;

// Leaves levels + 1 frames of itself on the stack when the fault comes: 120 gives 121, for the
// levels 120 down to 0.
__attribute__((noinline)) void FaultDeepDown(int levels)
{
    ++g_depth; // keeps the call from becoming a jump
    if (levels == 0) {
        ForcedFault();
    } else {
        FaultDeepDown(levels - 1);
    }
    --g_depth;
}

// A file that cannot be opened reads as an empty string, so a missing log shows up as text not
// found.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ChildResult {
    // Stays 0 when the child ended by itself instead of by a signal.
    int signal = 0;
    std::string log;
    std::string err;
};

// Runs `body` in a child process whose tracer logs to a file of its own,
// with the crash filter installed.
template <class Body>
ChildResult RunCrashingChild(Body body, bool dump)
{
    // The process ID keeps test processes running side by side apart. Within one process the runs
    // share the name, which works because each run removes the folder before the next starts.
    const fs::path dir = fs::temp_directory_path() / ("nf_crash_" + std::to_string(getpid()));
    fs::create_directories(dir / "Quillmark");
    const fs::path log = dir / "trace.log";
    const fs::path err = dir / "stderr.txt";
    // The log settings carry the process name as a prefix. The child is a fork, so the name read
    // here in the parent is the child's too.
    const std::wstring wideBase = GetProcessBaseName();
    const std::string base(wideBase.begin(), wideBase.end());
    // The stream is a temporary and closes with this statement, so the settings are on disk before
    // the fork.
    std::ofstream(dir / "Quillmark" / "settings.conf") << base << "_Log=" << log.string() << "\n"
                                                       << base << "_Log_Level=4\n"
                                                       << "DumpFlag=" << (dump ? 1 : 0) << "\n";
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Descriptor 2 itself is redirected, so anything the child writes to stderr lands in the
        // file, however it is written.
        dup2(fd, 2);
        // Comes before the tracer and the filter are set up, so that they find the settings
        // written above.
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        InitTracer(static_cast<unsigned>(getpid())); // a record of the child's own
        CSE::Scope scope;
        body();
        // Reached only if the body returns. _exit skips the exit handlers and buffered output
        // inherited from the parent, which would otherwise run or appear twice.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal does not get to remove its shared memory, so the parent does it,
    // using the same process ID the child gave to InitTracer.
    shm_unlink(("/NorvaTracerSharedMemory" + std::to_string(child)).c_str());
    ChildResult result;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.log = ReadAll(log);
    result.err = ReadAll(err);
    fs::remove_all(dir);
    return result;
}

TEST(CrashFilter, AForcedFaultWritesTheReportToTheTracerAndStillEndsTheProcess)
{
    const ChildResult r = RunCrashingChild([] { FaultDeepDown(120); }, false);
    EXPECT_EQ(r.signal, SIGSEGV);
    // Code 1 is the system's code for an address that is not mapped, and "(nil)" is how glibc
    // prints a null pointer.
    EXPECT_NE(r.log.find("Exception SIGSEGV (signal 11, code 1) at address (nil)"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("Modules:\n\n"), std::string::npos);
    EXPECT_NE(r.log.find("nf_unit_tests\n"), std::string::npos);
    EXPECT_NE(r.log.find("libc.so"), std::string::npos);
    // The heading is 11 characters and two newlines long, which makes the 13 skipped below.
    const std::size_t stack = r.log.find("Call stack:\n\n");
    ASSERT_NE(stack, std::string::npos);
    // Innermost first: the faulting function, then the code that called it.
    const std::string frames = r.log.substr(stack + 13);
    const std::string first = frames.substr(0, frames.find('\n'));
    EXPECT_NE(first.find("crash_report_test.cpp ("), std::string::npos) << frames;
    EXPECT_NE(first.find("(anonymous namespace)::ForcedFault()"), std::string::npos) << frames;
    // A long stack is written whole, in several trace lines.
    std::size_t deep = 0;
    for (std::size_t at = frames.find("FaultDeepDown"); at != std::string::npos;
         at = frames.find("FaultDeepDown", at + 1)) {
        ++deep;
    }
    EXPECT_EQ(deep, 121u);
    // The child has a copy of the parent's stack, so the walk continues from the fault through the
    // test runner up to main.
    EXPECT_NE(frames.find("RunCrashingChild"), std::string::npos);
    EXPECT_NE(frames.find(": main\n"), std::string::npos);
    EXPECT_EQ(frames.find("0xffffffffffffffff"), std::string::npos);
    // The handler runs on top of the interrupted code, with __restore_rt as the return frame
    // between them; none of these may appear in front of the faulting function.
    for (const char* own : {"ShowCallstack", "GetExceptionText", "OnExceptionRaised", "__restore_rt"}) {
        EXPECT_EQ(frames.find(own), std::string::npos) << own;
    }
    EXPECT_EQ(r.err.find("Internal Application Error"), std::string::npos);
}

TEST(CrashFilter, TheDumpFlagShowsTheReportAndSentSignalsAreHandedOn)
{
    // A raised signal does not come again when the handler returns, as a faulting instruction
    // would. The child ends by SIGFPE only if the handler passes it on.
    const ChildResult r = RunCrashingChild([] { raise(SIGFPE); }, true);
    EXPECT_EQ(r.signal, SIGFPE);
    // Searching backwards from position 0 can match only at the very start, so the report must be
    // the first thing on stderr.
    EXPECT_EQ(r.err.rfind("Internal Application Error\n\nException SIGFPE (signal 8", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Call stack:\n\n"), std::string::npos);
    EXPECT_NE(r.log.find("Exception SIGFPE"), std::string::npos);
}

TEST(CrashFilter, ScopesNestAndTheLastPutsThePreviousHandlerBack)
{
    struct sigaction before {};
    // With no new action given, sigaction only reads the current one.
    sigaction(SIGSEGV, nullptr, &before);
    {
        CSE::Scope outer;
        {
            CSE::Scope inner;
        }
        struct sigaction during {};
        // Read after the inner scope has ended: the handler has to stay as long as the outer one
        // lives.
        sigaction(SIGSEGV, nullptr, &during);
        EXPECT_EQ(during.sa_sigaction, &CSE::OnExceptionRaised);
    }
    struct sigaction after {};
    sigaction(SIGSEGV, nullptr, &after);
    // Linux keeps sa_handler and sa_sigaction in the same storage, so comparing one of them covers
    // either kind of handler.
    EXPECT_EQ(reinterpret_cast<void*>(after.sa_handler), reinterpret_cast<void*>(before.sa_handler));
}

} // namespace
