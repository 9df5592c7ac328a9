// Fields that keep their value outside themselves: the event string field, and the event and
// property real fields, which share their behaviour over handlers or published properties;
// property fields read the linked object once per error check.
#include <gtest/gtest.h>

#include <memory>

#include "controls/DMStyles.h"
#include "foundation/ErrorsWriter.h"
#include "datafw/JwDBNumeric.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

namespace {

// The object the records link: a flow with its default and formula, and a name with its default.
class TJwVariantsObject : public TPersistent {
public:
    double Flow = -1e17;
    double FlowDefault = -1e17;
    std::string FlowFormula;
    std::string Name;
    std::string NameDefault;
    mutable int FlowReads = 0;
    mutable int DefaultReads = 0;
    mutable int NameReads = 0;
};

void JwVariantsRegister()
{
    using O = TJwVariantsObject;
    RegisterPublishedProperties<O>({
        MakeProp<O>("Flow", [](const O& o) { ++o.FlowReads; return o.Flow; }, [](O& o, double v) { o.Flow = v; }),
        MakeProp<O>("FlowDefault", [](const O& o) { ++o.DefaultReads; return o.FlowDefault; },
                    [](O& o, double v) { o.FlowDefault = v; }),
        MemberProp("FlowFormula", &O::FlowFormula),
        MakeProp<O>("Name", [](const O& o) { ++o.NameReads; return o.Name; }, [](O& o, std::string v) { o.Name = v; }),
        MemberProp("NameDefault", &O::NameDefault),
    });
}

enum TJwRealVariant { jrvEvent, jrvProperty };

class JwVariants : public testing::Test {
protected:
    void SetUp() override
    {
        JwVariantsRegister();
        SavedSeparator = FormatSettings.DecimalSeparator;
        FormatSettings.DecimalSeparator = ".";
        Root = std::make_unique<TComponent>(nullptr);
        Root->SetName("DM_Var");
        Rec = new TJwDBRecord(Root.get());
        Rec->SetName("R_Var");
        Rec->LinkObject(&Obj);
    }
    void TearDown() override
    {
        Rec->LinkObject(nullptr);
        FormatSettings.DecimalSeparator = SavedSeparator;
    }
    // A real field of the variant over Obj's flow, default and (with Formulas) formula.
    TCustomFloatField* AddReal(TJwRealVariant Variant, bool Formulas)
    {
        TCustomFloatField* f = nullptr;
        if (Variant == jrvEvent) {
            auto* e = new TEventFloatField(Rec);
            TJwVariantsObject* o = &Obj;
            e->OnGetValue = [o](TCustomJwField*, double& v) { ++o->FlowReads; v = o->Flow; };
            e->OnSetValue = [o](TCustomJwField*, double v) { o->Flow = v; };
            e->OnGetDefaultValue = [o](TCustomJwField*, double& v) { ++o->DefaultReads; v = o->FlowDefault; };
            e->OnGetFormula = [o](TCustomJwField*, std::string& t) { t = o->FlowFormula; };
            e->OnSetFormula = [o](TCustomJwField*, const std::string& t, bool&) { o->FlowFormula = t; };
            e->SetFormulaEnabled(Formulas);
            f = e;
        } else {
            auto* p = new TPropertyFloatField(Rec);
            p->ValueProperty = "Flow";
            p->DefaultValueProperty = "FlowDefault";
            p->SetFormulaProperty(Formulas ? "FlowFormula" : "");
            f = p;
        }
        f->SetName(Variant == jrvEvent ? "EventFlow" : "PropertyFlow");
        f->SetRecord(Rec);
        f->SetNumFp(1);
        f->OnChange = [this](TCustomJwField*) { ++Changes; };
        return f;
    }
    void ResetObject()
    {
        Obj.Flow = Obj.FlowDefault = -1e17;
        Obj.FlowFormula.clear();
        Obj.FlowReads = Obj.DefaultReads = 0;
    }
    // An event string field over Obj's name and its default.
    TEventStringField* AddEventString(TJwDBRecord* r, TJwVariantsObject* o)
    {
        auto* f = new TEventStringField(r);
        f->SetName("Name");
        f->SetRecord(r);
        f->OnGetText = [o](TCustomJwField*, std::string& t, bool display, bool& useDefault) {
            if (display)
                useDefault = true;
            else
                t = o->Name;
        };
        f->OnSetText = [o](TCustomJwField*, const std::string& t, bool&) { o->Name = t; };
        f->OnGetDefaultValue = [o](TCustomJwField*, std::string& t) { t = o->NameDefault; };
        return f;
    }

