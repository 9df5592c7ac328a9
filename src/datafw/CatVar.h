#pragma once
// The variables of numeric formulas: the variable item of the variables catalog and the
// formula evaluator that knows the catalog's variables.
#include <cstdint>
#include <string>

#include "datafw/CatItemKinds.h"
#include "foundation/CalcExpress.h"

class TVarCat;

// A variable: its symbol is the name, its description a free text.
class TCatVarItem : public TSDCatItem {
public:
    TCatVarItem();
    explicit TCatVarItem(TObjectStream& S);
    // The older record; a variable stored without a formula shows its value as one.
    TCatVarItem(TObjectStream& S, TLoad16 t);
    static int32_t GetRegistrationCode() { return 329; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    // No formula, no symbol and no description.
    bool IsEmpty() const override;

    const std::string& GetFormula() const { return FFormula; }
    void SetFormula(const std::string& Value);

    double Value;
    uint8_t Status = 0;
    // Non-zero: the value must not be used.
    uint8_t Invalid = 0;

private:
    std::string FFormula;
};

// The formula tree evaluator over a variables catalog: a name that is no function, or a run of
// characters that starts no token, is a variable of the catalog.
class TJwCalcVarExpress : public TJwCalcExpress {
public:
    using TJwCalcExpress::TJwCalcExpress;
    // A new expression may show its first error again.
    void SetExpression(const std::string& Text);

    TVarCat* VarCat = nullptr;  // not owned
    // Errors are shown (once per expression) and put into the check result.
    bool ShowErrors = false;

protected:
    void AcceptName(const std::string& Name) override;
    bool OtherCharsStartNames() const override { return true; }
    [[noreturn]] void ParseError(int32_t Msg, const std::string& Arg) override;
    double NameValue(const std::string& Name) const override;
    [[noreturn]] void EvaluateError(int32_t Msg, double Base) const override;

private:
    void Report(int32_t Msg, const TFormatArgs& Args) const;
    mutable bool FErrorShown = false;
};

// The shared evaluator of EvaluateText, made by the catalog's start-up.
extern TJwCalcVarExpress* GlobalCalcVarExpress;

// A variable's value: 0 with the value, 2659 when the catalog (may be nullptr) has no such
// variable, 2661 when it has no usable value.
int32_t LookUpVariable(TVarCat* Cat, const std::string& Name, double& Value);
