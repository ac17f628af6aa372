/*
 * Failure codes have the top bit set, so the cast to the signed TResult makes them negative and
 * one sign test separates them from success.
 */
#pragma once
// Result codes: 0 is success, every negative value a failure.
#include <cstdint>

using TResult = int32_t;

constexpr TResult RESULT_OK = 0;
constexpr TResult RESULT_FAILED = static_cast<TResult>(0x80000001);
constexpr TResult RESULT_OUT_OF_MEMORY = static_cast<TResult>(0x80000002);
constexpr TResult RESULT_MODULE_MISSING = static_cast<TResult>(0x80000006);
constexpr TResult RESULT_PLATFORM_OBJECT_FAILED = static_cast<TResult>(0x80000007);
constexpr TResult RESULT_MODEL_TEXTURE_FAILED = static_cast<TResult>(0x80000009);
constexpr TResult RESULT_NOT_POWER_OF_TWO = static_cast<TResult>(0x8000000C);
// Codes may share their low digits and differ only in the top byte, as 0x8000000C, 0x8100000C and
// 0x8300000C do, so compare the whole value.
constexpr TResult RESULT_UNKNOWN_KIND = static_cast<TResult>(0x8100000A);
constexpr TResult RESULT_FILE_MISSING = static_cast<TResult>(0x8100000B);
constexpr TResult RESULT_IMAGE_NOT_POWER_OF_TWO = static_cast<TResult>(0x8100000C);
constexpr TResult RESULT_MEMORY_IMAGE_NOT_POWER_OF_TWO = static_cast<TResult>(0x8300000C);
constexpr TResult RESULT_ARCHIVE_MISSING = static_cast<TResult>(0x8400000B);
constexpr TResult RESULT_PNG_WRITE_FAILED = static_cast<TResult>(0x8500000B);

// Positive values pass too, unlike in a comparison with RESULT_OK.
constexpr bool Succeeded(TResult result) { return result >= 0; }
constexpr bool Failed(TResult result) { return result < 0; }
