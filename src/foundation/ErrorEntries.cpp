// Message kinds and levels of error entries, filling an entry from the check result, the entry
// builders and posting through a writer, and check runs.
#include <algorithm>

#include "foundation/EmptyValues.h"
#include "foundation/ErrorsWriter.h"
#include "foundation/TextToValue.h"

namespace {
constexpr int32_t ErrEntryFieldCode = 12;
constexpr const char* ErrEntryNoText = "~~";
bool gErrCheckRunning = false;

// Message codes are (class shl 16) or string id.
constexpr int32_t ErrEntryMsg(int32_t cls, int32_t id) { return (cls << 16) | id; }

void ErrEntryAddText(TErrorItem& item, const std::string& text)
{
    if (text != ErrEntryNoText) item.AddText(text);
}

// The message of a field-check kind; 0 for none.
int32_t ErrEntryCheckMessage(int32_t kind, uint8_t valueKind)
{
    switch (kind) {
    case ckInvalid:
        if (valueKind <= 1 || valueKind == 11) return ErrEntryMsg(3, 2616);
        if (valueKind == vtBoolean) return ErrEntryMsg(3, 2614);
        if (valueKind == 8 || valueKind == vtSymbol) return ErrEntryMsg(3, 2598);
        return ErrEntryMsg(3, 2612);
    case ckNoItem: return ErrEntryMsg(3, 1966);
    case ckItemNotHere: return ErrEntryMsg(3, 1968);
    case ckBadSymbol: return ErrEntryMsg(1, 2606);
    case ckWrongValue:
        if (valueKind <= 1) return ErrEntryMsg(3, 2618);
        if (valueKind == vtBoolean) return ErrEntryMsg(3, 2602);
        if (valueKind == 8 || valueKind == vtSymbol) return ErrEntryMsg(1, 2606);
        if (valueKind == 11) return ErrEntryMsg(3, 2620);
        return ErrEntryMsg(3, 2600);
    case ckOutOfRange: return ErrEntryMsg(3, 2610);
    case ckUnknownVariable: return ErrEntryMsg(3, 2659);
    case ckSymbolError:
    case ckMessage: return ErrEntryMsg(1, 2923);
    case ckVariableNoValue: return ErrEntryMsg(3, 2661);
    case ckNotInList: return ErrEntryMsg(3, 2620);
    default: return 0;
    }
}
} // namespace

uint8_t ErrorKindOfCode(int32_t Code)
{
    if (Code < 0 || Code >= 0x90000) return 0;
    static constexpr uint8_t kinds[] = {0, 1, 2, 4, 5, 6, 7, 8, 3};
    return kinds[Code >> 16];
}

uint8_t ErrorLevelOfKind(uint8_t Kind)
{
    switch (Kind) {
    case 3:
    case 7: return 2;
    case 4:
    case 8: return 3;
    case 6: return 1;
    default: return 0;
    }
}

TColor ErrorKindColor(uint8_t Kind)
{
    static constexpr TColor colors[] = {clWhite, clWhite, clWhite, static_cast<TColor>(0xFF93FF),
                                        static_cast<TColor>(0x0000FF), clWhite, static_cast<TColor>(0x00FFFF),
                                        static_cast<TColor>(0xFF93FF), static_cast<TColor>(0x0000FF)};
    return Kind < std::size(colors) ? colors[Kind] : clWhite;
}

uint8_t TErrorItem::GetKind() const { return Kind != 0 ? Kind : ErrorKindOfCode(Code); }

void FillErrorFromCheckResult(TErrorItem& Item, const TCheckResult& Result)
{
    Item.Kind = Result.Level;
    const int32_t code = Result.MessageCode;
    if (code >= 128) {
        Item.SubCode = code;
        Item.SecondMessageCode = code;
        for (const std::string& t : Result.Texts) Item.AddText(t);
        for (int32_t v : Result.Integers) Item.AddInteger(v);
        for (double v : Result.Reals) Item.AddReal(v);
        return;
    }
    const int32_t message = ErrEntryCheckMessage(code, Result.ValueType);
    Item.SubCode = message;
    Item.SecondMessageCode = message;
    switch (code) {
    case ckNoItem:
        Item.AddText(Result.CatalogName);
        Item.AddText(Result.InputText);
        break;
    case ckItemNotHere:
    case ckBadSymbol:
    case ckWrongValue:
    case ckNotInList: Item.AddText(Result.InputText); break;
    case ckOutOfRange:
        Item.AddReal(Result.Value);
        Item.AddReal(Result.Min);
        Item.AddReal(Result.Max);
        Item.AddText(Result.UnitText);
        break;
    case ckUnknownVariable:
    case ckVariableNoValue: Item.AddText(Result.VariableSymbol); break;
    case ckSymbolError:
    case ckMessage: Item.AddText(Result.MessageText); break;
    default: break;
    }
}

