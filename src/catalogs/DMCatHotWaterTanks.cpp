#include "catalogs/DMCatHotWaterTanks.h"

#include <string>

#include "datafw/CatItems.h"
#include "datafw/CatManagerDlg.h"
#include "datafw/CustomCat.h"
#include "catalog/StartUpModule.h"
#include "catalogs/CatHotWaterTanks.h"
#include "catalogs/FCatMultiSizeItems.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"

namespace {

struct TTankSizeField {
    const char* Property;
    const char* Caption;
    const char* Units;
    double Min;
    double Max;
    double THotWaterTankItemSize::*Value;
    // The value shown while the entered one is empty.
    double (THotWaterTankItemSize::*Default)() const;
};

const TTankSizeField kTankSizeFields[] = {
    {"V", "Емкость", "м!+3", 0.001, 20, &THotWaterTankItemSize::V, nullptr},
    {"F", "Поверхность нагрева", "м!+2", 0.1, 20, &THotWaterTankItemSize::F, nullptr},
    {"FAdd", "Поверхность нагрева верхнего змеевика", "м!+2", 0.1, 20, &THotWaterTankItemSize::FAdd, nullptr},
    {"Vcoil", "Объем воды в змеевике", "м!+3", 0.1, 200, &THotWaterTankItemSize::Vcoil, nullptr},
    {"VcoilAdd", "Объем воды в верхнем змеевике", "м!+3", 0.1, 200, &THotWaterTankItemSize::VcoilAdd, nullptr},
    {"Vncoil", "Номинальный расход через змеевик", "м!+3!=/ч", 0.1, 100, &THotWaterTankItemSize::Vncoil, nullptr},
    {"dPncoil", "Потеря давления при номинальном расходе", "кПа", 0.1, 100, &THotWaterTankItemSize::dPncoil,
     nullptr},
    {"D_Kvcoil", "k!-v!= змеевика", "м!+3!=/ч", 0.1, 1000, &THotWaterTankItemSize::D_Kvcoil,
     &THotWaterTankItemSize::GetKvcoil},
    {"VncoilAdd", "Номинальный расход через верхний змеевик", "м!+3!=/ч", EmptyReal, EmptyReal,
     &THotWaterTankItemSize::VncoilAdd, nullptr},
    {"dPncoilAdd", "Потеря давления в верхнем змеевике", "кПа", EmptyReal, EmptyReal,
     &THotWaterTankItemSize::dPncoilAdd, nullptr},
    {"D_KvcoilAdd", "k!-v!= верхнего змеевика", "м!+3!=/ч", EmptyReal, EmptyReal, &THotWaterTankItemSize::D_KvcoilAdd,
     &THotWaterTankItemSize::GetKvcoilAdd},
    {"NL", "N!-L", "", 0.1, 200, &THotWaterTankItemSize::NL, nullptr},
    {"NLAdd", "N!-L!= верхнего змеевика", "", 0.1, 200, &THotWaterTankItemSize::NLAdd, nullptr},
    {"Vlh", "Длительная производительность", "л/ч", 10, 10000, &THotWaterTankItemSize::Vlh, nullptr},
    {"VlhAdd", "Длительная производительность верхнего змеевика", "л/ч", 10, 10000, &THotWaterTankItemSize::VlhAdd,
     nullptr},
};

THotWaterTankItemSize* TankSizeOf(TCustomJwField* Field)
{
    return dynamic_cast<THotWaterTankItemSize*>(Field->GetRecord()->GetLinkedObject());
}

}  // namespace

TDM_CatHotWaterTanks* DM_CatHotWaterTanks = nullptr;

namespace {
TStartUpModule<TDM_CatHotWaterTanks> StartUpCatHotWaterTanks;
}

void CreateHotWaterTanksDataModule()
{
    StartUpCatHotWaterTanks.Create(InitCatHotWaterTanksUnit,
                                   [](TDM_CatHotWaterTanks& m) { m.LoadCatalogs(1, false, true, true); });
}

