// The radiator module's records and tables of the item forms: the radiator or series shown with
// its thermal, geometric and state fields, the member entries of a series and the radiator they
// stand for, the sizes with their computed outputs, the hydraulic rows by DN and the factors of
// the connection variants; the window's options; and the catalog events that choose the form.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>

#include "catalog/CatItemForm.h"
#include "catalog/CatSeriesItems.h"
#include "datafw/CustomCat.h"
#include "catalog/DMCatCustomWithPic.h"
#include "catalog/DMCatProducers.h"
#include "catalog/DMCustomDatCat.h"
#include "catalogs/CatRadiators.h"
#include "catalogs/DMCatRadiators.h"
#include "catalogs/FCatRadiatorItem.h"
#include "catalog/RecordFields.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "tables/TabRecord.h"

namespace {

// RadTable gives this mask to each table it makes, so a change here reaches the whole set made in
// CreateTables.
constexpr int32_t kRadTableRowMask = 268435455;
// The cell style of a catalog number made by the template.
constexpr char kRadCellTemplateSymbol = 71;
// Stored m3 shown in litres.
constexpr double kCubicMetreToLitre = 1000;

using R = TCatRadiatorItem;

// An item that is null or belongs to no catalog counts as not being edited, so callers need no
// checks of their own.
bool RadEditMode(TCatItem* Item) { return Item && Item->GetCat() && Item->GetCat()->IsEditing(); }

// The empty real unless every value is set.
bool RadSet(std::initializer_list<double> Values)
{
    // The empty real is a marker compared exactly. One unset input is enough to fail the test, so
    // a caller can return empty instead of computing with the marker as if it were a measurement.
    for (const double v : Values)
        if (v == EmptyReal) return false;
    return true;
}

// Base + per-element value x Nel of a size row; empty unless all are set.
double RadRowLinear(const TRadNItem& Row, double Base, double PerElement)
{
    // The element count has its own marker, the empty integer, so it is tested apart from the two
    // reals.
    if (Row.Nel == EmptyInt || !RadSet({Base, PerElement})) return EmptyReal;
    // For example, a base of 0.05 m and 0.06 m per element give 0.65 m for a row of 10 elements.
    return Base + PerElement * Row.Nel;
}

// Finds a row's place in its radiator by address, not by content, so two rows with equal values
// stay distinct. Gives -1 for a row without a radiator or one its radiator does not hold. The
// output and flow fields need this because their calculations take a row number.
int32_t RadSizeRowIndex(const TRadNItem& Row)
{
    const TCatRadiatorItem* owner = Row.RadiatorItem;
    if (!owner) return -1;
    for (int32_t i = 0; i < owner->GetSizeCount(); ++i)
        if (&owner->GetSizeRow(i) == &Row) return i;
    // Reached when the row names a radiator that does not list it.
    return -1;
}

// A real field with its range.
TEventFloatField* RadRanged(TEventFloatField* Field, double Low, double High)
{
    // An empty bound leaves that side unlimited: PF_Hel passes an empty low bound and 10, so only
    // its upper limit is set. The field is returned so that the call can wrap the one that creates
    // it.
    if (Low != EmptyReal) Field->SetMinValue(Low);
    if (High != EmptyReal) Field->SetMaxValue(High);
    return Field;
}

// Works on the fields the record has at the moment of the call, so it must run after the last
// field is added; a field made later keeps its own width.
void RadFieldWidths(TJwDBRecord* Record)
{
    for (int i = 0; i < Record->GetFieldCount(); ++i) {
        TCustomJwField* f = Record->GetField(i);
        const std::string& name = f->GetName();
        // The first matching test wins: a name containing "Symbol" gets 14 whatever the field's
        // type, then booleans get 4, the two short numbers 5 and the rest 8. PF_NSymbol is thus 14
        // wide and PF_NQcor 8.
        const int width = name.find("Symbol") != std::string::npos ? 14
                          : dynamic_cast<TEventBooleanField*>(f)   ? 4
                          : name == "PF_Dn" || name == "PF_Nel"    ? 5
                                                                   : 8;
        f->SetDisplayLength(width);
        f->SetTabDisplayLength(width);
    }
}

// Makes a table over a record with the settings the module's tables share. The owner component
// frees it, and the caller still has to attach the handlers that supply its rows.
TDBTabData* RadTable(TComponent* Owner, const char* Name, TJwDBRecord* Record)
{
    auto* t = new TDBTabData(Owner);
    t->SetName(Name);
    t->SetJwDBRecord(Record);
    t->SetRowMask(kRadTableRowMask);
    t->SetShowUnits(false);
    return t;
}

}  // namespace

// The record's link is the single source of what is shown; no separate pointer is kept that could
// drift from it. Gives null before the record is made, while nothing is linked, or when the linked
// object is of another kind.
TCatRadiatorItem0* TDM_CatRadiators::CurrentItem() const
{
    return R_CatItem ? dynamic_cast<TCatRadiatorItem0*>(R_CatItem->GetLinkedObject()) : nullptr;
}

// A null from CurrentItem passes through the cast unchanged, so callers test only this result.
TCatRadiatorItem* TDM_CatRadiators::CurrentRadiator() const { return dynamic_cast<TCatRadiatorItem*>(CurrentItem()); }

TCatRadiatorsSeriesItem* TDM_CatRadiators::CurrentSeries() const
{
    return dynamic_cast<TCatRadiatorsSeriesItem*>(CurrentItem());
}

// A size row counts as current only if it belongs to the radiator shown now. The record may still
// be linked to a row while the item changes, and comparing the row's radiator rejects such a
// leftover.
TRadNItem* TDM_CatRadiators::CurrentSizeRow() const
{
    auto* row = R_RadNItem ? dynamic_cast<TRadNItem*>(R_RadNItem->GetLinkedObject()) : nullptr;
    return row && CurrentRadiator() && row->RadiatorItem == CurrentRadiator() ? row : nullptr;
}

// Follows the catalog of the linked item, so the answer can change when another item is linked.
bool TDM_CatRadiators::IsEditing() const { return RadEditMode(CurrentItem()); }

