// The drawing data module's record of one layer, as the layers window shows and edits it.
#include <string>
#include <type_traits>

#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpKinds.h"
#include "foundation/TextToValue.h"
#include "graph/DMGraph.h"
#include "graph/Layer.h"
#include "graph/VectPicture.h"
#include "platform/gui/ColorDialog.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

namespace {

// Publishes the layer values that the fields of CreateLayerRecord bind by name. Access goes
// through the layer's own methods except for FontName, a plain member. The setter of UserLayer
// does nothing, so a write to that property is dropped.
void RegisterLayerProperties()
{
    // The flag lives as long as the program, so a second CreateLayerRecord, say for another module
    // instance, does not register the table again.
    static bool done = false;
    if (done) return;
    done = true;
    using L = TCustomLayer;
    RegisterPublishedProperties<L>({
        MakeProp<L>("Name", [](const L& l) { return l.GetName(); }, [](L& l, const std::string& v) { l.SetName(v); }),
        MakeProp<L>("PenStyle", [](const L& l) { return l.GetPenStyle(); }, [](L& l, int32_t v) { l.SetPenStyle(v); }),
        MakeProp<L>("PenWidth_cm", [](const L& l) { return l.GetPenWidth_cm(); },
                    [](L& l, int32_t v) { l.SetPenWidth_cm(v); }),
        MakeProp<L>("PenColor", [](const L& l) { return l.GetPenColor(); }, [](L& l, int32_t v) { l.SetPenColor(v); }),
        MakeProp<L>("BrushColor", [](const L& l) { return l.GetBrushColor(); },
                    [](L& l, int32_t v) { l.SetBrushColor(v); }),
        MakeProp<L>("BrushStyle", [](const L& l) { return l.GetBrushStyle(); },
                    [](L& l, int32_t v) { l.SetBrushStyle(v); }),
        MakeProp<L>("FontName", [](const L& l) { return l.FontName; }, [](L& l, const std::string& v) { l.FontName = v; }),
        MakeProp<L>("FontStyle", [](const L& l) { return l.GetFontStyle(); }, [](L& l, int32_t v) { l.SetFontStyle(v); }),
        MakeProp<L>("FontSize_cm", [](const L& l) { return l.GetFontSize_cm(); },
                    [](L& l, int32_t v) { l.SetFontSize_cm(v); }),
        MakeProp<L>("Visible", [](const L& l) { return const_cast<L&>(l).GetVisible(); },
                    [](L& l, bool v) { l.SetVisible(v); }),
        MakeProp<L>("GLVisible", [](const L& l) { return l.GetGLVisible(); }, [](L& l, bool v) { l.SetGLVisible(v); }),
        MakeProp<L>("Printable", [](const L& l) { return l.GetPrintable(); }, [](L& l, bool v) { l.SetPrintable(v); }),
        MakeProp<L>("Frozen", [](const L& l) { return l.GetFrozen(); }, [](L& l, bool v) { l.SetFrozen(v); }),
        MakeProp<L>("UserLayer", [](const L& l) { return l.UserLayer(); }, [](L&, bool) {}),
    });
}

// Shared by two cells: the name, when the layer is not a user layer, and the UserLayer flag,
// whatever its value.
constexpr char NotEditableCellStyle = 68;

}  // namespace

// Must run before CreateLayerRecord, which hands LUp_Color2 and LUp_LineColor2 to its colour
// fields as raw pointers; otherwise those fields would get null. The module keeps ownership, so
// the look-ups have to stay alive while the fields use them.
void TDM_Graph::CreateColorLookUps()
{
    auto make = [this](const char* Name, bool ByLayer, bool Line) {
        auto L = std::make_unique<TColorLookUp>();
        L->SetName(Name);
        L->SetAddByLayer(ByLayer);
        if (Line) L->SetGlyphShape(lgs_Line);
        L->OnEditItems = [this](TObject* Sender, const TSetTextEvent& OnSetText) {
            // A cancelled dialog changes nothing. A chosen colour is passed on as decimal text,
            // for example 255 as "255", a form that the colour fields' OnSetText reads as a
            // number.
            if (ColorDialog->Execute() && OnSetText) OnSetText(Sender, IntToStr(ColorDialog->Color), std::string());
        };
        return L;
    };
    LUp_Color = make("LUp_Color", true, false);
    // Made without the by-layer entry, like LUp_LineColor2; the layer's own colour fields use
    // these two.
    LUp_Color2 = make("LUp_Color2", false, false);
    LUp_Color3 = make("LUp_Color3", true, false);
    LUp_Color3->SetAddDefault(true);
    LUp_LineColor = make("LUp_LineColor", true, true);
    LUp_LineColor2 = make("LUp_LineColor2", false, true);
    LUp_BrushColor = make("LUp_BrushColor", true, false);
}

