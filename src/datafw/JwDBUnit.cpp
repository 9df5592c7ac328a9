// The program-wide state and routines of fields and records: the update lock, the table
// refresh mode, skipping stored values, the units bracket, the field hint resolver and the
// published properties of fields.
#include <cctype>

#include "datafw/CustomCat.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "foundation/LiveObjects.h"
#include "foundation/ObjStream.h"
#include "foundation/SharedUtils.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/TypInfo.h"

namespace {
int gRecordsUpdateLock = 0;
std::unique_ptr<TValidatingData> gValidatingData;
}  // namespace

uint8_t TableRefreshMode = 0;
TValidatingData* ValidatingData = nullptr;

void LockRecordsUpdate() { ++gRecordsUpdateLock; }

void UnlockRecordsUpdate()
{
    if (gRecordsUpdateLock > 0) --gRecordsUpdateLock;
}

bool IsRecordsUpdateLocked() { return gRecordsUpdateLock > 0; }

void StoreEmptyData(TObjectStream& S) { S.WriteInteger(0); }

void SkipEmptyData(TObjectStream& S) { S.ReadInteger(); }

void SkipValue(TObjectStream& S)
{
    const uint8_t type = S.ReadByte();
    uint8_t scratch[8];
    switch (type) {
    case 1: S.ReadStr(); break;
    case 3: case 8: case 9: case 11: S.Read(scratch, 4); break;
    case 4: S.Read(scratch, 2); break;
    case 5: case 6: case 12: S.Read(scratch, 1); break;
    case 7: S.Read(scratch, 8); break;
    default:
        // No width is known for this type: reading on would take data for ids.
        throw EObjectStream(LoadStr(SDataDamaged));
    }
}

TAlignment FieldAlignmentToAlignment(TAlignmentEx Alignment)
{
    switch (Alignment) {
    case 1: return taRightJustify;
    case 2: return taCenter;
    default: return taLeftJustify;
    }
}

void SetUnitsBracketText(TCustomJwField* Field)
{
    if (!Field) return;
    const std::string units = Field->GetUnits();
    const size_t open = units.find('[');
    std::string result = CurrencyText;
    if (open != std::string::npos) {
        result = units.substr(0, open + 1) + CurrencyText + "]";
        const size_t close = units.find(']');
        if (close != std::string::npos) result += units.substr(close + 1);
    }
    // Stored as built: SetUnits would take the brackets just put in out again.
    if (result == Field->FUnits) return;
    Field->FUnits = result;
    Field->UpdateControls(true, false, false);
}

void ResolveFieldHint(const std::string& Text, std::string& Result)
{
    Result = Text;
    // "@$" and the live number of a field; anything else stays as it is.
    if (Text.size() < 3 || Text.compare(0, 2, "@$") != 0 || Text.size() > 12) return;
    uint64_t id = 0;
    for (size_t i = 2; i < Text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(Text[i]))) return;
        id = id * 10 + static_cast<uint64_t>(Text[i] - '0');
    }
    if (id == 0 || id > UINT32_MAX) return;
    auto* field = dynamic_cast<TJwField0*>(FindLiveObject(static_cast<uint32_t>(id)));
    if (!field) return;
    try {
        Result = field->GetHint();
    } catch (const Exception&) {
        Result = Text;
    }
}

const std::vector<std::string>& InherOptionNames()
{
    static const std::vector<std::string> names = {
        "io_Alignment", "io_BackGroundColor", "io_BtnStyle", "io_Caption", "io_CharCase", "io_Cat",
        "io_DisplayLength", "io_DisplayStyle", "io_Enabled", "io_ErrorColor", "io_ErrorMsg", "io_FormulaProperty",
        "io_FormulaEnabled", "io_FontColor", "io_HelpContext", "io_Hint", "io_MultyLine", "io_LookUp",
        "io_LookUpReturnStr", "io_MaxLength", "io_Required", "io_SampleText", "io_SetTextMode", "io_StoreEnabled",
        "io_TabCaption", "io_TabDisplayLength", "io_TabEditStretch", "io_Units", "io_Visible", "io_ValueProperty",
        "io_Calculated"};
    return names;
}

const std::vector<std::string>& InherNumOptionNames()
{
    static const std::vector<std::string> names = {"io_DisplayScale", "io_Increment", "io_MaxValue", "io_MinValue",
                                                   "io_NumFp"};
    return names;
}

const std::vector<std::string>& InherEventOptionNames()
{
    static const std::vector<std::string> names = {
        "io_OnChange", "io_OnCheckText", "io_OnGetGlyph", "io_OnGetTabCellStyle", "io_OnGetText", "io_OnHelp",
        "io_OnPullDown", "io_OnSetText", "io_OnGetValueFromFormula"};
    return names;
}