// Builds the item and options records, then has the row records, series records and tables made,
// and finally adjusts fields across them. The look-ups FTypes and FConnTypes must exist by then,
// because the fields are given their raw pointers.
void TDM_CatRadiators::CreateItemRecords()
{
    using I = TCatRadiatorItem0;
    R_CatItem = new TJwDBRecord(this);
    R_CatItem->SetName("R_CatItem");
    TJwDBRecord* r = R_CatItem;
    // Reading and writing use different accessors: the field shows the display symbol but stores
    // the typed text as the product symbol.
    RowText<I>(r, "PF_Symbol", "Символ", [](I& i) { return i.GetDisplaySymbol(); },
               [](I& i, const std::string& t) { i.SetProdSymbol(t); })
        ->SetMaxLength(20);
    RowText<I>(r, "PF_Producer", "Производитель", [](I& i) { return i.GetDisplayProducer(); },
               [](I& i, const std::string& t) { i.SetProducer(t); });
    RowText<I>(r, "PF_Description", "Описание", [](I& i) { return i.GetDescription(); },
               [](I& i, const std::string& t) { i.SetDescription(t); });
    auto* typ = NewRecordField<TEventLookUpField>(r, "PF_Typ", "Тип");
    typ->SetLookUp(FTypes.get());
    // With no item linked the field reads as empty, and the setter below drops the value.
    typ->OnGetValue = [](TCustomJwField* Sender, int32_t& Value) {
        I* item = RecordLinked<I>(Sender);
        Value = item ? item->GetTyp() : EmptyInt;
    };
    typ->OnSetValue = [](TCustomJwField* Sender, int32_t Value) {
        if (I* item = RecordLinked<I>(Sender)) item->SetTyp(Value);
    };
    // The bit is captured by value because the two lambdas live in the record long after this
    // helper has returned.
    const auto radFlag = [r](const char* Name, const char* Caption, uint32_t Bit) {
        RowBool<I>(r, Name, Caption, [Bit](I& i) { return i.RadFlag(Bit); }, [Bit](I& i, bool v) { i.SetRadFlag(Bit, v); });
    };
    radFlag("PF_PrefL", "Предпочитается длина", I::rfPrefL);

    // The thermal and constructional values of a radiator (none for a series).
    RadRanged(RowMember<R>(r, "PF_C1", "C1", 4, &R::C1), 0.05, 150);
    RadRanged(RowMember<R>(r, "PF_C2", "C2", 4, &R::C2), 0.7, 1.4);
    RadRanged(RowReal<R>(r, "PF_NC", "n", 4, [](R& i) { return i.GetNC(); }, [](R& i, double v) { i.SetNC(v); }), 0.9,
              1.9);
    RadRanged(RowMember<R>(r, "PF_A0", "A0", 4, &R::A0), -0.1, 0.1);
    RowMember<R>(r, "PF_A1", "A1", 4, &R::A1);
    // Nothing is stored for this output: it is worked out from the window's options each time the
    // field is read. That is why it has no setter and must be refreshed when an option changes.
    auto* qo = NewRecordField<TEventFloatField>(r, "PF_Qo", "Qo, Вт");
    qo->SetNumFp(1);
    qo->OnGetValue = [this](TCustomJwField* Sender, double& Value) {
        R* item = RecordLinked<R>(Sender);
        Value = item ? OptionsOutput(*item) : EmptyReal;
    };
    qo->SetReadOnly(true);
    // Each entry names a member of the radiator, and one loop turns the entries into fields. An
    // empty bound means no limit on that side, so PF_H0 has none and PF_Mel only an upper one. A
    // new per-radiator number needs just one more entry.
    const struct {
        const char* Name;
        const char* Caption;
        double R::*Member;
        double Low, High, Scale;
    } values[] = {
        {"PF_H", "H, м", &R::H, 0.05, 10, 1},        {"PF_H0", "H0, м", &R::H0, EmptyReal, EmptyReal, 1},
        {"PF_Hel", "Hel, м", &R::Hel, EmptyReal, 10, 1}, {"PF_G0", "G0, м", &R::G0, 0.01, 1, 1},
        {"PF_Gel", "Gel, м", &R::Gel, EmptyReal, 1, 1}, {"PF_L0", "L0, м", &R::L0, -100, 100, 1},
        {"PF_Lel", "Lel, м", &R::Lel, 0.001, 10, 1},   {"PF_F0", "F0, м2", &R::F0, -100, 100, 1},
        {"PF_Fel", "Fel, м2", &R::Fel, 0.001, 100, 1}, {"PF_V0L", "V0, л", &R::V0, -100, 100, kCubicMetreToLitre},
        {"PF_VelL", "Vel, л", &R::Vel, 0.001, 100, kCubicMetreToLitre},
        {"PF_M0", "M0, кг", &R::M0, -300, 100, 1},     {"PF_Mel", "Mel, кг", &R::Mel, EmptyReal, 200, 1},
    };
    for (const auto& v : values) RadRanged(RowMember<R>(r, v.Name, v.Caption, 4, v.Member, v.Scale), v.Low, v.High);
    // Typed on the common base item, not on the radiator, so this field also serves a series.
    RowText<I>(r, "PF_DztSymbol", "Встроенный клапан", [](I& i) { return i.GetDztSymbol(); },
               [](I& i, const std::string& t) { i.SetDztSymbol(t); })
        ->SetMaxLength(20);
    RowText<R>(r, "PF_CatSymbolTemplate", "Шаблон каталожных номеров", [](R& i) { return i.CatSymbolTemplate; },
               [](R& i, const std::string& t) { i.CatSymbolTemplate = t; });
    // The text lists through which the catalog table edits the rows.
    RowText<R>(r, "PF_NItems", "Размеры", [](R& i) { return RadSizeItemsText(i); },
               [](R& i, const std::string& t) { SetRadSizeItemsText(i, t); });
    // One pair of functions serves both lists, and the flag picks b0 or b1. The flag is copied
    // into each lambda by an init-capture, since the tuple it comes from is gone once the loop
    // ends.
    for (const auto& [name, caption, first] :
         {std::tuple{"PF_BoItems", "b0", true}, std::tuple{"PF_B1Items", "b1", false}})
        RowText<R>(r, name, caption, [first = first](R& i) { return RadKvDnItemsText(i, first); },
                   [first = first](R& i, const std::string& t) { SetRadKvDnItemsText(i, first, t); });
    // Same scheme for the connection rows: true selects Beta3, false KvCor.
    for (const auto& [name, caption, first] :
         {std::tuple{"PF_Beta3Items", "Beta3", true}, std::tuple{"PF_KvCorItems", "KvCor", false}})
        RowText<R>(r, name, caption, [first = first](R& i) { return RadConnItemsText(i, first); },
                   [first = first](R& i, const std::string& t) { SetRadConnItemsText(i, first, t); });
    radFlag("PF_KvPerItem", "Kv на элемент", I::rfKvPerItem);
    RowBool<I>(r, "PF_NeedOrder", "На заказ", [](I& i) { return i.GetNeedOrder(); },
               [](I& i, bool v) { i.SetNeedOrder(v); });
    RowBool<I>(r, "PF_Removed", "Изъят из производства", [](I& i) { return i.GetRemoved(); },
               [](I& i, bool v) { i.SetRemoved(v); });
    RowBool<I>(r, "PF_Visible", "Видимый", [](I& i) { return i.GetVisible(); }, [](I& i, bool v) { i.SetVisible(v); });
    RowBool<I>(r, "PF_In16BitCat2", "В каталоге 16", [](I& i) { return i.GetIn16BitCat2(); },
               [](I& i, bool v) { i.SetIn16BitCat2(v); });
    radFlag("PF_MirrorValve", "Зеркальный клапан", I::rfMirrorDZT);
    NewDocItemField(r);
    RowText<I>(r, "PF_BlockForPlanSymbol", "Блок для плана", [](I& i) { return i.GetBlockForPlanSymbol(); },
               [](I& i, const std::string& t) { i.SetBlockForPlanSymbol(t); });
    RowText<I>(r, "PF_BlockForDiagramSymbol", "Блок для схемы", [](I& i) { return i.GetBlockForDiagramSymbol(); },
               [](I& i, const std::string& t) { i.SetBlockForDiagramSymbol(t); });
    RowText<I>(r, "PF_PictureSymbol", "Рисунок", [](I& i) { return i.GetPictureSymbol(); },
               [](I& i, const std::string& t) { i.SetPictureSymbol(t); });
    // This field and the price have no setter, as their values are not entered here; CatGetFormEx
    // keeps both read-only even while editing.
    RowBool<I>(r, "PF_NotUpdated", "не обновляемый", [](I& i) { return i.GetNotUpdated(); }, nullptr);
    RowText<I>(r, "PF_PriceStr", "Цена", [](I& i) { return i.GetItemPriceStr(); }, nullptr);
    // Runs on both link events. Passing false when no item is linked also clears the look left by
    // a previous item that was not updated.
    auto linkItem = [](TCustomJwDBRecord* Sender) {
        auto* item = dynamic_cast<TCatItem*>(Sender->GetLinkedObject());
        ShowNotUpdatedState(*Sender, item && item->GetNotUpdated());
    };
    r->OnLinkObject = linkItem;
    r->OnFLinkObject = linkItem;

    // The options of the window, not linked to an item.
    R_CatRadOptions = new TJwDBRecord(this);
    // The handlers below ignore their sender and go straight to CatRadOptions, so this record
    // works without a linked object.
    R_CatRadOptions->SetName("R_CatRadOptions");
    const struct {
        const char* Name;
        const char* Caption;
        double TCatRadOptions::*Member;
        double Low, High;
    } options[] = {{"PF_Tz", "Tz, °C", &TCatRadOptions::PF_Tz, 25, 150},
                   {"PF_Tp", "Tp, °C", &TCatRadOptions::PF_Tp, 25, 150},
                   {"PF_Ti", "Ti, °C", &TCatRadOptions::PF_Ti, 5, 30},
                   {"PF_N", "N", &TCatRadOptions::PF_N, 1, 1000}};
    for (const auto& o : options) {
        auto* f = NewRecordField<TEventFloatField>(R_CatRadOptions, o.Name, o.Caption);
        // The element count is shown without decimals and the temperatures with one, although all
        // four are stored as doubles.
        f->SetNumFp(o.Member == &TCatRadOptions::PF_N ? 0 : 1);
        RadRanged(f, o.Low, o.High);
        // A copy is needed because the loop variable refers to a local array, while the handlers
        // run long after this method has ended.
        const auto member = o.Member;
        f->OnGetValue = [this, member](TCustomJwField*, double& Value) { Value = CatRadOptions.*member; };
        f->OnSetValue = [this, member](TCustomJwField*, double Value) { CatRadOptions.*member = Value; };
        // The outputs follow the options.
        f->OnChange = [this](TCustomJwField*) {
            SaveOptions();
            // The table pointers are read when an option changes, not when the handler is made, so
            // it does not matter that CreateTables runs later. The null test covers a change that
            // comes before the tables exist.
            for (TDBTabData* table : {TD_RadNItems, TD_CatItems})
                if (table) table->InvalidateTabs();
            // Changing an option leaves the item itself untouched, so the output control gets no
            // other signal that its computed value is out of date.
            R_CatItem->FieldByName("PF_Qo")->UpdateControls(false, false, false);
        };
    }
    auto* editNel = NewRecordField<TEventBooleanField>(R_CatRadOptions, "PF_EditNelInTab", "Редактировать размеры в таблице");
    editNel->OnGetValue = [this](TCustomJwField*, bool& Value) { Value = CatRadOptions.PF_EditNelInTab; };
    editNel->OnSetValue = [this](TCustomJwField*, bool Value) { CatRadOptions.PF_EditNelInTab = Value; };
    editNel->OnChange = [this](TCustomJwField*) {
        SaveOptions();
        R_CatItem->FieldByName("PF_NItems")->SetReadOnly(!CatRadOptions.PF_EditNelInTab);
    };

    // The order matters: CreateTables hands the records to the tables, so both record methods must
    // come first. The field look-ups that follow also need the size and series records.
    CreateRowRecords();
    CreateSeriesRecords();
    CreateTables();
    // The picture symbols are chosen among the module's pictures.
    ChooseSymbolsFrom(*R_CatItem->FieldByName("PF_PictureSymbol"), CatPictures());
    ChooseSymbolsFrom(*R_SeriesCatItem->FieldByName("PF_SeriesPictureSymbol"), CatPictures());

    // Step 3 to 5 of the set-up: fields the forms keep out of sight.
    for (const char* name : {"PF_CatSymbolTemplate", "PF_MirrorValve", "PF_Visible", "PF_PictureSymbol"})
        R_CatItem->FieldByName(name)->SetVisible(false);
    for (const char* name : {"PF_NM", "PF_NV", "PF_NNeedOrder", "PF_NRemoved"})
        R_RadNItem->FieldByName(name)->SetVisible(false);
    R_SeriesCatItem->FieldByName("PF_SeriesVisible")->SetVisible(false);
    // Both records show the same notice, taken from the producers module so that the wording is
    // kept in one place.
    R_CatItem->FieldByName("PF_NotUpdated")->SetHint(TDM_CatProducers::GetNotUpdatedNotice());
    R_SeriesCatItem->FieldByName("PF_SeriesNotUpdated")->SetHint(TDM_CatProducers::GetNotUpdatedNotice());
}

