// The editing model of a fitting in the fittings data module: the records that show the item,
// its DN rows and presets, the group the DN table shows by the fitting's kind, the row edits the
// tables allow, the calculated and zeta fields, and the catalog events that choose the item form
// and make a new fitting.
#include <cctype>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>

#include "catalog/CatDocItems.h"
#include "catalog/CatExtraItems.h"
#include "catalog/CatItemForm.h"
#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "catalog/DMCatCustomWithPic.h"
#include "catalog/DMCatProducers.h"
#include "catalog/DMCustomDatCat.h"
#include "catalog/FCatMatItem.h"
#include "catalogs/CatDzt.h"
#include "catalogs/CatDztHv.h"
#include "catalogs/CatManifolds.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/DztKinds.h"
#include "catalogs/DztOrifices.h"
#include "catalogs/DztSeries.h"
#include "catalogs/FCatDztItem.h"
#include "catalogs/FCatDztManifold2Item.h"
#include "catalogs/FCatDztSeriesItem.h"
#include "catalog/RecordFields.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBGroups.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/ObjCollection.h"
#include "platform/gui/Graphics.h"
#include "tables/TabRecord.h"

namespace {

// Builds the records, fields and tables through which a fitting is shown and edited, and fits them
// to the class of the selected item. CreateItemRecords sets everything up once; the event fields
// then read and write whatever object their record is linked to. On selection, CatItemSelChange
// has ConfigureItemRecords choose the DN columns and the preset record, links the item and
// refreshes the tables. DnCellEnter keeps FCurrentDnRow and FCurrentPresetRow, on which the preset
// tables and the preset zeta depend. Inserting rows needs the fitting's catalog to be in edit
// mode.
constexpr int32_t kDztTableRowMask = 268435455;
// Stored pressures in Pa shown in kPa and MPa.
constexpr double kPaToKPa = 0.001;
// Used as a display scale only: a stored 600000 Pa reads 0.6 MPa, while the member stays in Pa.
constexpr double kPaToMPa = 0.000001;
// The flow the DN table's zetas are shown at, m3/h.
constexpr double kZetaFlow = 0.1;
// Row limits of a DN table by the size family of connection 1 (outside diameters: none).
constexpr int32_t kDnFamilyRows = 19;
constexpr int32_t kThreadFamilyRows = 10;
// The cell style of an empty connection code.
constexpr char kDztCellEmpty = 71;

// The DN index of a row in its fitting's table; 255 outside one.
uint8_t DztRowDn(const TDztDNOrPresetOrTcyrItem0* Row)
{
    // Casting a null Row gives null, so null is accepted and ends as EmptyByte, like a row whose
    // owner has no DN table. Callers have to test for EmptyByte before they use the result as an
    // index.
    auto* dn = dynamic_cast<const TDztDNItem0*>(Row);
    auto* owner = Row ? dynamic_cast<TCatDztDnItemsItem*>(Row->Owner) : nullptr;
    return dn && owner ? owner->IndexOfRow(dn) : EmptyByte;
}

// The symbol, catalog symbol, price and the three state flags every row kind has.
void RowCommonFields(TJwDBRecord* Record, const std::string& Prefix, bool Symbol)
{
    using R = TDztDNOrPresetOrTcyrItem0;
    // One lambda makes both text fields. Catalog is captured by value because the callbacks run
    // long after this function has returned, and it picks the accessor pair for the symbol or for
    // the catalog symbol.
    auto text = [Record](const std::string& Name, const char* Caption, bool Catalog) {
        auto* f = NewRecordField<TEventStringField>(Record, Name.c_str(), Caption);
        f->OnGetText = [Catalog](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
            R* row = RecordLinked<R>(Sender);
            Text = !row ? std::string() : Catalog ? row->GetCatSymbol() : row->GetSymbol();
            UseDefault = false;
        };
        f->OnSetText = [Catalog](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
            if (R* row = RecordLinked<R>(Sender)) Catalog ? row->SetCatSymbol(Text) : row->SetSymbol(Text);
            UseDefault = false;
        };
        f->SetDisplayLength(Catalog ? 16 : 8);
        f->SetTabDisplayLength(Catalog ? 16 : 8);
    };
    // The caller's prefix decides the field names: "PF_Dn" gives PF_DnSymbol, PF_DnCatSymbol and
    // PF_DnPrice. HideKeptFields compares these names as text, so a changed prefix has to be
    // changed there too.
    if (Symbol) text(Prefix + "Symbol", "Символ", false);
    text(Prefix + "CatSymbol", "Символ каталожный", true);
    RowReal<R>(Record, (Prefix + "Price").c_str(), "Цена", 2, [](R& r) { return r.GetItemPrice(); },
               [](R& r, double v) { r.SetItemPrice(v); });
    for (const auto& [suffix, caption, flag] :
         {std::tuple{"NeedOrder", "На заказ", rfNeedOrder}, std::tuple{"Removed", "Изъят", rfRemoved},
          std::tuple{"NotRecommend", "Не рекоменд.", rfNotRecommend}}) {
        auto* f = NewRecordField<TEventBooleanField>(Record, (Prefix + suffix).c_str(), caption);
        const uint16_t mask = flag;
        f->OnGetValue = [mask](TCustomJwField* Sender, bool& Value) {
            R* row = RecordLinked<R>(Sender);
            Value = row && (row->GetRowFlags() & mask) != 0;
        };
        // Only the bit of this field changes and the rest of the flag word is kept. With flags 5
        // and mask 1, clearing gives 4 and setting leaves 5.
        f->OnSetValue = [mask](TCustomJwField* Sender, bool Value) {
            if (R* row = RecordLinked<R>(Sender))
                row->SetRowFlags(Value ? row->GetRowFlags() | mask : row->GetRowFlags() & ~mask);
        };
    }
}

// The pressure-loss range of a row, stored in Pa and shown in kPa.
void RowLossRange(TJwDBRecord* Record, const std::string& Prefix)
{
    using R = TDztDNOrPresetItem0;
    // A stored 10000 Pa is shown as 10 kPa. The field names again follow the prefix, so "PF_Dn"
    // gives PF_DndPmin.
    RowMember<R>(Record, (Prefix + "dPmin").c_str(), "dPmin, кПа", 1, &R::D_dPmin, kPaToKPa);
    RowMember<R>(Record, (Prefix + "dPmax").c_str(), "dPmax, кПа", 1, &R::D_dPmax, kPaToKPa);
}

// A row takes the colour of its state: withdrawn, else not recommended, else on order.
void RowColourOnLink(TJwDBRecord* Record)
{
    // The flags are read from the linked object at the moment of linking. Without a row of the
    // expected class all three are passed as false.
    auto colour = [](TCustomJwDBRecord* Sender) {
        auto* row = dynamic_cast<TDztDNOrPresetOrTcyrItem0*>(Sender->GetLinkedObject());
        ShowRowStateColour(*Sender, row && row->GetRemoved(), row && row->GetNotRecommend(), row && row->GetNeedOrder());
    };
    Record->OnLinkObject = colour;
    Record->OnFLinkObject = colour;
}

// The record becomes a component of Owner. HideKeptFields depends on this, since it finds the
// records by walking the components of the module.
TJwDBRecord* NewDztRecord(TComponent* Owner, const char* Name)
{
    auto* r = new TJwDBRecord(Owner);
    r->SetName(Name);
    return r;
}

// The option fields of the fitting: the name, caption, option word (1 or 2) and mask.
struct TDztOptionField {
    const char* Name;
    const char* Caption;
    // 1 leads to HasOption and SetOption; any other value leads to HasOption2 and SetOption2. A
    // mask has a meaning only together with its word.
    int Word;
    uint32_t Mask;
};

// One boolean field is made for each entry. Some names are looked up again as text, by the list of
// read-only options, by ConfigureItemRecords and by CatGetFormEx, so a renamed entry has to be
// renamed in those places as well.
constexpr TDztOptionField kDztOptionFields[] = {
    {"PF_coGlicolProp", "Пропиленгликоль", 2, coGlicolProp},
    {"PF_coGlicolEtyl", "Этиленгликоль", 2, coGlicolEtyl},
    {"PF_coCHSupply", "Подача ц.о.", 1, coCHSupply},
    {"PF_coCHReturn", "Обрат. труб. ц.о.", 1, coCHReturn},
    {"PF_coCHSupplyorReturn", "Подача и \"обратка\" ц.о.", 1, coCHSupplyOrReturn},
    {"PF_coH2OCW", "Холодная вода", 2, coH2OCW},
    {"PF_coH2OHW", "Горячая вода", 2, coH2OHW},
    {"PF_coH2OCyr", "Циркуляция", 2, coH2OCyr},
    {"PF_coOnCUPipeConn", "Нa трубке CU к потреб.", 2, coOnCUPipeConn},
    {"PF_coReduction", "Редукция", 1, coReduction},
    {"PF_coExtension", "Расширение", 1, coExtension},
    {"PF_coPSignal", "Импульс давления", 1, coPSignal},
    {"PF_coDnDown", "DN вниз", 1, coDNDown},
    {"PF_coDNUp", "DN вверх", 1, coDNUp},
    {"PF_coAddXp", "Добавлять Xp", 1, coAddXp},
    {"PF_coXpFKv", "Xp=f(Kv)", 1, coXpFKv},
    {"PF_coXpFQ", "Xp=f(Q)", 1, coXpFQ},
    {"PF_coSmoothdPReg", "Плавная регулировка dP", 1, coSmoothdPReg},
    {"PF_coSmoothKvReg", "Плавная регулировка Kv", 1, coSmoothKvReg},
    {"PF_coCheckQrange", "Проверять диапазон Q", 1, coCheckQrange},
    {"PF_coXpUnitProcdP", "Xp в % dP", 1, coXpUnitProcdP},
    {"PF_coRegXp", "Регулировка Xp", 1, coRegXp},
    {"PF_coSmoothQReg", "Плавная регулировка Q", 1, coSmoothQReg},
    {"PF_coInsertInRes", "Вставлять в результаты", 1, coInsertInRes},
    {"PF_coGlobal", "Общая", 1, coGlobal},
    {"PF_coRegdP", "Регулировка dP", 1, coRegdP},
    {"PF_coRegQ", "Регулировка Q", 1, coRegQ},
    {"PF_coFlowMeter", "Расходомер", 1, coFlowmeter},
    {"PF_coRegKv", "Регулировка Kv", 1, coRegKv},
    {"PF_coNeedMatInfo", "Нужна информация о материале", 1, coNeedMatInfo},
    {"PF_coValveInRad", "Клапан в радиаторе", 1, coValveInRad},
};

// An item that belongs to no catalog counts as not being edited, just like a null item.
bool DztEditMode(TCatItem* Item)
{
    return Item && Item->GetCat() && Item->GetCat()->IsEditing();
}

}  // namespace

