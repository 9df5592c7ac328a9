// The drawing data module's record of a block catalog item: the fields the block item form
// binds, the block's properties they read and write, and their texts.
#include <memory>
#include <string>

#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "graph/DMGraph.h"
#include "graph/VectPicture.h"
#include "platform/rtl/TypInfo.h"

namespace {

// Publishes the block item's editable values under names, each with a getter and a setter, so that
// the fields built in CreateBlockFields can reach them by text alone. A name here and the
// ValueProperty that uses it must match letter for letter, so "Predefinied" and "DefaulLayerId"
// keep their spelling in both places.
void RegisterBlockItemProperties()
{
    using B = TCatBlockItem;
    std::vector<TPropInfo> props;
    const struct {
        const char* Name;
        int32_t Flag;
    } flags[] = {
        {"DrawByLayer", B::bfDrawByLayer},       {"System", B::bfSystem},           {"PrecDistCalc", B::bfPrecDistCalc},
        {"HasMirrorV", B::bfHasMirrorV},         {"HasMirrorH", B::bfHasMirrorH},   {"SmoothRotation", B::bfSmoothRotation},
        {"DrawGrayed", B::bfDrawGrayed},         {"ForDiagram", B::bfForDiagram},   {"ForPlan", B::bfForPlan},
        {"LogPointsIncm10", B::bfLogPointsIncm10},
    };
    for (const auto& f : flags) {
        // The mask is captured by value because the flags table is local to this function, while
        // the accessors are still called after it returns.
        const int32_t mask = f.Flag;
        // These properties share the one Flags integer: with Flags 6 a mask of 2 reads as true and
        // a mask of 1 as false. Writing goes through SetLongFlags instead of assigning Flags here.
        props.push_back(MakeProp<B>(
            f.Name, [mask](const B& b) { return (b.Flags & mask) != 0; },
            [mask](B& b, bool v) { b.SetLongFlags(mask, v); }));
    }
    // The getter receives a const block but GetPredefinied is not a const method, hence the
    // const_cast.
    props.push_back(MakeProp<B>(
        "Predefinied", [](const B& b) { return const_cast<B&>(b).GetPredefinied(); },
        [](B& b, bool v) { b.SetPredefinied(v); }));
    props.push_back(MemberProp<B>("DefaulLayerId", &B::DefaulLayerId));
    props.push_back(MakeProp<B>(
        "TexScale", [](const B& b) { return b.GetTexScale(); }, [](B& b, double v) { b.SetTexScale(v); }));
    props.push_back(MakeProp<B>(
        "TexQuality", [](const B& b) { return b.GetTexQuality(); }, [](B& b, int32_t v) { b.SetTexQuality(v); }));
    props.push_back(MemberProp<B>("GLPictureScale", &B::GLPictureScale));
    props.push_back(MemberProp<B>("GLRotXAngle", &B::GLRotXAngle));
    props.push_back(MemberProp<B>("GLRotYAngle", &B::GLRotYAngle));
    props.push_back(MemberProp<B>("GLRotZAngle", &B::GLRotZAngle));
    RegisterPublishedProperties<B>(std::move(props));
}

}  // namespace