    std::string SavedSeparator;
    TJwVariantsObject Obj;
    std::unique_ptr<TComponent> Root;
    TJwDBRecord* Rec = nullptr;
    int Changes = 0;
};

const TJwRealVariant JwRealVariants[] = {jrvEvent, jrvProperty};

TEST_F(JwVariants, RealValuesGoToTheirHandlersOrProperties)
{
    for (TJwRealVariant v : JwRealVariants) {
        SCOPED_TRACE(v);
        ResetObject();
        Changes = 0;
        TCustomFloatField* f = AddReal(v, false);
        Obj.Flow = 2.5;
        EXPECT_EQ(f->GetDisplayText(), "2.5");
        EXPECT_FALSE(f->IsDefault());
        f->SetText("4");
        EXPECT_EQ(Obj.Flow, 4);
        EXPECT_EQ(Changes, 1);
        f->SetText("2*3");
        EXPECT_EQ(Obj.Flow, 6);
        f->SetText(NothingChosen);
        EXPECT_EQ(Obj.Flow, 6);
        // An empty own value shows the default, which the edit text leaves out.
        Obj.Flow = EmptyReal;
        Obj.FlowDefault = 20;
        EXPECT_EQ(f->GetDisplayText(), "20.0");
        EXPECT_EQ(f->GetText(), "");
        EXPECT_TRUE(f->IsDefault());
        EXPECT_FALSE(f->IsEmpty());
        EXPECT_EQ(f->CurrentTextColor, DM_Styles()->St_DefaultValue.TextColor);
        f->Recalculate();
        EXPECT_EQ(Obj.Flow, 20);
        EXPECT_FALSE(f->IsDefault());
        delete f;
    }
}

TEST_F(JwVariants, RealFormulasGoToTheirHandlersOrProperties)
{
    for (TJwRealVariant v : JwRealVariants) {
        SCOPED_TRACE(v);
        ResetObject();
        TCustomFloatField* f = AddReal(v, true);
        f->SetText("1+2");
        EXPECT_EQ(Obj.FlowFormula, "1+2");
        EXPECT_EQ(Obj.Flow, 3);
        EXPECT_EQ(f->GetAsFloat(), 3);
        f->SetAsFloat(5);
        EXPECT_EQ(Obj.FlowFormula, "5.0");
        EXPECT_EQ(Obj.Flow, 5);
        delete f;
    }
    // Without a linked object a property field has no value and takes none.
    TCustomFloatField* p = AddReal(jrvProperty, false);
    Rec->LinkObject(nullptr);
    Obj.Flow = 1;
    EXPECT_EQ(p->GetAsFloat(), EmptyReal);
    p->SetAsFloat(9);
    EXPECT_EQ(Obj.Flow, 1);
    EXPECT_FALSE(p->IsValueAvailable());
}

TEST_F(JwVariants, PropertyFieldsReadTheObjectOncePerErrorCheck)
{
    TErrorsListWriter writer;
    SetErrorsWriter(&writer);
    TCustomFloatField* f = AddReal(jrvProperty, false);
    Obj.Flow = 2.5;
    EXPECT_TRUE(f->CheckForErrors(2616, 1, nullptr));
    EXPECT_EQ(Obj.FlowReads, 1);
    // A default read during the check still counts as the default.
    Obj.Flow = EmptyReal;
    Obj.FlowDefault = 7;
    Obj.FlowReads = Obj.DefaultReads = 0;
    f->BeginValidate();
    EXPECT_EQ(f->GetAsFloat(), 7);
    EXPECT_TRUE(f->IsDefault());
    EXPECT_EQ(f->GetDefaultValue(), 7);
    f->EndValidate();
    EXPECT_EQ(Obj.FlowReads, 1);
    EXPECT_EQ(Obj.DefaultReads, 1);
    // Outside a check every read goes to the object.
    f->GetAsFloat();
    EXPECT_EQ(Obj.FlowReads, 2);

    auto* s = new TPropertyStringField(Rec);
    s->SetName("PropertyName");
    s->SetRecord(Rec);
    s->ValueProperty = "Name";
    s->DefaultValueProperty = "NameDefault";
    Obj.NameDefault = "pump";
    s->BeginValidate();
    EXPECT_EQ(s->GetAsString(), "pump");
    EXPECT_TRUE(s->IsDefault());
    s->EndValidate();
    EXPECT_EQ(Obj.NameReads, 1);
    Obj.Name = "valve";
    EXPECT_TRUE(s->CheckForErrors(2616, 2, nullptr));
    EXPECT_EQ(Obj.NameReads, 2);
    EXPECT_EQ(writer.Count(), 0);
    SetErrorsWriter(nullptr);
}

TEST_F(JwVariants, EventStringFieldsTakeTheirTextFromTheirHandlers)
{
    TEventStringField* f = AddEventString(Rec, &Obj);
    int changes = 0;
    f->OnChange = [&](TCustomJwField*) { ++changes; };
    Obj.Name = "pump";
    EXPECT_EQ(f->GetText(), "pump");
    EXPECT_EQ(f->GetDisplayText(), "pump");
    f->SetText("valve");
    f->SetText("valve");
    f->SetText(NothingChosen);
    EXPECT_EQ(Obj.Name, "valve");
    EXPECT_EQ(changes, 1);
    // An empty text shows the handler's default in the default colour, with no edit text.
    Obj.Name.clear();
    Obj.NameDefault = "tank";
    EXPECT_EQ(f->GetDisplayText(), "tank");
    EXPECT_EQ(f->CurrentTextColor, DM_Styles()->St_DefaultValue.TextColor);
    EXPECT_EQ(f->GetText(), "");
    EXPECT_TRUE(f->IsDefault());
    // Without a setter nothing is written; without a getter the text is empty.
    f->OnSetText = nullptr;
    f->SetText("boiler");
    EXPECT_EQ(Obj.Name, "");
    f->OnGetText = nullptr;
    f->OnGetDefaultValue = nullptr;
    EXPECT_TRUE(f->IsEmpty());
}

TEST_F(JwVariants, EventFieldsReadBackThroughTheirHandlers)
{
    for (bool storeDefault : {false, true}) {
        SCOPED_TRACE(storeDefault);
        TJwVariantsObject source, target;
        source.Name = "pump";
        source.Flow = 1.5;
        source.NameDefault = target.NameDefault = "tank";
        auto* w = new TJwDBRecord(Root.get());
        TEventStringField* ws = AddEventString(w, &source);
        ws->StoreDefaultValue = storeDefault;
        auto* wf = new TEventFloatField(w);
        wf->SetName("Flow");
        wf->SetRecord(w);
        wf->OnGetValue = [&](TCustomJwField*, double& v) { v = source.Flow; };
        TObjectStream s;
        w->StoreValues(s);
        auto* r = new TJwDBRecord(Root.get());
        TEventStringField* rs = AddEventString(r, &target);
        rs->StoreDefaultValue = storeDefault;
        auto* rf = new TEventFloatField(r);
        rf->SetName("Flow");
        rf->SetRecord(r);
        rf->OnSetValue = [&](TCustomJwField*, double v) { target.Flow = v; };
        s.SetPosition(0);
        r->LoadValues(s, false, false, false);
        EXPECT_EQ(s.GetPosition(), s.GetSize());
        EXPECT_EQ(target.Name, "pump");
        EXPECT_EQ(target.Flow, 1.5);
        // A default is never stored as the value.
        source.Name.clear();
        target.Name = "old";
        TObjectStream s2;
        w->StoreValues(s2);
        s2.SetPosition(0);
        r->LoadValues(s2, false, false, false);
        EXPECT_EQ(target.Name, "");
        delete w;
        delete r;
    }
}

}  // namespace