// Null when nothing is linked to the record or the linked object is not a layer, so callers have
// to allow for it.
TCustomLayer* TDM_Graph::CurrentLayer() const { return dynamic_cast<TCustomLayer*>(R_Layer->GetLinkedObject()); }

void TDM_Graph::CreateLayerRecord()
{
    RegisterLayerProperties();
    R_Layer = new TJwDBRecord(this);
    R_Layer->SetName("R_Layer");
    auto place = [this](TCustomJwField* f, const char* Name, const char* Caption) {
        f->SetName(Name);
        f->SetCaption(Caption);
        f->SetRecord(R_Layer);
    };
    auto integer = [&](const char* Name, const char* Caption, const char* Property) {
        auto* f = new TPropertyIntegerField(R_Layer);
        place(f, Name, Caption);
        f->ValueProperty = Property;
        return f;
    };
    auto boolean = [&](const char* Name, const char* Caption, const char* Property) {
        auto* f = new TPropertyBooleanField(R_Layer);
        place(f, Name, Caption);
        f->ValueProperty = Property;
        f->SetDisplayValues("T;N");
        return f;
    };
    // An emptied text stands for the layer's plain value.
    auto emptyGives = [](TCustomJwField* f, auto Value) {
        // Value is captured by copy because the handler outlives this call. For "Arial" the copy
        // is a pointer to a string literal, which stays valid as long as the program runs.
        f->OnSetText = [Value](TCustomJwField* Sender, const std::string& Text, bool& UseDefaultProc) {
            // Blanks count as empty: "  " typed as the font size stores 10, while "12" goes on to
            // the default handling.
            UseDefaultProc = !Trim(Text).empty();
            if (UseDefaultProc) return;
            // Chosen at compile time, so each kind of Value compiles only the setter that fits it.
            if constexpr (std::is_same_v<decltype(Value), const char*>)
                Sender->SetAsString(Value);
            else
                Sender->SetAsInteger(Value);
        };
    };

    auto* name = new TPropertyStringField(R_Layer);
    place(name, "PF_LName", "Название слоя");
    name->ValueProperty = "Name";
    name->SetMaxLength(32);
    // The check result carries the message; the field shows it when asked to.
    name->OnCheckText = [this](TCustomJwField*, bool, bool, const std::string& Text, uint8_t& Result,
                               bool& UseDefaultProc) {
        const std::string typed = Trim(Text);
        if (typed.empty()) {
            CheckResult->SetMessage(CheckResult->ValueType, 2180, {});
            Result = 1;
            return;
        }
        // Skipping the layer itself lets an unchanged name pass. With layers "A" and "B", renaming
        // B to "A" is refused and keeping "B" is not. The comparison is exact, so "a" gets through
        // this loop. With no current layer, each listed name counts as taken.
        TCustomLayer* own = CurrentLayer();
        for (TCustomLayer* other : CurrentLayerList)
            if (other && other != own && other->GetName() == typed) {
                // Only a TLayer can give its picture here; for another kind of layer, or one
                // without a picture, the message gets an empty picture name.
                const auto* layer = dynamic_cast<const TLayer*>(own);
                const TVectPicture* picture = layer ? layer->GetPicture() : nullptr;
                CheckResult->SetMessage(CheckResult->ValueType, 2169,
                                        {picture ? picture->GetNameStr() : std::string(), typed});
                Result = 4;
                return;
            }
        UseDefaultProc = true;
    };
    // Only a user layer is renamed.
    name->OnGetTabCellStyle = [this](TCustomJwField*, char& Style) {
        const TCustomLayer* layer = CurrentLayer();
        if (!layer || !layer->UserLayer()) Style = NotEditableCellStyle;
    };
    // The units hold a word, not a measure: it tells the pen fields from the brush fields that
    // have the same captions.
    integer("PF_LPenStyle", "Стиль", "PenStyle")->SetUnits("линии");
    integer("PF_LPenWidth", "Толщина", "PenWidth_cm")->SetUnits("линии");
    // A colour is chosen by its look-up entry's name; a colour no entry has (the colour
    // dialog's, or a number typed in) is kept and shown as its number, never as the look-up's
    // last entry.
    auto colour = [&](const char* Name, const char* Property, const char* Units, TCustomLookUp* LookUp, int32_t Empty) {
        TPropertyIntegerField* f = integer(Name, "Цвет", Property);
        f->SetUnits(Units);
        f->SetLookUp(LookUp);
        f->SetValueMode(vmItemId);
        f->OnSetText = [Empty](TCustomJwField* Sender, const std::string& Text, bool& UseDefaultProc) {
            const std::string t = Trim(Text);
            int32_t value = 0;
            // Three cases: "" stores Empty, "255" stores 255, and other text, such as an entry's
            // name, is left to the default handling.
            UseDefaultProc = !t.empty() && !TryStrToInt(t, value);
            if (!UseDefaultProc) Sender->SetAsInteger(t.empty() ? Empty : value);
        };
        // An entry's name or a number passes; any other text gets the number check's refusal.
        f->OnCheckText = [](TCustomJwField* Sender, bool, bool, const std::string& Text, uint8_t&,
                            bool& UseDefaultProc) {
            const std::string t = Trim(Text);
            int32_t value = 0;
            TCustomLookUp* L = Sender->GetLookUp();
            // The default check runs only for text that is neither empty, a number nor an entry's
            // name. Without a look-up no name is accepted.
            UseDefaultProc = !t.empty() && !TryStrToInt(t, value) && !(L && L->IndexOfCaption(t) >= 0);
        };
        f->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefaultProc) {
            TCustomLookUp* L = Sender->GetLookUp();
            const int32_t v = Sender->GetAsInteger();
            const int i = L ? L->IndexOfId(v) : -1;
            // The index alone does not prove a match, so the entry's id is compared with the value
            // again. A colour of 1234 without an entry of its own is shown as "1234", and so is
            // any colour when the field has no look-up.
            UseDefaultProc = i >= 0 && i < L->Count() && L->GetItem(i)->GetId() == v;
            if (!UseDefaultProc) Text = IntToStr(v);
        };
        return f;
    };
    colour("PF_LPenColor", "PenColor", "линии", LUp_LineColor2.get(), 0);
    colour("PF_LBrushColor", "BrushColor", "зал", LUp_Color2.get(), 16777215);
    integer("PF_LBrushStyle", "Стиль", "BrushStyle")->SetUnits("зал");
    auto* fontName = new TPropertyStringField(R_Layer);
    place(fontName, "PF_LFontName", "Название шрифта");
    fontName->ValueProperty = "FontName";
    fontName->SetMaxLength(20);
    emptyGives(fontName, "Arial");
    integer("PF_LFontStyle", "Стиль шрифта", "FontStyle");
    TPropertyIntegerField* fontSize = integer("PF_LFontSize", "Размер", "FontSize_cm");
    // The 10 stored for an emptied text has to stay within these limits.
    fontSize->SetMinValue(2);
    fontSize->SetMaxValue(500);
    emptyGives(fontSize, 10);
    boolean("PF_LVisible", "Слой, видимый на экране", "Visible");
    boolean("PF_LGLVisible", "Слой, видимый на экране в 3D", "GLVisible")->SetVisible(false);
    boolean("PF_LPrintable", "Вывод слоя на печать", "Printable");
    boolean("PF_LFrozen", "Слой заморожен", "Frozen");
    TPropertyBooleanField* user = boolean("PF_UserLayer", "Пол", "UserLayer");
    // Matches the property's empty setter: an edit made here would be lost.
    user->SetReadOnly(true);
    user->OnGetTabCellStyle = [](TCustomJwField*, char& Style) { Style = NotEditableCellStyle; };
}
