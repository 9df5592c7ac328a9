#include "platform/rtl/RtlMath.h"

#include <cmath>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"

namespace {

[[noreturn]] void InvalidOp() { throw EInvalidOp(LoadStr(SInvalidOp)); }
[[noreturn]] void Overflow() { throw EOverflow(LoadStr(SOverflow)); }
[[noreturn]] void ZeroDivide() { throw EZeroDivide(LoadStr(SZeroDivide)); }
[[noreturn]] void DivByZero() { throw EDivByZero(LoadStr(SDivByZero)); }
[[noreturn]] void IntOverflow() { throw EIntOverflow(LoadStr(SIntOverflow)); }

// Values that convert to Int64 without overflow: [-2^63, 2^63).
int64_t ToInt64(double r)
{
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) InvalidOp();
    return static_cast<int64_t>(r);
}

// Operands must be numbers; an infinite result from finite operands is an overflow.
double Result(double r, double a, double b)
{
    if (std::isnan(a) || std::isnan(b) || std::isnan(r)) InvalidOp();
    if (std::isinf(r) && std::isfinite(a) && std::isfinite(b)) Overflow();
    return r;
}

}  // namespace

int64_t Round(double x) { return ToInt64(std::nearbyint(x)); }
int64_t Trunc(double x) { return ToInt64(std::trunc(x)); }

double CheckFloat(double x)
{
    if (std::isnan(x)) InvalidOp();
    if (std::isinf(x)) Overflow();
    return x;
}

double CheckedAdd(double a, double b) { return Result(a + b, a, b); }
double CheckedSub(double a, double b) { return Result(a - b, a, b); }
double CheckedMul(double a, double b) { return Result(a * b, a, b); }

double CheckedDiv(double a, double b)
{
    if (b == 0) {
        if (a == 0 || std::isnan(a)) InvalidOp();
        ZeroDivide();
    }
    return Result(a / b, a, b);
}

double CheckedSqrt(double x)
{
    if (std::isnan(x) || x < 0) InvalidOp();
    return std::sqrt(x);
}

double CheckedLn(double x)
{
    if (std::isnan(x) || x < 0) InvalidOp();
    if (x == 0) ZeroDivide();
    return std::log(x);
}

double CheckedExp(double x) { return Result(std::exp(x), x, 0); }

double CheckedPower(double base, double exponent)
{
    if (base == 0 && exponent < 0) ZeroDivide();
    return Result(std::pow(base, exponent), base, exponent);
}

int32_t CheckedIntDiv(int32_t a, int32_t b)
{
    if (b == 0) DivByZero();
    if (a == std::numeric_limits<int32_t>::min() && b == -1) IntOverflow();
    return a / b;
}

int32_t CheckedIntMod(int32_t a, int32_t b)
{
    if (b == 0) DivByZero();
    if (b == -1) return 0;
    return a % b;
}

int64_t CheckedInt64Div(int64_t a, int64_t b)
{
    if (b == 0) DivByZero();
    if (a == std::numeric_limits<int64_t>::min() && b == -1) IntOverflow();
    return a / b;
}

int64_t CheckedInt64Mod(int64_t a, int64_t b)
{
    if (b == 0) DivByZero();
    if (b == -1) return 0;
    return a % b;
}

int32_t CheckedIntAdd(int32_t a, int32_t b)
{
    int32_t r;
    if (__builtin_add_overflow(a, b, &r)) IntOverflow();
    return r;
}

int32_t CheckedIntSub(int32_t a, int32_t b)
{
    int32_t r;
    if (__builtin_sub_overflow(a, b, &r)) IntOverflow();
    return r;
}

int32_t CheckedIntMul(int32_t a, int32_t b)
{
    int32_t r;
    if (__builtin_mul_overflow(a, b, &r)) IntOverflow();
    return r;
}