namespace {
using F = TCustomJwField;

void RegisterJwFieldProperties()
{
    RegisterPublishedProperties<TCustomJwField>({
        MakeProp<F>("Caption", [](const F& f) { return f.GetCaption(); }, [](F& f, std::string v) { f.SetCaption(v); }),
        MakeProp<F>("TabCaption", [](const F& f) { return f.GetTabCaption(); }, [](F& f, std::string v) { f.SetTabCaption(v); }),
        MakeProp<F>("Hint", [](const F& f) { return f.GetOwnHint(); }, [](F& f, std::string v) { f.SetHint(v); }),
        MakeProp<F>("Units", [](const F& f) { return f.GetUnits(); }, [](F& f, std::string v) { f.SetUnits(v); }),
        MakeProp<F>("Enabled", [](const F& f) { return f.GetEnabled(); }, [](F& f, bool v) { f.SetEnabled(v); }),
        MakeProp<F>("ReadOnly", [](const F& f) { return f.GetReadOnly(); }, [](F& f, bool v) { f.SetReadOnly(v); }),
        MakeProp<F>("Visible", [](const F& f) { return f.GetVisibleFlag(); }, [](F& f, bool v) { f.SetVisible(v); }),
        MakeProp<F>("ColumnVisible", [](const F& f) { return f.GetColumnVisibleFlag(); }, [](F& f, bool v) { f.SetColumnVisible(v); }),
        MakeProp<F>("Required", [](const F& f) { return f.GetRequired(); }, [](F& f, bool v) { f.SetRequired(v); }),
        MakeProp<F>("Calculated", [](const F& f) { return f.GetCalculated(); }, [](F& f, bool v) { f.SetCalculated(v); }),
        MakeProp<F>("ErrorMsg", [](const F& f) { return f.GetErrorMsg(); }, [](F& f, std::string v) { f.SetErrorMsg(v); }),
        MemberProp("SampleText", &F::SampleText),
        MakeProp<F>("ErrorColor", [](const F& f) { return f.GetErrorColor(); }, [](F& f, TColor v) { f.SetErrorColor(v); }),
        MakeProp<F>("BackGroundColor", [](const F& f) { return f.GetOwnBackGroundColor(); }, [](F& f, TColor v) { f.SetBackGroundColor(v); }),
        MakeProp<F>("FontColor", [](const F& f) { return f.GetOwnFontColor(); }, [](F& f, TColor v) { f.SetFontColor(v); }),
        MemberProp("HelpContext", &F::HelpContext),
        MakeProp<F>("MaxLength", [](const F& f) { return f.GetMaxLength(); }, [](F& f, int v) { f.SetMaxLength(v); }),
        MakeProp<F>("DisplayLength", [](const F& f) { return f.GetDisplayLength(); }, [](F& f, int v) { f.SetDisplayLength(v); }),
        MakeProp<F>("TabDisplayLength", [](const F& f) { return f.GetTabDisplayLength(); }, [](F& f, int v) { f.SetTabDisplayLength(v); }),
        MakeProp<F>("TreeDisplayLength", [](const F& f) { return f.GetTreeDisplayLength(); }, [](F& f, int v) { f.SetTreeDisplayLength(v); }),
        MakeProp<F>("TabPictureWidth", [](const F& f) { return f.GetTabPictureWidth(); }, [](F& f, int v) { f.SetTabPictureWidth(v); }),
        MakeEnumProp<F, TAlignmentEx>("Alignment", {"taLeftJustify", "taRightJustify", "taCenter", "taNoJustify"},
            [](const F& f) { return f.GetAlignment(); }, [](F& f, TAlignmentEx v) { f.SetAlignment(v); }),
        MakeEnumProp<F, TEditCharCase>("CharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"},
            [](const F& f) { return f.GetCharCase(); }, [](F& f, TEditCharCase v) { f.SetCharCase(v); }),
        MakeEnumProp<F, TBtnStyle>("BtnStyle", {"btnsNo", "btnsSpin", "btnsDots", "btnsArrowDown", "btnsArrowUp", "btnsArrowRight", "BtnsArrowLeft"},
            [](const F& f) { return f.GetBtnStyle(); }, [](F& f, TBtnStyle v) { f.SetBtnStyle(v); }),
        MakeEnumProp<F, TMsgLevel>("RequiredMsgLevel", {"msglHelp", "msglWarning", "msglSeriousWarning", "msglFatalError"},
            [](const F& f) { return f.RequiredMsgLevel; }, [](F& f, TMsgLevel v) { f.RequiredMsgLevel = v; }),
        MakeEnumProp<F, TSetTextMode>("SetTextMode", {"stmInsert", "stmReplace"},
            [](const F& f) { return f.SetTextMode; }, [](F& f, TSetTextMode v) { f.SetTextMode = v; }),
        MakeEnumProp<F, TReturnStr>("LookUpReturnStr", {"rsCaption", "rsHint", "rsId", "rsIdStr", "rsNo"},
            [](const F& f) { return f.LookUpReturnStr; }, [](F& f, TReturnStr v) { f.LookUpReturnStr = v; }),
        MakeProp<F>("StoreEnabled", [](const F& f) { return f.GetStoreEnabled(); }, [](F& f, bool v) { f.SetStoreEnabled(v); }),
        MakeProp<F>("StoreForResEnabled", [](const F& f) { return f.GetStoreForResEnabled(); }, [](F& f, bool v) { f.SetStoreForResEnabled(v); }),
        MemberProp("TabEditStretch", &F::TabEditStretch),
        MemberProp("DontCheckIsEmpty", &F::DontCheckIsEmpty),
        MemberProp("DontExitControlIfWrongData", &F::DontExitControlIfWrongData),
        MakeSetProp<F>("InherOptions", InherOptionNames(), [](const F& f) { return f.GetInherOptions(); },
            [](F& f, uint64_t v) { f.SetInherOptions(static_cast<TInherOptions>(v)); }),
        MakeSetProp<F>("InherEventOptions", InherEventOptionNames(), [](const F& f) { return f.GetInherEventOptions(); },
            [](F& f, uint64_t v) { f.SetInherEventOptions(static_cast<TInherEventOptions>(v)); }),
    });
}
}  // namespace

void InitJwDBUnit()
{
    gValidatingData = std::make_unique<TValidatingData>();
    ValidatingData = gValidatingData.get();
    gRecordsUpdateLock = 0;
    TableRefreshMode = 0;
    RegisterJwFieldProperties();
    RegisterJwStringFieldProperties();
    RegisterJwNumericFieldProperties();
}

void DoneJwDBUnit()
{
    ValidatingData = nullptr;
    gValidatingData.reset();
}
