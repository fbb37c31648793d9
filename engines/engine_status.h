// The status every engine entry point returns: 0 is success.
#pragma once

#include <cstdint>

using EngineStatus = uint32_t;

namespace EngineStatusCode {
// Names the results a call can return as plain uint32_t constants, so a status crosses function
// boundaries as a bare number. The numbers have gaps (1, 2, 8 and 34 are unused), so compare with
// a named constant instead of testing a range.
inline constexpr EngineStatus Success = 0;
inline constexpr EngineStatus Fail = 3;
inline constexpr EngineStatus UnavailableAction = 4;
inline constexpr EngineStatus BadData = 5;
inline constexpr EngineStatus IOError = 6;
inline constexpr EngineStatus IOFileLocked = 7;
inline constexpr EngineStatus NotEnoughMemory = 9;
inline constexpr EngineStatus FileHasCopyProtection = 10;
inline constexpr EngineStatus AlreadyLoaded = 30;
inline constexpr EngineStatus WrongPassword = 31;
inline constexpr EngineStatus NoUserNoOwner = 32;
inline constexpr EngineStatus NoUserOwner = 33;
inline constexpr EngineStatus UserOwner = 35;
} // namespace EngineStatusCode
