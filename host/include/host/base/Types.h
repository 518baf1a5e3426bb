#pragma once
// Basic scalar types of the host API.
#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;

// The host's 16-bit boolean: kTrue / kFalse.
using bool16 = std::int16_t;
inline constexpr bool16 kTrue = 1;
inline constexpr bool16 kFalse = 0;

// Results of host operations: 0 for success, anything else for failure.
using ErrorCode = std::int32_t;
inline constexpr ErrorCode kSuccess = 0;
inline constexpr ErrorCode kFailure = 1;
inline constexpr ErrorCode kCancel = 2;
inline constexpr ErrorCode kOutOfMemoryError = 3;
inline constexpr ErrorCode kInvalidParameterError = 4;