// Makes the records for one size, one hydraulic row, one connection row, one mirrored pair and the
// report page. The rows carry neither their DN nor their variant number; both are derived from the
// row's place in the radiator shown.
void TDM_CatRadiators::CreateRowRecords()
{
    // A size row.
    R_RadNItem = new TJwDBRecord(this);
    R_RadNItem->SetName("R_RadNItem");
    TJwDBRecord* n = R_RadNItem;
    auto* nel = RowInteger<TRadNItem>(n, "PF_Nel", "N", &TRadNItem::Nel);
    nel->SetMinValue(1);
    nel->SetMaxValue(1000);
    RadRanged(RowMember<TRadNItem>(n, "PF_NQcor", "Qcor", 4, &TRadNItem::Qcor), 0.01, 10);
    const struct {
        const char* Name;
        const char* Caption;
        // Each getter receives only the size row and reaches the base and per-element values
        // through the row's radiator. A row not yet attached to a radiator therefore shows empty
        // values.
        std::function<double(TRadNItem&)> Get;
    } computed[] = {
        {"PF_Lall", "L, м",
         [](TRadNItem& row) { return row.RadiatorItem ? RadRowLinear(row, row.RadiatorItem->L0, row.RadiatorItem->Lel) : EmptyReal; }},
        {"PF_Hall", "H, м",
         [](TRadNItem& row) {
             const TCatRadiatorItem* i = row.RadiatorItem;
             // The sum uses H and Hel, but it is shown only when H0 is set too. With H 0.3, Hel
             // 0.06 and 10 elements the height is 0.9 m; without H0 the cell stays empty.
             return i && i->H0 != EmptyReal ? RadRowLinear(row, i->H, i->Hel) : EmptyReal;
         }},
        {"PF_Gall", "G, м",
         [](TRadNItem& row) { return row.RadiatorItem ? RadRowLinear(row, row.RadiatorItem->G0, row.RadiatorItem->Gel) : EmptyReal; }},
        {"PF_NQo", "Q, Вт",
         [this](TRadNItem& row) {
             // The calculation takes a row number, so the row's address is first turned into its
             // index within its own radiator.
             return row.RadiatorItem ? OptionsSizeOutput(*row.RadiatorItem, RadSizeRowIndex(row)) : EmptyReal;
         }},
        {"PF_G", "G, кг/с",
         [this](TRadNItem& row) {
             return row.RadiatorItem ? OptionsSizeFlow(*row.RadiatorItem, RadSizeRowIndex(row)) : EmptyReal;
         }},
        {"PF_NM", "M, кг",
         [](TRadNItem& row) { return row.RadiatorItem ? RadRowLinear(row, row.RadiatorItem->M0, row.RadiatorItem->Mel) : EmptyReal; }},
        {"PF_NV", "V, л",
         [](TRadNItem& row) {
             const double v = row.RadiatorItem ? RadRowLinear(row, row.RadiatorItem->V0, row.RadiatorItem->Vel) : EmptyReal;
             // The empty marker must pass through unscaled, since multiplied by 1000 it would no
             // longer be recognised as empty. For example, V0 of 0.0002 m3 and Vel of 0.0003 m3
             // with 10 elements give 0.0032 m3, shown as 3.2 litres.
             return v == EmptyReal ? v : v * kCubicMetreToLitre;
         }},
    };
    // One side is made a std::string so that the text is compared; two plain character pointers
    // would be compared by address.
    for (const auto& c : computed) RowReal<TRadNItem>(n, c.Name, c.Caption, c.Name == std::string("PF_G") ? 4 : 3, c.Get);
    RowText<TRadNItem>(n, "PF_NSymbol", "Символ", [](TRadNItem& row) { return row.GetSymbol(); },
                       [](TRadNItem& row, const std::string& t) { row.SetSymbol(t); });
    // The cell shows the effective catalog number, while an edit sets only the row's own number.
    // The two differ when the row has none of its own.
    auto* catSymbol = RowText<TRadNItem>(n, "PF_NCatSymbol", "Каталожный номер",
                                         [](TRadNItem& row) { return row.GetCatSymbol(); },
                                         [](TRadNItem& row, const std::string& t) { row.SetD_CatSymbol(t); });
    catSymbol->OnGetTabCellStyle = [this](TCustomJwField* Sender, char& Style) {
        auto* row = RecordLinked<TRadNItem>(Sender);
        // Marks a number that does not come from the row itself. CatGetFormEx hides the template
        // field, so the style appears only after something has made that field visible again.
        if (row && row->GetD_CatSymbol().empty() && R_CatItem->FieldByName("PF_CatSymbolTemplate")->GetVisible())
            Style = kRadCellTemplateSymbol;
    };
    auto* valve = NewRecordField<TEventIntegerField>(n, "PF_NDztInSeriesIndex", "Клапан");
    valve->SetMinValue(0);
    valve->SetMaxValue(255);
    valve->OnGetValue = [](TCustomJwField* Sender, int32_t& Value) {
        auto* row = RecordLinked<TRadNItem>(Sender);
        Value = row ? row->DztInSeriesIndex : EmptyInt;
    };
    valve->OnSetValue = [](TCustomJwField* Sender, int32_t Value) {
        // A cleared cell is stored as 255, the top of the byte. The field's limits of 0 and 255
        // ensure that the narrowing cast loses nothing from a value within them.
        if (auto* row = RecordLinked<TRadNItem>(Sender))
            row->DztInSeriesIndex = Value == EmptyInt ? 255 : static_cast<uint8_t>(Value);
    };
    for (const auto& [name, caption, bit] : {std::tuple{"PF_NNeedOrder", "На заказ", TRadNItem::rnNeedOrder},
                                             std::tuple{"PF_NRemoved", "Изъят", TRadNItem::rnRemoved},
                                             std::tuple{"PF_NotRecommend", "Не рекоменд.", TRadNItem::rnNotRecommend}}) {
        // A plain copy of the bit gives the lambdas an ordinary variable to capture instead of a
        // structured binding of the loop.
        const uint16_t mask = bit;
        RowBool<TRadNItem>(n, name, caption, [mask](TRadNItem& row) { return row.Flag(mask); },
                           [mask](TRadNItem& row, bool v) { row.SetFlag(mask, v); });
    }
    // The three states go in one call, so the colour is decided in one place. With no row linked
    // all three are false, so the colour of the previous row does not linger.
    auto colour = [](TCustomJwDBRecord* Sender) {
        auto* row = dynamic_cast<TRadNItem*>(Sender->GetLinkedObject());
        ShowRowStateColour(*Sender, row && row->Flag(TRadNItem::rnRemoved), row && row->Flag(TRadNItem::rnNotRecommend),
                           row && row->Flag(TRadNItem::rnNeedOrder));
    };
    n->OnLinkObject = colour;
    n->OnFLinkObject = colour;
    RadFieldWidths(n);

    // A hydraulic row: its DN is its place in the table.
    R_RadKvDnItem = new TJwDBRecord(this);
    R_RadKvDnItem->SetName("R_RadKvDnItem");
    auto* dn = NewRecordField<TEventStringField>(R_RadKvDnItem, "PF_Dn", "DN");
    dn->OnGetText = [this](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        // The default text is switched off before any return, so a row that cannot be placed shows
        // a blank and not some other value.
        UseDefault = false;
        Text.clear();
        auto* row = RecordLinked<TRadKvDnItem>(Sender);
        const TCatRadiatorItem* item = CurrentRadiator();
        if (!row || !item) return;
        // The loop stops at the shorter of the radiator's rows and the DN table, so a row beyond
        // the table gets no DN and the table is not read past its end.
        for (int32_t i = 0; i < item->GetKvDnCount() && i < RadDnCount; ++i)
            if (&item->GetKvDnRow(i) == row) {
                char text[8];
                // The width of three pads smaller sizes, so a DN of 15 gets one leading space and
                // lines up with a DN of 100.
                std::snprintf(text, sizeof text, "%3d", static_cast<int>(RadDnSizes[i]));
                Text = text;
            }
    };
    dn->SetReadOnly(true);
    RadRanged(RowMember<TRadKvDnItem>(R_RadKvDnItem, "PF_Bo", "b0", 5, &TRadKvDnItem::b0), 1, 20);
    RadRanged(RowMember<TRadKvDnItem>(R_RadKvDnItem, "PF_B1", "b1", 5, &TRadKvDnItem::b1), -10, 10);
    RadFieldWidths(R_RadKvDnItem);

    // A connection variant's factors: the variant is the row's place.
    R_RadConnItem = new TJwDBRecord(this);
    R_RadConnItem->SetName("R_RadConnItem");
    auto* variant = NewRecordField<TEventLookUpField>(R_RadConnItem, "PF_ConVariant", "Вариант");
    variant->SetLookUp(FConnTypes.get());
    // Turns a connection row back into its variant number by finding its address among the rows of
    // the radiator shown. Rows carry no number, so their order in the radiator must never change.
    // A row of another radiator gives the empty integer.
    const auto variantOf = [this](const TRadConnItem* Row) {
        const TCatRadiatorItem* item = CurrentRadiator();
        if (Row && item)
            for (int32_t i = 0; i < item->GetConnCount(); ++i)
                if (&item->GetConnRow(i) == Row) return i;
        return EmptyInt;
    };
    variant->OnGetValue = [variantOf](TCustomJwField* Sender, int32_t& Value) {
        Value = variantOf(RecordLinked<TRadConnItem>(Sender));
    };
    variant->OnGetHint = [variantOf](TCustomJwField* Sender, std::string& Text, bool& UseDefault) {
        const int32_t v = variantOf(RecordLinked<TRadConnItem>(Sender));
        // The default hint is suppressed even when there is no variant, so an unplaced row shows
        // no hint at all.
        Text = v == EmptyInt ? std::string() : ConnVariantHint(v);
        UseDefault = false;
    };
    variant->SetReadOnly(true);
    RadRanged(RowMember<TRadConnItem>(R_RadConnItem, "PF_Beta3", "Beta3", 3, &TRadConnItem::Beta3), 1, 1.5);
    RadRanged(RowMember<TRadConnItem>(R_RadConnItem, "PF_KvCor", "KvCor, м3/ч", 3, &TRadConnItem::KvCor), 0.05, 2.5);
    RadFieldWidths(R_RadConnItem);

    // A pair of mirrored variants: the left one's factors, then the right one's.
    R_RadConnItemNew = new TJwDBRecord(this);
    R_RadConnItemNew->SetName("R_RadConnItemNew");
    for (const bool left : {true, false}) {
        const std::string side = left ? "Left" : "Right";
        // The record links to a pair, not to factors; this picks the variant number of one side.
        // The side is copied into the lambda, so the left and right fields keep their own choice
        // after the loop.
        const auto variantOfPair = [left](TCustomJwField* Sender) {
            const TRadConnPair* pair = RecordLinked<TRadConnPair>(Sender);
            return pair ? (left ? pair->Left : pair->Right) : EmptyInt;
        };
        auto* pairVariant =
            NewRecordField<TEventLookUpField>(R_RadConnItemNew, ("PF_ConVariant" + side).c_str(), "Вариант");
        pairVariant->SetLookUp(FConnTypes.get());
        pairVariant->OnGetValue = [variantOfPair](TCustomJwField* Sender, int32_t& Value) {
            Value = variantOfPair(Sender);
        };
        pairVariant->OnGetHint = [variantOfPair](TCustomJwField* Sender, std::string& Text, bool& UseDefault) {
            const int32_t v = variantOfPair(Sender);
            Text = v == EmptyInt ? std::string() : ConnVariantHint(v);
            UseDefault = false;
        };
        // The pairs name variants up to 29, while the constructor cuts this look-up to 15 entries.
        // The default text check is therefore bypassed and the result set to 0 for whatever text
        // arrives.
        pairVariant->OnCheckText = [](TCustomJwField*, bool, bool, const std::string&, uint8_t& Result,
                                      bool& UseDefaultProc) {
            Result = 0;
            UseDefaultProc = false;
        };
        pairVariant->SetReadOnly(true);
        // The factors of the variant's connection row of the radiator shown.
        const auto rowOf = [this, variantOfPair](TCustomJwField* Sender) -> TRadConnItem* {
            // The variant number serves as an index into the radiator's connection rows. For the
            // pair 1 and 19 the right side uses row 19; if the radiator has only 15 rows, the
            // index is out of range and the factor reads as empty.
            const TCatRadiatorItem* item = CurrentRadiator();
            const int32_t v = variantOfPair(Sender);
            return item && v != EmptyInt && v < item->GetConnCount() ? &item->GetConnRow(v) : nullptr;
        };
        const struct {
            const char* Name;
            const char* Caption;
            double TRadConnItem::*Member;
            double Low, High;
        } factors[] = {{"PF_Beta3", "Beta3", &TRadConnItem::Beta3, 1, 1.5},
                       {"PF_KvCor", "KvCor, м3/ч", &TRadConnItem::KvCor, 0.05, 2.5}};
        for (const auto& d : factors) {
            // The name joins factor and side, giving PF_Beta3Left, PF_KvCorLeft and the same two
            // for the right.
            auto* f = NewRecordField<TEventFloatField>(R_RadConnItemNew, (d.Name + side).c_str(), d.Caption);
            f->SetNumFp(3);
            RadRanged(f, d.Low, d.High);
            const auto member = d.Member;
            f->OnGetValue = [rowOf, member](TCustomJwField* Sender, double& Value) {
                const TRadConnItem* row = rowOf(Sender);
                Value = row ? row->*member : EmptyReal;
            };
            f->OnSetValue = [rowOf, member](TCustomJwField* Sender, double Value) {
                // Writes into the radiator's own connection row, the same one that TD_RadConnItems
                // shows for the first variants. If the radiator has no row for the variant, the
                // value is dropped.
                if (TRadConnItem* row = rowOf(Sender)) row->*member = Value;
            };
        }
    }
    RadFieldWidths(R_RadConnItemNew);

    // The report of the radiator form: the page number it prints.
    R_RadReport = new TJwDBRecord(this);
    R_RadReport->SetName("R_RadReport");
    auto* pageNo = NewRecordField<TDataStringField>(R_RadReport, "PF_PageNo", "Страница");
    pageNo->SetStoreEnabled(false);
}

