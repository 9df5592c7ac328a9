#pragma once
// The values that stand for "nothing entered" in every type the program stores.
#include <cstdint>

constexpr int32_t EmptyInt = static_cast<int32_t>(0x80000001u);
constexpr double EmptyReal = -1e17;
constexpr uint8_t EmptyByte = 255;
constexpr uint16_t EmptyWord = 0xFFFF;
constexpr uint32_t EmptyCardinal = 0xFFFFFFFFu;
constexpr int16_t EmptySmallInt = -32768;
constexpr int8_t EmptyShortInt = -128;
