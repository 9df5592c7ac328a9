#pragma once
// The arithmetic-expression reader behind the older numeric fields. Failures are shown
// as message boxes of the older generation and give the empty real.
#include <cstdint>
#include <string>

// Answers 0 and the value (the empty real for a blank text), or 1 after showing why the
// text is not a number. "^" binds tighter than "*" and "/", which bind tighter than "+"
// and "-"; operators of equal rank work from left to right, "^" from the right.
int StrToReal16(const std::string& text, double& value);
// The 1-based index of the first operator character ("(", "*", "+", "-", "/", "^" or the
// end of the text) after the first character; 0 for an empty text (message 50546) or one
// that starts with "(".
int FindOperator16(const std::string& text);
// Reads one operand (a signed number or a bracketed expression); answers its length.
int EvalOperand16(const std::string& text, double& value);
// The value of a whole expression, the empty real after a failure.
double EvalExpression16(const std::string& text);

// StrToReal16 without messages.
bool TryStrToReal(const std::string& text, double& value);
// The value as a 6-byte real holds it: clamped to plus or minus 1.7e38; the empty real
// for an empty value.
double StrToReal48(const std::string& text);
int StrToReal48Expr(const std::string& text, double& value);
// Rounded and clamped to plus or minus 32767; -32768 when empty.
int16_t StrToSmallIntClamped(const std::string& text);
// The longest run of digits as a 16-bit number; -32768 when there is none.
int16_t LongestDigitRun16(const std::string& text);
