#pragma once
// The formula evaluator and the text-to-value readers: the input is the typed text. Each
// reader converts it (messages off), the check result describes the outcome, and the values
// read go through the width conversions. Shared with the test that replays the inputs found.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/CalcExpress.h"
#include "foundation/TextToValue.h"

namespace fuzzvalues {

inline void Setup(const std::string&) {}

inline void Convert(double value)
{
    try {
        RoundRealToInt(value);
    } catch (const Exception&) {
    }
    try {
        RealToWord(value);
    } catch (const Exception&) {
    }
    RealToByte(value);
    ClampToLimit(value, 1e6);
}

inline void RunInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TJwCalcExpress calc;
    calc.SetExpression(text);
    if (!calc.Error) {
        try {
            Convert(calc.Evaluate());
        } catch (const Exception&) {
        }
    }
    double real = 0;
    int32_t integer = 0;
    uint32_t cardinal = 0;
    uint16_t word = 0;
    uint8_t byte = 0;
    int64_t wide = 0;
    bool flag = false;
    try {
        if (TextToReal(text, real)) Convert(real);
        TextToInt(text, integer);
        TextToWord(text, word);
        TextToCardinal(text, cardinal);
        TextToByte(text, byte);
        if (TextToRealEx(text, false, real)) Convert(real);
        TextToIntEx(text, false, integer);
        TextToCardinalEx(text, false, cardinal);
        TextToRealValue(text);
        StrToFloatPlain(text, real);
        StrToInt64Plain(text, wide);
        StrToInt64PlainEx(text, false, wide);
        TextToBool(text, TBoolCaptions{"Нет", "Да"}, flag);
        TextToBoolNotEmpty(text, TBoolCaptions{"Нет", "Да"}, flag);
        TextToRealRange(text, -1, -100, 100, real);
        if (ParseNumberExpression(text, real)) Convert(real);
        if (CheckResult) {
            CheckResult->SetText(text);
            CheckResult->GetText();
            CheckResult->Reset();
        }
    } catch (const Exception&) {
    }
}

}  // namespace fuzzvalues
