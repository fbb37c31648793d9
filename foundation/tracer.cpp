#include "foundation/tracer.h"

#include "engines/npal/npal.h"
#include "foundation/user_settings.h"
#include "runtime/load_order.h"
#include "runtime/utf16.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <mutex>
#include <string>
#include <vector>

namespace NorvaFramework {
namespace {

constexpr std::size_t kMaxMessage = 8191;
constexpr std::size_t kMaxScopeText = 519;
constexpr off_t kMaxLogSizeAtStart = 3145728;

std::string RecordName(unsigned processId)
{
    char name[64];
    std::snprintf(name, sizeof name, "/NorvaTracerSharedMemory%u", processId);
    return name;
}

// When the process with the id started, in seconds since the epoch, or -1
// when it cannot be told: its start in clock ticks after boot
// (/proc/<id>/stat, the 22nd field, counted after the name in parentheses,
// which may hold spaces) plus the boot time (/proc/stat "btime").
double ProcessStartTime(unsigned processId)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%u/stat", processId);
    std::FILE* stat = std::fopen(path, "r");
    if (stat == nullptr) {
        return -1;
    }
    char line[1024];
    const bool read = std::fgets(line, sizeof line, stat) != nullptr;
    std::fclose(stat);
    const char* rest = read ? std::strrchr(line, ')') : nullptr;
    unsigned long long ticks = 0;
    // After ") ": state is field 3, the start time field 22.
    const char* const format = " %*c %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %llu";
    if (rest == nullptr || std::sscanf(rest + 1, format, &ticks) != 1) {
        return -1;
    }
    std::FILE* system = std::fopen("/proc/stat", "r");
    if (system == nullptr) {
        return -1;
    }
    long long boot = -1;
    while (std::fgets(line, sizeof line, system) != nullptr) {
        if (std::sscanf(line, "btime %lld", &boot) == 1) {
            break;
        }
    }
    std::fclose(system);
    const long hertz = sysconf(_SC_CLK_TCK);
    if (boot < 0 || hertz <= 0) {
        return -1;
    }
    return static_cast<double>(boot) + static_cast<double>(ticks) / static_cast<double>(hertz);
}

} // namespace

// A record is named by a process id, and ids are used again: a record made
// before the process with the id started was left by an earlier process
// that ended without removing it (killed, or ended without unloading us),
// and its settings are not this process's. The boot time has whole seconds
// only, so the start read is at most a second early: a record it calls
// older is older.
bool TraceRecordLeftByAnEarlierProcess(int fd, unsigned processId)
{
    struct stat st {};
    const double started = ProcessStartTime(processId);
    if (started < 0 || fstat(fd, &st) != 0) {
        return false;
    }
    const double made = static_cast<double>(st.st_ctim.tv_sec) + static_cast<double>(st.st_ctim.tv_nsec) / 1e9;
    return made < started;
}

namespace {

// Reads a record text field, never past its end whatever another process wrote.
std::wstring FieldText(const char16_t* field, std::size_t capacity)
{
    std::size_t n = 0;
    while (n < capacity && field[n] != 0) {
        ++n;
    }
    return nf::FromUtf16(field, n);
}

// Writes as much of the text as fits with its terminator, never half a pair.
void SetFieldText(char16_t* field, std::size_t capacity, const std::wstring& text)
{
    const std::u16string units = nf::ToUtf16(text);
    std::size_t n = std::min(units.size(), capacity - 1);
    if (n > 0 && n < units.size() && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF) {
        --n;
    }
    std::copy_n(units.begin(), n, field);
    field[n] = 0;
}

class Tracer {
public:
    Tracer() { InitTracer(static_cast<unsigned>(getpid())); }
    ~Tracer() { Release(); }

    bool Init(unsigned processId)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A second set-up finds the record it may have made as it is.
        Retire();
        const std::string name = RecordName(processId);
        bool existed = true;
        int fd = OpenExisting(name);
        if (fd >= 0 && TraceRecordLeftByAnEarlierProcess(fd, processId)) {
            close(fd);
            shm_unlink(name.c_str());
            fd = -1;
            errno = ENOENT;
        }
        if (fd < 0 && errno == ENOENT) {
            fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
            if (fd >= 0) {
                existed = false;
                if (fchmod(fd, S_IRUSR | S_IWUSR) != 0 || ftruncate(fd, sizeof(TraceRecord)) != 0) {
                    close(fd);
                    shm_unlink(name.c_str());
                    return false;
                }
            } else if (errno == EEXIST) {
                fd = OpenExisting(name);
            }
        }
        if (fd < 0) {
            return false;
        }
        void* mapped = mmap(nullptr, sizeof(TraceRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (mapped == MAP_FAILED) {
            close(fd);
            if (!existed) {
                shm_unlink(name.c_str());
            }
            return false;
        }
        m_fd = fd;
        auto* record = static_cast<TraceRecord*>(mapped);
        if (!existed) {
            m_created.push_back(name);
            TraceRecord fresh{};
            fresh.eventLogOff = 1;
            LoadTraceSettings(fresh);
            std::memcpy(record, &fresh, sizeof fresh);
        }
        m_record.store(record, std::memory_order_release);
        return true;
    }

    // Read on every trace call of every thread: one load.
    const TraceRecord* Record() const { return m_record.load(std::memory_order_acquire); }

private:
    // An existing record is used only when it is ours alone: it steers where
    // the log goes, so a record another user can write is refused.
    static int OpenExisting(const std::string& name)
    {
        const int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (fd < 0) {
            return -1;
        }
        struct stat st {};
        if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0 ||
            st.st_size < static_cast<off_t>(sizeof(TraceRecord))) {
            close(fd);
            errno = EACCES;
            return -1;
        }
        return fd;
    }