// R_Block, PF_Symbol and PF_Typ must exist before this runs, since they are used without a check.
void TDM_Graph::CreateBlockFields()
{
    // Comes before the fields so that the property names they are given already have their
    // accessors.
    RegisterBlockItemProperties();
    auto place = [this](TCustomJwField* f, const char* Name, const char* Caption, const char* Hint) {
        f->SetName(Name);
        f->SetCaption(Caption);
        f->SetHint(Hint);
        f->SetRecord(R_Block);
    };
    PF_Symbol->SetMaxLength(64);
    PF_Symbol->SetCharCase(ecUpperCase);
    PF_Symbol->SetHint("|Symbol bloku. Pole może pozostać puste.");
    PF_Typ->SetHint("Typ bloku");

    auto* description = new TPropertyStringField(R_Block);
    place(description, "PF_Description", "Описание", "|Opis bloku. Pole może pozostać puste.");
    description->ValueProperty = "D_Description";
    description->DefaultValueProperty = "Description";
    PF_Description = description;
    // Choosing a known symbol fills in its description.
    PF_Symbol->OnChange = [this](TCustomJwField*) {
        // The look-up is read at each change, so one assigned after this handler was set is still
        // found. Without a look-up the description stays as it is.
        TCustomLookUp* lookUp = PF_Symbol->GetLookUp();
        if (!lookUp) return;
        const int i = lookUp->IndexOfIdStr(PF_Symbol->GetAsString());
        // An unknown symbol gives a negative index and keeps the description; a known one
        // overwrites it with the entry's hint, even if the user had typed something else.
        if (i >= 0) PF_Description->SetAsString(lookUp->GetItem(i)->GetHint());
    };

    const struct {
        const char* Name;
        const char* Caption;
        const char* Property;
        const char* Hint;
    } booleans[] = {
        {"PF_Predefinied", "Predefiniowany", "Predefinied", "|Predefiniowany blok"},
        {"PF_LogPointsIncm10", "Wymiary w mm", "LogPointsIncm10",
         "Blok jest narysowany w mm. \r\nStosować sporadycznie tylko dla bardziej skomplikowanych elementów.\r\nNie "
         "stosować dla starych programów."},
        {"PF_DrawByLayer", "Maluj jak warstwa", "DrawByLayer",
         "|Wszystkie elementy bloku malowane z parametrami warstwy, na której zostanie wstawiony blok.\r\nOpcja bardzo "
         "przyspiesza malowanie bloku."},
        {"PF_System", "Systemowy", "System",
         "|Blok systemowy wykorzystywany przez podstawowe elementy programu. Daje możliwość rysowania elementów "
         "graficznych na wszystkich warstwach rysunku."},
        {"PF_PrecDistCalc", "Precyzyjna odległość", "PrecDistCalc",
         "|Odległość od bloku ma być określana precyzyjnie poprzez sprawdzanie odległości \r\nod jego poszczególnych "
         "elementów. Opcja spowalnia wyznaczanie odległości."},
        {"PF_HasMirrorV", "Ma lutrz. odbicie V", "HasMirrorV",
         "|Blok ma lustrzane odbicie względem osi pionowej przechodzącej przez punkt wstawiania."},
        {"PF_HasMirrorH", "Ma lutrz. odbicie H", "HasMirrorH",
         "|Blok ma lustrzane odbicie względem osi poziomej przechodzącej przez punkt wstawiania."},
        {"PF_SmoothRotation", "Płynne obracanie", "SmoothRotation", "|Blok może być płynnie obracany."},
        {"PF_DrawGrayed", "Maluj na szaro niepodł.", "DrawGrayed",
         "|Blok jest malowany na szaro w przypadku gdy nie jest podłączony do innych elementów rysunku."},
        {"PF_ForDiagram", "Na rozwinięciu", "ForDiagram",
         "|Blok jest przeznaczony do rysowania na rozwinięciu instalacji."},
        {"PF_ForPlan", "Na rzucie", "ForPlan", "|Blok jest przeznaczony do rysowania na rzucie instalacji."},
    };
    // A new boolean field needs a row in this table and a property of the same name in
    // RegisterBlockItemProperties.
    for (const auto& d : booleans) {
        auto* f = new TPropertyBooleanField(R_Block);
        place(f, d.Name, d.Caption, d.Hint);
        f->ValueProperty = d.Property;
    }

    auto* layer = new TPropertyLookUpField(R_Block);
    place(layer, "PF_DefaulLayerId", "Domyślna warstwa", "|Domyślna warstwa, na której jest umieszczany obiekt.");
    layer->ValueProperty = "DefaulLayerId";

    auto real = [&](const char* Name, const char* Caption, const char* Property, const char* Hint, const char* Unit,
                    double Min, double Max, double Step, int Decimals) {
        auto* f = new TPropertyFloatField(R_Block);
        place(f, Name, Caption, Hint);
        f->ValueProperty = Property;
        f->SetUnits(Unit);
        f->SetMinValue(Min);
        f->SetMaxValue(Max);
        f->Increment = Step;
        f->SetNumFp(Decimals);
        return f;
    };
    // The decimals suit the lower limit: 0.01 needs two places to be shown, while the 0.1 of
    // PF_GLPictureScale needs one.
    real("PF_TexScale", "Skala", "TexScale", "Skala tekstury", "%", 0.01, 1000, 10, 2);
    // The module owns this look-up and the quality field gets only the raw pointer, so it must not
    // be replaced or freed while the field still uses it.
    LUp_Quality = std::make_unique<TCustomLookUp>();
    LUp_Quality->SetName("LUp_Quality");
    const char* const qualities[] = {"Bardzo dobra", "Dobra", "Średnia", "Słaba"};
    // The id is the position in the text array, so "Dobra" is 1 and "Słaba" is 3. Reordering the
    // texts would change what a stored TexQuality means, and the bound 4 must stay equal to the
    // array's length.
    for (int32_t id = 0; id < 4; ++id) LUp_Quality->Add(std::make_unique<TCustomLookUpItem>(qualities[id], id));
    auto* quality = new TPropertyLookUpField(R_Block);
    place(quality, "PF_TexQuality", "Jakość", "Jakość tekstury");
    quality->ValueProperty = "TexQuality";
    quality->SetLookUp(LUp_Quality.get());
    real("PF_GLPictureScale", "Skala", "GLPictureScale", "Skala w jakiej ma być wyświetlany blok w programie.", "%",
         0.1, 10000, 10, 1);
    // Both ends of the turn are accepted, so 0 and 360 are distinct values for the same angle,
    // eight steps of 45 apart.
    real("PF_GLRotXAngle", "Obr. X", "GLRotXAngle", "Kąt obrotu wokół osi X.", "°", 0, 360, 45, 1);
    real("PF_GLRotYAngle", "Obr. Y", "GLRotYAngle", "Kąt obrotu wokół osi Y.", "°", 0, 360, 45, 1);
    real("PF_GLRotZAngle", "Obr. Z", "GLRotZAngle", "Kąt obrotu wokół osi Z.", "°", 0, 360, 45, 1);
}

void TDM_Graph::ShowBlockTextureFields(bool Texture)
{
    // The fields are found by the names given in CreateBlockFields; a name the record does not
    // have is passed over.
    for (const char* name : {"PF_TexScale", "PF_TexQuality"})
        if (TCustomJwField* f = R_Block->FieldByName(name)) {
            f->SetVisible(Texture);
            // Switched together with visibility, so that a hidden texture field is read-only as
            // well.
            f->SetReadOnly(!Texture);
        }
}
