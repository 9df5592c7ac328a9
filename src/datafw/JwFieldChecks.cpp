// Fields: checks of typed texts and of the current value, pull-downs and help.
#include "foundation/ErrorsWriter.h"
#include "datafw/CatItems.h"
#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "controls/DMStyles.h"
#include "controls/TextEditor.h"
#include "foundation/FileRoutines.h"
#include "foundation/MsgBox.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The names of the catalog and of the catalogs linked after it. A catalog follows one owner
// only, so a chain that turns back returns to its start, and ends there.
std::string JwCatChainNames(const TCustomCat* Cat)
{
    if (!Cat) return {};
    std::string names = Cat->Caption;
    for (const TCustomCat* c = Cat->GetLinkedCat(); c && c != Cat; c = c->GetLinkedCat()) names += "!b , !B" + c->Caption;
    return names;
}
}  // namespace

void TCustomJwField::FillCheckFailure(const std::string& Text)
{
    CheckResult->ValueType = GetKind();
    CheckResult->SetText(Text);
}

void TCustomJwField::SetHandlerCheckCode(uint8_t Code)
{
    if (CheckResult->Kind() != Code) CheckResult->SetKind(Code);
}

void TCustomJwField::ReportMissingValue(bool ShowMsg)
{
    CheckResult->Reset();
    CheckResult->SetKind(ckInvalid);
    CheckResult->ValueType = GetKind();
    if (ShowMsg) {
        CheckResult->FieldName = GetCaption();
        ShowCheckResult();
    }
}

uint8_t TCustomJwField::CheckTextValue(const std::string&, bool, bool)
{
    CheckResult->Reset();
    return 0;
}

uint8_t TCustomJwField::CheckText(const std::string& Text, bool Required, bool ShowMsg)
{
    TCheckNesting nesting(*this);
    if (!OnCheckText) return CheckTextValue(Text, Required, ShowMsg);
    CheckResult->Reset();
    uint8_t result = 0;
    bool useDefault = false;
    std::string t = GetCat() ? Trim(Text) : Text;
    OnCheckText(this, ShowMsg, Required, t, result, useDefault);
    if (result != 0 && CheckResult->Retry) {
        t = GetText();
        result = 0;
        OnCheckText(this, ShowMsg, Required, t, result, useDefault);
    }
    if (useDefault) return CheckTextValue(Text, Required, ShowMsg);
    if (result == 0) return 0;
    SetHandlerCheckCode(result);
    FillCheckFailure(t);
    return static_cast<uint8_t>(result + 64);
}

uint8_t TCustomJwField::CheckTextRequired(const std::string& Text, bool ShowMsg)
{
    TCheckNesting nesting(*this);
    if (!Trim(Text).empty()) return CheckText(Text, true, ShowMsg);
    ReportMissingValue(ShowMsg);
    return ckInvalid;
}

bool TCustomJwField::CheckValue(bool ShowMsg)
{
    if (GetKind() == fkBoolean) return true;
    const std::string text = GetText();
    const uint8_t r = CheckTextRequired(text, ShowMsg && !(Trim(text).empty() && IsDefault()));
    if (r == 0 || r == 64) return true;
    // A value shown from its default is tested by the text it shows.
    if (!IsDefault()) return false;
    std::string display;
    ValueToText(display, true);
    return CheckTextRequired(display, ShowMsg) == 0;
}

bool TCustomJwField::UsesTreeList() const
{
    if (PullDownDisplayStyle == pdsTreeList) return true;
    return PullDownDisplayStyle == pdsTreeListIfManyItems && FLookUp && FLookUp->Count() > 60;
}

bool TCustomJwField::CanPullDown()
{
    if (OnPullDown || !GetReadOnly()) return true;
    return GetCat() || GetKind() == fkString || !Trim(GetHint()).empty();
}

bool TCustomJwField::PullDownAt(TControl* Control, const std::string& Text, const TSetTextEvent& OnSetText, int X,
                                int Y, int W, int H)
{
    if (OnBeforePullDown) OnBeforePullDown(this, Text);
    if (OnPullDown) {
        OnPullDown(Control, OnSetText, Text, X, Y, W, H);
        return true;
    }
    return DefaultPullDown(Control, Text, OnSetText);
}

namespace {
// The field's hint as help; false when it is blank.
bool JwShowFieldHint(TCustomJwField& f)
{
    const std::string hint = f.GetHint();
    if (Trim(hint).empty()) return false;
    ShowHelpText(hint);
    return true;
}

// The catalog's select dialog, offering the admitted item types when a sub-set is given; the
// chosen symbol goes to OnSetText.
void JwSelectFromCat(TCustomCat* Cat, const std::string& Text, const TIntSet* SubSet, const TSetTextEvent& OnSetText,
                     TObject* Sender)
{
    const std::string chosen = Cat->SelectItem(Text, SubSet);
    if (!chosen.empty() && OnSetText) OnSetText(Sender, chosen, {});
}
}  // namespace