// Adds a read-only field with the caption of the item's first document. The text is empty when
// there is no item, no collection, an empty collection or a first entry of another class.
TEventStringField* NewDocItemField(TJwDBRecord* Record)
{
    auto* f = NewRecordField<TEventStringField>(Record, "PF_DocItem", "Документация");
    f->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        auto* item = RecordLinked<TCatItem>(Sender);
        TObjectCollection* docs = item ? item->GetDocItems() : nullptr;
        auto* first = docs && docs->Count() > 0 ? dynamic_cast<TDocItem0*>(docs->At(0)) : nullptr;
        Text = first ? first->GetCaption() : std::string();
        UseDefault = false;
    };
    f->OnGetTabCellStyle = [](TCustomJwField* Sender, char& Style) {
        auto* item = RecordLinked<TCatItem>(Sender);
        TObjectCollection* docs = item ? item->GetDocItems() : nullptr;
        // With more than one document the cell is marked, because the text names only the first.
        // For none or one, Style stays as the caller passed it.
        if (docs && docs->Count() > 1) Style = kCellSeveralDocs;
    };
    f->SetReadOnly(true);
    return f;
}

// Read from the record's link on each call instead of being stored, so it follows the selection by
// itself. It is null when nothing is linked or the linked item is of another class, and callers
// have to allow for that.
TCatDztOrFittItem0* TDM_CatDzt::CurrentFitting() const
{
    return dynamic_cast<TCatDztOrFittItem0*>(R_CatItem->GetLinkedObject());
}

bool TDM_CatDzt::IsEditing() const { return DztEditMode(CurrentFitting()); }

void TDM_CatDzt::CreateItemRecords()
{
    R_CatItem = NewDztRecord(this, "R_CatItem");
    TJwDBRecord* r = R_CatItem;
    using F = TCatDztOrFittItem0;
    // Get and Set are copied into the field's callbacks, because the field outlives this call.
    // Passing a null Set leaves the field without a write handler and makes it read-only.
    auto text = [r](const char* Name, const char* Caption, std::function<std::string(F&)> Get,
                    std::function<void(F&, const std::string&)> Set) {
        auto* f = NewRecordField<TEventStringField>(r, Name, Caption);
        f->OnGetText = [Get](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
            F* item = RecordLinked<F>(Sender);
            Text = item ? Get(*item) : std::string();
            UseDefault = false;
        };
        if (Set)
            f->OnSetText = [Set](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
                if (F* item = RecordLinked<F>(Sender)) Set(*item, Text);
                UseDefault = false;
            };
        else
            f->SetReadOnly(true);
        return f;
    };
    // The field reads the display symbol but writes the product symbol, so the text shown after an
    // edit need not be the text that was typed.
    text("PF_Symbol", "Символ", [](F& i) { return i.GetDisplaySymbol(); }, [](F& i, const std::string& t) { i.SetProdSymbol(t); })
        ->SetMaxLength(20);
    text("PF_Description", "Описание", [](F& i) { return i.GetDescription(); },
         [](F& i, const std::string& t) { i.SetDescription(t); });
    text("PF_Producer", "Производитель", [](F& i) { return i.GetDisplayProducer(); },
         [](F& i, const std::string& t) { i.SetProducer(t); });
    text("PF_Material", "Материал", [](F& i) { return i.GetMaterial(); }, [](F& i, const std::string& t) { i.SetMaterial(t); });
    // Two fields edit the same type number. They start with the same list, but
    // ConfigureItemRecords may give PF_Typ a narrower one while PF_TypExt keeps this one. The list
    // stays owned by FTypesExt; the fields get a plain pointer.
    for (const auto& [name, lookUp] : {std::tuple{"PF_Typ", FTypesExt.get()}, std::tuple{"PF_TypExt", FTypesExt.get()}}) {
        auto* f = NewRecordField<TEventLookUpField>(r, name, "Тип");
        f->SetLookUp(lookUp);
        f->OnGetValue = [](TCustomJwField* Sender, int32_t& Value) {
            F* item = RecordLinked<F>(Sender);
            Value = item ? item->GetTyp() : EmptyInt;
        };
        f->OnSetValue = [](TCustomJwField* Sender, int32_t Value) {
            if (F* item = RecordLinked<F>(Sender)) item->SetTyp(Value);
        };
    }
    // A change of either type field shows in the other.
    TCustomJwField* typ = r->FieldByName("PF_Typ");
    TCustomJwField* typExt = r->FieldByName("PF_TypExt");
    // Both fields read the type from the item, so redrawing the other one is enough and no value
    // has to be copied between them.
    typ->OnChange = [typExt](TCustomJwField*) { typExt->UpdateControls(false, false, false); };
    typExt->OnChange = [typ](TCustomJwField*) { typ->UpdateControls(false, false, false); };
    for (const auto& [name, caption, low, high, get, set] :
         {std::tuple{"PF_TRmax", "TRmax, °C", 20, 300, &F::GetTRmax, &F::SetTRmax},
          std::tuple{"PF_Tmax", "Tmax, °C", 20, 400, &F::GetTmax, &F::SetTmax},
          std::tuple{"PF_TRmin", "TRmin, °C", -50, 60, &F::GetTRmin, &F::SetTRmin},
          std::tuple{"PF_Tmin", "Tmin, °C", -50, 60, &F::GetTmin, &F::SetTmin}}) {
        auto* f = NewRecordField<TEventIntegerField>(r, name, caption);
        f->SetMinValue(low);
        f->SetMaxValue(high);
        // Init-captures: older compilers cannot capture structured bindings themselves.
        f->OnGetValue = [get = get](TCustomJwField* Sender, int32_t& Value) {
            F* item = RecordLinked<F>(Sender);
            Value = item ? (item->*get)() : EmptyInt;
        };
        f->OnSetValue = [set = set](TCustomJwField* Sender, int32_t Value) {
            if (F* item = RecordLinked<F>(Sender)) (item->*set)(Value);
        };
    }
    for (const auto& [name, caption, get, set] : {std::tuple{"PF_PRmax", "PRmax, МПа", &F::GetPRmax, &F::SetPRmax},
                                                  std::tuple{"PF_Pmax", "Pmax, МПа", &F::GetPmax, &F::SetPmax}}) {
        TEventFloatField* f = RowReal<F>(r, name, caption, 2, [get = get](F& i) { return (i.*get)(); },
                                         [set = set](F& i, double v) { (i.*set)(v); });
        // The accessors work in Pa and the scale applies to the display: a stored 1000000 is shown
        // as 1 MPa.
        f->SetDisplayScale(kPaToMPa);
    }
    for (const TDztOptionField& o : kDztOptionFields) {
        auto* f = NewRecordField<TEventBooleanField>(r, o.Name, o.Caption);
        const int word = o.Word;
        const uint32_t mask = o.Mask;
        f->OnGetValue = [word, mask](TCustomJwField* Sender, bool& Value) {
            F* item = RecordLinked<F>(Sender);
            Value = item && (word == 1 ? item->HasOption(mask) : item->HasOption2(mask));
        };
        f->OnSetValue = [word, mask](TCustomJwField* Sender, bool Value) {
            if (F* item = RecordLinked<F>(Sender)) word == 1 ? item->SetOption(mask, Value) : item->SetOption2(mask, Value);
        };
    }
    // These options can be read but not set by hand. CatGetFormEx locks the same names again,
    // because it switches the read-only state of the whole record; the two lists have to stay
    // alike.
    for (const char* name : {"PF_coGlobal", "PF_coRegdP", "PF_coRegQ", "PF_coFlowMeter", "PF_coRegKv", "PF_coNeedMatInfo",
                             "PF_coValveInRad"})
        r->FieldByName(name)->SetReadOnly(true);
    for (const auto& [name, caption, flag] : {std::tuple{"PF_NeedOrder", "На заказ", 0}, std::tuple{"PF_Removed", "Изъято из производства", 1},
                                              std::tuple{"PF_Visible", "Видимая", 2}}) {
        auto* f = NewRecordField<TEventBooleanField>(r, name, caption);
        // 0 stands for the order flag, 1 for the removed flag and anything else for visibility.
        // The read and the write callback each have their own chain over this number, so both need
        // the same change when a flag is added.
        const int which = flag;
        f->OnGetValue = [which](TCustomJwField* Sender, bool& Value) {
            F* item = RecordLinked<F>(Sender);
            Value = item && (which == 0 ? item->GetNeedOrder() : which == 1 ? item->GetRemoved() : item->GetVisible());
        };
        f->OnSetValue = [which](TCustomJwField* Sender, bool Value) {
            F* item = RecordLinked<F>(Sender);
            if (!item) return;
            if (which == 0)
                item->SetNeedOrder(Value);
            else if (which == 1)
                item->SetRemoved(Value);
            else
                item->SetVisible(Value);
        };
    }
    for (int n = 1; n <= 4; ++n) {
        // Gives PF_Conn1Type to PF_Conn4Type. ConfigureItemRecords puts the same names together to
        // show or hide the fields. The callbacks capture n by value, since they run after the loop
        // has ended.
        const std::string name = "PF_Conn" + std::to_string(n) + "Type";
        auto* f = NewRecordField<TEventIntegerField>(r, name.c_str(), ("Присоединение " + std::to_string(n)).c_str());
        f->OnGetValue = [n](TCustomJwField* Sender, int32_t& Value) {
            F* item = RecordLinked<F>(Sender);
            Value = item ? item->GetConnType(n) : EmptyInt;
        };
        f->OnSetValue = [n](TCustomJwField* Sender, int32_t Value) {
            if (F* item = RecordLinked<F>(Sender)) item->SetConnType(n, Value);
        };
    }
    text("PF_PrefConnSymbol", "Присоединение", [](F&) { return std::string(); }, nullptr);
    text("PF_MatSetSymbol", "Комплект", [](F& i) { return i.GetMatSetSymbol(); },
         [](F& i, const std::string& t) { i.SetMatSetSymbol(t); });
    text("PF_SRSymbol", "Заменитель", [](F& i) { return i.GetSRSymbol(); }, [](F& i, const std::string& t) { i.SetSRSymbol(t); });
    auto* notUpdated = NewRecordField<TEventBooleanField>(r, "PF_NotUpdated", "не обновляемый");
    notUpdated->OnGetValue = [](TCustomJwField* Sender, bool& Value) {
        F* item = RecordLinked<F>(Sender);
        Value = item && item->GetNotUpdated();
    };
    notUpdated->SetReadOnly(true);
    notUpdated->SetHint(TDM_CatProducers::GetNotUpdatedNotice());
    auto* recommended = NewRecordField<TEventBooleanField>(r, "PF_Recommended", "Рекомендуемая");
    recommended->OnGetValue = [](TCustomJwField* Sender, bool& Value) {
        F* item = RecordLinked<F>(Sender);
        Value = item && item->GetRecommended();
    };
    recommended->OnSetValue = [](TCustomJwField* Sender, bool Value) {
        if (F* item = RecordLinked<F>(Sender)) item->SetRecommended(Value);
    };
    // The block symbols are chosen among the module's blocks; the picture symbol offers no choice.
    ChooseSymbolsFrom(*text("PF_BlockForDiagramSymbol", "Блок для схемы", [](F& i) { return i.GetBlockForDiagramSymbol(); },
                            [](F& i, const std::string& t) { i.SetBlockForDiagramSymbol(t); }),
                      CatBlocks());
    ChooseSymbolsFrom(*text("PF_BlockForPlanSymbol", "Блок для плана", [](F& i) { return i.GetBlockForPlanSymbol(); },
                            [](F& i, const std::string& t) { i.SetBlockForPlanSymbol(t); }),
                      CatBlocks());
    auto* picture = text("PF_PictureSymbol", "Рисунок", [](F& i) { return i.GetPictureSymbol(); },
                         [](F& i, const std::string& t) { i.SetPictureSymbol(t); });
    picture->OnHelp = [](TObject*, const TSetTextEvent&, const std::string&) {};
    picture->OnPullDown = [](TObject*, const TSetTextEvent&, const std::string&, int, int, int, int) {};
    NewDocItemField(r);
    // The connections counted in the older catalog: 255 stands for the count of the type.
    auto* nConn16 = NewRecordField<TEventIntegerField>(r, "PF_NConn16", "Присоединений (16)");
    nConn16->OnGetValue = [](TCustomJwField* Sender, int32_t& Value) {
        // The count is a member of TCatDztItem, a narrower class than F. A fitting of any other
        // class therefore reads as empty and ignores a typed value.
        auto* item = RecordLinked<TCatDztItem>(Sender);
        Value = item && item->D_NConn16 != EmptyByte ? item->D_NConn16 : EmptyInt;
    };
    nConn16->OnSetValue = [](TCustomJwField* Sender, int32_t Value) {
        // An empty value or one outside 0 to 254 is stored as EmptyByte. Without the range test
        // the cast to a byte would turn 300 into 44.
        if (auto* item = RecordLinked<TCatDztItem>(Sender))
            item->D_NConn16 = Value == EmptyInt || Value < 0 || Value > 254 ? EmptyByte : static_cast<uint8_t>(Value);
    };
    nConn16->SetVisible(false);

    // The members edited here exist only in TCatDztManifold2Item, so they have a record of their
    // own. CatItemSelChange links it through a cast, which leaves it without an object for every
    // other kind of item.
    R_Manifold2CatItem = NewDztRecord(this, "R_Manifold2CatItem");
    using M2 = TCatDztManifold2Item;
    auto part = [this](const char* Name, const char* Caption, std::string (M2::*Get)(),
                       void (M2::*Set)(const std::string&)) {
        auto* f = NewRecordField<TEventStringField>(R_Manifold2CatItem, Name, Caption);
        f->SetMaxLength(20);
        f->SetCharCase(ecUpperCase);
        f->OnGetText = [Get](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
            M2* item = RecordLinked<M2>(Sender);
            Text = item ? (item->*Get)() : std::string();
            UseDefault = false;
        };
        f->OnSetText = [Set](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
            if (M2* item = RecordLinked<M2>(Sender)) (item->*Set)(Text);
            UseDefault = false;
        };
    };
    part("PF_TopManifoldSymbol", "Верхний коллектор", &M2::GetTopManifoldDisplaySymbol, &M2::SetTopManifoldSymbol);
    part("PF_BottomManifoldSymbol", "Нижний коллектор", &M2::GetBottomManifoldDisplaySymbol,
         &M2::SetBottomManifoldSymbol);
    RowMember<M2>(R_Manifold2CatItem, "PF_TopBoottomDist", "Расстояние, м", 3, &M2::D_TopBoottomDist);
    // The preset row's size, shown above the preset table.
    auto* activeDn = NewRecordField<TEventIntegerField>(r, "PF_ActivePresetsDn", "DN");
    // The value comes from the current preset row and not from the sender's linked object, so
    // linking alone does not refresh it. DnCellEnter updates the control whenever the preset row
    // changes.
    activeDn->OnGetValue = [this](TCustomJwField*, int32_t& Value) {
        const uint8_t dn = DztRowDn(FCurrentPresetRow);
        TCatDztOrFittItem0* item = CurrentFitting();
        // DztRowDn gives EmptyByte when there is no preset row, and the field is then empty.
        Value = item && dn != EmptyByte ? item->GetDnSize(dn) : EmptyInt;
    };
    activeDn->SetReadOnly(true);
    activeDn->SetColumnVisible(false);
    // The cast is to the general item class, because CatItemSelChange links material items to
    // R_CatItem as well as fittings.
    auto linkItem = [](TCustomJwDBRecord* Sender) {
        auto* item = dynamic_cast<TCatItem*>(Sender->GetLinkedObject());
        ShowNotUpdatedState(*Sender, item && item->GetNotUpdated());
    };
    R_CatItem->OnLinkObject = linkItem;
    R_CatItem->OnFLinkObject = linkItem;

    // The order of these calls counts. The preset records have to exist before the tables, which
    // take FPresetRecord and R_AddFittItem from them, and the temperature records add fields to
    // R_CatItem, made above. The width loop after the calls needs all the row and preset records
    // it lists.
    CreateRowRecords();
    CreatePresetRecords();
    CreateItemTables();
    CreateSeriesRecords();
    CreateTemperatureRecords();
    CreateLinkRecords();
    CreateValvePresetRecords();
    // Table columns: symbols wide, state flags narrow, numbers in between.
    for (TJwDBRecord* record : {R_DnItem0, R_DnKvItem, R_DnKvFQItem, R_DnFMItem, R_DnRKvItem, R_DnTVCyrItem, R_DnSDPItem,
                                R_DnItemPreg, R_DnCompensatorItem, R_DnManifoldItem, R_DnRQItem, R_DnItemQ, R_DnItem,
                                R_DnOrificeItem, R_Presets, R_Presets1Pipe, R_PresetsRQ, R_PresetsRQT, R_PresetsdP,
                                R_TPresetItem})
        for (int i = 0; i < record->GetFieldCount(); ++i) {
            TCustomJwField* f = record->GetField(i);
            const std::string& name = f->GetName();
            // The first matching test wins: catalog symbol, flag, PF_Dn, then all the rest. The
            // result replaces the widths given when the fields were made, so PF_DnSymbol goes from
            // 8 to 9 while PF_DnCatSymbol stays at 16.
            const int width = name.find("CatSymbol") != std::string::npos ? 16
                              : dynamic_cast<TEventBooleanField*>(f)      ? 4
                              : name == "PF_Dn"                           ? 5
                                                                          : 9;
            f->SetDisplayLength(width);
            f->SetTabDisplayLength(width);
        }
    // Has to come last, since it can hide only fields that exist by now.
    HideKeptFields();
}