void TDM_CatRadiators::CreateSeriesRecords()
{
    // This record must be made first because it is passed to the entry record on the next line.
    // The entry record gets a function instead of a series, so it follows whichever series is
    // shown at the time.
    R_SeriesCatItem = NewSeriesCatItemRecord(this, FTypes.get(), "Изъят из производства", "Видимый");
    R_Series = NewSeriesEntryRecord(this, [this]() -> TCatItem* { return CurrentSeries(); }, R_SeriesCatItem);
}

// The tables hold no rows themselves. Their handlers ask the current item, the working catalog or
// the fixed pairs for a count and a row object on demand. After another item is linked they must
// be told to read again, as CatItemSelChange does. Inserting and deleting rows of a shown item is
// refused unless its catalog is being edited.
void TDM_CatRadiators::CreateTables()
{
    TD_Series = RadTable(this, "TD_Series", R_Series);
    TD_Series->OnGetCount = [this](TObject*, int32_t& Count) {
        TCatRadiatorsSeriesItem* series = CurrentSeries();
        // A radiator is not a series, so while one is shown this table is simply empty.
        Count = series ? series->GetSubItemCount() : 0;
    };
    TD_Series->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        TCatRadiatorsSeriesItem* series = CurrentSeries();
        // A row outside the range gets a null object, which leaves the record without a link for
        // that row.
        Object = series && Row >= 0 && Row < series->GetSubItemCount() ? series->GetMember(Row) : nullptr;
    };
    TD_Series->OnCellEnter = [this](TObject*, int32_t Row, int32_t) { SeriesCellEnter(Row); };
    TD_Series->OnInsRow = [this](TObject*, int32_t Row, bool& IsOk) {
        TCatRadiatorsSeriesItem* series = CurrentSeries();
        IsOk = series && IsEditing();
        // The new entry starts blank and is handed to the series; its radiator is chosen
        // afterwards through the entry's fields.
        if (IsOk) series->InsertMember(Row, new TSeriesItem);
    };
    TD_Series->OnDelRow = [this](TObject*, int32_t Row, bool& IsOk) {
        TCatRadiatorsSeriesItem* series = CurrentSeries();
        IsOk = series && IsEditing() && Row >= 0 && Row < series->GetSubItemCount();
        if (!IsOk) return;
        // If the details on show belong to the member being removed, they are cleared first, while
        // the entry can still be looked up by its row.
        if (R_SeriesCatItem->GetLinkedObject() == series->GetMemberItem(Row)) R_SeriesCatItem->LinkObjectAndUpdate(nullptr);
        series->DeleteMember(Row);
    };

    TD_RadKvDnItems = RadTable(this, "TD_RadKvDnItems", R_RadKvDnItem);
    TD_RadKvDnItems->OnGetCount = [this](TObject*, int32_t& Count) {
        const TCatRadiatorItem* item = CurrentRadiator();
        Count = item ? item->GetKvDnCount() : 0;
    };
    TD_RadKvDnItems->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        const TCatRadiatorItem* item = CurrentRadiator();
        Object = item && Row >= 0 && Row < item->GetKvDnCount() ? &item->GetKvDnRow(Row) : nullptr;
    };
    // One row per DN of the table at most.
    TD_RadKvDnItems->OnInsRow = [this](TObject*, int32_t Row, bool& IsOk) {
        TCatRadiatorItem* item = CurrentRadiator();
        // The DN of a row is its place, so a row beyond the DN table would have no size to stand
        // for.
        IsOk = item && IsEditing() && item->GetKvDnCount() < RadDnCount && Row >= 0;
        if (IsOk) item->InsertKvDnRow(Row, std::make_unique<TRadKvDnItem>());
    };
    TD_RadKvDnItems->OnDelRow = [this](TObject*, int32_t Row, bool& IsOk) {
        TCatRadiatorItem* item = CurrentRadiator();
        IsOk = item && IsEditing() && Row >= 0 && Row < item->GetKvDnCount();
        if (!IsOk) return;
        // The link goes before the row does, otherwise the record could keep pointing at a deleted
        // object.
        R_RadKvDnItem->LinkObjectQuiet(nullptr);
        // The rows after this one move up and take the next smaller place in the DN table: once
        // row 1 is deleted, the former row 2 shows the DN of row 1.
        item->DeleteKvDnRow(Row);
        item->UpdateSets();
    };

    TD_RadConnItems = RadTable(this, "TD_RadConnItems", R_RadConnItem);
    TD_RadConnItems->OnGetCount = [this](TObject*, int32_t& Count) {
        const TCatRadiatorItem* item = CurrentRadiator();
        // Caps the list at 15 rows however many variants the radiator holds; the variants past the
        // cap are reached through the table of mirrored pairs.
        Count = item ? std::min(item->GetConnCount(), ConnTableRows) : 0;
    };
    TD_RadConnItems->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        const TCatRadiatorItem* item = CurrentRadiator();
        Object = item && Row >= 0 && Row < item->GetConnCount() ? &item->GetConnRow(Row) : nullptr;
    };
    // Every radiator holds all its variants: none is added or taken away.
    TD_RadConnItems->OnInsRow = [](TObject*, int32_t, bool& IsOk) { IsOk = false; };
    TD_RadConnItems->OnDelRow = [](TObject*, int32_t, bool& IsOk) { IsOk = false; };

    // The items of the working catalog, when the module is given one.
    TD_CatItems = RadTable(this, "TD_CatItems", R_CatItem);
    // Without a working catalog the table is empty instead of failing, so WorkCat may be set or
    // cleared at any time, followed by a refresh.
    TD_CatItems->OnGetCount = [this](TObject*, int32_t& Count) { Count = WorkCat ? WorkCat->GetCount() : 0; };
    TD_CatItems->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        Object = WorkCat && Row >= 0 && Row < WorkCat->GetCount() ? WorkCat->GetItem(Row) : nullptr;
    };
    // New radiators join the module's own catalog only.
    TD_CatItems->OnInsRow = [this](TObject*, int32_t Row, bool& IsOk) {
        // A row equal to the count is allowed and appends at the end: with 5 items, rows 0 to 5
        // are accepted.
        IsOk = WorkCat && WorkCat == Cat() && Row >= 0 && Row <= WorkCat->GetCount();
        if (IsOk) WorkCat->AtInsert(Row, new TCatRadiatorItem);
    };
    TD_CatItems->OnDelRow = [this](TObject*, int32_t Row, bool& IsOk) {
        IsOk = WorkCat && Row >= 0 && Row < WorkCat->GetCount();
        if (!IsOk) return;
        // The item is fetched before anything changes, since its row number means nothing once it
        // is gone. The record lets go of it before the catalog frees it, so no field can read a
        // freed item.
        TCatItem* item = WorkCat->GetItem(Row);
        if (R_CatItem->GetLinkedObject() == item) R_CatItem->LinkObjectQuiet(nullptr);
        WorkCat->FreeItem(item);
    };

    // The mirrored pairs: always one row each, whatever the radiator shown.
    TD_RadConnItemsNew = RadTable(this, "TD_RadConnItemsNew", R_RadConnItemNew);
    TD_RadConnItemsNew->OnGetCount = [](TObject*, int32_t& Count) { Count = ConnTableRows; };
    TD_RadConnItemsNew->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        // The objects are elements of the module's own array, so they need no allocation and stay
        // valid as long as the module lives. The array has exactly ConnTableRows elements, which
        // is why that constant can be the bound.
        Object = Row >= 0 && Row < ConnTableRows ? &FConnPairs[static_cast<size_t>(Row)] : nullptr;
    };
    TD_RadConnItemsNew->OnInsRow = [](TObject*, int32_t, bool& IsOk) { IsOk = false; };
    TD_RadConnItemsNew->OnDelRow = [](TObject*, int32_t, bool& IsOk) { IsOk = false; };

    TD_RadNItems = RadTable(this, "TD_RadNItems", R_RadNItem);
    TD_RadNItems->OnGetCount = [this](TObject*, int32_t& Count) {
        const TCatRadiatorItem* item = CurrentRadiator();
        Count = item ? item->GetSizeCount() : 0;
    };
    TD_RadNItems->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        const TCatRadiatorItem* item = CurrentRadiator();
        Object = item && Row >= 0 && Row < item->GetSizeCount() ? &item->GetSizeRow(Row) : nullptr;
    };
    TD_RadNItems->OnInsRow = [this](TObject*, int32_t Row, bool& IsOk) {
        TCatRadiatorItem* item = CurrentRadiator();
        IsOk = item && IsEditing() && Row >= 0;
        if (!IsOk) return;
        // A row past the end is brought back to the end: asking for row 7 of a radiator with 3
        // sizes appends at index 3.
        const int32_t at = std::min(Row, item->GetSizeCount());
        item->InsertSizeRow(at, std::make_unique<TRadNItem>());
        // Links the row just inserted, so the size fields show the new row and not the one that
        // was linked before.
        R_RadNItem->LinkObjectAndUpdate(&item->GetSizeRow(at));
    };
    TD_RadNItems->OnDelRow = [this](TObject*, int32_t Row, bool& IsOk) {
        TCatRadiatorItem* item = CurrentRadiator();
        IsOk = item && IsEditing() && Row >= 0 && Row < item->GetSizeCount();
        if (!IsOk) return;
        // Unlinks whichever row is linked, not only the one deleted, so the record cannot be left
        // on a freed row.
        R_RadNItem->LinkObjectQuiet(nullptr);
        item->DeleteSizeRow(Row);
    };
}

