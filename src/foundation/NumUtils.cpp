#include "foundation/NumUtils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

double RoundToStep(double Value, double Step)
{
    // A zero step would divide by zero: there is nothing to round to.
    if (Value == EmptyReal || Step == 0) return Value;
    return Step * static_cast<double>(Round(Value / Step));
}

double RoundUpToStep(double Value, double Step)
{
    if (Value == EmptyReal || Step == 0) return Value;
    // The tolerance is relative to the quotient: a fixed 1e-8 taken off the step would push
    // exact multiples of ten or more steps up to the next one.
    return Step * std::ceil(Value / Step - 1e-7);
}

int32_t RealToIntChecked(double Value)
{
    if (Value >= -2147483646.0 && Value <= 2147483646.0) return static_cast<int32_t>(Round(Value));
    return OverflowInt;
}

int32_t RealExponent(double Value)
{
    if (!std::isfinite(Value)) throw EConvertError(FmtLoadStr(SInvalidInteger, {std::to_string(Value)}));
    // The exponent as written with 12 significant digits: 9.9999999999999 is 1.00000000000E+01.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.11E", Value);
    const char* e = std::strchr(buf, 'E');
    return e ? static_cast<int32_t>(std::strtol(e + 1, nullptr, 10)) : 0;
}

void ZeroToEmptyReal(double& Value)
{
    if (Value == 0) Value = EmptyReal;
}

void ZeroToEmptyInt(int32_t& Value)
{
    if (Value == 0) Value = EmptyInt;
}

double MaxRealNotEmpty(double A, double B)
{
    if (A == EmptyReal) return B;
    if (B == EmptyReal) return A;
    return A > B ? A : B;
}

double MinRealNotEmpty(double A, double B)
{
    if (A == EmptyReal) return B;
    if (B == EmptyReal) return A;
    return A < B ? A : B;
}

int32_t RealToIntSafe(double X)
{
    if (!(X >= -2147483646.0 && X <= 2147483646.0)) return -2147483646;
    return static_cast<int32_t>(std::nearbyint(X));
}

int32_t MaxIntNotEmpty(int32_t A, int32_t B)
{
    if (A == EmptyInt) return B;
    if (B == EmptyInt) return A;
    return A > B ? A : B;
}

int32_t MinIntNotEmpty(int32_t A, int32_t B)
{
    if (A == EmptyInt) return B;
    if (B == EmptyInt) return A;
    return A < B ? A : B;
}

uint32_t MaxUnsigned(uint32_t A, uint32_t B)
{
    return A > B ? A : B;
}

void AddNotEmpty(double& Sum, double Value)
{
    if (Value == EmptyReal || Value == 1e17) return;
    if (Sum == EmptyReal) Sum = 0;
    Sum += Value;
}

void AddNotEmptyInt(int32_t& Sum, int32_t Value)
{
    if (Value == EmptyInt || Value == 0x7FFFFFFF) return;
    if (Sum == EmptyInt) Sum = 0;
    // Wraps like the 32-bit sums it replaces, without undefined behaviour.
    Sum = static_cast<int32_t>(static_cast<uint32_t>(Sum) + static_cast<uint32_t>(Value));
}

double MulNotEmpty(double A, double B)
{
    if (A == EmptyReal || B == EmptyReal) return EmptyReal;
    return A * B;
}

double MulIntReal(int32_t A, double B)
{
    if (A == EmptyInt || B == EmptyReal) return EmptyReal;
    return A * B;
}

double DivNotEmpty(double Dividend, double Divisor)
{
    if (Dividend == EmptyReal || Divisor == EmptyReal || Divisor == 0) return EmptyReal;
    return Dividend / Divisor;
}

double TableLookupLinear(const double* Xs, const double* Ys, int32_t Count, double X)
{
    if (Count <= 0) return EmptyReal;
    int32_t i = 0;
    while (i < Count && Xs[i] < X) ++i;
    if (i == 0) return Ys[0];
    if (i == Count) return Ys[Count - 1];
    if (Xs[i - 1] == Xs[i]) return Ys[i];
    return Ys[i - 1] + (Ys[i] - Ys[i - 1]) * (X - Xs[i - 1]) / (Xs[i] - Xs[i - 1]);
}

bool PointSideOfLine(TRealPoint P0, TRealPoint P1, TRealPoint P2)
{
    return (P0.X - P1.X) * (P2.Y - P1.Y) > (P2.X - P1.X) * (P0.Y - P1.Y);
}

double PointLineDistance(TRealPoint P0, TRealPoint P1, TRealPoint P2)
{
    if (P1.X == P2.X) return std::fabs(P1.X - P0.X);
    const double k = (P2.Y - P1.Y) / (P2.X - P1.X);
    const double q = (P2.X * P1.Y - P1.X * P2.Y) / (P2.X - P1.X);
    return std::fabs(k * P0.X - P0.Y + q) / std::sqrt(k * k + 1);
}