// Walks the records among the module's components and hides fields by name alone, whichever record
// they are in. This is only the starting state: a later SetVisible by name, as in
// ConfigureItemRecords, overrides it.
void TDM_CatDzt::HideKeptFields()
{
    // The editor's remarks, the symbols the catalog keeper alone sets, row data the calculation
    // does not read, and every state and price field stay out of sight (edit mode shows the
    // preferred connection and the visibility again).
    static const std::set<std::string> kept = {
        "PF_CatEditRemarks", "PF_CatEditState", "PF_SRSymbol", "PF_Visible", "PF_SeriesVisible", "PF_PrefConnSymbol",
        "PF_DnSymbol", "PF_DnWeight", "PF_DnCapacityL", "PF_DnPmin", "PF_DnPmax", "PF_PresetCatSymbol", "PF_Dn1Data",
        "PF_Dn2Data", "PF_PictureSymbol", "PF_SeriesPictureSymbol", "PF_BlockForDiagramSymbol", "PF_BlockForPlanSymbol",
        "PF_MatSetSymbol", "PF_PrefConnSymbol16",
        // state flags
        "PF_NeedOrder", "PF_DnNeedOrder", "PF_PresetNeedOrder", "PF_OrificeNeedOrder", "PF_SeriesNeedOrder",
        "PF_TNeedOrder", "PF_Preset1PipeNeedOrder", "PF_PresetRQNeedOrder", "PF_PresetSdPNeedOrder", "PF_Removed",
        "PF_SeriesRemoved", "PF_DnRemoved", "PF_PresetRemoved", "PF_OrificeRemoved", "PF_TRemoved",
        "PF_Preset1PipeRemoved", "PF_PresetRQRemoved", "PF_PresetSdPRemoved", "PF_Recommended", "PF_SeriesRecommended",
        "PF_PresetNotRecommend", "PF_OrificeNotRecommend", "PF_TNotRecommend", "PF_Preset1PipeNotRecommend",
        "PF_PresetRQNotRecommend", "PF_PresetSdPNotRecommend",
        // prices
        "PF_DnPrice", "PF_PresetPrice", "PF_OrificePrice", "PF_TPrice", "PF_Preset1PipePrice", "PF_PresetRQPrice",
        "PF_PresetSdPPrice"};
    for (int c = 0; c < ComponentCount(); ++c) {
        auto* record = dynamic_cast<TJwDBRecord*>(Components(c));
        if (!record) continue;
        for (int i = 0; i < record->GetFieldCount(); ++i) {
            TCustomJwField* f = record->GetField(i);
            const std::string& name = f->GetName();
            // Matches PF_DnA0 to PF_DnA6, the seven coefficients of a TDztKvFQDNItem row. The
            // exact length keeps out longer names with the same beginning and makes the access to
            // name[6] valid.
            const bool coefficient = name.size() == 7 && name.starts_with("PF_DnA") && name[6] >= '0' && name[6] <= '6';
            // Matches PF_A0 to PF_A9, and PF_PresetSdPA followed by 0 to 4. The cast is needed
            // because isdigit is undefined for negative char values other than EOF.
            const bool curve = (name.size() == 5 && name.starts_with("PF_A") && std::isdigit(static_cast<unsigned char>(name[4]))) ||
                               (name.size() == 14 && name.starts_with("PF_PresetSdPA") && name[13] >= '0' && name[13] <= '4');
            if (kept.contains(name) || coefficient || curve) f->SetVisible(false);
        }
    }
}

