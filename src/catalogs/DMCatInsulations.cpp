#include "catalogs/DMCatInsulations.h"

#include <string>

#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatInsulations.h"
#include "catalog/RecordFields.h"
#include "datafw/JwDB.h"
#include "datafw/LookUp.h"
#include "tables/TabRecord.h"

TDM_CatInsulations* DM_CatInsulations = nullptr;

namespace {

// The temperatures at which the conductivity of each layer is shown.
constexpr double kLambdaLowT = 5;
constexpr double kLambdaHighT = 55;

struct TInsulType {
    const char* Caption;
    const char* Code;
    int32_t Id;
};

const TInsulType kInsulTypes[] = {
    {"Заменитель", "ZAM", insReplacer},
    {"Цилиндрическая теплоизоляция", "ЦИЛИНДР", insShell},
    {"Теплоизоляция в виде мата", "МАТ", insMat},
    {"Заранее определенный КПД", "%", insEfficiency},
};

// A bit of a 16-bit word of the row the record shows, as a check box.
template <class Row>
TEventBooleanField* RowBit(TJwDBRecord* Record, const char* Name, const char* Caption, uint16_t Row::*Word, uint16_t Bit)
{
    return RowBool<Row>(
        Record, Name, Caption, [Word, Bit](Row& r) { return (r.*Word & Bit) != 0; },
        [Word, Bit](Row& r, bool On) { r.*Word = static_cast<uint16_t>(On ? (r.*Word | Bit) : (r.*Word & ~Bit)); });
}

TEventFloatField* InUnits(TEventFloatField* Field, const char* Units)
{
    Field->SetUnits(Units);
    return Field;
}

}  // namespace

TDM_CatInsulations::TDM_CatInsulations(TComponent* AOwner) : TDM_CatCustomWithPic(AOwner)
{
    InitCatInsulationsUnit();
    SetName("DM_CatInsulations");
    Cat->Caption = IndCat->Caption = "Каталог изоляции";
    Cat->DefaultExt = "insu";
    Cat->Filter = "Wszystkie pliki (*.*)|*.*|Izolacje (*.insu)|*.insu";
    Cat->NewItemClass = []() -> TCatItem* { return new TCatInsulItem; };

    LUp_Types = new TLookUp(this);
    LUp_Types->SetName("LUp_Types");
    for (const TInsulType& t : kInsulTypes) LUp_Types->Add(t.Caption, {}, t.Id, t.Code);
    PF_Typ->SetLookUp(LUp_Types);
    Cat->ItemsTypeLookUp = IndCat->ItemsTypeLookUp = LUp_Types;

    CreateItemFields();
    CreateSizeRecord();
    CreateSizesTable();
    PF_NoSelNeedOrder = NewRecordField<TDataBooleanField>(R_CalcParams, "PF_NoSelNeedOrder",
                                                          "Не подбирать изоляцию труб, доступных только на заказ");
    PF_NoSelRemoved = NewRecordField<TDataBooleanField>(R_CalcParams, "PF_NoSelRemoved",
                                                        "Не подбирать изоляцию для труб, изъятых из производства");
    DataModuleCreate();
    DM_CatInsulations = this;
}

TDM_CatInsulations::~TDM_CatInsulations()
{
    R_InsulSize->LinkObjectQuiet(nullptr);
    if (DM_CatInsulations == this) DM_CatInsulations = nullptr;
    DoneCatInsulationsUnit();
}

TFileVerInfo* TDM_CatInsulations::GetFileVerInfo() { return InsulFileVerInfo(); }

TCatInsulItem* TDM_CatInsulations::GetCurrentItem() const
{
    return dynamic_cast<TCatInsulItem*>(R_CatItem->GetLinkedObject());
}

void TDM_CatInsulations::CreateItemFields()
{
    using I = TCatInsulItem;
    const struct {
        const char* Name;
        const char* Caption;
        int32_t I::*Member;
    } temperatures[] = {
        {"PF_TRmax", "Макс. рабочая температура", &I::TRmax},
        {"PF_Tmax", "Макс. кратковременная температура", &I::Tmax},
        {"PF_TRmin", "Мин. рабочая температура", &I::TRmin},
        {"PF_Tmin", "Мин. кратковременная температура", &I::Tmin},
    };
    for (const auto& t : temperatures) RowInteger<I>(R_CatItem, t.Name, t.Caption, t.Member)->SetUnits("°C");

    RowBit<I>(R_CatItem, "PF_CHInst", "Отопление", &I::InstFlags, piCHInst);
    RowBit<I>(R_CatItem, "PF_H2OCWInst", "Холодная вода", &I::InstFlags, piH2OCWInst);
    RowBit<I>(R_CatItem, "PF_H2OHWWInst", "Горячая вода и циркуляция", &I::InstFlags, piH2OHWWInst);
    RowBit<I>(R_CatItem, "PF_FloorInst", "Подпольное отопление", &I::InstFlags, piFloorInst);

    for (int32_t layer = 1; layer <= 3; ++layer) {
        const std::string n = std::to_string(layer);
        const std::string suffix = "_L" + n;
        RowText<I>(
            R_CatItem, ("PF_MaterialL" + n).c_str(), ("Материал слоя " + n).c_str(),
            [layer](I& item) { return item.GetMaterial(layer); },
            [layer](I& item, const std::string& Text) { item.SetMaterial(layer, Text); });
        for (int32_t k = 0; k < 3; ++k) {
            const std::string a = "A" + std::to_string(k);
            RowReal<I>(
                R_CatItem, ("PF_" + a + suffix).c_str(), (a + " слоя " + n).c_str(), 6,
                [layer, k](I& item) { return item.A[layer - 1][k]; },
                [layer, k](I& item, double v) { item.A[layer - 1][k] = v; });
        }
        InUnits(RowReal<I>(
                    R_CatItem, ("PF_RoL" + n).c_str(), ("Плотность слоя " + n).c_str(), 1,
                    [layer](I& item) { return item.Ro[layer - 1]; },
                    [layer](I& item, double v) { item.Ro[layer - 1] = v; }),
                "кг/м!+3");
        InUnits(RowReal<I>(R_CatItem, ("PF_Lambda5" + suffix).c_str(), "Лямбда 5 °C", 4,
                           [layer](I& item) { return item.LayerLambda(layer, kLambdaLowT); }),
                "Вт/(м·K)");
        InUnits(RowReal<I>(R_CatItem, ("PF_Lambda55" + suffix).c_str(), "Лямбда 55°C", 4,
                           [layer](I& item) { return item.LayerLambda(layer, kLambdaHighT); }),
                "Вт/(м·K)");
    }
}