void FreeHotWaterTanksDataModule() { StartUpCatHotWaterTanks.Free(DoneCatHotWaterTanksUnit); }

TDM_CatHotWaterTanks::TDM_CatHotWaterTanks(TComponent* AOwner) : TDM_CatDnConnDataMultiSizeCommon(AOwner)
{
    SetName("DM_CatHotWaterTanks");
    FileName = "Zasobniki CWU.hwt";
    Cat->Caption = IndCat->Caption = "Каталог водонагревателей";
    Cat->DefaultExt = "hwt";
    Cat->Filter = "Wszystkie pliki (*.*)|*.*|hwt (*.hwt)|*.hwt";
    Cat->NewItemClass = []() -> TCatItem* { return new TCatHotWaterTankItem; };
    CatManDlg->SetCaption("Elementy HeatWaterTank");
    CatPictures->Caption = "Katalog zasobników ciepła - Obrazki";
    CatBlocks->Caption = "Katalog zasobników ciepła - Bloki";
    for (const TTankSizeField& d : kTankSizeFields) {
        auto* f = new TEventFloatField(R_ItemSize);
        f->SetName(std::string("PF_Item") + d.Property);
        f->SetCaption(d.Caption);
        f->SetHint(std::string(d.Caption) + (*d.Units ? ", [%U]." : "."));
        f->SetUnits(d.Units);
        f->SetNumFp(3);
        if (d.Min != EmptyReal) f->SetMinValue(d.Min);
        if (d.Max != EmptyReal) f->SetMaxValue(d.Max);
        f->SetRecord(R_ItemSize);
        const auto member = d.Value;
        f->OnGetValue = [member](TCustomJwField* Sender, double& Value) {
            const THotWaterTankItemSize* row = TankSizeOf(Sender);
            Value = row ? row->*member : EmptyReal;
        };
        f->OnSetValue = [member](TCustomJwField* Sender, double Value) {
            if (THotWaterTankItemSize* row = TankSizeOf(Sender)) row->*member = Value;
        };
        if (const auto fallback = d.Default)
            f->OnGetDefaultValue = [fallback](TCustomJwField* Sender, double& Value) {
                const THotWaterTankItemSize* row = TankSizeOf(Sender);
                Value = row ? (row->*fallback)() : EmptyReal;
            };
    }
    R_CatItem->OnLinkObject = R_CatItem->OnFLinkObject = [this](TCustomJwDBRecord* Sender) {
        R_CatItemLinkObject(Sender);
    };
    // Each fault is posted under the heading naming the tanks' catalog.
    ItemCheckHeading = 67356;
    DataModuleCreate();
    DM_CatHotWaterTanks = this;
}

TDM_CatHotWaterTanks::~TDM_CatHotWaterTanks()
{
    if (DM_CatHotWaterTanks == this) DM_CatHotWaterTanks = StartUpCatHotWaterTanks.After(this);
}

std::string TDM_CatHotWaterTanks::TypeName(int32_t Type) const { return LookUpCaptionOfId(Type, Cat->ItemsTypeLookUp); }

TFileVerInfo* TDM_CatHotWaterTanks::GetFileVerInfo() { return HotWaterTanksFileVerInfo(); }

TCustomJwField* TDM_CatHotWaterTanks::SizeField(const char* Property) const
{
    return R_ItemSize->FieldByName(std::string("PF_Item") + Property);
}

void TDM_CatHotWaterTanks::R_CatItemLinkObject(TCustomJwDBRecord* Sender)
{
    auto* item = dynamic_cast<TCatItem*>(Sender->GetLinkedObject());
    ShowNotUpdatedState(*Sender, item && item->GetNotUpdated());
}

TCustomCatItemForm0* TDM_CatHotWaterTanks::CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0*,
                                                          TCatDisplayMode)
{
    return dynamic_cast<TCatHotWaterTankItem*>(Item) ? new TF_CatHotWaterTankItem(Owner, this) : nullptr;
}
