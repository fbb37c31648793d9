#include "engines/npal/npal.h"

#include <chrono>
#include <ctime>

// Ticks are microseconds of the steady clock.
uint64_t npal_GetHiResTickCount(const uint64_t* startTick, double* elapsedMs)
{
    const auto now = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
    if (startTick != nullptr && elapsedMs != nullptr) {
        *elapsedMs = now >= *startTick ? static_cast<double>(now - *startTick) / 1000.0 : 0.0;
    }
    return now;
}

int32_t npal_GetSystemTime(npal_SystemTime* time)
{
    if (time == nullptr) {
        return 0;
    }
    timespec now{};
    tm utc{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 || gmtime_r(&now.tv_sec, &utc) == nullptr) {
        return 0;
    }
    time->year = static_cast<uint16_t>(utc.tm_year + 1900);
    time->month = static_cast<uint16_t>(utc.tm_mon + 1);
    time->dayOfWeek = static_cast<uint16_t>(utc.tm_wday);
    time->day = static_cast<uint16_t>(utc.tm_mday);
    time->hour = static_cast<uint16_t>(utc.tm_hour);
    time->minute = static_cast<uint16_t>(utc.tm_min);
    time->second = static_cast<uint16_t>(utc.tm_sec);
    time->milliseconds = static_cast<uint16_t>(now.tv_nsec / 1000000);
    return 1;
}
