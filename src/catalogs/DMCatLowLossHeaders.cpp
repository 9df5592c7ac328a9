#include "catalogs/DMCatLowLossHeaders.h"

#include "datafw/CatItems.h"
#include "datafw/CatManagerDlg.h"
#include "datafw/CustomCat.h"
#include "catalog/StartUpModule.h"
#include "catalogs/CatLowLossHeaders.h"
#include "catalogs/FCatMultiSizeItems.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "datafw/LookUpList.h"
#include "foundation/EmptyValues.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/SysUtils.h"

namespace {

const TSizeValueTypeRow kHeaderTypes[] = {
    {0, "Вертикальная гидравлическая стрелка", "VERTICAL"},
    {1, "Горизонтальная гидравлическая стрелка", "HORIZONTAL"},
    {2, "Угловая гидравлическая стрелка", "ANGULAR"},
    {16384, "Вертикальная гидравлическая стрелка с насосом", "VERTICAL_PUMP"},
    {16385, "Горизонтальная гидравлическая стрелка с насосом", "HORIZONTAL_PUMP"},
    {16386, "Угловая гидравлическая стрелка с насосом", "ANGULAR_PUMP"},
};

const TSizeValueTypeRow kBufferTypes[] = {
    {0, "Вертикальный буферный накопитель", "VERTICAL"},
    {1, "Горизонтальный буферный накопитель", "HORIZONTAL"},
    {16384, "Вертикальный буферный накопитель с насосом", "VERTICAL_PUMP"},
    {16385, "Горизонтальный буферный накопитель с насосом", "HORIZONTAL_PUMP"},
};

template <class TRow>
double RowValue(const TItemSize2DnConnDataCommon* Row, double TRow::*Member)
{
    const auto* row = dynamic_cast<const TRow*>(Row);
    return row ? row->*Member : EmptyReal;
}

template <class TRow>
void SetRowValue(TItemSize2DnConnDataCommon* Row, double TRow::*Member, double Value)
{
    if (auto* row = dynamic_cast<TRow*>(Row)) row->*Member = Value;
}

const TSizeValueCatalogKind kHeaderKind = {
    "DM_CatLowLossHeaders",
    "Каталог гидравлических стрелок",
    "Sprzegla hydrauliczne.sph",
    "sph",
    "Wszystkie pliki (*.*)|*.*|Sprzęgla hydrauliczne (*.sph)|*.sph",
    "Wielkości sprzęgła",
    "Katalog sprzęgieł hydraulicznych - Obrazki",
    "Katalog sprzęgieł hydraulicznych - Bloki",
    10076,
    LowLossHeadersFileVerInfo,
    []() -> TCatItem* { return new TCatLowLossHeaderItem; },
    kHeaderTypes,
    static_cast<int32_t>(std::size(kHeaderTypes)),
    "PF_ItemVmax",
    "V!-max",
    "",
    "Максимальный расход, [%U].",
    "м!+3!=/ч",
    1,
    1000,
    [](const TItemSize2DnConnDataCommon* Row) { return RowValue(Row, &TLowLossHeaderItemSize::Vmax); },
    [](TItemSize2DnConnDataCommon* Row, double Value) { SetRowValue(Row, &TLowLossHeaderItemSize::Vmax, Value); },
};

const TSizeValueCatalogKind kBufferKind = {
    "DM_CatHeatBuffers",
    "Каталог буферных накопителей тепла",
    "Bufory cieplne.hbuf",
    "hbuf",
    "Wszystkie pliki (*.*)|*.*|Bufory cieplne (*.hbuf)|*.hbuf",
    "Wielkości bufora cieplnego",
    nullptr,
    nullptr,
    10075,
    HeatBuffersFileVerInfo,
    []() -> TCatItem* { return new TCatHeatBufferItem; },
    kBufferTypes,
    static_cast<int32_t>(std::size(kBufferTypes)),
    "PF_ItemV",
    "Емкость",
    "V",
    "Емкость, [%U].",
    "м!+3",
    0.001,
    20,
    [](const TItemSize2DnConnDataCommon* Row) { return RowValue(Row, &THeatBufferItemSize::V); },
    [](TItemSize2DnConnDataCommon* Row, double Value) { SetRowValue(Row, &THeatBufferItemSize::V, Value); },
};

}  // namespace

