/*
 * Reads the system's clocks for callers of the C interface. Wall-clock time gives the calendar
 * fields and the zone offset, while intervals use the steady clock, which clock adjustments do not
 * move backwards.
 */
#include "engines/npal/npal.h"

#include <chrono>
#include <ctime>

// The offset is the one in force now, summer time included, in seconds east of UTC: two hours
// ahead gives 7200.
int32_t npal_Time_GetLocalUtcOffset(int32_t* seconds)
{
    if (seconds == nullptr) {
        return 0;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return 0;
    }
    *seconds = static_cast<int32_t>(local.tm_gmtoff);
    return 1;
}

// Ticks are microseconds of the steady clock.
uint64_t npal_GetHiResTickCount(const uint64_t* startTick, double* elapsedMs)
{
    const auto now = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    // Elapsed time is written only when both pointers are given. A start later than now yields 0.0
    // instead of a huge unsigned difference.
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
    // tm counts years from 1900 and months from 0; weekdays run from 0 for Sunday.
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
