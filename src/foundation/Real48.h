#pragma once
// The 48-bit real of the older files worked inline for the paths that write or round many values
// (the results file, the calculation's rounding): zero and values well inside the 48-bit range
// here, the rest (NaN, infinities, the ends of the range) by DoubleToReal48.
#include <bit>
#include <cstdint>
#include <cstring>

// The 48-bit real of the older files: the exponent byte biased by 129, 39 fraction bits,
// the sign in bit 47. NaN and values beyond the range raise; tiny values become 0.
void DoubleToReal48(double v, uint8_t out[6]);

// The six bytes as one little-endian number, read as two bytes and four; exponent 0 is zero
// whatever the fraction.
inline double Real48ToDouble(const uint8_t in[6])
{
    uint16_t low;
    uint32_t high;
    std::memcpy(&low, in, 2);
    std::memcpy(&high, in + 2, 4);
    const uint64_t real48 = low | (uint64_t{high} << 16);
    const uint64_t exponent = real48 & 0xFF;
    if (exponent == 0) return 0.0;
    // The exponent biased by 1023 instead of 129, the fraction moved up to the double's 52 bits.
    const uint64_t fraction = (real48 >> 8) & ((uint64_t{1} << 39) - 1);
    return std::bit_cast<double>(((real48 >> 47) << 63) | ((exponent + 1023 - 129) << 52) | (fraction << 13));
}

namespace real48_detail {

// The double's exponent and fraction rounded to 39 fraction bits, halves to even, as one number:
// a carry out of the fraction goes on into the exponent. Sign left out. The 13 dropped bits carry
// one into the kept ones when they are above half, or at half with the kept number odd: adding
// half less one and the kept number's lowest bit carries exactly then.
inline uint64_t RoundedExponentAndFraction(uint64_t bits)
{
    const uint64_t magnitude = bits & 0x7FFF'FFFF'FFFF'FFFF;
    return (magnitude + 0xFFF + ((magnitude >> 13) & 1)) >> 13;
}

// Biased double exponents 895 to 1148 are the 48-bit exponents 1 to 254, where rounding cannot
// leave the range; 0 is a zero or a subnormal double, far below it.
inline bool WithinRange(uint64_t bits)
{
    const uint64_t biased = (bits >> 52) & 0x7FF;
    return biased - 895 <= 1148 - 895;
}

}  // namespace real48_detail

static_assert(std::endian::native == std::endian::little, "a 48-bit real is the low six bytes of its number");

// v's 48-bit real in the low six bytes, as DoubleToReal48 lays them out; false (real48 untouched)
// for a value this does not decide.
inline bool Real48BitsInRange(double v, uint64_t& real48)
{
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    // The common case first; zero (and the subnormals) lie outside the range.
    if (real48_detail::WithinRange(bits)) [[likely]] {
        const uint64_t rounded = real48_detail::RoundedExponentAndFraction(bits);
        // The exponent biased by 129 instead of 1023 (894 = 1023 - 129) in byte 0, the 39 fraction
        // bits above it, the sign in bit 47.
        const uint64_t exponent = (rounded >> 39) - 894;
        real48 = exponent | ((rounded & ((uint64_t{1} << 39) - 1)) << 8) | ((bits >> 63) << 47);
        return true;
    }
    if ((bits & 0x7FF0'0000'0000'0000) == 0) {
        real48 = 0;
        return true;
    }
    return false;
}

// The value a double's 48-bit real reads back as. Beyond the range it raises as DoubleToReal48
// does.
inline double RoundToReal48(double value)
{
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    if (real48_detail::WithinRange(bits)) [[likely]]
        return std::bit_cast<double>((bits & (uint64_t{1} << 63)) |
                                     (real48_detail::RoundedExponentAndFraction(bits) << 13));
    if ((bits & 0x7FF0'0000'0000'0000) == 0) return 0.0;
    uint8_t bytes[6];
    DoubleToReal48(value, bytes);
    return Real48ToDouble(bytes);
}