TDM_CatSizeValueCommon::TDM_CatSizeValueCommon(TComponent* AOwner, const TSizeValueCatalogKind& Kind)
    : TDM_CatDnConnDataMultiSizeCommon(AOwner), FKind(Kind)
{
    SetName(Kind.Name);
    FileName = Kind.FileName;
    Cat->Caption = IndCat->Caption = Kind.Caption;
    Cat->DefaultExt = Kind.Ext;
    Cat->Filter = Kind.Filter;
    Cat->NewItemClass = Kind.NewItem;
    if (Kind.PicturesCaption) CatPictures->Caption = Kind.PicturesCaption;
    if (Kind.BlocksCaption) CatBlocks->Caption = Kind.BlocksCaption;

    LUp_Types = new TLookUp(this);
    LUp_Types->SetName("LUp_Types");
    for (int32_t i = 0; i < Kind.TypeCount; ++i)
        LUp_Types->Add(Kind.Types[i].Caption, {}, Kind.Types[i].Id, Kind.Types[i].Key);
    const auto subset = [this](const char* Name, bool WithPump) {
        auto* sub = new TSubLookUp(this);
        sub->SetName(Name);
        sub->SetLookUp(LUp_Types);
        for (int32_t i = 0; i < FKind.TypeCount; ++i)
            if ((FKind.Types[i].Id >= SizeValueTypePump) == WithPump) sub->AddId(FKind.Types[i].Id);
        return sub;
    };
    SLUp_Types = subset("SLUp_Types", false);
    SLUp_Standard = subset("SLUp_Standard", false);
    SLUp_Pump = subset("SLUp_Pump", true);
    CatLUp_Standard = NewCatLookUp("CatLUp_Standard", SLUp_Standard);
    CatLUp_Pump = NewCatLookUp("CatLUp_Pump", SLUp_Pump);
    PF_Typ->SetLookUp(SLUp_Types);

    LUp_SizeSelection = new TLookUp(this);
    LUp_SizeSelection->SetName("LUp_SizeSelection");
    LUp_SizeSelection->Caption = Kind.SizeLookUpCaption;

    auto* size = new TEventFloatField(R_ItemSize);
    size->SetName(Kind.SizeFieldName);
    size->SetCaption(Kind.SizeCaption);
    if (*Kind.SizeTabCaption) size->SetTabCaption(Kind.SizeTabCaption);
    size->SetHint(Kind.SizeHint);
    size->SetUnits(Kind.SizeUnits);
    size->SetNumFp(3);
    size->SetMinValue(Kind.SizeMin);
    size->SetMaxValue(Kind.SizeMax);
    size->SetRecord(R_ItemSize);
    size->OnGetValue = [this](TCustomJwField* Sender, double& Value) {
        Value = FKind.GetSizeValue(dynamic_cast<TItemSize2DnConnDataCommon*>(Sender->GetRecord()->GetLinkedObject()));
    };
    size->OnSetValue = [this](TCustomJwField* Sender, double Value) {
        FKind.SetSizeValue(dynamic_cast<TItemSize2DnConnDataCommon*>(Sender->GetRecord()->GetLinkedObject()), Value);
    };
    PF_ItemSizeValue = size;
    DataModuleCreate();
}

void TDM_CatSizeValueCommon::FillSizeSelection(const TCatMultiSize2ConnItemCommon* Item)
{
    LUp_SizeSelection->Clear();
    if (!Item) return;
    R_ItemSize->PushLinkedObjectQuiet();
    try {
        for (int32_t i = 0; i < Item->GetItemSizesCount(); ++i) {
            TItemSize2DnConnDataCommon* row = Item->GetItemSize(i);
            R_ItemSize->LinkObjectQuiet(row);
            const std::string size = Trim(row->Size);
            const std::string caption = size + "  " + PF_ItemSizeValue->GetTabCaption() + "!==" +
                                        PF_ItemSizeValue->GetDisplayText() + PF_ItemSizeValue->GetUnits();
            LUp_SizeSelection->Add(caption, {}, EmptyInt, size);
        }
    } catch (...) {
        R_ItemSize->PopLinkedObjectQuiet();
        throw;
    }
    R_ItemSize->PopLinkedObjectQuiet();
}

