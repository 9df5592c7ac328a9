#include "foundation/CalcExpress.h"

#include <cmath>
#include <numbers>

#include "foundation/TextToValue.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"

TJwCalcExpress* GlobalCalcExpress = nullptr;

namespace {

enum : int32_t {
    tkEnd = 0, tkOpen = 1, tkClose = 2, tkPlus = 3, tkMinus = 4, tkMul = 5, tkDiv = 6,
    tkNumber = 7, tkName = 8, tkNeg = 9,
    tkCos = 10, tkSin, tkTg, tkCtg, tkAbs, tkSgn, tkSqrt, tkLn, tkExp, tkArcSin, tkArcCos,
    tkArcTg, tkArcCtg, tkSh, tkCh, tkTh, tkCth, tkHeaviside = 27,
    tkPower = 31
};

struct TFunctionName {
    const char* Name;
    int32_t Kind;
};

constexpr TFunctionName FunctionNames[] = {
    {"cos", tkCos}, {"sin", tkSin}, {"tg", tkTg}, {"ctg", tkCtg}, {"abs", tkAbs},
    {"sgn", tkSgn}, {"sign", tkSgn}, {"sqrt", tkSqrt}, {"ln", tkLn}, {"exp", tkExp},
    {"arcsin", tkArcSin}, {"arccos", tkArcCos}, {"arctg", tkArcTg}, {"arctan", tkArcTg},
    {"arcctg", tkArcCtg}, {"sh", tkSh}, {"sinh", tkSh}, {"ch", tkCh}, {"cosh", tkCh},
    {"th", tkTh}, {"tanh", tkTh}, {"cth", tkCth}, {"coth", tkCth},
    {"heaviside", tkHeaviside}, {"h", tkHeaviside},
};

// Brackets nested deeper than this, or a longer text, make the text invalid instead of
// exhausting the stack while parsing, evaluating or freeing the tree.
constexpr int32_t MaxNesting = 200;
constexpr size_t MaxLength = 4096;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

}  // namespace

struct TJwCalcExpress::TNode {
    int32_t Kind = 0;
    std::string Text;
    std::unique_ptr<TNode> Left;
    std::unique_ptr<TNode> Right;
};

TJwCalcExpress::TJwCalcExpress(TComponent* owner) : TComponent(owner)
{
    SetExpression("0");
}

TJwCalcExpress::~TJwCalcExpress() = default;

void TJwCalcExpress::RaiseError()
{
    ParseError(2650, FExpression);
    // Every parse error throws; a call through the virtual table is not known not to return.
    throw EFormulaException();
}

void TJwCalcExpress::ParseError(int32_t, const std::string&)
{
    Error = 1;
    throw EFormulaException();
}

void TJwCalcExpress::AcceptName(const std::string&) { RaiseError(); }

double TJwCalcExpress::NameValue(const std::string&) const { return 0; }

void TJwCalcExpress::EvaluateError(int32_t, double) const { throw EFormulaException(); }

void TJwCalcExpress::SetExpression(const std::string& text)
{
    FRoot.reset();
    Error = 0;
    FExpression = text;
    for (char& c : FExpression)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    FPrevKind = 0;
    FKind = 0;
    FToken = 0;
    FPos = 1;
    Depth = 0;
    FNesting = 0;
    FSeparator = FormatSettings.DecimalSeparator.empty() ? "." : FormatSettings.DecimalSeparator;
    try {
        if (FExpression.size() > MaxLength) RaiseError();
        FRoot = ParseExpression();
    } catch (const EFormulaException&) {
        Error = 1;
    }
    if (Depth != 0) Error = 1;
    if (Error) FRoot.reset();
}

void TJwCalcExpress::ReadNumber(std::string& literal)
{
    const std::string& s = FExpression;
    size_t i = static_cast<size_t>(FPos - 1);
    const size_t start = i;
    auto finish = [&](bool ok) {
        literal += s.substr(start, i - start);
        FPos = static_cast<int32_t>(i + 1);
        if (!ok) RaiseError();
    };
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (s.compare(i, FSeparator.size(), FSeparator) == 0) {
        i += FSeparator.size();
        if (i >= s.size() || !IsDigit(s[i])) finish(false);
        while (i < s.size() && IsDigit(s[i])) ++i;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i >= s.size()) finish(false);
        if (s[i] == '+' || s[i] == '-') ++i;
        if (i >= s.size() || !IsDigit(s[i])) finish(false);
        while (i < s.size() && IsDigit(s[i])) ++i;
    }
    // A literal that begins with the other separator reads as empty.
    finish(i > start);
}