// Shows the radiator behind the selected entry in the series record. A row out of range, an entry
// without a radiator or an item that is not a series all link null, which clears the details.
void TDM_CatRadiators::SeriesCellEnter(int32_t Row)
{
    TCatRadiatorsSeriesItem* series = CurrentSeries();
    TCatItem* member = series && Row >= 0 && Row < series->GetSubItemCount() ? series->GetMemberItem(Row) : nullptr;
    R_SeriesCatItem->LinkObjectAndUpdate(member);
}

// Prepares the records for a display mode and puts the matching form in Form, which is both input
// and result. It unlinks the records, returns early if the form already suits the item's kind,
// sets which fields can be edited and replaces the form if needed. The item itself is linked
// later, by CatItemSelChange.
void TDM_CatRadiators::CatGetFormEx(TComponent* Sender, int32_t DisplayMode, TCatItem* Item, TCustomCatItemForm0*& Form)
{
    // No field may touch the previous item while forms are being swapped. The record of mirrored
    // pairs is left out because its objects belong to the module and outlive any item.
    for (TJwDBRecord* record : {R_CatItem, R_SeriesCatItem, R_Series, R_RadKvDnItem, R_RadConnItem, R_RadNItem})
        record->LinkObjectQuiet(nullptr);
    // The tag holds the registration code of the item the form was last chosen for. When it
    // matches, the form stays and the field states below are left as they are.
    if (Form && Item && Form->Tag == Item->RegistrationCode()) return;
    const bool readOnly = !IsEditingMode(DisplayMode);
    // This opens or closes whole records at once, so the exceptions below have to follow it; in
    // edit mode it would otherwise unlock the computed fields too.
    for (TJwDBRecord* record : {R_CatItem, R_Series, R_RadKvDnItem, R_RadConnItem, R_RadConnItemNew, R_RadNItem})
        record->SetFieldsReadOnly(readOnly, true);
    // Values worked out or given by the row's place stay read-only in every mode.
    for (const auto& [record, name] :
         {std::tuple{R_RadConnItem, "PF_ConVariant"}, std::tuple{R_RadConnItemNew, "PF_ConVariantLeft"},
          std::tuple{R_RadConnItemNew, "PF_ConVariantRight"}, std::tuple{R_CatItem, "PF_PriceStr"},
          std::tuple{R_RadKvDnItem, "PF_Dn"}, std::tuple{R_CatItem, "PF_Qo"},
          std::tuple{R_CatItem, "PF_DocItem"},
          std::tuple{R_CatItem, "PF_NotUpdated"}, std::tuple{R_RadNItem, "PF_Lall"}, std::tuple{R_RadNItem, "PF_Hall"},
          std::tuple{R_RadNItem, "PF_Gall"}, std::tuple{R_RadNItem, "PF_NQo"}, std::tuple{R_RadNItem, "PF_G"},
          std::tuple{R_RadNItem, "PF_NM"}, std::tuple{R_RadNItem, "PF_NV"}})
        record->FieldByName(name)->SetReadOnly(true);
    // Applies the window's option on top of the edit mode. In a read-only mode the line is
    // skipped, so the option cannot unlock the sizes there.
    if (!readOnly) R_CatItem->FieldByName("PF_NItems")->SetReadOnly(!CatRadOptions.PF_EditNelInTab);
    // The length preference and the visibility flag are settings for whoever edits the catalog, so
    // other modes hide them.
    R_CatItem->FieldByName("PF_PrefL")->SetVisible(!readOnly);
    R_CatItem->FieldByName("PF_Visible")->SetVisible(!readOnly);
    R_CatItem->FieldByName("PF_CatSymbolTemplate")->SetVisible(false);
    if (!Item) {
        Form = nullptr;
        return;
    }
    // A form of the other kind goes before its successor is made: the window only hides the
    // forms it is given, and a form made again beside a hidden one of its name would clash.
    if (dynamic_cast<TCatRadiatorsSeriesItem*>(Item)) {
        // A null form fails this cast as well, so the first call creates a form by the same path,
        // and deleting null does nothing.
        if (!dynamic_cast<TF_CatRadiatorsSeriesItem*>(Form)) {
            delete Form;
            Form = new TF_CatRadiatorsSeriesItem(Sender, this);
            Form->SetDisplayMode(static_cast<TCatDisplayMode>(DisplayMode));
        }
    } else if (!dynamic_cast<TF_CatRadiatorItem*>(Form)) {
        delete Form;
        Form = new TF_CatRadiatorItem(Sender, this);
        Form->SetDisplayMode(static_cast<TCatDisplayMode>(DisplayMode));
    }
    // Recorded for a kept form as well as a new one, since the early return above compares against
    // it on the next call.
    Form->Tag = Item->RegistrationCode();
}

