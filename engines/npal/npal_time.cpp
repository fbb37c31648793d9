#include "engines/npal/npal.h"

#include <chrono>
#include <ctime>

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
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
    if (startTick != nullptr && elapsedMs != nullptr) {
        *elapsedMs = now >= *startTick ? static_cast<double>(now - *startTick) / 1000.0 : 0.0;
    }
    return now;
}