// Splits the DN columns into small records, mostly one for each row class. ConfigureItemRecords
// can then put a table together for a fitting by adding just the records that suit it.
void TDM_CatDzt::CreateRowRecords()
{
    R_DnItem0 = NewDztRecord(this, "R_DnItem0");
    auto* dn = NewRecordField<TEventIntegerField>(R_DnItem0, "PF_Dn", "dn");
    dn->OnGetValue = [](TCustomJwField* Sender, int32_t& Value) {
        auto* row = RecordLinked<TDztDNItem0>(Sender);
        const uint8_t index = DztRowDn(row);
        Value = EmptyInt;
        // A missing row also arrives here as EmptyByte, so the lines below can use row and its
        // owner without another test.
        if (index == EmptyByte) return;
        TCatDztOrFittItem0* item = row->Owner;
        if (!DztEditMode(item)) {
            Value = item->GetDnSize(index);
            return;
        }
        // While editing, the row's position in connection 1's family whatever the DN set.
        const TSizeFamily family = item->SizeFamily(1);
        // For the copper family the value set above stays, so the cell is empty during editing.
        if (family != sfCopper) Value = item->FamilySize(family, index);
    };
    dn->SetReadOnly(true);
    for (int n = 1; n <= 2; ++n) {
        const std::string name = "PF_Dn" + std::to_string(n) + "Data";
        auto* f = NewRecordField<TEventIntegerField>(R_DnItem0, name.c_str(), ("Dn" + std::to_string(n)).c_str());
        f->OnGetValue = [n](TCustomJwField* Sender, int32_t& Value) {
            auto* row = RecordLinked<TDztDNItem0>(Sender);
            Value = !row ? EmptyInt : n == 1 ? row->ConnCode1 : row->ConnCode2;
        };
        f->OnSetValue = [n](TCustomJwField* Sender, int32_t Value) {
            // The conditional yields the member itself, not a copy, so the assignment goes into
            // the chosen code of the row.
            if (auto* row = RecordLinked<TDztDNItem0>(Sender)) (n == 1 ? row->ConnCode1 : row->ConnCode2) = Value;
        };
        // Marks a code that was never filled in. For a filled code, or without a row, the style
        // stays as passed.
        f->OnGetTabCellStyle = [n](TCustomJwField* Sender, char& Style) {
            auto* row = RecordLinked<TDztDNItem0>(Sender);
            if (row && (n == 1 ? row->ConnCode1 : row->ConnCode2) == EmptyInt) Style = kDztCellEmpty;
        };
    }

    // Zeta fields show the loss coefficient of a Kv at the row's DN; a zeta typed in sets the Kv.
    auto zeta = [](TJwDBRecord* Record, const char* Name, double TDztKvDNItem::*Kv) {
        using R = TDztKvDNItem;
        TEventFloatField* f = RowReal<R>(
            Record, Name, "Дзета", 2,
            [](R& r) {
                // An index other than EmptyByte also proves that the row has an owner with a DN
                // table, so r.Owner can be used. Outside a table the field is empty.
                const uint8_t index = DztRowDn(&r);
                return index == EmptyByte ? EmptyReal : r.Owner->ZetaAt(index, kZetaFlow);
            },
            [Kv](R& r, double v) {
                // Zeta itself is not stored. The typed value is turned into a Kv at the row's DN
                // and written to the member that was passed in; outside a table the input is
                // dropped.
                const uint8_t index = DztRowDn(&r);
                if (index != EmptyByte) r.*Kv = r.Owner->KvFromZeta(index, v);
            });
        f->SetMaxValue(100000);
        return f;
    };
    R_DnKvItem = NewDztRecord(this, "R_DnKvItem");
    RowMember<TDztKvDNItem>(R_DnKvItem, "PF_DnKv", "Kv, м3/ч", 3, &TDztKvDNItem::Kv);
    zeta(R_DnKvItem, "PF_DnDzeta", &TDztKvDNItem::Kv);

    R_DnKvFQItem = NewDztRecord(this, "R_DnKvFQItem");
    // Runs downwards, so the fields are added from A6 to A0. The loop variable is captured by
    // value in each pair of callbacks.
    for (int i = 6; i >= 0; --i) {
        const std::string name = "PF_DnA" + std::to_string(i);
        RowReal<TDztKvFQDNItem>(R_DnKvFQItem, name.c_str(), ("A" + std::to_string(i)).c_str(), 6,
                                [i](TDztKvFQDNItem& r) { return r.A[i]; }, [i](TDztKvFQDNItem& r, double v) { r.A[i] = v; });
    }
    // The Kv at the row's flow limits: nothing without the limit or A0.
    for (const auto& [name, caption, low] : {std::tuple{"PF_KvMin", "Kv min, м3/ч", true}, std::tuple{"PF_KvMax", "Kv max, м3/ч", false}}) {
        const bool atMin = low;
        // No write function is passed, as the value is computed from the coefficients and the flow
        // limit. CatGetFormEx locks both fields again after opening the record for editing.
        RowReal<TDztKvFQDNItem>(R_DnKvFQItem, name, caption, 3, [atMin](TDztKvFQDNItem& r) {
            const double q = atMin ? r.D_Qmin : r.D_Qmax;
            return IsEmptyReal(q) || IsEmptyReal(r.A[0]) ? EmptyReal : r.KvAtFlow(q);
        });
    }

    R_DnFMItem = NewDztRecord(this, "R_DnFMItem");
    RowMember<TDztFMDNItem>(R_DnFMItem, "PF_DnMFKv", "Kv, м3/ч", 3, &TDztFMDNItem::Kv);
    zeta(R_DnFMItem, "PF_DNMFDzata", &TDztKvDNItem::Kv);
    RowMember<TDztFMDNItem>(R_DnFMItem, "PF_DnMFQmin", "Qmin, м3/ч", 3, &TDztFMDNItem::D_Qmin);
    RowMember<TDztFMDNItem>(R_DnFMItem, "PF_DnMFQt", "Qt, м3/ч", 3, &TDztFMDNItem::Qt);
    RowMember<TDztFMDNItem>(R_DnFMItem, "PF_DnMFQn", "Qn, м3/ч", 3, &TDztFMDNItem::Qn);
    RowMember<TDztFMDNItem>(R_DnFMItem, "PF_DnMFQmax", "Qmax, м3/ч", 3, &TDztFMDNItem::D_Qmax);

    R_DnRKvItem = NewDztRecord(this, "R_DnRKvItem");
    using P = TDztDNItem0;
    RowReal<P>(R_DnRKvItem, "PF_DnKvMin", "Kv min, м3/ч", 3, [](P& r) { return r.GetKvmin(); });
    RowReal<P>(R_DnRKvItem, "PF_DnKvMax", "Kv max, м3/ч", 3, [](P& r) { return r.GetKvmax(); });
    // Serves the read-only limits as well as the circulation columns. It gives an empty result for
    // an empty Kv, so that no coefficient is calculated from a missing value.
    auto rowZeta = [](P& r, double Kv) {
        const uint8_t index = DztRowDn(&r);
        return index == EmptyByte || IsEmptyReal(Kv) ? EmptyReal : r.Owner->ZetaFromKv(index, Kv);
    };
    // The smallest zeta belongs to the largest Kv, so the two limits change places. The loss
    // coefficient falls with the square of Kv: twice the Kv means a quarter of the zeta.
    RowReal<P>(R_DnRKvItem, "PF_DnDzetaMin", "Дзета min", 2, [rowZeta](P& r) { return rowZeta(r, r.GetKvmax()); });
    RowReal<P>(R_DnRKvItem, "PF_DnDzetaMax", "Дзета max", 2, [rowZeta](P& r) { return rowZeta(r, r.GetKvmin()); });

    R_DnTVCyrItem = NewDztRecord(this, "R_DnTVCyrItem");
    using T = TTVCyrDztDNItem;
    RowMember<T>(R_DnTVCyrItem, "PF_Kvdismin", "Kvdis min", 3, &T::Kvdismin);
    RowMember<T>(R_DnTVCyrItem, "PF_Kvdis", "Kvdis", 3, &T::Kvdis);
    for (const auto& [name, member] : {std::tuple{"PF_DztDismin", &T::Kvdismin}, std::tuple{"PF_DztDis", &T::Kvdis}}) {
        // A pointer to the member lets one pair of callbacks serve both Kvdismin and Kvdis. Typing
        // a zeta changes the Kv behind it, so both columns of the pair depend on one stored
        // number.
        double T::*kv = member;
        RowReal<T>(
            R_DnTVCyrItem, name, "Дзета", 2,
            [kv, rowZeta](T& r) { return rowZeta(r, r.*kv); },
            [kv](T& r, double v) {
                const uint8_t index = DztRowDn(&r);
                if (index != EmptyByte) r.*kv = r.Owner->KvFromZeta(index, v);
            });
    }

    R_DnSDPItem = NewDztRecord(this, "R_DnSDPItem");
    using S = TdPContrDnItem;
    RowMember<S>(R_DnSDPItem, "PF_DNSDPKvmin", "Kv min", 3, &S::Kvmin);
    RowMember<S>(R_DnSDPItem, "PF_DNSDPKvopt", "Kv opt", 3, &S::KvOpt);
    RowMember<S>(R_DnSDPItem, "PF_DNSDPKvmax", "Kv max", 3, &S::Kvmax);
    // The names PF_A0 to PF_A9 all pass the curve test in HideKeptFields, so these coefficients
    // belong to the record but start out hidden.
    for (int i = 0; i < 10; ++i) {
        const std::string name = "PF_A" + std::to_string(i);
        RowReal<S>(R_DnSDPItem, name.c_str(), ("A" + std::to_string(i)).c_str(), 6, [i](S& r) { return r.A[i]; },
                   [i](S& r, double v) { r.A[i] = v; });
    }

    R_DnItemPreg = NewDztRecord(this, "R_DnItemPreg");
    using G = TDztPRegDNItem;
    // D_Qmin and D_Qmax are also the members behind PF_Qmin and PF_Qmax in R_DnItemQ.
    // ConfigureItemRecords adds one of the two records or the other, so the same flow does not get
    // two columns.
    RowMember<G>(R_DnItemPreg, "PF_QminPreg", "Qmin, м3/ч", 3, &G::D_Qmin);
    RowMember<G>(R_DnItemPreg, "PF_QmaxHouse", "Qmax дом, м3/ч", 3, &G::D_Qmax);
    RowMember<G>(R_DnItemPreg, "PF_QmaxIndustry", "Qmax пром., м3/ч", 3, &G::QmaxIndustry);
    RowMember<G>(R_DnItemPreg, "PF_Poutmin", "Pout min, кПа", 0, &G::Poutmin, kPaToKPa);
    RowMember<G>(R_DnItemPreg, "PF_Poutmax", "Pout max, кПа", 0, &G::Poutmax, kPaToKPa);

    R_DnCompensatorItem = NewDztRecord(this, "R_DnCompensatorItem");
    using C = TDztCompensatorDNItem;
    RowMember<C>(R_DnCompensatorItem, "PF_dLplus", "dL+, мм", 0, &C::dLplus);
    RowMember<C>(R_DnCompensatorItem, "PF_dLminus", "dL-, мм", 0, &C::dLminus);
    // Calculated by the row, hence no write function.
    RowReal<C>(R_DnCompensatorItem, "PF_dL", "dL, мм", 0, [](C& r) { return r.dL(); });

    R_DnManifoldItem = NewDztRecord(this, "R_DnManifoldItem");
    RowInteger<TDztManifoldDNItem>(R_DnManifoldItem, "PF_Nmin", "Nmin", &TDztManifoldDNItem::D_Nmin);
    RowInteger<TDztManifoldDNItem>(R_DnManifoldItem, "PF_Nmax", "Nmax", &TDztManifoldDNItem::D_Nmax);

    // Kept out of the DN table: no kind shows the insert counts.
    R_DnRQItem = NewDztRecord(this, "R_DnRQItem");
    RowInteger<TRQDnItem>(R_DnRQItem, "PF_DN_NInserts", "Nw", &TRQDnItem::NInserts);

    R_DnItemQ = NewDztRecord(this, "R_DnItemQ");
    RowMember<TDztDNOrPresetItem0>(R_DnItemQ, "PF_Qmin", "Qmin, м3/ч", 3, &TDztDNOrPresetItem0::D_Qmin);
    RowMember<TDztDNOrPresetItem0>(R_DnItemQ, "PF_Qmax", "Qmax, м3/ч", 3, &TDztDNOrPresetItem0::D_Qmax);

    R_DnItem = NewDztRecord(this, "R_DnItem");
    RowLossRange(R_DnItem, "PF_Dn");
    RowMember<P>(R_DnItem, "PF_DnPmin", "Pmin, кПа", 0, &P::Pmin, kPaToKPa);
    RowMember<P>(R_DnItem, "PF_DnPmax", "Pmax, кПа", 0, &P::Pmax, kPaToKPa);
    RowCommonFields(R_DnItem, "PF_Dn", true);
    RowMember<P>(R_DnItem, "PF_DnWeight", "Масса, кг", 3, &P::Weight);
    RowReal<P>(R_DnItem, "PF_DnCapacityL", "Емкость, л", 3, [](P& r) { return r.GetCapacityL(); },
               [](P& r, double v) { r.SetCapacityL(v); });

    R_DnOrificeItem = NewDztRecord(this, "R_DnOrificeItem");
    RowReal<TOrificeItem>(R_DnOrificeItem, "PF_OrificeDninsmm", "Dвн., мм", 1, [](TOrificeItem& r) { return r.GetDinsmm(); },
                          [](TOrificeItem& r, double v) { r.SetDinsmm(v); })
        ->SetMinValue(2);
    // FieldByName returns the base class, which is cast back to set the upper limit. The cast
    // holds because RowReal made this field just above. Together with the minimum, the diameter is
    // limited to 2 to 500 mm.
    static_cast<TCustomFloatField*>(R_DnOrificeItem->FieldByName("PF_OrificeDninsmm"))->SetMaxValue(500);
    RowLossRange(R_DnOrificeItem, "PF_Orifice");
    RowCommonFields(R_DnOrificeItem, "PF_Orifice", true);

    // A table row is put together from the fields of several records, so each of them needs the
    // colour handler for the row to change as a whole.
    for (TJwDBRecord* record : {R_DnItem0, R_DnKvItem, R_DnKvFQItem, R_DnFMItem, R_DnRKvItem, R_DnTVCyrItem, R_DnSDPItem,
                                R_DnItemPreg, R_DnCompensatorItem, R_DnManifoldItem, R_DnRQItem, R_DnItemQ, R_DnItem,
                                R_DnOrificeItem})
        RowColourOnLink(record);
}

