/*
 * Checks a tracer that is steered by a record in shared memory, named after the process id. The
 * fixture maps this process's record a second time, changes its fields, lets the trace calls act
 * on them and then reads the log file or the captured output. Settings files are written to a
 * temporary folder and loaded into separate records. The record serves the whole process, so the
 * fixture saves it before each test and puts it back afterwards.
 */
#include "foundation/tracer.h"
#include "foundation/user_settings.h"
#include "tests/common/temp_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

using namespace NorvaFramework;
namespace fs = std::filesystem;

namespace {

// A missing file gives an empty string, and binary mode keeps the bytes as they are.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Widens byte by byte, so the text must be ASCII. The field's length is not known here: the caller
// makes sure that the text and its closing zero fit.
void SetText(char16_t* field, const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        field[i] = static_cast<char16_t>(text[i]);
    }
    field[text.size()] = 0;
}

// Opens this process's record the way another component of the process would.
class RecordAccess {
public:
    explicit RecordAccess(unsigned pid = static_cast<unsigned>(getpid()))
    {
        const std::string name = "/NorvaTracerSharedMemory" + std::to_string(pid);
        m_fd = shm_open(name.c_str(), O_RDWR, 0);
        if (m_fd >= 0) {
            // MAP_SHARED lets the tracer see what is written here through its own mapping. Failure
            // is reported as MAP_FAILED and not as null, hence the conversion on the next line.
            void* p = mmap(nullptr, sizeof(TraceRecord), PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
            m_record = p == MAP_FAILED ? nullptr : static_cast<TraceRecord*>(p);
            fstat(m_fd, &m_stat);
        }
    }
    // Gives up this view only; the record keeps its name and stays for the tracer.
    ~RecordAccess()
    {
        if (m_record != nullptr) {
            munmap(m_record, sizeof(TraceRecord));
        }
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    // Puts saved settings back; nothing to do when there is no record.
    void Restore(const TraceRecord& saved)
    {
        if (m_record != nullptr) {
            *m_record = saved;
        }
    }
    TraceRecord* operator->() { return m_record; }
    TraceRecord* get() { return m_record; }
    const struct stat& Stat() const { return m_stat; }

private:
    int m_fd = -1;
    TraceRecord* m_record = nullptr;
    struct stat m_stat {};
};

class Tracing : public ::testing::Test {
protected:
    // Without the process's record (no shared memory, say /dev/shm read-only)
    // every test of the fixture fails here, and TearDown still runs.
    void SetUp() override
    {
        log = dir / "trace.log";
        ASSERT_NE(record.get(), nullptr) << "no trace record for this process: is /dev/shm writable?";
        saved = *record.get();
    }
    void TearDown() override
    {
        record.Restore(saved);
        // Later tests must not find the settings of this one.
        unsetenv("XDG_CONFIG_HOME");
    }

    // Leaves the log file as the only sink. The calls that follow pick this up from the record
    // without a new set-up.
    void UseLog(int level)
    {
        record->level = level;
        record->outputMode = TraceOutput::LogFile;
        record->eventLogOff = 1;
        SetText(record->logPath, log.string());
    }

    void WriteSettings(const std::string& lines)
    {
        fs::create_directories(dir / "Quillmark");
        // Opening the stream empties the file, so a second call replaces the earlier settings. The
        // temporary stream is closed at the end of the statement, before anything loads them.
        std::ofstream(dir / "Quillmark" / "settings.conf") << lines;
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }

    RecordAccess record;
    TraceRecord saved{};
    // Has to stand before dir, which is initialised from its path.
    nf_test::TempFolder scratch{"nf-tracer"};
    fs::path dir = scratch.path;
    fs::path log;
};

TEST_F(Tracing, RecordIsOwnerOnlyAndNamedByTheProcess)
{
    EXPECT_EQ(record.Stat().st_uid, geteuid());
    // Reading and writing for the owner, nothing for anyone else.
    EXPECT_EQ(record.Stat().st_mode & 0777, 0600u);
    // Other components map the same layout, so a change in its size must not go unnoticed.
    EXPECT_EQ(record.Stat().st_size, 3672);
    EXPECT_EQ(CurrentTraceRecord() != nullptr, true);
}

TEST(TraceRecordAccess, AnAbsentRecordIsNoneAndRestoresNothing)
{
    // Linux gives out no process ids this high, so there is no such record.
    RecordAccess absent(4000000001u);
    EXPECT_EQ(absent.get(), nullptr);
    absent.Restore(TraceRecord{});
}

// Records are named by process ids, which come again: a record made before
// its process started was left by an earlier process of that id, and is
// not taken for this one's (whose settings steer where the log goes).
TEST(TraceRecordAccess, ARecordMadeBeforeItsProcessStartedIsLeftOver)
{
    const std::string name = "/nf-tracer-left-over-" + std::to_string(getpid());
    const int older = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(older, 0);
    // The name goes at once, but the open descriptor keeps the object alive, and nothing is left
    // behind if the test fails later.
    shm_unlink(name.c_str());
    // The process start is read to whole seconds of the boot time.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // The child starts in a later second than the older record was made, while its own record is
    // made after its start.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string own = name + "-child";
        const int newer = shm_open(own.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        shm_unlink(own.c_str());
        const unsigned self = static_cast<unsigned>(getpid());
        const bool leftOver = TraceRecordLeftByAnEarlierProcess(older, self);
        const bool ownIsLeftOver = newer >= 0 && TraceRecordLeftByAnEarlierProcess(newer, self);
        // Two bits carry both results: 1 for the older record, 2 for the child's own, 3 if both
        // went wrong. _exit skips the exit handlers and stream buffers copied from the parent.
        _exit((leftOver ? 0 : 1) | (newer >= 0 && !ownIsLeftOver ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(older);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the older record was taken as the child's; 2: its own was not";
}

TEST(TraceLevels, AdmissionTable)
{
    for (int configured = 0; configured <= 6; ++configured) {
        for (int m = 1; m <= 6; ++m) {
            // Up to 5 a level admits itself and those below it, so 3 admits 1, 2 and 3, and 0
            // admits nothing. Level 6 stands apart and admits only 6 and 1.
            const bool expected = configured == 6 ? (m == 6 || m == 1) : m <= configured;
            EXPECT_EQ(TraceLevelAdmits(configured, m), expected) << configured << "/" << m;
        }
    }
}

TEST_F(Tracing, ScopesWriteEntryAndExitLinesWithTheDuration)
{
    UseLog(4);
    {
        // The inner block ends the scope's life, so its exit line is written before the lines that
        // follow.
        TraceScope scope(L"Catalog::GetPages()");
    }
    TraceDebug(L"not at level 4");
    TraceInfo(L"an information line");
    const std::string text = ReadFile(log);
    const std::string stamp = R"(\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d:\d{3}\]: )";
    const std::regex expected("\n" + stamp + R"(< Catalog::GetPages\(\) >)" + "\n" + stamp +
                              R"(</Catalog::GetPages\(\)  duration=\d+\.\d ms>)" + "\n" + stamp +
                              "\tan information line");
    // The whole text has to match, so this also proves that the debug line is absent. Each line
    // begins with a line feed and has none at its end.
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST_F(Tracing, LevelSixAdmitsOnlyItselfAndLevelOne)
{
    UseLog(6);
    {
        TraceScope scope(L"Hidden::Scope()");
    }
    TraceInfo(L"hidden");
    TraceText(TraceLevel::Exclusive, L"exclusive");
    TraceText(1, L"one");
    const std::string text = ReadFile(log);
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    EXPECT_NE(text.find("\texclusive"), std::string::npos);
    EXPECT_NE(text.find("\tone"), std::string::npos);
}

TEST_F(Tracing, FormattedLinesAndTheOtherSinks)
{
    UseLog(5);
    TraceFormat(TraceLevel::Detail, L"%ls=%d", L"answer", 42);
    TraceDebug(L"detail \u00e9");
    const std::string text = ReadFile(log);
    EXPECT_NE(text.find("\tanswer=42"), std::string::npos);
    EXPECT_NE(text.find("\tdetail \xc3\xa9"), std::string::npos); // UTF-8 in the file

    // The sink is changed in the record while tracing is running.
    record->outputMode = TraceOutput::Console;
    testing::internal::CaptureStdout();
    TraceText(TraceLevel::Information, L"to the console");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("\tto the console\n"), std::string::npos);

    record->outputMode = TraceOutput::Debugger;
    testing::internal::CaptureStderr();
    TraceText(TraceLevel::Information, L"to the debugger");
    const std::string err = testing::internal::GetCapturedStderr();
    // Text for the debugger sink arrives on standard error and starts with a line feed, while the
    // console line above ends with one.
    EXPECT_EQ(err.front(), '\n');
    EXPECT_NE(err.find("\tto the debugger"), std::string::npos);
}

TEST_F(Tracing, NothingIsWrittenWhenOffOrWithoutSink)
{
    // First a sink without a level, then a level without a sink: each alone is enough to keep the
    // log file from being created.
    UseLog(0);
    TraceText(TraceLevel::Error, L"off");
    record->level = 4;
    record->outputMode = 0;
    TraceText(TraceLevel::Error, L"no sink");
    EXPECT_FALSE(fs::exists(log));
}

TEST_F(Tracing, SettingsFillAFreshRecord)
{
    const std::string base = "nf_unit_tests";
    // The setting names begin with the program's base name, so the keys below fit only a test
    // program of this name.
    ASSERT_EQ(GetProcessBaseName(), L"nf_unit_tests");

    WriteSettings(base + "_Log_Level=5\n");
    TraceRecord off{};
    LoadTraceSettings(off);
    EXPECT_EQ(off.level, 0); // a level alone does not switch tracing on
    EXPECT_EQ(off.outputMode, 0);

    // A log path switches tracing on, at level 4 when no level is given. The line that starts with
    // # is skipped.
    WriteSettings("# tracing\n" + base + "_Log=" + log.string() + "\nDumpFlag=1\n");
    TraceRecord on{};
    LoadTraceSettings(on);
    EXPECT_EQ(on.level, 4);
    EXPECT_EQ(on.outputMode, TraceOutput::LogFile);
    EXPECT_EQ(on.eventLogOff, 1);
    EXPECT_EQ(on.dumpFlag, 1u);
    const std::string logText = log.string();
    EXPECT_EQ(std::u16string(on.logPath), std::u16string(logText.begin(), logText.end()));
    EXPECT_EQ(std::u16string(on.company), u"Quillmark");
    EXPECT_EQ(std::u16string(on.processName), u"nf_unit_tests");

    // With both keys present the given level takes the place of 4.
    WriteSettings(base + "_Log=" + log.string() + "\n" + base + "_Log_Level=5\n");
    TraceRecord detailed{};
    LoadTraceSettings(detailed);
    EXPECT_EQ(detailed.level, 5);
}

TEST_F(Tracing, OversizedLogIsEmptiedAtStart)
{
    // 3145728 is 3 * 1024 * 1024. A log of exactly this size is kept, and one byte more empties
    // it.
    for (const auto& [size, emptied] : {std::pair<std::size_t, bool>{3145729, true}, {3145728, false}}) {
        std::ofstream(log, std::ios::binary) << std::string(size, 'x');
        WriteSettings("nf_unit_tests_Log=" + log.string() + "\n");
        TraceRecord r{};
        // Loading the settings is enough to empty the log; nothing is traced here.
        LoadTraceSettings(r);
        EXPECT_EQ(fs::file_size(log), emptied ? 0u : size) << size;
    }
}

TEST_F(Tracing, ASecondSetUpFindsTheRecordAsItIs)
{
    record->level = 3;
    record->dumpFlag = 7;
    // A further set-up for the same process must attach to the record and not fill it again from
    // the settings.
    ASSERT_TRUE(InitTracer(static_cast<unsigned>(getpid())));
    EXPECT_EQ(CurrentTraceRecord()->level, 3);
    EXPECT_EQ(CurrentTraceRecord()->dumpFlag, 7u);
}

TEST_F(Tracing, ARecordOthersCanWriteIsRefused)
{
    const unsigned fakePid = 4000000000u;
    const std::string name = "/NorvaTracerSharedMemory" + std::to_string(fakePid);
    // Removes what an interrupted run may have left under this name.
    shm_unlink(name.c_str());
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(fd, 0);
    // The umask cuts the mode given to shm_open, so that 0666 under 022 becomes 0644; fchmod sets
    // the write bits for the others after all.
    fchmod(fd, 0666);
    // The record gets its full size, so its permissions are what sets it apart and not a short
    // length.
    ASSERT_EQ(ftruncate(fd, sizeof(TraceRecord)), 0);
    close(fd);
    EXPECT_FALSE(InitTracer(fakePid));
    EXPECT_EQ(CurrentTraceRecord(), nullptr);
    shm_unlink(name.c_str());
    // The refused set-up left the process without a current record, so its own is attached again
    // for the tests that follow.
    ASSERT_TRUE(InitTracer(static_cast<unsigned>(getpid())));
}

} // namespace