void TDM_CatSizeValueCommon::ShowSizePullDown(const TCatMultiSize2ConnItemCommon* Item, TControl* Control,
                                              const std::string& Text, int X, int Y, const TSetTextEvent& OnSetText)
{
    FillSizeSelection(Item);
    LUp_SizeSelection->PullDownAt(X, Y, Control ? Control->GetWidth() : 0, 0, rsIdStr, OnSetText, Trim(Text));
    // The size the field holds is the list's current entry, so Enter keeps it.
    const std::string current = AnsiUpperCase(Trim(Text));
    TCustomLookUpList* open = CurrentLookUpList();
    if (!open || current.empty()) return;
    for (int i = 0; i < LUp_SizeSelection->Count(); ++i)
        if (AnsiUpperCase(LUp_SizeSelection->GetItem(i)->GetIdStr()) == current) {
            if (open->GetListItem(i) == LUp_SizeSelection->GetItem(i)) open->SetHotIndex(i);
            break;
        }
}

TDM_CatLowLossHeaders* DM_CatLowLossHeaders = nullptr;
TDM_CatHeatBuffers* DM_CatHeatBuffers = nullptr;

namespace {
TStartUpModule<TDM_CatLowLossHeaders> StartUpCatLowLossHeaders;
TStartUpModule<TDM_CatHeatBuffers> StartUpCatHeatBuffers;

template <class TItem, class TModule>
TItem* SizeValueCatItem(TModule* Module, const std::string& Symbol)
{
    TCatItem* item = nullptr;
    if (!Module || !Module->FindCatItem(Symbol, item)) return nullptr;
    return dynamic_cast<TItem*>(item);
}
}  // namespace

// Both item kinds share one unit, started with the buffers (made first) and finished with them
// (freed last).
void CreateHeatBuffersDataModule()
{
    StartUpCatHeatBuffers.Create(InitCatLowLossHeadersUnit,
                                 [](TDM_CatHeatBuffers& m) { m.LoadCatalogs(1, false, true, true); });
}

void FreeHeatBuffersDataModule() { StartUpCatHeatBuffers.Free(DoneCatLowLossHeadersUnit); }

void CreateLowLossHeadersDataModule()
{
    StartUpCatLowLossHeaders.Create(InitCatLowLossHeadersUnit,
                                    [](TDM_CatLowLossHeaders& m) { m.LoadCatalogs(1, false, true, true); });
}

void FreeLowLossHeadersDataModule()
{
    StartUpCatLowLossHeaders.Free([] {});
}

TDM_CatLowLossHeaders::TDM_CatLowLossHeaders(TComponent* AOwner) : TDM_CatSizeValueCommon(AOwner, kHeaderKind)
{
    DM_CatLowLossHeaders = this;
}

TDM_CatLowLossHeaders::~TDM_CatLowLossHeaders()
{
    if (DM_CatLowLossHeaders == this) DM_CatLowLossHeaders = StartUpCatLowLossHeaders.After(this);
}

TDM_CatHeatBuffers::TDM_CatHeatBuffers(TComponent* AOwner) : TDM_CatSizeValueCommon(AOwner, kBufferKind)
{
    DM_CatHeatBuffers = this;
}

TDM_CatHeatBuffers::~TDM_CatHeatBuffers()
{
    if (DM_CatHeatBuffers == this) DM_CatHeatBuffers = StartUpCatHeatBuffers.After(this);
}

TCatLowLossHeaderItem* FindCatLowLossHeader(const std::string& Symbol)
{
    return SizeValueCatItem<TCatLowLossHeaderItem>(DM_CatLowLossHeaders, Symbol);
}

TCatHeatBufferItem* FindCatHeatBuffer(const std::string& Symbol)
{
    return SizeValueCatItem<TCatHeatBufferItem>(DM_CatHeatBuffers, Symbol);
}

TCustomCatItemForm0* TDM_CatLowLossHeaders::CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0*,
                                                           TCatDisplayMode)
{
    return dynamic_cast<TCatLowLossHeaderItem*>(Item) ? new TF_CatLowLossHeaderItem(Owner, this) : nullptr;
}

TCustomCatItemForm0* TDM_CatHeatBuffers::CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0*,
                                                        TCatDisplayMode)
{
    return dynamic_cast<TCatHeatBufferItem*>(Item) ? new TF_CatHeatBufferItem(Owner, this) : nullptr;
}