// Makes one record for each kind of preset. They share one table, TD_Presets, which is switched to
// the record that suits the selected fitting.
void TDM_CatDzt::CreatePresetRecords()
{
    // A preset's change shows in the DN row whose columns are computed from its presets.
    auto redrawRow = [this](TCustomJwField*) { TD_DnItems->InvalidateTabs(); };

    R_Presets = NewDztRecord(this, "R_Presets");
    RowCommonFields(R_Presets, "PF_Preset", true);
    // The DN table does not exist yet at this point. The handler reaches it through the module
    // when it runs, so it is enough that CreateItemTables has made it by then.
    RowMember<TKvPresetItem>(R_Presets, "PF_PresetKv", "Kv, м3/ч", 3, &TKvPresetItem::Kv)->OnChange = redrawRow;
    // The zeta of a Kv preset at the current DN row; a preset the row does not hold shows none.
    auto presetIndex = [this](TKvPresetItem& p) {
        // A row of another class, or no current row, gives -1, the same as a preset the row does
        // not hold.
        auto* row = dynamic_cast<TDztDNPresetItem*>(FCurrentPresetRow);
        return row ? row->IndexOfPreset(&p) : -1;
    };
    // A pointer to the module's member, so the callbacks see the row that is current when they run
    // and not the one at the time of their creation.
    auto* dn = &FCurrentDnRow;
    RowReal<TKvPresetItem>(
        R_Presets, "PF_PresetDzeta", "Дзета", 2,
        [this, presetIndex, dn](TKvPresetItem& p) {
            TCatDztOrFittItem0* item = CurrentFitting();
            // The tests come before the conversion, which needs a fitting, a preset of the current
            // row and a filled Kv.
            if (!item || presetIndex(p) < 0 || IsEmptyReal(p.Kv)) return EmptyReal;
            return item->ZetaFromKv(static_cast<uint8_t>(*dn), p.Kv);
        },
        [this, dn](TKvPresetItem& p, double v) {
            if (TCatDztOrFittItem0* item = CurrentFitting()) p.Kv = item->KvFromZeta(static_cast<uint8_t>(*dn), v);
        });
    RowLossRange(R_Presets, "PF_Preset");

    R_Presets1Pipe = NewDztRecord(this, "R_Presets1Pipe");
    using O = T1PipePresetDztItem;
    RowCommonFields(R_Presets1Pipe, "PF_Preset1Pipe", true);
    RowMember<O>(R_Presets1Pipe, "PF_Preset1PipeBeta", "Beta", 4, &O::Beta);
    RowMember<O>(R_Presets1Pipe, "PF_Preset1PipeKvb", "Kvb, м3/ч", 4, &O::Kvb)->OnChange = redrawRow;
    // The name ends in Kvg, yet the field edits the member Kvr. Search for the field by its name,
    // not by the member.
    RowMember<O>(R_Presets1Pipe, "PF_Preset1PipeKvg", "Kvr, м3/ч", 4, &O::Kvr);
    RowLossRange(R_Presets1Pipe, "PF_Preset1Pipe");

    R_PresetsRQ = NewDztRecord(this, "R_PresetsRQ");
    RowCommonFields(R_PresetsRQ, "PF_PresetRQ", true);
    RowMember<TRQPresetItem>(R_PresetsRQ, "PF_PresetRQKv", "Kv, м3/ч", 4, &TRQPresetItem::Kv)->OnChange = redrawRow;
    // The one flow of such a setting is kept in D_Qmax; D_Qmin has no column in this record.
    RowMember<TRQPresetItem>(R_PresetsRQ, "PF_PresetRQQ", "Q, м3/ч", 3, &TRQPresetItem::D_Qmax);

    R_PresetsRQT = NewDztRecord(this, "R_PresetsRQT");
    using Q = TRQTPresetItem;
    RowCommonFields(R_PresetsRQT, "PF_PresetRQT", true);
    RowMember<Q>(R_PresetsRQT, "PF_PresetRQTKv", "Kv, м3/ч", 4, &Q::Kv)->OnChange = redrawRow;
    RowMember<Q>(R_PresetsRQT, "PF_PresetRQTQmax", "Qmax, м3/ч", 3, &Q::D_Qmax);
    RowMember<Q>(R_PresetsRQT, "PF_PresetRQTTmin", "Tmin, °C", 1, &Q::Tmin);
    RowMember<Q>(R_PresetsRQT, "PF_PresetRQTTnastMin", "Наст. Tmin", 1, &Q::TNastmin);
    RowMember<Q>(R_PresetsRQT, "PF_PresetRQTTmax", "Tmax, °C", 1, &Q::Tmax);
    RowMember<Q>(R_PresetsRQT, "PF_PresetRQTTnastMax", "Наст. Tmax", 1, &Q::TNastmax);

    R_PresetsdP = NewDztRecord(this, "R_PresetsdP");
    using D = TdPContrPresetItem;
    RowCommonFields(R_PresetsdP, "PF_PresetSdP", true);
    RowMember<D>(R_PresetsdP, "PF_PresetSdPQmin", "Qmin, м3/ч", 3, &D::D_Qmin)->OnChange = redrawRow;
    RowMember<D>(R_PresetsdP, "PF_PresetSdPQmax", "Qmax, м3/ч", 3, &D::D_Qmax);

    R_AddFittItem = NewDztRecord(this, "R_AddFittItem");
    NewRecordField<TDataIntegerField>(R_AddFittItem, "PF_DnIndex", "DN");
    NewRecordField<TDataStringField>(R_AddFittItem, "PF_AddFittItemSymbol", "Символ");
    NewRecordField<TDataIntegerField>(R_AddFittItem, "PF_AddFittItemN", "N");
    // Columns wide enough for their captions and a fitting's symbol.
    for (const auto& [name, width] : {std::pair{"PF_DnIndex", 4}, std::pair{"PF_AddFittItemSymbol", 14}, std::pair{"PF_AddFittItemN", 3}})
        R_AddFittItem->FieldByName(name)->SetTabDisplayLength(width);

    for (TJwDBRecord* record : {R_Presets, R_Presets1Pipe, R_PresetsRQ, R_PresetsRQT, R_PresetsdP}) RowColourOnLink(record);
    // Gives CreateItemTables a record to bind TD_Presets to before any item is selected.
    // ConfigureItemRecords replaces it later.
    FPresetRecord = R_Presets;
}

// The tables hold no rows of their own: callbacks supply the count and the object of each row.
// After a change of the item or its rows the table therefore has to be told through DataChanged or
// InvalidateTabs.
void TDM_CatDzt::CreateItemTables()
{
    R_DnItemGroup = new TJwDBRecordsGroup(this);
    R_DnItemGroup->SetName("R_DnItemGroup");

    TD_DnItems = new TDBTabData(this);
    TD_DnItems->SetName("TD_DnItems");
    // Bound to the group and not to one record, so the columns can be exchanged by refilling the
    // group while the table stays the same.
    TD_DnItems->SetJwDBRecord(R_DnItemGroup);
    TD_DnItems->SetRowMask(kDztTableRowMask);
    TD_DnItems->SetShowUnits(false);
    TD_DnItems->OnGetCount = [this](TObject*, int32_t& Count) {
        TCatDztOrFittItem0* item = CurrentFitting();
        // Both casts fail for a null item, so GetDnCount is called only on a fitting with rows.
        // Any other fitting gives an empty table.
        Count = dynamic_cast<TCatDztDnItemsItem*>(item) || dynamic_cast<TCatDztOrificeItem*>(item) ? item->GetDnCount() : 0;
    };
    TD_DnItems->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        TCatDztOrFittItem0* item = CurrentFitting();
        Object = nullptr;
        // A row outside the count yields a null object and does not reach the item's row access.
        if (!item || Row < 0 || Row >= item->GetDnCount()) return;
        if (auto* orifice = dynamic_cast<TCatDztOrificeItem*>(item))
            Object = orifice->GetOrificeRow(Row);
        else if (auto* table = dynamic_cast<TCatDztDnItemsItem*>(item))
            Object = table->GetRow(Row);
    };
    TD_DnItems->OnInsRow = [this](TObject*, int32_t Row, bool& IsOk) { IsOk = InsertDnRow(Row); };
    TD_DnItems->OnDelRow = [this](TObject*, int32_t Row, bool& IsOk) { IsOk = DeleteDnRow(Row); };
    TD_DnItems->OnCellEnter = [this](TObject*, int32_t Row, int32_t) { DnCellEnter(Row); };

    TD_Presets = new TDBTabData(this);
    TD_Presets->SetName("TD_Presets");
    TD_Presets->SetJwDBRecord(FPresetRecord);
    TD_Presets->SetRowMask(kDztTableRowMask);
    TD_Presets->SetShowUnits(false);
    TD_Presets->OnGetCount = [this](TObject*, int32_t& Count) {
        // The rows are those of the preset row last entered in the DN table. Without one the
        // preset table is empty, which is also the state right after a new selection.
        Count = FCurrentPresetRow ? FCurrentPresetRow->GetPresetCount() : 0;
    };
    TD_Presets->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        Object = FCurrentPresetRow && Row >= 0 && Row < FCurrentPresetRow->GetPresetCount()
                     ? FCurrentPresetRow->GetPresetRow(Row)
                     : nullptr;
    };
    TD_Presets->OnInsRow = [this](TObject*, int32_t Row, bool& IsOk) { IsOk = InsertPreset(Row); };
    TD_Presets->OnDelRow = [this](TObject*, int32_t Row, bool& IsOk) { IsOk = DeletePreset(Row); };

    TD_AddFittItems = new TDBTabData(this);
    TD_AddFittItems->SetName("TD_AddFittItems");
    TD_AddFittItems->SetJwDBRecord(R_AddFittItem);
    TD_AddFittItems->OnGetCount = [](TObject*, int32_t& Count) { Count = 0; };
    TD_AddFittItems->OnInsRow = [](TObject*, int32_t, bool& IsOk) { IsOk = false; };
    TD_AddFittItems->OnDelRow = [](TObject*, int32_t, bool& IsOk) { IsOk = false; };
}