int32_t TJwCalcExpress::NextToken()
{
    const std::string& s = FExpression;
    size_t i = static_cast<size_t>(FPos - 1);
    while (i < s.size() && s[i] == ' ') ++i;
    FPos = static_cast<int32_t>(i + 1);
    // The end of the text leaves the kinds as they were.
    FToken = tkEnd;
    if (i >= s.size()) return tkEnd;

    int32_t kind = tkEnd;
    FTokenText.clear();
    const char c = s[i];
    auto startsNumber = [](char ch) { return IsDigit(ch) || ch == ',' || ch == '.'; };
    switch (c) {
    case '(': kind = tkOpen; ++FPos; break;
    case ')': kind = tkClose; ++FPos; break;
    case '+': kind = tkPlus; ++FPos; break;
    case '*': kind = tkMul; ++FPos; break;
    case '/': kind = tkDiv; ++FPos; break;
    case '^': kind = tkPower; ++FPos; break;
    case '-':
        ++FPos;
        kind = tkMinus;
        // A minus at the start or right after "(" belongs to the number that follows it.
        if (i + 1 < s.size() && startsNumber(s[i + 1]) && (FKind == tkEnd || FKind == tkOpen)) {
            FTokenText = "-";
            ReadNumber(FTokenText);
            kind = tkNumber;
        }
        break;
    default:
        if (startsNumber(c)) {
            ReadNumber(FTokenText);
            kind = tkNumber;
        } else if (IsLetter(c)) {
            size_t j = i;
            while (j < s.size() && (IsLetter(s[j]) || IsDigit(s[j]) || s[j] == ',' || s[j] == '.')) ++j;
            FTokenText = s.substr(i, j - i);
            FPos = static_cast<int32_t>(j + 1);
            kind = tkName;
            for (const auto& f : FunctionNames)
                if (FTokenText == f.Name) kind = f.Kind;
            if (kind == tkName) AcceptName(FTokenText);
        } else if (OtherCharsStartNames()) {
            size_t j = i;
            while (j < s.size() && static_cast<unsigned char>(s[j]) > ' ') ++j;
            FTokenText = s.substr(i, j - i);
            FPos = static_cast<int32_t>(j + 1);
            kind = tkName;
            AcceptName(FTokenText);
        } else {
            RaiseError();  // a character that no token starts with
        }
    }
    FPrevKind = FKind;
    FKind = kind;
    FToken = kind;
    return kind;
}

std::unique_ptr<TJwCalcExpress::TNode> TJwCalcExpress::ParseExpression()
{
    if (++FNesting > MaxNesting) RaiseError();
    std::unique_ptr<TNode> left = ParseTerm();
    for (;;) {
        if (FToken == tkPlus || FToken == tkMinus) {
            auto node = std::make_unique<TNode>();
            node->Kind = FToken;
            node->Left = std::move(left);
            node->Right = ParseTerm();
            left = std::move(node);
        } else if (FToken == tkClose) {
            --Depth;
            break;
        } else if (FToken == tkEnd) {
            break;
        } else {
            RaiseError();
        }
    }
    --FNesting;
    return left;
}

std::unique_ptr<TJwCalcExpress::TNode> TJwCalcExpress::ParseTerm()
{
    // The kind before the term's first token decides whether a leading sign is a sign.
    const int32_t before = FKind;
    NextToken();
    bool negate = false;
    if (before == tkEnd || before == tkOpen) {
        if (FToken == tkMinus) {
            negate = true;
            NextToken();
        }
        if (FToken == tkPlus) NextToken();
    }
    std::unique_ptr<TNode> left = ParseFactor();
    while (FToken == tkMul || FToken == tkDiv) {
        auto node = std::make_unique<TNode>();
        node->Kind = FToken;
        node->Left = std::move(left);
        NextToken();
        node->Right = ParseFactor();
        left = std::move(node);
    }
    if (negate) {
        auto node = std::make_unique<TNode>();
        node->Kind = tkNeg;
        node->Left = std::move(left);
        left = std::move(node);
    }
    return left;
}

