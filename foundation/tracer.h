// The tracer: entry and exit lines of public operations, constructor lines
// and failure notes. It is configured per process by a shared-memory record
// (created and filled from the user's settings when nobody made it first)
// that other components may change at run time. Tracing never raises.
#pragma once

#include <cstdint>
#include <string>

namespace NorvaFramework {

namespace TraceLevel {
inline constexpr int Off = 0;
inline constexpr int Error = 2;
inline constexpr int Warning = 3;
inline constexpr int Information = 4;
inline constexpr int Detail = 5;
inline constexpr int Exclusive = 6;
} // namespace TraceLevel

namespace TraceOutput {
inline constexpr int32_t Debugger = 1; // stderr here
inline constexpr int32_t LogFile = 2;
inline constexpr int32_t Console = 3;
} // namespace TraceOutput

// Layout of the shared record: 3672 bytes, texts are UTF-16 and
// NUL-terminated within their size.
#pragma pack(push, 1)
struct TraceRecord {
    int32_t level;
    int32_t outputMode;
    int32_t eventLogOff;
    char16_t logPath[261];
    char16_t processName[260];
    char16_t company[260];
    char16_t reserved1[261];
    char16_t reserved2[261];
    char16_t reserved3[260];
    uint8_t padding1[2];
    uint32_t dumpFlag;
    char16_t reserved4[261];
    uint8_t padding2[2];
    int32_t reserved5;
};
#pragma pack(pop)
static_assert(sizeof(TraceRecord) == 3672);

// Whether the configured level admits a message of level m.
bool TraceLevelAdmits(int configured, int m);

// Whether the record open as fd was made before the process with the id
// started (left by an earlier process of the same id): such a record is
// removed and made anew instead of attached to.
bool TraceRecordLeftByAnEarlierProcess(int fd, unsigned processId);

// Maps the process's record; true when one is mapped. Run at load.
bool InitTracer(unsigned processId);
// Fills a fresh record from the user's settings.
void LoadTraceSettings(TraceRecord& record);
bool ReadTraceLevel(int32_t& level);
std::wstring GetProcessBaseName();

// The record, or null when tracing has none.
const TraceRecord* CurrentTraceRecord();

void TraceWrite(const std::wstring& text, int level);
std::wstring TraceTimestamp();
// printf-style wide format (the program's own constant formats only).
void TraceFormat(int level, const wchar_t* format, ...);
void TraceText(int level, const std::wstring& text);
void TraceInfo(const std::wstring& text);
void TraceDebug(const std::wstring& text);

class TraceScope {
public:
    // printf-style wide format naming the operation, e.g. L"Catalog::GetPages()".
    explicit TraceScope(const wchar_t* format, ...);
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    std::wstring m_text;
    uint64_t m_start = 0;
    bool m_active = false;
};

} // namespace NorvaFramework