void TDM_CatDzt::CreateTemperatureRecords()
{
    // One record serves both temperature row classes: PF_TTcyr works on TTcyrItem and PF_Tmix on
    // TTmixItem. ConfigureItemRecords shows the field that suits the selected valve.
    R_TPresetItem = NewDztRecord(this, "R_TPresetItem");
    RowCommonFields(R_TPresetItem, "PF_T", true);
    // A temperature's change shows in the DN rows computed from it.
    auto* tcyr = RowMember<TTcyrItem>(R_TPresetItem, "PF_TTcyr", "Tcyr, °C", 1, &TTcyrItem::Tcyr);
    tcyr->SetMinValue(20);
    tcyr->SetMaxValue(80);
    tcyr->OnChange = [this](TCustomJwField*) { TD_DnItems->InvalidateTabs(); };
    auto* tmix = RowMember<TTmixItem>(R_TPresetItem, "PF_Tmix", "Tmix, °C", 1, &TTmixItem::Tmix);
    tmix->SetMinValue(20);
    tmix->SetMaxValue(70);
    RowColourOnLink(R_TPresetItem);

    using C = TCatDztTVCyrKvItem;
    // These values belong to the valve as a whole and not to a row, so they are added to R_CatItem
    // although only TCatDztTVCyrKvItem has the members.
    RowMember<C>(R_CatItem, "PF_Xpo", "Xpo, K", 1, &C::Xpo)->SetMaxValue(40);
    for (const auto& [name, caption, low, high, member] :
         {std::tuple{"PF_TdisStart", "Tdis start, °C", 50, 90, &C::TdisStart}, std::tuple{"PF_Tdis", "Tdis, °C", 60, 95, &C::Tdis}}) {
        TEventFloatField* f = RowMember<C>(R_CatItem, name, caption, 1, member);
        f->SetMinValue(low);
        f->SetMaxValue(high);
    }
    using M = TCatDztTVMixCWUKvItem;
    // A stored 50000 Pa is shown as 0.05 MPa.
    RowMember<M>(R_CatItem, "PF_dPcwhwmax", "dPcwhwmax, МПа", 3, &M::dPcwhwmax, kPaToMPa);

    TD_TPresetItems = new TDBTabData(this);
    TD_TPresetItems->SetName("TD_TPresetItems");
    TD_TPresetItems->SetJwDBRecord(R_TPresetItem);
    TD_TPresetItems->SetRowMask(kDztTableRowMask);
    TD_TPresetItems->SetShowUnits(false);
    // The class of the linked item decides which list is counted. The link is read on each call,
    // so the same table serves both kinds of valve and is empty for any other item.
    TD_TPresetItems->OnGetCount = [this](TObject*, int32_t& Count) {
        auto* item = R_CatItem->GetLinkedObject();
        auto* cyr = dynamic_cast<C*>(item);
        auto* mix = dynamic_cast<M*>(item);
        Count = cyr ? cyr->GetTcyrCount() : mix ? mix->GetTmixCount() : 0;
    };
    TD_TPresetItems->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        auto* item = R_CatItem->GetLinkedObject();
        Object = nullptr;
        if (auto* cyr = dynamic_cast<C*>(item); cyr && Row >= 0 && Row < cyr->GetTcyrCount()) Object = cyr->GetTcyrRow(Row);
        if (auto* mix = dynamic_cast<M*>(item); mix && Row >= 0 && Row < mix->GetTmixCount()) Object = mix->GetTmixRow(Row);
    };
    TD_TPresetItems->OnInsRow = [this](TObject*, int32_t Row, bool& IsOk) { IsOk = InsertTemperatureRow(Row); };
    TD_TPresetItems->OnDelRow = [this](TObject*, int32_t Row, bool& IsOk) { IsOk = DeleteTemperatureRow(Row); };
}

// Sets up the table of extra fittings mounted on the outlets of a manifold. Each row is a link
// that is edited through its symbol.
void TDM_CatDzt::CreateLinkRecords()
{
    R_AddDztCatItem = NewDztRecord(this, "R_AddDztCatItem");
    auto* symbol = NewRecordField<TEventStringField>(R_AddDztCatItem, "PF_ManifoldAddDztCatItemSymbol", "Символ");
    symbol->SetMaxLength(20);
    symbol->SetCharCase(ecUpperCase);
    symbol->SetHint("Символ дополнительной арматуры, устанавливаемой на выходах из коллектора.");
    symbol->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        auto* link = RecordLinked<TSymbolAndDztCatItem>(Sender);
        Text = link ? link->GetProdSymbol() : std::string();
        UseDefault = false;
    };
    symbol->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        if (auto* link = RecordLinked<TSymbolAndDztCatItem>(Sender)) link->SetSymbol(Text);
        UseDefault = false;
    };

    TD_AddDztCatItems = new TDBTabData(this);
    TD_AddDztCatItems->SetName("TD_AddDztCatItems");
    TD_AddDztCatItems->SetJwDBRecord(R_AddDztCatItem);
    TD_AddDztCatItems->SetRowMask(kDztTableRowMask);
    TD_AddDztCatItems->SetShowUnits(false);
    // Copied into the callbacks below. It looks up the linked item on each call, so no pointer to
    // an earlier selection is kept.
    auto links = [this] { return dynamic_cast<TCatDztItemCommon*>(R_CatItem->GetLinkedObject()); };
    TD_AddDztCatItems->OnGetCount = [links](TObject*, int32_t& Count) {
        TCatDztItemCommon* item = links();
        Count = item ? item->GetLinkCount() : 0;
    };
    TD_AddDztCatItems->OnGetRecordLinkedObject = [links](TObject*, int32_t Row, TObject*& Object) {
        TCatDztItemCommon* item = links();
        Object = item && Row >= 0 && Row < item->GetLinkCount() ? item->GetLink(Row) : nullptr;
    };
    TD_AddDztCatItems->OnInsRow = [this, links](TObject*, int32_t Row, bool& IsOk) {
        TCatDztItemCommon* item = links();
        IsOk = false;
        if (!item || !IsEditing()) return;
        // InsertLink is not asked for a result. Comparing the count before and after tells the
        // table whether a row was really added.
        const int32_t before = item->GetLinkCount();
        item->InsertLink(Row);
        IsOk = item->GetLinkCount() > before;
    };
    TD_AddDztCatItems->OnDelRow = [links](TObject*, int32_t Row, bool& IsOk) {
        TCatDztItemCommon* item = links();
        // The range is tested before DeleteLink, and IsOk reports the outcome of that test to the
        // table.
        IsOk = item && Row >= 0 && Row < item->GetLinkCount();
        if (IsOk) item->DeleteLink(Row);
    };
}

// Sets up a second preset table for rows of TdPContrRKvDNItem, which hold Kv presets besides the
// settings shown in TD_Presets. Both tables follow FCurrentPresetRow; for a row of another class
// this one is empty.
void TDM_CatDzt::CreateValvePresetRecords()
{
    R_PresetsAdd = NewDztRecord(this, "R_PresetsAdd");
    auto* symbol = NewRecordField<TEventStringField>(R_PresetsAdd, "PF_PresetAddPSymbol", "Символ");
    symbol->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        auto* preset = RecordLinked<TKvPresetItem>(Sender);
        Text = preset ? preset->GetSymbol() : std::string();
        UseDefault = false;
    };
    symbol->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        if (auto* preset = RecordLinked<TKvPresetItem>(Sender)) preset->SetSymbol(Text);
        UseDefault = false;
    };
    RowMember<TKvPresetItem>(R_PresetsAdd, "PF_PresetAddKv", "Kv, м3/ч", 3, &TKvPresetItem::Kv);
    RowMember<TKvPresetItem>(R_PresetsAdd, "PF_PresetAddQmin", "Qmin, м3/ч", 3, &TKvPresetItem::D_Qmin);
    RowMember<TKvPresetItem>(R_PresetsAdd, "PF_PresetAddQmax", "Qmax, м3/ч", 3, &TKvPresetItem::D_Qmax);

    TD_PresetsAdd = new TDBTabData(this);
    TD_PresetsAdd->SetName("TD_PresetsAdd");
    TD_PresetsAdd->SetJwDBRecord(R_PresetsAdd);
    TD_PresetsAdd->SetRowMask(kDztTableRowMask);
    TD_PresetsAdd->SetShowUnits(false);
    auto valve = [this] { return dynamic_cast<TdPContrRKvDNItem*>(FCurrentPresetRow); };
    TD_PresetsAdd->OnGetCount = [valve](TObject*, int32_t& Count) {
        TdPContrRKvDNItem* row = valve();
        Count = row ? row->GetKvPresetCount() : 0;
    };
    TD_PresetsAdd->OnGetRecordLinkedObject = [valve](TObject*, int32_t Row, TObject*& Object) {
        TdPContrRKvDNItem* row = valve();
        Object = row && Row >= 0 && Row < row->GetKvPresetCount() ? row->GetKvPreset(Row) : nullptr;
    };
    TD_PresetsAdd->OnInsRow = [this, valve](TObject*, int32_t Row, bool& IsOk) {
        TdPContrRKvDNItem* row = valve();
        // The preset is created only after both tests have passed, so a refused insert leaves no
        // object behind. The row then takes the new preset at the given position.
        IsOk = row && IsEditing();
        if (IsOk) row->InsertKvPreset(Row, new TKvPresetItem);
    };
    TD_PresetsAdd->OnDelRow = [this, valve](TObject*, int32_t Row, bool& IsOk) {
        TdPContrRKvDNItem* row = valve();
        // The null test has to stay in front, because the count is read from the row.
        IsOk = row && IsEditing() && Row >= 0 && Row < row->GetKvPresetCount();
        if (IsOk) row->DeleteKvPreset(Row);
    };
}