std::unique_ptr<TJwCalcExpress::TNode> TJwCalcExpress::ParseFactor()
{
    std::unique_ptr<TNode> node;
    if (FToken == tkOpen) {
        ++Depth;
        node = ParseExpression();
    } else if (FToken == tkNumber || FToken == tkName) {
        node = std::make_unique<TNode>();
        node->Kind = FToken;
        node->Text = FTokenText;
    } else if (FToken >= tkCos && FToken <= tkHeaviside) {
        const int32_t fn = FToken;
        if (NextToken() != tkOpen) RaiseError();
        ++Depth;
        node = std::make_unique<TNode>();
        node->Kind = fn;
        node->Left = ParseExpression();
    } else {
        RaiseError();
    }
    // The token after the factor: a chain of "^" takes numbers or names (alone or in
    // brackets) only.
    const auto operand = [](int32_t k) { return k == tkNumber || k == tkName; };
    while (NextToken() == tkPower) {
        auto power = std::make_unique<TNode>();
        power->Kind = tkPower;
        power->Left = std::move(node);
        const int32_t k = NextToken();
        const bool bracketed = k == tkOpen;
        if (bracketed) NextToken();
        if (!operand(FToken)) RaiseError();
        power->Right = std::make_unique<TNode>();
        power->Right->Kind = FToken;
        power->Right->Text = FTokenText;
        if (bracketed && NextToken() != tkClose) RaiseError();
        node = std::move(power);
    }
    return node;
}

double TJwCalcExpress::EvaluateNode(const TNode* node) const
{
    if (!node) throw EFormulaException();
    auto arg = [&] { return EvaluateNode(node->Left.get()); };
    switch (node->Kind) {
    case tkPlus: { const double a = arg(); return CheckedAdd(a, EvaluateNode(node->Right.get())); }
    case tkMinus: { const double a = arg(); return CheckedSub(a, EvaluateNode(node->Right.get())); }
    case tkMul: { const double a = arg(); return CheckedMul(a, EvaluateNode(node->Right.get())); }
    case tkDiv: {
        const double b = EvaluateNode(node->Right.get());
        if (b == 0) EvaluateError(2654, 0);
        return CheckedDiv(arg(), b);
    }
    case tkPower: {
        const double base = arg();
        if (base < 0) EvaluateError(2655, base);
        return CheckedPower(base, EvaluateNode(node->Right.get()));
    }
    case tkNumber: return StrToFloat(node->Text, FSeparator);
    case tkName: return NameValue(node->Text);
    case tkNeg: return -arg();
    case tkCos: return CheckFloat(std::cos(arg()));
    case tkSin: return CheckFloat(std::sin(arg()));
    case tkTg: return CheckFloat(std::tan(arg()));
    case tkCtg: return CheckedDiv(1, std::tan(arg()));
    case tkAbs: return std::fabs(arg());
    case tkSgn: { const double x = arg(); return x < 0 ? -1 : (x > 0 ? 1 : 0); }
    case tkSqrt: return CheckedSqrt(arg());
    case tkLn: return CheckedLn(arg());
    case tkExp: return CheckedExp(arg());
    case tkArcSin: return CheckFloat(std::asin(arg()));
    case tkArcCos: return CheckFloat(std::acos(arg()));
    case tkArcTg: return std::atan(arg());
    case tkArcCtg: return std::numbers::pi / 2 - std::atan(arg());
    case tkSh: { const double x = arg(); return CheckedSub(CheckedExp(x), CheckedExp(-x)) / 2; }
    case tkCh: { const double x = arg(); return CheckedAdd(CheckedExp(x), CheckedExp(-x)) / 2; }
    case tkTh: {
        const double x = arg();
        const double a = CheckedExp(x), b = CheckedExp(-x);
        return CheckedDiv(a - b, CheckedAdd(a, b));
    }
    case tkCth: {
        const double x = arg();
        const double a = CheckedExp(x), b = CheckedExp(-x);
        return CheckedDiv(CheckedAdd(a, b), a - b);
    }
    case tkHeaviside: return arg() >= 0 ? 1 : 0;
    default: throw EFormulaException();
    }
}

double TJwCalcExpress::Evaluate()
{
    // A plain number needs no tree walk (and keeps its full precision).
    double plain = 0;
    if (StrToFloatPlain(FExpression, plain)) return plain;
    return EvaluateNode(FRoot.get());
}