    void Release()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Retire();
        for (TraceRecord* record : m_retired) {
            munmap(record, sizeof(TraceRecord));
        }
        m_retired.clear();
        // The name goes with its creator, so a later process that gets the
        // same id starts from its own settings.
        for (const std::string& name : m_created) {
            shm_unlink(name.c_str());
        }
        m_created.clear();
    }

    // Another thread may still be reading the record being replaced: it
    // stays mapped until unload.
    void Retire()
    {
        if (TraceRecord* record = m_record.exchange(nullptr, std::memory_order_acq_rel)) {
            m_retired.push_back(record);
        }
        if (m_fd >= 0) {
            close(m_fd);
            m_fd = -1;
        }
    }

    std::mutex m_lock;
    std::atomic<TraceRecord*> m_record{nullptr};
    int m_fd = -1;
    std::vector<TraceRecord*> m_retired;
    std::vector<std::string> m_created;
};

Tracer g_tracer NF_LOAD_ORDER(nf::load_order::Tracer);

int ConfiguredLevel()
{
    const TraceRecord* r = g_tracer.Record();
    return r == nullptr ? 0 : r->level;
}

bool Admitted(int m)
{
    const TraceRecord* r = g_tracer.Record();
    return r != nullptr && TraceLevelAdmits(r->level, m);
}

// Formats with a wide printf format; the output is cut to `limit` characters.
std::wstring FormatV(std::size_t limit, const wchar_t* format, va_list args)
{
    if (format == nullptr) {
        return {};
    }
    std::vector<wchar_t> buffer(limit + 1);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        const int n = std::vswprintf(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        if (n >= 0) {
            return std::wstring(buffer.data(),
                                static_cast<std::size_t>(n) > limit ? limit : static_cast<std::size_t>(n));
        }
        // vswprintf fails both for output that does not fit and for a bad
        // format; grow a few times, then give up on the line.
        if (buffer.size() > 16 * (limit + 1)) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
}

void WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

void AppendToLog(const std::wstring& path, const std::wstring& text)
{
    std::string bytes = norva::pal::ToUTF8(text);
    if (bytes.size() > kMaxMessage) {
        bytes.resize(kMaxMessage);
    }
    const std::string file = norva::pal::ToUTF8(path);
    const int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return;
    }
    WriteAll(fd, "\n" + bytes);
    close(fd);
}

void ReportEvent(const std::wstring& text, int m)
{
    int priority = LOG_NOTICE;
    if (m == TraceLevel::Error) {
        priority = LOG_ERR;
    } else if (m == TraceLevel::Warning) {
        priority = LOG_WARNING;
    } else if (m == TraceLevel::Exclusive) {
        priority = LOG_INFO;
    }
    // No openlog: the host program's own syslog identity stays as it is.
    syslog(LOG_USER | priority, "NorvaEventTracer: %s", norva::pal::ToUTF8(text).c_str());
}

} // namespace

bool TraceLevelAdmits(int configured, int m)
{
    if (configured == TraceLevel::Exclusive) {
        return m == TraceLevel::Exclusive || m == 1;
    }
    return m >= 1 && m <= configured;
}

bool InitTracer(unsigned processId)
{
    return g_tracer.Init(processId);
}

const TraceRecord* CurrentTraceRecord()
{
    return g_tracer.Record();
}

std::wstring GetProcessBaseName()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return {};
    }
    std::wstring name =
        norva::pal::ToUCS2(std::string(path, static_cast<std::size_t>(n)), norva::pal::kDefaultCodePage);
    const auto slash = name.find_last_of(L'/');
    if (slash != std::wstring::npos) {
        name.erase(0, slash + 1);
    }
    const auto dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos && dot != 0) {
        name.erase(dot);
    }
    return name;
}

bool ReadTraceLevel(int32_t& level)
{
    const auto value = ReadUserSettingNumber(GetProcessBaseName() + L"_Log" + L"_Level");
    if (!value) {
        return false;
    }
    level = static_cast<int32_t>(*value);
    return true;
}

