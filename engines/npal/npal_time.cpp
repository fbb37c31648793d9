#include "engines/npal/npal.h"

#include <chrono>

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
