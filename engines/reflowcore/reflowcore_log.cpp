/*
 * Keeps one log file path and one warning level for the whole process, and appends lines of text
 * to that file. A mutex guards the path and is held through a whole write, so lines from several
 * threads do not mix; the level is a separate atomic. A path must be set before a write can
 * succeed. The level is only stored and handed back here: it does not filter writes.
 */
#include "engines/reflowcore/reflowcore.h"

#include "engines/npal/npal.h"

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>

namespace {

constexpr int32_t kMinWarningLevel = 0;
constexpr int32_t kMaxWarningLevel = 3;

struct Log {
    std::mutex lock;
    std::wstring path;
};

Log& TheLog()
{
    static Log log;
    return log;
}

std::atomic<int32_t> g_warningLevel{1};

} // namespace

EngineStatus PdfConverterGetLogFileName(wchar_t* buffer, int32_t capacity)
{
    if (buffer == nullptr || capacity <= 0) {
        return EngineStatusCode::BadData;
    }
    std::wstring path;
    {
        std::lock_guard<std::mutex> guard(TheLog().lock);
        path = TheLog().path;
    }
    std::size_t units = 0;
    std::size_t copied = 0;
    for (wchar_t c : path) {
        // Capacity counts UTF-16 units, so a character from 0x10000 up costs two though it fills
        // one element. With capacity 4, three plain characters and the terminator fit; a fourth
        // stops the copy.
        const std::size_t need = static_cast<uint32_t>(c) >= 0x10000 ? 2 : 1;
        if (units + need + 1 > static_cast<std::size_t>(capacity)) {
            break;
        }
        buffer[copied++] = c;
        units += need;
    }
    buffer[copied] = 0;
    // On Fail the buffer still holds a terminated prefix of the path.
    return copied == path.size() ? EngineStatusCode::Success : EngineStatusCode::Fail;
}

EngineStatus PdfConverterSetLogFileName(const wchar_t* path)
{
    std::lock_guard<std::mutex> guard(TheLog().lock);
    TheLog().path = path == nullptr ? std::wstring() : std::wstring(path);
    return EngineStatusCode::Success;
}

EngineStatus PdfConverterWriteLogFile(const wchar_t* text)
{
    std::lock_guard<std::mutex> guard(TheLog().lock);
    if (TheLog().path.empty()) {
        return EngineStatusCode::Fail;
    }
    std::ofstream out(norva::pal::ToUTF8(TheLog().path), std::ios::binary | std::ios::app);
    const std::string line = norva::pal::ToUTF8(text == nullptr ? std::wstring() : std::wstring(text)) + "\n";
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    // Closing flushes buffered bytes, so a failed flush also shows in good().
    out.close();
    return out.good() ? EngineStatusCode::Success : EngineStatusCode::IOError;
}

EngineStatus PdfConverterSetWarningLevel(int32_t level)
{
    if (level < kMinWarningLevel || level > kMaxWarningLevel) {
        return EngineStatusCode::BadData;
    }
    g_warningLevel.store(level);
    return EngineStatusCode::Success;
}

EngineStatus PdfConverterGetWarningLevel(int32_t* level)
{
    if (level == nullptr) {
        return EngineStatusCode::BadData;
    }
    *level = g_warningLevel.load();
    return EngineStatusCode::Success;
}