bool TDM_CatDzt::InsertTemperatureRow(int32_t Row)
{
    if (!IsEditing()) return false;
    TObject* item = R_CatItem->GetLinkedObject();
    // The item may decline by returning null, which is passed on to the table as a refused insert.
    if (auto* cyr = dynamic_cast<TCatDztTVCyrKvItem*>(item)) return cyr->InsertTcyrRow(Row) != nullptr;
    if (auto* mix = dynamic_cast<TCatDztTVMixCWUKvItem*>(item)) return mix->InsertTmixRow(Row) != nullptr;
    return false;
}

bool TDM_CatDzt::DeleteTemperatureRow(int32_t Row)
{
    // Only the lower bound is tested here. The upper one depends on the class of the valve and is
    // tested with each cast, so a row past the end falls through to false.
    if (!IsEditing() || Row < 0) return false;
    TObject* item = R_CatItem->GetLinkedObject();
    if (auto* cyr = dynamic_cast<TCatDztTVCyrKvItem*>(item); cyr && Row < cyr->GetTcyrCount()) {
        cyr->DeleteTcyrRow(Row);
        return true;
    }
    if (auto* mix = dynamic_cast<TCatDztTVMixCWUKvItem*>(item); mix && Row < mix->GetTmixCount()) {
        mix->DeleteTmixRow(Row);
        return true;
    }
    return false;
}

// Called when a cell of the DN table is entered. It makes the presets of that row the content of
// both preset tables.
void TDM_CatDzt::DnCellEnter(int32_t Row)
{
    // Stored before the early return below, so the number is right even when neither the old nor
    // the new row carries presets.
    FCurrentDnRow = Row;
    // Stays null for an orifice, for a row out of range and for a row class without presets; the
    // preset tables are then empty.
    TDztDNPresetItem0* preset = nullptr;
    if (auto* table = dynamic_cast<TCatDztDnItemsItem*>(CurrentFitting()); table && Row >= 0 && Row < table->GetDnCount())
        preset = dynamic_cast<TDztDNPresetItem0*>(table->GetRow(Row));
    // Moving between cells of one row ends here, which spares the tables a refresh and the
    // listeners a notice.
    if (preset == FCurrentPresetRow) return;
    FCurrentPresetRow = preset;
    TD_Presets->DataChanged();
    TD_PresetsAdd->DataChanged();
    // This field depends on FCurrentPresetRow, which was set above, so it has to be refreshed by
    // hand and after that assignment.
    R_CatItem->FieldByName("PF_ActivePresetsDn")->UpdateControls(false, false, false);
    if (ItemChangeNotify) ItemChangeNotify();
}

bool TDM_CatDzt::InsertDnRow(int32_t Row)
{
    TCatDztOrFittItem0* item = CurrentFitting();
    if (!DztEditMode(item)) return false;
    if (auto* orifice = dynamic_cast<TCatDztOrificeItem*>(item)) {
        // An orifice has no size family to run out of, so its rows are added without a limit.
        orifice->PutOrificeRow(Row, new TOrificeItem);
        return true;
    }
    auto* table = dynamic_cast<TCatDztDnItemsItem*>(item);
    if (!table) return false;
    // A negative limit means that the number of rows is not restricted, which is the case for the
    // copper family.
    int32_t limit = -1;
    switch (table->SizeFamily(1)) {
    // For pipe sizes the owner pipe sets the limit. Without an owner pipe it is 0, and no row can
    // be added.
    case sfPipe: limit = table->GetOwnerPipe() ? table->GetOwnerPipe()->DnCount() : 0; break;
    case sfDn: limit = kDnFamilyRows; break;
    case sfThread: limit = kThreadFamilyRows; break;
    case sfCopper: break;
    }
    // The limit is compared before the insert: a table of the DN family with 18 rows accepts one
    // more, and with 19 it refuses.
    if (limit >= 0 && table->GetDnCount() >= limit) return false;
    // A one-pipe valve's rows carry its presets; every other kind makes a row of its row class.
    if (auto* onePipe = dynamic_cast<TCatDzt1PipeKvItem*>(table))
        onePipe->InsertOnePipeRow(Row, new T1PipePresetDztDNItem);
    else
        table->InsertRow(Row);
    return true;
}

// Only rows of an orifice can be deleted. For any other fitting the cast fails and the table is
// told that nothing was removed.
bool TDM_CatDzt::DeleteDnRow(int32_t Row)
{
    auto* orifice = dynamic_cast<TCatDztOrificeItem*>(CurrentFitting());
    if (!orifice || !DztEditMode(orifice) || Row < 0 || Row >= orifice->GetDnCount()) return false;
    orifice->DeleteOrificeRow(Row);
    return true;
}

bool TDM_CatDzt::InsertPreset(int32_t Row)
{
    if (!IsEditing() || !FCurrentPresetRow) return false;
    // The class of the current row decides which preset is made and which insert method takes it.
    // A TRQDnItem row names the preset class itself through GetPresetClass, so that part needs no
    // knowledge of derived classes. A row class that matches no test is refused before anything is
    // created.
    if (auto* onePipe = dynamic_cast<T1PipePresetDztDNItem*>(FCurrentPresetRow))
        onePipe->InsertOnePipePreset(Row, new T1PipePresetDztItem);
    else if (auto* rq = dynamic_cast<TRQDnItem*>(FCurrentPresetRow))
        rq->InsertRQPreset(Row, static_cast<TRQPresetItem*>(rq->GetPresetClass()(nullptr)));
    else if (auto* dP = dynamic_cast<TdPContrDnItem*>(FCurrentPresetRow))
        dP->InsertSetting(Row, new TdPContrPresetItem);
    else if (auto* kv = dynamic_cast<TDztDNPresetItem*>(FCurrentPresetRow))
        kv->PutPreset(Row, new TKvPresetItem);
    else
        return false;
    return true;
}

bool TDM_CatDzt::DeletePreset(int32_t Row)
{
    // Works on the common row class, so unlike the insert it needs no test for the kind of preset.
    // Nothing is deleted outside edit mode or outside the range of rows.
    if (!IsEditing() || !FCurrentPresetRow || Row < 0 || Row >= FCurrentPresetRow->GetPresetCount()) return false;
    FCurrentPresetRow->DeletePreset(Row);
    return true;
}

// Rebuilds the DN columns and the visibility of fields for the class of Item. The item comes as a
// parameter because R_CatItem is not linked to it yet when CatItemSelChange calls this.
void TDM_CatDzt::ConfigureItemRecords(TCatItem* Item, int32_t DisplayMode)
{
    // Without this the columns of the previous fitting would stay beside the new ones.
    R_DnItemGroup->ClearRecords();
    auto* typ = dynamic_cast<TCustomLookUpField*>(R_CatItem->FieldByName("PF_Typ"));
    // Goes back to the full list, since a double manifold selected before may have left its
    // narrower one.
    typ->SetLookUp(FTypesExt.get());
    auto* fitting = dynamic_cast<TCatDztOrFittItem0*>(Item);
    const bool editing = IsEditingMode(DisplayMode);
    auto show = [this](const char* Name, bool Visible) { R_CatItem->FieldByName(Name)->SetVisible(Visible); };
    if (dynamic_cast<TCatDztOrificeItem*>(Item)) {
        // An orifice has a record with its own symbol, price and state fields, so neither
        // R_DnItem0 nor R_DnItem is added.
        R_DnItemGroup->AddRecord(R_DnOrificeItem);
        for (const char* name : {"PF_Conn1Type", "PF_Conn2Type", "PF_Conn3Type", "PF_Conn4Type", "PF_PrefConnSymbol"})
            show(name, false);
        FPresetRecord = R_Presets;
    } else {
        R_DnItemGroup->AddRecord(R_DnItem0);
        const bool controller = dynamic_cast<TCustomCatDZTdPContrItem*>(Item) != nullptr;
        // The first matching class decides, so a more special class has to be tested before a
        // class it derives from. Whatever matches none of them uses the plain Kv presets.
        FPresetRecord = dynamic_cast<TCatDzt1PipeKvItem*>(Item) ? R_Presets1Pipe
                        : dynamic_cast<TCatDztRQTItem*>(Item)   ? R_PresetsRQT
                        : dynamic_cast<TCatDztRQItem*>(Item)    ? R_PresetsRQ
                        : controller                            ? R_PresetsdP
                                                                : R_Presets;
        if (controller) R_DnItemGroup->AddRecord(R_DnSDPItem);
        // A flow meter's record has its own Kv and flow columns, so the whole selection by Kv
        // class and the R_DnItemQ record are passed over.
        if (dynamic_cast<TCatDztFMItem*>(Item)) {
            R_DnItemGroup->AddRecord(R_DnFMItem);
        } else {
            const bool circulation = dynamic_cast<TCatDztTVCyrKvItem*>(Item) != nullptr;
            const bool mixing = dynamic_cast<TCatDztTVMixCWUKvItem*>(Item) != nullptr;
            if (circulation || mixing) {
                // Each valve shows the temperatures of its own kind.
                for (const char* name : {"PF_TdisStart", "PF_Tdis", "PF_Xpo"}) show(name, circulation);
                show("PF_dPcwhwmax", mixing);
                for (const auto& [name, shown] : {std::pair{"PF_TTcyr", circulation}, std::pair{"PF_Tmix", mixing}}) {
                    TCustomJwField* f = R_TPresetItem->FieldByName(name);
                    f->SetVisible(shown);
                    f->SetColumnVisible(shown);
                }
            }
            if (circulation) {
                R_DnItemGroup->AddRecord(R_DnRKvItem);
                R_DnItemGroup->AddRecord(R_DnTVCyrItem);
            }
            // At most one branch of this chain applies. The manifold and pressure regulator tests
            // after it stand apart and may add their records on top.
            if (dynamic_cast<TCatDztKvItem*>(Item)) {
                R_DnItemGroup->AddRecord(R_DnKvItem);
            } else if (dynamic_cast<TCatDztCompensatorItem*>(Item)) {
                R_DnItemGroup->AddRecord(R_DnKvItem);
                R_DnItemGroup->AddRecord(R_DnCompensatorItem);
            } else if (dynamic_cast<TCatDztRKvItem*>(Item)) {
                R_DnItemGroup->AddRecord(R_DnRKvItem);
            } else if (dynamic_cast<TCatDztKvFQItem*>(Item)) {
                R_DnItemGroup->AddRecord(R_DnKvFQItem);
            }
            if (dynamic_cast<TCatDztManifoldItem*>(Item)) R_DnItemGroup->AddRecord(R_DnManifoldItem);
            if (dynamic_cast<TCatDztPRegItem*>(Item)) {
                R_DnItemGroup->AddRecord(R_DnKvItem);
                R_DnItemGroup->AddRecord(R_DnItemPreg);
            } else {
                R_DnItemGroup->AddRecord(R_DnItemQ);
            }
            // Narrows the type list to double manifolds. If the sub list is not found, the full
            // list set at the start stays in use.
            if (dynamic_cast<TCatDztManifold2Item*>(Item))
                if (TSubLookUp* manifolds = SubLookUp("SLUp_Manifold2Types")) typ->SetLookUp(manifolds);
        }
        for (int n = 1; n <= 4; ++n) {
            const std::string name = "PF_Conn" + std::to_string(n) + "Type";
            // While editing, all four connections are offered so that an empty one can be filled
            // in. Otherwise only those with a type are shown: a fitting with types 1 and 2 set
            // hides fields 3 and 4.
            show(name.c_str(), editing || (fitting && fitting->GetConnType(n) != EmptyInt));
        }
        // HideKeptFields hid the first two of these fields at the start; edit mode brings them
        // back.
        show("PF_PrefConnSymbol", editing);
        show("PF_Visible", editing);
        show("PF_Material", editing);
        R_DnItemGroup->AddRecord(R_DnItem);
    }
    // The group works out its visible fields only after the last record has been added and the
    // fields have been switched.
    R_DnItemGroup->RebuildVisibleItems(true);
    TD_Presets->SetJwDBRecord(FPresetRecord);
    // The option fields follow the fitting's regulation.
    const uint32_t options = fitting ? fitting->GetOptions() : 0;
    // Each flag is true if its bit is set. With coRegQ alone, the smooth flow option is shown,
    // while the Kv and dP options and the flow range check are hidden.
    const bool regKv = options & coRegKv, regQ = options & coRegQ, regdP = options & coRegdP, meter = options & coFlowmeter;
    show("PF_coSmoothKvReg", regKv);
    show("PF_coRegXp", regKv);
    show("PF_coCheckQrange", !regQ && !meter);
    show("PF_coSmoothQReg", regQ);
    for (const char* name : {"PF_coSmoothdPReg", "PF_coAddXp", "PF_coXpFKv", "PF_coXpFQ", "PF_coXpUnitProcdP"}) show(name, regdP);
}

