#pragma once
// Characteristics of the older catalog's valves and regulators: the setting between two points of
// a characteristic, and the measured and fitted curves of the differential-pressure regulators by
// standard size index (0 DN 10 ... 11 DN 150).

// The setting for the value y between the points (x1, y1) and (x2, y2): linear, then rounded to
// the coarsest step (100 down to 0.05) whose value lies within the tolerance of y (relative);
// y becomes the value reached. Rounds towards the point of the larger value.
double InterpolateSetting(double& y, double y1, double y2, double x1, double x2, double tolerance);
// The same search rounding the other way.
double InterpolateSetting2(double& y, double y1, double y2, double x1, double x2, double tolerance);

// c0 + c1·x + ... + c4·x⁴, empty coefficients left out; empty when x or c0 is empty.
double EvalPolynomial4(double x, double c0, double c1, double c2, double c3, double c4);

// A regulator curve table: rows for the settings 5 to 30 of setting, upper-point value,
// lower-point value, lower-point flow, upper-point flow.
constexpr int RegCurveRows = 6;
using TRegCurveTable = double[RegCurveRows][5];

// Copies the table of size index 0 to 6; other indexes leave the buffer as it was.
void GetRegCurveTable(int sizeIndex, TRegCurveTable& table);
// The table routines answer the empty real for an index above 6.
double RegLowFlowForValue(int sizeIndex, double value);
double RegHighFlowForValue(int sizeIndex, double value);
double RegSettingFor(int sizeIndex, double value, double flow);
double RegMinSettingValue(int sizeIndex, double flow);
double RegMaxSettingValue(int sizeIndex, double flow);

// Fitted curves of two regulator families (A: size indexes 7 to 11, an empty setting counting as
// 20; B: 7 to 9, as 40); the empty real outside their sizes.
double RegCurveLowA(int sizeIndex, double setting);
double RegCurveMidA(int sizeIndex, double setting);
double RegCurveHighA(int sizeIndex, double setting);
double RegCurveLowB(int sizeIndex, double setting);
double RegCurveMidB(int sizeIndex, double setting);
double RegCurveHighB(int sizeIndex, double setting);
// Where a value lies between the low, middle and high curves: 12.5 at the low curve, 0 at the
// middle one, -12.5 at the high one.
double RegPositionA(int sizeIndex, double setting, double value);
double RegPositionB(int sizeIndex, double setting, double value);
