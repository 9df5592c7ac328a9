#pragma once
// Numeric basics of the "empty value" convention, and small geometry, comparison and bit
// routines.
#include <cstdint>
#include <string>

#include "foundation/EmptyValues.h"

// An empty value (EmptyReal, EmptyInt) means that no value was given; the routines test for
// exact equality.

// What RealToIntChecked answers for a value outside the integer range (one above empty).
constexpr int32_t OverflowInt = -2147483646;  // 0x80000002

// Rounding to a step: the nearest multiple (halves to even); an empty value stays empty.
double RoundToStep(double Value, double Step);
// The smallest multiple of the step not below the value, with a tolerance of about 1e-7 step
// for values a hair above a multiple; an empty value stays empty.
double RoundUpToStep(double Value, double Step);
// The value rounded (halves to even), or OverflowInt outside -2147483646..2147483646.
int32_t RealToIntChecked(double Value);
// The decimal exponent of the value as written with 12 significant digits.
int32_t RealExponent(double Value);
void ZeroToEmptyReal(double& Value);
void ZeroToEmptyInt(int32_t& Value);

// Arithmetic that skips empty operands.
double MaxRealNotEmpty(double A, double B);
double MinRealNotEmpty(double A, double B);
int32_t MaxIntNotEmpty(int32_t A, int32_t B);
int32_t MinIntNotEmpty(int32_t A, int32_t B);
uint32_t MaxUnsigned(uint32_t A, uint32_t B);
// The nearest integer (halves to even); -2147483646 for a value beyond +-2147483646.
int32_t RealToIntSafe(double X);
// Ignores a value of -1e17 or 1e17; an empty sum starts from 0.
void AddNotEmpty(double& Sum, double Value);
// Ignores a value of EmptyInt or 0x7FFFFFFF; an empty sum starts from 0.
void AddNotEmptyInt(int32_t& Sum, int32_t Value);
double MulNotEmpty(double A, double B);
double MulIntReal(int32_t A, double B);
// Empty when either operand is empty or the divisor is 0.
double DivNotEmpty(double Dividend, double Divisor);

// Linear interpolation in a table with ascending Xs; outside the table the end values.
// An empty table answers EmptyReal.
double TableLookupLinear(const double* Xs, const double* Ys, int32_t Count, double X);

// Plane geometry; the line or segment runs from P1 to P2, the point is P0.
struct TRealPoint {
    double X = 0;
    double Y = 0;
};
bool PointSideOfLine(TRealPoint P0, TRealPoint P1, TRealPoint P2);
double PointLineDistance(TRealPoint P0, TRealPoint P1, TRealPoint P2);
// The distance from the line, and the foot of the perpendicular from P0 (P1 when P1 = P2).
double PerpendicularFoot(TRealPoint P0, TRealPoint P1, TRealPoint P2, TRealPoint& Foot);
bool PointOnSegment(TRealPoint P0, TRealPoint P1, TRealPoint P2);
// The distance to the nearest point of the segment; OnPerpendicular tells whether that point
// is the foot of the perpendicular rather than an end (P1 when both ends are as far).
double PointSegmentNearest(TRealPoint P0, TRealPoint P1, TRealPoint P2, TRealPoint& Nearest,
                           bool& OnPerpendicular);

// -1, 0 or 1.
int CompareInt(int32_t A, int32_t B);
int CompareReals(double A, double B);
// The user locale's comparison, case-sensitive.
int CompareStrLocale(const std::string& A, const std::string& B);

// Bits: numbers are taken modulo 32 for 32-bit values and modulo 64 for 64-bit values.
bool IsBitSet(uint32_t Value, int N);
bool IsBitSet64(int N, uint64_t Value);
void SetBit(uint32_t& Value, int N);
void SetBit(int32_t& Value, int N);
void ClearBit(uint32_t& Value, int N);
void ClearBit(int32_t& Value, int N);
void SetBit64(uint64_t& Value, int N);
void ClearBit64(uint64_t& Value, int N);
void SetBit64Flag(uint64_t& Value, int N, bool On);
// Bits beyond 7 are lost.
void SetBitInByte(uint8_t& Value, int N);
// OR the mask in when On, else clear it.
void SetWordFlags(uint16_t& Flags, uint16_t Mask, bool On);
void SetFlags(uint32_t& Flags, uint32_t Mask, bool On);
void SetFlags(int32_t& Flags, int32_t Mask, bool On);
void SetLongFlags(uint32_t& Flags, uint32_t Mask, bool On);
void SetLongFlags(int32_t& Flags, int32_t Mask, bool On);