// Form is both input and output: it brings the form in use and leaves with the one that suits
// Item. A form of the right class is kept, any other is deleted and replaced, and then the fields
// are opened or locked for the display mode.
void TDM_CatDzt::CatGetFormEx(TComponent* Sender, int32_t DisplayMode, TCatItem* Item, TCustomCatItemForm0*& Form)
{
    // The records let go of the previous item before a form is deleted or made, so that no field
    // works on the old object meanwhile. CatItemSelChange links R_CatItem and R_Manifold2CatItem
    // again.
    for (TJwDBRecord* record : {R_AddFittItem, R_AddDztCatItem, R_SeriesCatItem, R_DnItem0, R_DnKvItem, R_DnKvFQItem, R_TPresetItem,
                                R_DnFMItem, R_DnTVCyrItem, R_Series, R_DnRKvItem, R_DnItemQ, R_DnManifoldItem, R_DnRQItem,
                                R_DnCompensatorItem, R_DnItemPreg, R_DnItem, R_CatItem, R_Manifold2CatItem})
        record->LinkObjectQuiet(nullptr);
    // The row belongs to the item just unlinked, so the pointer must not be kept.
    FCurrentPresetRow = nullptr;
    // Tag holds the registration code of the item the form was last set up for. With the same code
    // the form and the read-only state of the fields remain as they are.
    if (Form && Item && Form->Tag == Item->RegistrationCode()) return;
    if (!Item) {
        Form = nullptr;
        return;
    }
    // A form of another kind goes before its successor is made: the window only hides the forms
    // it is given, and a form made again beside a hidden one of its name would clash with it.
    if (dynamic_cast<TCustomMatCatItem*>(Item)) {
        if (!dynamic_cast<TF_CatMatItem*>(Form)) {
            // Form may be null here, in which case delete does nothing.
            delete Form;
            auto* form = new TF_CatMatItem(Sender);
            // A material item has no records of its own in this module; its form works on fields
            // of R_CatItem.
            BindMatItemFields(form, R_CatItem);
            Form = form;
        }
    } else if (dynamic_cast<TCatDztSeriesItem*>(Item)) {
        if (!dynamic_cast<TF_CatDztSeriesItem*>(Form)) {
            delete Form;
            Form = new TF_CatDztSeriesItem(Sender, this);
        }
        // Set outside the inner test, so a form that is used again also gets the current mode.
        Form->SetDisplayMode(static_cast<TCatDisplayMode>(DisplayMode));
    } else if (dynamic_cast<TCatDztManifold2Item*>(Item)) {
        if (!dynamic_cast<TF_CatDztManifold2Item*>(Form)) {
            delete Form;
            Form = new TF_CatDztManifold2Item(Sender, this);
        }
        Form->SetDisplayMode(static_cast<TCatDisplayMode>(DisplayMode));
    } else if (!dynamic_cast<TF_CatDztItem*>(Form)) {
        delete Form;
        auto* form = new TF_CatDztItem(Sender, this);
        form->SetDisplayMode(static_cast<TCatDisplayMode>(DisplayMode));
        Form = form;
    }
    // Written after the branches, since Form may have become a new object there. The comparison at
    // the top relies on it at the next call.
    Form->Tag = Item->RegistrationCode();
    const bool readOnly = !IsEditingMode(DisplayMode);
    R_CatItem->FieldByName("PF_PrefConnSymbol")->SetVisible(!readOnly);
    R_DnSDPItem->FieldByName("PF_DNSDPKvopt")->SetVisible(!readOnly);
    // Switches whole records at once, calculated fields and fixed options included. The two loops
    // that follow lock those again, so they have to come after this one.
    for (TJwDBRecord* record : {R_CatItem, R_Manifold2CatItem, R_Series, R_TPresetItem, R_DnItem0, R_DnKvItem, R_DnKvFQItem, R_DnFMItem, R_DnTVCyrItem, R_DnRKvItem,
                                R_DnItemQ, R_DnManifoldItem, R_DnRQItem, R_DnCompensatorItem, R_DnItemPreg, R_DnItem,
                                R_DnSDPItem, R_DnOrificeItem, R_Presets, R_Presets1Pipe, R_PresetsRQ, R_PresetsRQT,
                                R_PresetsdP, R_AddFittItem, R_AddDztCatItem, R_PresetsAdd})
        record->SetFieldsReadOnly(readOnly, true);
    // Calculated fields stay read-only in every mode.
    for (const auto& [record, name] :
         {std::tuple{R_DnItem0, "PF_Dn"}, std::tuple{R_DnCompensatorItem, "PF_dL"}, std::tuple{R_DnKvFQItem, "PF_KvMin"},
          std::tuple{R_DnKvFQItem, "PF_KvMax"}, std::tuple{R_DnRKvItem, "PF_DnKvMin"}, std::tuple{R_DnRKvItem, "PF_DnKvMax"},
          std::tuple{R_DnRKvItem, "PF_DnDzetaMin"}, std::tuple{R_DnRKvItem, "PF_DnDzetaMax"},
          std::tuple{R_CatItem, "PF_NotUpdated"}, std::tuple{R_CatItem, "PF_ActivePresetsDn"},
          std::tuple{R_CatItem, "PF_DocItem"}})
        record->FieldByName(name)->SetReadOnly(true);
    for (const char* name : {"PF_coGlobal", "PF_coRegdP", "PF_coRegQ", "PF_coFlowMeter", "PF_coRegKv", "PF_coNeedMatInfo",
                             "PF_coValveInRad"})
        R_CatItem->FieldByName(name)->SetReadOnly(true);
}

void TDM_CatDzt::CatItemSelChange(TObject* Sender, TCatItem* Item, bool TakeData)
{
    // Pending input is written to the object the record is linked to. It must be posted before the
    // relinking below, or it would reach the new item.
    if (TakeData) R_CatItem->PostControls();
    // Cleared before any table is refreshed, because the preset tables count their rows through
    // this pointer and it leads into the previous item.
    FCurrentPresetRow = nullptr;
    auto* cat = dynamic_cast<TCustomCat*>(Sender);
    // A sender that is not a catalog also passes this test; the records are then set up as for
    // viewing.
    if (!cat || cat->GetViewEx() || cat->GetSelectEx() || cat->IsEditing()) {
        if (!Item) {
            R_CatItem->LinkObjectAndUpdate(nullptr);
        } else if (dynamic_cast<TCustomMatCatItem*>(Item)) {
            // Material items use only R_CatItem, so neither the DN columns nor the fitting tables
            // are set up for them.
            R_CatItem->LinkObjectAndUpdate(Item);
        } else {
            // Comes before the linking, so that the type list and the visible fields already suit
            // the item when the controls are updated.
            ConfigureItemRecords(Item, cat ? cat->DisplayMode : cdmViewItems);
            R_CatItem->LinkObjectAndUpdate(Item);
            // The cast gives null for any other fitting, which unlinks a double manifold selected
            // earlier.
            R_Manifold2CatItem->LinkObjectAndUpdate(dynamic_cast<TCatDztManifold2Item*>(Item));
            // The callbacks of these tables read the linked item, so they are refreshed only after
            // it has been linked.
            TD_Series->DataChanged();
            TD_DnItems->DataChanged();
            TD_TPresetItems->DataChanged();
            TD_AddDztCatItems->DataChanged();
            TD_AddFittItems->DataChanged();
            // The series table starts at its first member.
            SeriesCellEnter(0);
            if (ItemChangeNotify) ItemChangeNotify();
        }
    }
    TD_DnItems->InvalidateTabs();
    // Runs even when the block above was skipped, because the preset row was cleared in every case
    // and both tables would otherwise show its old rows.
    TD_Presets->DataChanged();
    TD_PresetsAdd->DataChanged();
    TD_TPresetItems->InvalidateTabs();
}

void TDM_CatDzt::CatGetNewItem(TObject* Sender, TCatItem*& NewItem)
{
    // The result stays null if the dialog is cancelled or the kind is unknown, and the caller then
    // gets no item.
    NewItem = nullptr;
    int32_t id = EmptyInt;
    if (!TF_NewDztCatItem::Execute(this, id)) return;
    NewItem = NewItemOfKind(id);
    if (!NewItem) return;
    auto* cat = dynamic_cast<TCustomCat*>(Sender);
    // The catalog is set before AfterAddToCat, so the item already knows its catalog when that
    // method runs.
    NewItem->SetCat(cat);
    NewItem->AfterAddToCat(cat);
}

// Translates the number chosen in the dialog into an item class. The numbers have gaps: 11, 14 and
// 15 give null like any unknown value. The new item belongs to no catalog yet, so the caller has
// to take it over.
TCatItem* TDM_CatDzt::NewItemOfKind(int32_t Id)
{
    switch (Id) {
    case 0: return new TCatDztKvItem;
    case 1: return new TCatDztKvFQItem;
    case 2: return new TCatDztRKvItem;
    case 3: return new TCatDztFMItem;
    case 4: return new TCatDztTVCyrKvItem;
    case 5: return new TCatDztTVMixCWUKvItem;
    case 6: return new TCatDztPRegItem;
    case 7: return new TCatDztOrificeItem;
    case 8: return new TCatDztSeriesItem;
    case 9: return new TCatReplaceItem;
    case 10: return new TCatDZTdPContrItem;
    case 12: return new TCatDztRQItem;
    case 13: return new TCatDzt1PipeKvItem;
    case 16: return new TCatDztRQTItem;
    case 17: return new TCatDztCompensatorItem;
    case 18: return new TCatDztManifold2Item;
    case 19: return new TCatDztManifoldItem;
    default: return nullptr;
    }
}
