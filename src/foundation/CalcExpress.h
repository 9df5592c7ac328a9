#pragma once
// The formula evaluator: every numeric input may be typed as a small arithmetic formula
// ("2*(3+4)", "sqrt(2)/2", "1,5e3"). The text is parsed once into a tree; Evaluate computes it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

// Raised inside the parser for a syntax error and to the caller of Evaluate for a division
// by zero or a negative base of "^". The message is empty.
HV_DECLARE_EXCEPTION(EFormulaException, Exception)

class TJwCalcExpress : public TComponent {
public:
    explicit TJwCalcExpress(TComponent* owner = nullptr);
    ~TJwCalcExpress() override;
    TJwCalcExpress(const TJwCalcExpress&) = delete;
    TJwCalcExpress& operator=(const TJwCalcExpress&) = delete;

    // Parses the text; never raises. Error tells whether the text was a valid formula.
    void SetExpression(const std::string& text);
    // The value of the formula; call only when Error is off. Raises EFormulaException for a
    // division by zero or a negative base of "^", and the platform's math errors (EZeroDivide,
    // EInvalidOp, EOverflow) for faults such as ln(0), sqrt(-1) or an overflow.
    double Evaluate();

    const std::string& Expression() const { return FExpression; }

    // The current expression is invalid.
    uint8_t Error = 0;
    // Open-bracket count while parsing.
    int32_t Depth = 0;

    struct TNode;

protected:
    // A name that is no function: refused here; a variables evaluator looks it up and returns
    // when it knows the name.
    virtual void AcceptName(const std::string& Name);
    // A character that starts no token begins a name running to the next blank.
    virtual bool OtherCharsStartNames() const { return false; }
    // A refused text (Msg 2650 with the text, or the code of a name look-up); raises.
    [[noreturn]] virtual void ParseError(int32_t Msg, const std::string& Arg);
    // The value of a name accepted by AcceptName.
    virtual double NameValue(const std::string& Name) const;
    // A division by zero (Msg 2654) or a negative base of "^" (2655, Base); raises.
    [[noreturn]] virtual void EvaluateError(int32_t Msg, double Base) const;

private:
    int32_t NextToken();
    void ReadNumber(std::string& literal);
    std::unique_ptr<TNode> ParseExpression();
    std::unique_ptr<TNode> ParseTerm();
    std::unique_ptr<TNode> ParseFactor();
    [[noreturn]] void RaiseError();
    double EvaluateNode(const TNode* node) const;

    int32_t FPrevKind = 0;
    int32_t FKind = 0;
    int32_t FToken = 0;  // the token just read, the end of the text included
    int32_t FPos = 1;  // 1-based index of the next character
    int32_t FNesting = 0;  // recursion guard against pathological input
    std::string FExpression;
    std::string FTokenText;
    std::string FSeparator = ".";
    std::unique_ptr<TNode> FRoot;
};

// The program's single evaluator, created by the foundation's start-up.
extern TJwCalcExpress* GlobalCalcExpress;