TErrorItem* TCustomErrorsWriter::PostEntry(std::unique_ptr<TErrorItem> Item)
{
    Item->Flags = static_cast<uint16_t>((Item->Flags & ~(4 | 8)) | (Numbered ? 4 : 0) | (WithCheckBox ? 8 : 0));
    Item->Indent = IndentTag;
    if (FromCheckResult) {
        FromCheckResult = false;
        if (CheckResult) FillErrorFromCheckResult(*Item, *CheckResult);
    }
    if (!Accept) return nullptr;
    if (OverrideCode != -1) {
        Item->Code = OverrideCode;
        Item->MessageCode = OverrideCode;
    }
    if (OverrideObjectRef != -1) Item->ObjectRef = OverrideObjectRef;
    if (OverrideFieldTag != 0) Item->FieldTag = OverrideFieldTag;
    if (OverrideLocate1 != -1) Item->Locate1 = OverrideLocate1;
    if (OverrideGroupRef != -1) Item->GroupRef = OverrideGroupRef;
    const uint8_t kind = Item->GetKind();
    TErrorItem* kept = Post(std::move(Item));
    Posted = true;
    MaxKind = std::max(MaxKind, kind);
    return kept;
}

TErrorItem* TCustomErrorsWriter::AddCodeText(int32_t Code, const std::string& Text)
{
    auto item = std::make_unique<TErrorItem>(Code);
    ErrEntryAddText(*item, Text);
    return PostEntry(std::move(item));
}

TErrorItem* TCustomErrorsWriter::AddCodeTwoTexts(int32_t Code, const std::string& Text1, const std::string& Text2)
{
    auto item = std::make_unique<TErrorItem>(Code);
    ErrEntryAddText(*item, Text1);
    ErrEntryAddText(*item, Text2);
    return PostEntry(std::move(item));
}

TErrorItem* TCustomErrorsWriter::AddFieldEntry(int32_t Object, const std::string& Text, uint8_t Kind,
                                               const TFormatArgs& Args)
{
    auto item = std::make_unique<TErrorItem>(ErrEntryFieldCode);
    item->ObjectRef = Object;
    item->Kind = Kind;
    ErrEntryAddText(*item, Text);
    item->AddParams(Args);
    return PostEntry(std::move(item));
}

TErrorItem* TCustomErrorsWriter::AddLocated(uint16_t FieldTag, int32_t Object, int32_t Locate1, int32_t Locate2,
                                            int32_t Code, const std::string& Text1, const std::string& Text2)
{
    auto item = std::make_unique<TErrorItem>(Code);
    item->FieldTag = FieldTag;
    item->ObjectRef = Object;
    item->Locate1 = Locate1;
    item->Locate2 = Locate2;
    ErrEntryAddText(*item, Text1);
    ErrEntryAddText(*item, Text2);
    return PostEntry(std::move(item));
}

TErrorItem* TCustomErrorsWriter::AddLocatedFromCheck(uint16_t FieldTag, int32_t Object, int32_t Locate1,
                                                     int32_t Locate2, int32_t Code, const std::string& Text1,
                                                     const std::string& Text2)
{
    FromCheckResult = true;
    return AddLocated(FieldTag, Object, Locate1, Locate2, Code, Text1, Text2);
}

TErrorItem* TCustomErrorsWriter::AddFromCheck(uint16_t FieldTag, int32_t Object, int32_t Locate1, int32_t Locate2,
                                              int32_t Code, const TFormatArgs& Args, const std::string& Text)
{
    return AddFromCheckWith({}, FieldTag, Object, Locate1, Locate2, Code, Args, Text);
}

TErrorItem* TCustomErrorsWriter::AddFromCheckValue(uint16_t FieldTag, int32_t Object, int32_t Locate1,
                                                   int32_t Locate2, int32_t Code, double Value,
                                                   const TFormatArgs& Args, const std::string& Text)
{
    return AddFromCheckWith({Value}, FieldTag, Object, Locate1, Locate2, Code, Args, Text);
}

TErrorItem* TCustomErrorsWriter::AddFromCheckTwoValues(uint16_t FieldTag, int32_t Object, int32_t Locate1,
                                                       int32_t Locate2, int32_t Code, double Value1, double Value2,
                                                       const TFormatArgs& Args, const std::string& Text)
{
    return AddFromCheckWith({Value1, Value2}, FieldTag, Object, Locate1, Locate2, Code, Args, Text);
}

TErrorItem* TCustomErrorsWriter::AddFromCheckWith(std::vector<double> Values, uint16_t FieldTag, int32_t Object,
                                                  int32_t Locate1, int32_t Locate2, int32_t Code,
                                                  const TFormatArgs& Args, const std::string& Text)
{
    auto item = std::make_unique<TErrorItem>(Code);
    item->FieldTag = FieldTag;
    item->ObjectRef = Object;
    item->Locate1 = Locate1;
    item->Locate2 = Locate2;
    item->Extendeds = std::move(Values);
    item->AddParams(Args);
    ErrEntryAddText(*item, Text);
    FromCheckResult = true;
    return PostEntry(std::move(item));
}

bool ErrorCheckRunning() { return gErrCheckRunning; }

uint8_t RunCheck(TCustomErrorsWriter& Writer, bool ClearFirst, const std::function<void()>& Check,
                 const std::function<void(int32_t)>& SetLevel)
{
    TCustomErrorsWriter* previous = SetErrorsWriter(&Writer);
    const bool wasRunning = gErrCheckRunning;
    gErrCheckRunning = true;
    const auto restore = [&] {
        SetErrorsWriter(previous);
        gErrCheckRunning = wasRunning;
    };
    try {
        if (ClearFirst) Writer.Clear();
        if (Check) Check();
    } catch (...) {
        restore();
        throw;
    }
    const uint8_t maxKind = Writer.GetMaxKind();
    if (SetLevel) SetLevel(maxKind == 0 ? EmptyInt : maxKind - 1);
    restore();
    return maxKind;
}