bool TCustomJwField::DefaultPullDown(TControl* Control, const std::string& Text, const TSetTextEvent& OnSetText)
{
    auto* winControl = dynamic_cast<TWinControl*>(Control);
    if (FLookUp && !GetReadOnly() && !UsesTreeList()) {
        FLookUp->PullDown(winControl, LookUpReturnStr, OnSetText, Text);
        return true;
    }
    TCustomCat* cat = GetCat();
    TVarCat* varCat = GetVarCat();
    const bool isString = dynamic_cast<TCustomStringField*>(this) != nullptr;
    if (!cat || varCat) {
        if (GetReadOnly()) {
            if (isString) {
                EditTextInEditor(Control, static_cast<TCustomStringField*>(this)->MultyLine, true, OnSetText, Text, 0,
                                 GetMaxLength());
                return true;
            }
            if (Trim(GetHint()).empty()) return false;
            ShowHelpText(GetHint());
            return true;
        }
        if (isString) {
            EditTextInEditor(Control, static_cast<TCustomStringField*>(this)->MultyLine, false, OnSetText, Text, 0,
                             GetMaxLength());
            return true;
        }
        if (varCat) {
            PullDownCatList(winControl, varCat, Text, OnSetText);
            return true;
        }
        return PullDown(Control, Text, OnSetText);
    }
    if (!OnSetText || GetReadOnly()) return true;
    if (auto* catLookUp = dynamic_cast<TCatLookUp*>(FLookUp); catLookUp && UsesTreeList()) {
        UpdateCatLookUp(0);
        cat->PullDownTree(winControl, Text, GetCaption(), catLookUp, OnSetText);
        return true;
    }
    JwSelectFromCat(cat, Text, GetSubSet(), OnSetText, this);
    return true;
}

bool TCustomJwField::PullDown(TControl* Control, const std::string& Text, const TSetTextEvent& OnSetText)
{
    const std::string text = Trim(Text).empty() ? GetDisplayText() : Text;
    if (OnBeforeHelp) OnBeforeHelp(this, text);
    // The system's help of the control's ancestor stays quiet while the field helps; the
    // ancestor gets its help context back afterwards.
    TControl* helpOwner = nullptr;
    int savedContext = 0;
    if (auto* w = dynamic_cast<TWinControl*>(Control)) {
        TControl* c = w;
        while (c->HelpContext == 0 && c->GetParent()) c = c->GetParent();
        helpOwner = c;
        savedContext = c->HelpContext;
        c->HelpContext = 0;
    }
    bool result = true;
    TCustomCat* cat = GetCat();
    TVarCat* varCat = GetVarCat();
    if (OnHelp) {
        OnHelp(Control, OnSetText, text);
    } else if (!cat || varCat) {
        if (GetReadOnly()) {
            result = JwShowFieldHint(*this);
        } else if (varCat) {
            std::string chosen;
            ShowVarCatDialog(varCat, Control, 1, chosen, GetHint(), OnSetText);
        } else if (FLookUp) {
            FLookUp->PullDown(dynamic_cast<TWinControl*>(Control), LookUpReturnStr, OnSetText, text);
        } else {
            result = JwShowFieldHint(*this);
        }
    } else if (!GetReadOnly() && OnSetText) {
        JwSelectFromCat(cat, text, GetSubSet(), OnSetText, this);
    }
    if (helpOwner) helpOwner->HelpContext = savedContext;
    if (result) SuppressNextHelpMessage();
    return result;
}

uint8_t TCustomStringField::CheckText(const std::string& Text, bool Required, bool ShowMsg)
{
    const std::string text = Trim(Text).empty() ? Trim(GetDisplayText()) : Text;
    const uint8_t result = TJwFormulaField::CheckText(text, Required, ShowMsg);
    if (result > 64 && ShowMsg) {
        CheckResult->FieldName = GetCaption();
        ShowCheckResult();
    }
    return result;
}

void TCustomStringField::SetHandlerCheckCode(uint8_t Code)
{
    // A handler that set its own message keeps it.
    if (CheckResult->Kind() != ckMessage) TJwFormulaField::SetHandlerCheckCode(Code);
}

void TCustomStringField::FillCheckFailure(const std::string& Text)
{
    TJwFormulaField::FillCheckFailure(Text);
    CheckResult->CatalogName = JwCatChainNames(GetCat());
    CheckResult->AddText(Text);
}