void TDM_CatInsulations::CreateSizeRecord()
{
    using S = TInsulDnItem;
    R_InsulSize = new TJwDBRecord(this);
    R_InsulSize->SetName("R_InsulSize");
    // Diameters and thicknesses are kept in m and shown in mm.
    const auto mm = [](TEventFloatField* f) {
        f->SetDisplayScale(1000);
        return InUnits(f, "мм");
    };
    mm(RowMember<S>(R_InsulSize, "PF_Dins", "Внутренний диаметр", 1, &S::Dins));
    mm(RowMember<S>(R_InsulSize, "PF_G1", "Толщина слоя 1", 1, &S::G1));
    mm(RowMember<S>(R_InsulSize, "PF_G2", "Толщина слоя 2", 1, &S::G2));
    mm(RowMember<S>(R_InsulSize, "PF_G3", "Толщина слоя 3", 1, &S::G3));
    mm(RowReal<S>(R_InsulSize, "PF_Dout", "Наружный диаметр", 1, [](S& r) { return r.OuterDiameter(); }));
    mm(RowReal<S>(R_InsulSize, "PF_Thickness", "Толщина", 1, [](S& r) { return r.TotalThickness(); }));
    RowText<S>(
        R_InsulSize, "PF_SizeCatSymbol", "Каталожный номер", [](S& r) { return r.GetCatSymbol(); },
        [](S& r, const std::string& Text) { r.SetCatSymbol(Text); });
    RowMember<S>(R_InsulSize, "PF_SizePrice", "Цена", 2, &S::ItemPrice);
    RowText<S>(
        R_InsulSize, "PF_SizeSymbol", "Обозначение", [](S& r) { return r.GetSymbol(); },
        [](S& r, const std::string& Text) { r.SetSymbol(Text); });
    InUnits(RowMember<S>(R_InsulSize, "PF_LRollMax", "Длина в рулоне", 2, &S::LRollMax), "м");
    InUnits(RowMember<S>(R_InsulSize, "PF_LBarMax", "Длина штанги", 2, &S::LBarMax), "м");
    RowBit<S>(R_InsulSize, "PF_SizeNeedOrder", "На заказ", &S::Flags, ifNeedOrder);
    RowBit<S>(R_InsulSize, "PF_SizeRemoved", "Изъят из производства", &S::Flags, ifRemoved);
    RowBit<S>(R_InsulSize, "PF_SizeNotRecommend", "Не рекомендуется", &S::Flags, ifNotRecommend);
}

void TDM_CatInsulations::CreateSizesTable()
{
    TD_InsulSizes = new TDBTabData(this);
    TD_InsulSizes->SetName("TD_InsulSizes");
    TD_InsulSizes->SetJwDBRecord(R_InsulSize);
    TD_InsulSizes->OnGetCount = [this](TObject*, int32_t& Count) {
        const TCatInsulItem* item = GetCurrentItem();
        Count = item ? item->GetSizeCount() : 0;
    };
    TD_InsulSizes->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        const TCatInsulItem* item = GetCurrentItem();
        Object = item && Row >= 0 && Row < item->GetSizeCount() ? item->GetSizeRow(Row) : nullptr;
    };
    TD_InsulSizes->OnInsRow = [this](TObject*, int32_t Row, bool& IsOk) {
        TCatInsulItem* item = GetCurrentItem();
        IsOk = item && IsEditing();
        if (IsOk) item->InsertSize(Row, new TInsulDnItem);
    };
    TD_InsulSizes->OnDelRow = [this](TObject*, int32_t Row, bool& IsOk) {
        TCatInsulItem* item = GetCurrentItem();
        IsOk = item && IsEditing() && Row >= 0 && Row < item->GetSizeCount();
        if (!IsOk) return;
        R_InsulSize->LinkObjectQuiet(nullptr);
        item->DeleteSize(Row);
    };
}
