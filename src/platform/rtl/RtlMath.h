#pragma once
// Rounding and arithmetic that raise the runtime's math errors where plain C++ would give
// an infinity or NaN silently.
#include <cstdint>

// Nearest integer, halves to even. NaN, infinities and values outside Int64 raise EInvalidOp.
int64_t Round(double x);
// Round for sizes and positions that fit an int.
inline int RoundInt(double x) { return static_cast<int>(Round(x)); }
// Towards zero; the same errors as Round.
int64_t Trunc(double x);

// A computed real: NaN raises EInvalidOp, an infinity EOverflow; otherwise x.
double CheckFloat(double x);

// Real arithmetic: x/0 raises EZeroDivide (0/0 EInvalidOp); a result too large raises EOverflow;
// an invalid operand or result raises EInvalidOp.
double CheckedAdd(double a, double b);
double CheckedSub(double a, double b);
double CheckedMul(double a, double b);
double CheckedDiv(double a, double b);
double CheckedSqrt(double x);            // x < 0: EInvalidOp
double CheckedLn(double x);              // 0: EZeroDivide, x < 0: EInvalidOp
double CheckedExp(double x);
double CheckedPower(double base, double exponent);

// Integer division and remainder: a zero divisor raises EDivByZero.
int32_t CheckedIntDiv(int32_t a, int32_t b);
int32_t CheckedIntMod(int32_t a, int32_t b);
int64_t CheckedInt64Div(int64_t a, int64_t b);
int64_t CheckedInt64Mod(int64_t a, int64_t b);
// Integer arithmetic that raises EIntOverflow instead of wrapping.
int32_t CheckedIntAdd(int32_t a, int32_t b);
int32_t CheckedIntSub(int32_t a, int32_t b);
int32_t CheckedIntMul(int32_t a, int32_t b);