void LoadTraceSettings(TraceRecord& record)
{
    const std::wstring base = GetProcessBaseName();
    std::wstring logPath = ReadUserSettingString(base + L"_Log").value_or(std::wstring());
    if (norva::pal::Utf16Units(logPath) > 259) {
        logPath.clear();
    }
    if (!logPath.empty()) {
        record.level = TraceLevel::Information;
        ReadTraceLevel(record.level);
        record.outputMode = TraceOutput::LogFile;
        record.eventLogOff = 1;
        SetFieldText(record.logPath, 261, logPath);
        const std::string file = norva::pal::ToUTF8(logPath);
        const int fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st {};
            if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > kMaxLogSizeAtStart) {
                if (ftruncate(fd, 0) != 0) {
                    // left as it is
                }
            }
            close(fd);
        }
    }
    SetFieldText(record.company, 260, L"Quillmark");
    SetFieldText(record.processName, 260, base);
    record.dumpFlag = ReadUserSettingNumber(L"DumpFlag").value_or(0);
}

void TraceWrite(const std::wstring& text, int m)
{
    const TraceRecord* r = g_tracer.Record();
    if (r == nullptr) {
        return;
    }
    const int level = r->level;
    if (!TraceLevelAdmits(level, m)) {
        return;
    }
    try {
        switch (r->outputMode) {
        case TraceOutput::Debugger: {
            const std::string bytes = "\n" + norva::pal::ToUTF8(text);
            std::fwrite(bytes.data(), 1, bytes.size(), stderr);
            std::fflush(stderr);
            break;
        }
        case TraceOutput::LogFile: {
            const std::wstring path = FieldText(r->logPath, 261);
            if (!path.empty()) {
                AppendToLog(path, text);
            }
            break;
        }
        case TraceOutput::Console: {
            const std::string bytes = norva::pal::ToUTF8(text) + "\n";
            std::fwrite(bytes.data(), 1, bytes.size(), stdout);
            std::fflush(stdout);
            break;
        }
        default:
            break;
        }
        if (r->eventLogOff == 0 && (m != TraceLevel::Information || level == TraceLevel::Exclusive)) {
            ReportEvent(text, m);
        }
    } catch (...) {
        // a failing sink loses the line
    }
}

std::wstring TraceTimestamp()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    wchar_t buffer[260];
    std::swprintf(buffer, 260, L"[%04d-%02d-%02dT%02d:%02d:%02d:%03d]: ", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ts.tv_nsec / 1000000));
    return buffer;
}

void TraceFormat(int level, const wchar_t* format, ...)
{
    if (!Admitted(level)) {
        return;
    }
    try {
        va_list args;
        va_start(args, format);
        const std::wstring message = FormatV(kMaxMessage, format, args);
        va_end(args);
        TraceWrite(TraceTimestamp() + L"\t" + message, level);
    } catch (...) {
    }
}

void TraceText(int level, const std::wstring& text)
{
    if (!Admitted(level)) {
        return;
    }
    try {
        TraceWrite(TraceTimestamp() + L"\t" + text, level);
    } catch (...) {
    }
}

void TraceInfo(const std::wstring& text)
{
    const int level = ConfiguredLevel();
    if (level >= TraceLevel::Information && level != TraceLevel::Exclusive) {
        TraceText(TraceLevel::Information, text);
    }
}

void TraceDebug(const std::wstring& text)
{
    const int level = ConfiguredLevel();
    if (level >= TraceLevel::Detail && level != TraceLevel::Exclusive) {
        TraceText(TraceLevel::Detail, text);
    }
}

namespace {
bool ScopesTraced()
{
    const int level = ConfiguredLevel();
    return g_tracer.Record() != nullptr && level >= TraceLevel::Information && level != TraceLevel::Exclusive;
}
} // namespace

TraceScope::TraceScope(const wchar_t* format, ...)
{
    if (!ScopesTraced()) {
        return;
    }
    try {
        va_list args;
        va_start(args, format);
        m_text = FormatV(kMaxScopeText, format, args);
        va_end(args);
        m_start = npal_GetHiResTickCount(nullptr, nullptr);
        m_active = true;
        TraceWrite(TraceTimestamp() + L"< " + m_text + L" " + L">", TraceLevel::Information);
    } catch (...) {
    }
}

TraceScope::~TraceScope()
{
    if (!m_active || !ScopesTraced()) {
        return;
    }
    try {
        double elapsed = 0.0;
        npal_GetHiResTickCount(&m_start, &elapsed);
        wchar_t duration[64];
        std::swprintf(duration, 64, L" duration=%0.1lf ms", elapsed);
        TraceWrite(TraceTimestamp() + L"</" + m_text + L" " + duration + L">", TraceLevel::Information);
    } catch (...) {
    }
}

} // namespace NorvaFramework