// Moves the whole window to another item: it saves pending input, links the item, sets the size
// columns, refreshes the tables and then tells the open forms. Later steps read the current item
// through the record, so the linking must come before them.
void TDM_CatRadiators::CatItemSelChange(TObject* Sender, TCatItem* Item, bool TakeData)
{
    // Input still in the controls belongs to the item being left, so it has to be stored before
    // the record is linked to the new one.
    if (TakeData) R_CatItem->PostControls();
    auto* cat = dynamic_cast<TCustomCat*>(Sender);
    // A catalog that is not being viewed, chosen from or edited has no window to update. A sender
    // that is not a catalog passes this test and the item is shown.
    if (cat && !cat->GetViewEx() && !cat->GetSelectEx() && !cat->IsEditing()) return;
    R_CatItem->LinkObjectAndUpdate(dynamic_cast<TCatRadiatorItem0*>(Item));
    const bool editing = cat && cat->IsEditing();
    const TCatRadiatorItem* radiator = CurrentRadiator();
    // For a series there is no radiator and the preference is false, so outside editing the
    // element count is the visible column.
    const bool prefL = radiator && radiator->RadFlag(TCatRadiatorItem0::rfPrefL);
    // Outside editing a size shows by its length or by its elements, as the radiator prefers.
    R_RadNItem->FieldByName("PF_Nel")->SetVisible(editing || !prefL);
    // While editing, both columns show; otherwise exactly one does. A radiator that prefers length
    // shows L and hides N.
    R_RadNItem->FieldByName("PF_Lall")->SetVisible(editing || prefL);
    for (const char* name : {"PF_NSymbol", "PF_NDztInSeriesIndex", "PF_NQcor"})
        R_RadNItem->FieldByName(name)->SetVisible(editing);
    // The linked size may still belong to the previous radiator, so it is dropped before the
    // tables read their rows again.
    R_RadNItem->LinkObjectQuiet(nullptr);
    for (TDBTabData* table : {TD_Series, TD_RadKvDnItems, TD_RadConnItems, TD_RadConnItemsNew, TD_RadNItems})
        table->DataChanged();
    // The series table starts at its first member.
    SeriesCellEnter(0);
    // Comes last so that the forms' routines find the links, columns and tables already set for
    // the new item. It is skipped when no form has registered.
    if (ItemChangeNotify) ItemChangeNotify();
}