double PerpendicularFoot(TRealPoint P0, TRealPoint P1, TRealPoint P2, TRealPoint& Foot)
{
    const double d = PointLineDistance(P0, P1, P2);
    const double len = std::hypot(P2.X - P1.X, P2.Y - P1.Y);
    if (len == 0) {
        // No direction to move along: the "line" is the point P1.
        Foot = P1;
        return d;
    }
    const double ux = (P2.X - P1.X) / len;
    const double uy = (P2.Y - P1.Y) / len;
    if (PointSideOfLine(P0, P1, P2))
        Foot = {P0.X - uy * d, P0.Y + ux * d};
    else
        Foot = {P0.X + uy * d, P0.Y - ux * d};
    return d;
}

bool PointOnSegment(TRealPoint P0, TRealPoint P1, TRealPoint P2)
{
    const double area = P2.X * P1.Y + P1.X * P0.Y + P0.X * P2.Y - P1.Y * P0.X - P2.X * P0.Y - P1.X * P2.Y;
    return std::fabs(area) <= 0.001 &&
           P0.X >= MinRealNotEmpty(P1.X, P2.X) && P0.X <= MaxRealNotEmpty(P1.X, P2.X) &&
           P0.Y >= MinRealNotEmpty(P1.Y, P2.Y) && P0.Y <= MaxRealNotEmpty(P1.Y, P2.Y);
}

double PointSegmentNearest(TRealPoint P0, TRealPoint P1, TRealPoint P2, TRealPoint& Nearest,
                           bool& OnPerpendicular)
{
    TRealPoint foot;
    const double d = PerpendicularFoot(P0, P1, P2, foot);
    const bool point = P1.X == P2.X && P1.Y == P2.Y;
    if (!point && PointOnSegment(foot, P1, P2)) {
        Nearest = foot;
        OnPerpendicular = true;
        return d;
    }
    OnPerpendicular = false;
    const double d1 = std::hypot(P0.X - P1.X, P0.Y - P1.Y);
    const double d2 = std::hypot(P0.X - P2.X, P0.Y - P2.Y);
    if (d2 < d1) {
        Nearest = P2;
        return d2;
    }
    Nearest = P1;
    return d1;
}

int CompareInt(int32_t A, int32_t B)
{
    return A < B ? -1 : (A > B ? 1 : 0);
}

int CompareReals(double A, double B)
{
    return A < B ? -1 : (A > B ? 1 : 0);
}

int CompareStrLocale(const std::string& A, const std::string& B)
{
    return AnsiCompareStr(A, B);
}

bool IsBitSet(uint32_t Value, int N)
{
    return (Value >> (N & 31)) & 1u;
}

bool IsBitSet64(int N, uint64_t Value)
{
    return (Value >> (N & 63)) & 1u;
}

void SetBit(uint32_t& Value, int N)
{
    Value |= 1u << (N & 31);
}

void SetBit(int32_t& Value, int N)
{
    Value = static_cast<int32_t>(static_cast<uint32_t>(Value) | (1u << (N & 31)));
}

void ClearBit(uint32_t& Value, int N)
{
    Value &= ~(1u << (N & 31));
}

void ClearBit(int32_t& Value, int N)
{
    Value = static_cast<int32_t>(static_cast<uint32_t>(Value) & ~(1u << (N & 31)));
}

void SetBit64(uint64_t& Value, int N)
{
    Value |= uint64_t{1} << (N & 63);
}

void ClearBit64(uint64_t& Value, int N)
{
    Value &= ~(uint64_t{1} << (N & 63));
}

void SetBit64Flag(uint64_t& Value, int N, bool On)
{
    if (On)
        SetBit64(Value, N);
    else
        ClearBit64(Value, N);
}

void SetBitInByte(uint8_t& Value, int N)
{
    Value = static_cast<uint8_t>(Value | (1u << (N & 31)));
}

void SetWordFlags(uint16_t& Flags, uint16_t Mask, bool On)
{
    Flags = static_cast<uint16_t>(On ? (Flags | Mask) : (Flags & ~Mask));
}

void SetFlags(uint32_t& Flags, uint32_t Mask, bool On)
{
    Flags = On ? (Flags | Mask) : (Flags & ~Mask);
}

void SetFlags(int32_t& Flags, int32_t Mask, bool On)
{
    Flags = On ? (Flags | Mask) : (Flags & ~Mask);
}

void SetLongFlags(uint32_t& Flags, uint32_t Mask, bool On)
{
    SetFlags(Flags, Mask, On);
}

void SetLongFlags(int32_t& Flags, int32_t Mask, bool On)
{
    SetFlags(Flags, Mask, On);
}

