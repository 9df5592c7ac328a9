#include "datafw/DMVisibilityFormat.h"

#include <string>

#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBString.h"
#include "datafw/ViewFormat.h"
#include "platform/rtl/TypInfo.h"

TDM_VisibilityFormat* DM_VisibilityFormat = nullptr;

namespace {

struct TDMVisibilityPlace {
    const char* Field;
    const char* Property;
    const char* Caption;
};

// Field names and captions of the places; the properties are those of the visibility format.
const TDMVisibilityPlace DMVisibilityPlaces[VisibilityPlaceCount] = {
    {"PF_IVAll", "IVAll", "Все"},          {"PF_IVScreen", "IVScreen", "Экран"},
    {"PF_IVPrinter", "IVPrinter", "Принтер"}, {"PF_IVFile", "IVFile", "Файл"},
    {"PF_IVExcel", "IVExcel", "Excel"},     {"PF_IVNo", "IVNo", "Нет"},
};

void DMVisibilityJoin(TCustomJwField* Field, TJwDBRecord* Record, const std::string& Name, const std::string& Caption)
{
    Field->SetName(Name);
    Field->SetTabCaption(Caption);
    Field->SetRecord(Record);
}

void DMVisibilityRegisterProperties()
{
    using F = TCustomItemViewVisibilityFormat;
    RegisterPublishedProperties<F>({
        MakeProp<F>("IVAll", [](const F& f) { return f.GetIVAll(); }, [](F& f, bool v) { f.SetIVAll(v); }),
        MakeProp<F>("IVScreen", [](const F& f) { return f.GetIVScreen(); }, [](F& f, bool v) { f.SetIVScreen(v); }),
        MakeProp<F>("IVPrinter", [](const F& f) { return f.GetIVPrinter(); }, [](F& f, bool v) { f.SetIVPrinter(v); }),
        MakeProp<F>("IVFile", [](const F& f) { return f.GetIVFile(); }, [](F& f, bool v) { f.SetIVFile(v); }),
        MakeProp<F>("IVExcel", [](const F& f) { return f.GetIVExcel(); }, [](F& f, bool v) { f.SetIVExcel(v); }),
        MakeProp<F>("IVNo", [](const F& f) { return f.GetIVNo(); }, [](F& f, bool v) { f.SetIVNo(v); }),
        MakeProp<F>("IVReadOnly", [](const F& f) { return f.GetIVReadOnly(); }, [](F&, bool) {}),
    });
}

}  // namespace

TDM_VisibilityFormat::TDM_VisibilityFormat(TComponent* AOwner) : TComponent(AOwner)
{
    SetName("DM_VisibilityFormat");
    R_ItemVisility = new TJwDBRecord(this);
    R_ItemVisility->SetName("R_ItemVisility");
    R_RootItemVisility = new TJwDBRecord(this);
    R_RootItemVisility->SetName("R_RootItemVisility");
    R_Label = new TJwDBRecord(this);
    R_Label->SetName("R_Label");
    PF_LabelCaption = new TLabelField(R_Label);
    DMVisibilityJoin(PF_LabelCaption, R_Label, "PF_LabelCaption", "Описание");
    BuildRecord(R_ItemVisility, FPlaces, FAdd);
    BuildRecord(R_RootItemVisility, FRootPlaces, FRootAdd);
}

void TDM_VisibilityFormat::BuildRecord(TJwDBRecord* Record, std::array<TCustomJwField*, VisibilityPlaceCount>& Places,
                                       TCustomJwField*& Add)
{
    // Each record owns its fields, so both records can use the same names.
    auto* caption = new TLabelField(Record);
    DMVisibilityJoin(caption, Record, "PF_IVCaption", "Описание");
    for (int i = 0; i < VisibilityPlaceCount; ++i) {
        auto* f = new TPropertyBooleanField(Record);
        f->ValueProperty = DMVisibilityPlaces[i].Property;
        DMVisibilityJoin(f, Record, DMVisibilityPlaces[i].Field, DMVisibilityPlaces[i].Caption);
        Places[static_cast<size_t>(i)] = f;
    }
    auto* readOnly = new TPropertyBooleanField(Record);
    readOnly->ValueProperty = "IVReadOnly";
    DMVisibilityJoin(readOnly, Record, "PF_IVReadOnly", "ReadOnly");
    readOnly->SetStoreEnabled(false);
    readOnly->SetColumnVisible(false);
    // The one place of a format limited to one, as a column of its own.
    auto* add = new TEventBooleanField(Record);
    DMVisibilityJoin(add, Record, "PF_IVAdd", "Показать");
    add->SetStoreEnabled(false);
    add->SetColumnVisible(false);
    add->OnGetValue = [this](TCustomJwField* Sender, bool& Value) {
        TObject* o = Sender->GetLinkedObject();
        if (!o || PlaceIndex < 0 || !IsPublishedProp(o, DMVisibilityPlaces[PlaceIndex].Property)) return;
        Value = GetPropValue(o, DMVisibilityPlaces[PlaceIndex].Property, false).AsBoolean();
    };
    add->OnSetValue = [this](TCustomJwField* Sender, bool Value) {
        TObject* o = Sender->GetLinkedObject();
        if (!o || PlaceIndex < 0 || !IsPublishedProp(o, DMVisibilityPlaces[PlaceIndex].Property)) return;
        SetPropValue(o, DMVisibilityPlaces[PlaceIndex].Property, Variant(Value));
    };
    Add = add;
}

void InitDMVisibilityFormat()
{
    DMVisibilityRegisterProperties();
    if (!DM_VisibilityFormat) DM_VisibilityFormat = new TDM_VisibilityFormat(nullptr);
}

void DoneDMVisibilityFormat()
{
    delete DM_VisibilityFormat;
    DM_VisibilityFormat = nullptr;
}