uint8_t TCustomStringField::CheckTextValue(const std::string& Text, bool Required, bool ShowMsg)
{
    TCheckNesting nesting(*this);
    CheckResult->Reset();
    const std::string t = Trim(Text);
    uint8_t result = 0;
    TCustomCat* cat = GetCat();
    if (t.empty()) {
        if (Required) {
            CheckResult->SetKind(ckInvalid);
            CheckResult->ValueType = GetKind();
            result = ckInvalid;
        }
    } else if (cat) {
        const std::string symbol = AnsiUpperCase(t);
        TCatItem* item = cat->FindItemBySymbol(symbol, 0);
        auto* catLookUp = dynamic_cast<TCatLookUp*>(GetLookUp());
        TCustomLookUp* types = catLookUp ? catLookUp->GetSubLookUp() : nullptr;
        if (!item) {
            CheckResult->SetKind(ckNoItem);
            CheckResult->ValueType = GetKind();
            CheckResult->SetText(symbol);
            CheckResult->CatalogName = cat->Caption;
            result = ckNoItem;
        } else if (types && !types->HasId(item->GetTypeIndex())) {
            // The item exists but is not of a type this field admits.
            CheckResult->SetKind(ckItemNotHere);
            CheckResult->ValueType = GetKind();
            CheckResult->SetText(symbol + "!b - !B" + cat->GetItemTypeCaption(item->GetTypeIndex()) + "!b");
            CheckResult->CatalogName = cat->Caption;
            CheckResult->Level = 4;
            result = ckItemNotHere;
        }
    }
    if (result != 0 && ShowMsg) {
        CheckResult->FieldName = GetCaption();
        ShowCheckResult();
    }
    return result;
}

bool TCustomJwField::CheckOwnText(bool ShowMsg) { return CheckText(GetText(), GetRequired(), ShowMsg) == 0; }

bool TCustomJwField::IsTextValid() { return CheckText(GetText(), GetRequired() && !GetReadOnly(), false) == 0; }

void TCustomJwField::SetCheckMessageLevel()
{
    const int32_t code = CheckResult->Kind();
    if (code >= 1 && code <= 10) CheckResult->Level = static_cast<uint8_t>(5 + RequiredMsgLevel);
}

bool TCustomJwField::RunErrorCheck(const std::function<void()>& Report)
{
    BeginValidate();
    bool passed = true;
    try {
        CheckResult->Reset();
        bool useDefault = true;
        if (OnCheckText) {
            std::string text = Trim(GetText());
            if (text.empty()) text = Trim(GetAsString());
            uint8_t result = 0;
            useDefault = false;
            OnCheckText(this, false, GetRequired(), text, result, useDefault);
            passed = result == 0;
        }
        if (useDefault) {
            if (GetRequired() && !GetCalculated() && GetKind() != fkBoolean)
                passed = IsValueValid();
            else
                passed = IsTextValid();
            if (!passed) SetCheckMessageLevel();
        }
        if (!passed) Report();
    } catch (...) {
        EndValidate();
        throw;
    }
    EndValidate();
    return passed;
}

bool TCustomJwField::CheckValue(int Level, uint32_t Options, int32_t Extra)
{
    if (Options == 0) return CheckForErrors(Level, Extra, nullptr);
    const auto* record = dynamic_cast<const TCustomJwDBRecord*>(GetRecord());
    const std::string heading = record ? record->GetCheckHeadingText() : std::string();
    return CheckForErrors1(Level, Extra, {Format(LoadStr(Options & 0xFFFF), {heading, GetCaption()})});
}

bool TCustomJwField::CheckForErrors(int32_t Code, int32_t Number, const TItemRef* Element)
{
    return RunErrorCheck([&] { GetErrorsWriter()->AddError(Code & 0xFFFF, 0, GetCaptionText(), Element, Number, GetErrorId(), 0); });
}

bool TCustomJwField::CheckForErrors1(int32_t Code, int32_t Number, const TFormatArgs& Args)
{
    return RunErrorCheck([&] { GetErrorsWriter()->AddErrorArgs(Code & 0xFFFF, 0, "~~", Args, Number, GetErrorId(), 0); });
}

bool TCustomJwField::CheckForErrors2(int32_t Code, int32_t Number, const TFormatArgs& Args, const TItemRef& Element)
{
    return RunErrorCheck([&] {
        GetErrorsWriter()->AddErrorArgs1(Code & 0xFFFF, 0, GetCaptionText(), Args, Element, Number, GetErrorId(), 0);
    });
}

bool TCustomJwField::CheckForErrors3(int32_t Code, int32_t Number, const TFormatArgs& Args, const TItemRef& Element1,
                                     const TItemRef& Element2)
{
    return RunErrorCheck([&] {
        GetErrorsWriter()->AddErrorArgs2(Code & 0xFFFF, 0, GetCaptionText(), Args, Element1, Element2, Number,
                                         GetErrorId(), 0);
    });
}
