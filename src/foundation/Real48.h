#pragma once
// The 48-bit real of the older files worked inline for the paths that write or round many values
// (the results file, the calculation's rounding): zero and values well inside the 48-bit range
// here, the rest (NaN, infinities, the ends of the range) by DoubleToReal48.
#include <bit>
#include <cstdint>

// The 48-bit real of the older files: the exponent byte biased by 129, 39 fraction bits,
// the sign in bit 47. NaN and values beyond the range raise; tiny values become 0.
void DoubleToReal48(double v, uint8_t out[6]);
double Real48ToDouble(const uint8_t in[6]);

namespace real48_detail {

// The double's exponent and fraction rounded to 39 fraction bits, halves to even, as one number:
// a carry out of the fraction goes on into the exponent. Sign left out.
inline uint64_t RoundedExponentAndFraction(uint64_t bits)
{
    const uint64_t dropped = bits & 0x1FFF;
    const uint64_t kept = (bits & 0x7FFF'FFFF'FFFF'FFFF) >> 13;
    return kept + (dropped > 0x1000 || (dropped == 0x1000 && (kept & 1)) ? 1 : 0);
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
    if ((bits & 0x7FF0'0000'0000'0000) == 0) {
        real48 = 0;
        return true;
    }
    if (!real48_detail::WithinRange(bits)) return false;
    const uint64_t rounded = real48_detail::RoundedExponentAndFraction(bits);
    // The exponent biased by 129 instead of 1023 (894 = 1023 - 129) in byte 0, the 39 fraction bits
    // above it, the sign in bit 47.
    const uint64_t exponent = (rounded >> 39) - 894;
    real48 = exponent | ((rounded & ((uint64_t{1} << 39) - 1)) << 8) | ((bits >> 63) << 47);
    return true;
}

// The value a double's 48-bit real reads back as. Beyond the range it raises as DoubleToReal48
// does.
inline double RoundToReal48(double value)
{
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    if ((bits & 0x7FF0'0000'0000'0000) == 0) return 0.0;
    if (real48_detail::WithinRange(bits))
        return std::bit_cast<double>((bits & (uint64_t{1} << 63)) |
                                     (real48_detail::RoundedExponentAndFraction(bits) << 13));
    uint8_t bytes[6];
    DoubleToReal48(value, bytes);
    return Real48ToDouble(bytes);
}
