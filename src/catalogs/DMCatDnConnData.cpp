/*
 * Builds the fields for editing items with a connection on the heat source side and one on the
 * system side. One module serves items with a single connection text per side, the other items
 * whose side types are shared by a table of sizes. The field handlers keep no data: each call
 * takes the object linked to the field's record and does without it if it is missing or of another
 * kind. In the second module the linked item supplies the table's rows, and R_ItemSize is linked
 * to a row for its fields to work on. A shared check of an item's fields closes the code.
 */
#include "catalogs/DMCatDnConnData.h"

#include "foundation/ErrorsWriter.h"
#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatDnConnData.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/FSelectDnAl.h"
#include "catalog/RecordFields.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Format.h"
#include "tables/TabRecord.h"

namespace {

// The object of the field's record as the kind the handler works on; none otherwise.
TItemSize2DnConnDataCommon* DnConnRowOf(TCustomJwField* Field) { return RecordLinked<TItemSize2DnConnDataCommon>(Field); }
TCatMultiSize2ConnItemCommon* DnConnItemOf(TCustomJwField* Field) { return RecordLinked<TCatMultiSize2ConnItemCommon>(Field); }
TCatDnConnDataItemCommon* DnConnSingleOf(TCustomJwField* Field) { return RecordLinked<TCatDnConnDataItemCommon>(Field); }

// The pipe catalog's connection pull-down under the control, with no pipe series; the chosen
// connection text goes back to the control.
void PullDownConnection(TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text, TPoint At)
{
    auto* control = dynamic_cast<TWinControl*>(Sender);
    // Without the pipe catalog module, or when the sender is no windowed control, nothing opens
    // and the text stays as it was.
    if (!DM_CatPipes || !control) return;
    TF_SelectDnAl* form = DM_CatPipes->ShowSelectDn(control, At.X, At.Y, Text, {});
    // The callback is copied into the handler, since a reference to the parameter would be dead if
    // the choice came after this function returned. The control is held as a plain pointer and has
    // to exist until then.
    form->OnSelect = [OnSetText, control](TObject*, const std::string& Chosen, intptr_t) {
        if (OnSetText) OnSetText(control, Chosen, {});
    };
}

// Both the field's button and its help open the connection pull-down.
void SetConnectionPullDown(TCustomJwField* Field)
{
    // The button supplies the point itself; the last two numbers of the event are not needed.
    Field->OnPullDown = [](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text, int X, int Y, int,
                           int) { PullDownConnection(Sender, OnSetText, Text, {X, Y}); };
    Field->OnHelp = [](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text) {
        const auto* control = dynamic_cast<TControl*>(Sender);
        // Help comes without a point, so the form is placed at the lower left corner of the
        // control: for a height of 21 that is client point (0, 21), turned into screen
        // coordinates. If the sender is no control the point stays at zero, which does not matter,
        // because PullDownConnection then returns at once.
        const TPoint below = control ? control->ClientToScreen({0, control->GetHeight()}) : TPoint{};
        PullDownConnection(Sender, OnSetText, Text, below);
    };
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TDM_CatDnConnDataCommon

TDM_CatDnConnDataCommon::TDM_CatDnConnDataCommon(TComponent* AOwner) : TDM_CatCustomWithBloAndPic(AOwner)
{
    // What differs between the two sides. Field is the address of the module's member that
    // receives the new field, so one loop can build both and the handlers are written once.
    struct TConnField {
        const char* Name;
        const char* Caption;
        const char* TabCaption;
        const char* Hint;
        int32_t Side;
        TCustomJwField** Field;
    };
    const TConnField conns[] = {
        {"PF_BoilerSideConnText", "Соединение от источника тепла", "Pod.Kot.",
         "Тип соединения со стороны источника тепла.", csBoilerSide, &PF_BoilerSideConnText},
        {"PF_InstallationSideConnText", "Соединение от системы", "Pod.Ins.", "Тип соединения со стороны системы.",
         csInstallationSide, &PF_InstallationSideConnText},
    };
    for (const TConnField& d : conns) {
        auto* f = NewRecordField<TEventStringField>(R_CatItem, d.Name, d.Caption);
        f->SetTabCaption(d.TabCaption);
        f->SetHint(d.Hint);
        // The side is copied into a local for the handlers to capture. They live as long as the
        // field, while the table and its entries are gone when the constructor ends.
        const int32_t side = d.Side;
        f->OnGetText = [side](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
            const TCatDnConnDataItemCommon* item = DnConnSingleOf(Sender);
            Text = item ? item->GetConnText(side) : std::string();
            UseDefault = false;
        };
        // The check accepts a bare size as the side's type with that size; the value is written
        // the same way, or the accepted text would clear the connection.
        f->OnSetText = [side](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
            if (TCatDnConnDataItemCommon* item = DnConnSingleOf(Sender))
                item->SetConnText(side, ConnTextWithType(item->GetConnType(side), Text));
            UseDefault = false;
        };
        f->OnCheckText = [side](TCustomJwField* Sender, bool ShowErrMsg, bool, const std::string& Text, uint8_t& Result,
                                bool& UseDefault) {
            const TCatDnConnDataItemCommon* item = DnConnSingleOf(Sender);
            // The condition reads as (no item, or text accepted) ? 0 : 1. With nothing linked
            // there is nothing to refuse, so the check passes.
            Result = !item || item->CheckConnText(side, Text, ShowErrMsg) ? 0 : 1;
            UseDefault = false;
        };
        f->OnGetGlyph = [side](TCustomJwField* Sender, bool, TBitmap*& Glyph, int64_t&, bool& UseDefault) {
            const TCatDnConnDataItemCommon* item = DnConnSingleOf(Sender);
            // The picture follows the connection type of the side, and a missing item clears it
            // instead of leaving the caller's old one.
            Glyph = item ? item->GetConnTypeGlyph(side) : nullptr;
            UseDefault = false;
        };
        SetConnectionPullDown(f);
        *d.Field = f;
    }
    auto* catSymbol = NewRecordField<TEventStringField>(R_CatItem, "PF_CatSymbol", "Каталожный номер");
    catSymbol->SetHint("Каталожный номер элемента.");
    catSymbol->SetMaxLength(512);
    catSymbol->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        TCatDnConnDataItemCommon* item = DnConnSingleOf(Sender);
        Text = item ? item->GetCatSymbol() : std::string();
        UseDefault = false;
    };
    catSymbol->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        // The number is stored in capitals, so "ab-1" becomes "AB-1". The size rows of the other
        // module store theirs as typed.
        if (TCatDnConnDataItemCommon* item = DnConnSingleOf(Sender))
            item->SetCatSymbol(AnsiUpperCase(Text));
        UseDefault = false;
    };
    PF_CatSymbol = catSymbol;
}

// The result is null when no item is linked or the linked one is of another kind.
TCatDnConnDataItemCommon* TDM_CatDnConnDataCommon::GetCurrentItem() const
{
    return dynamic_cast<TCatDnConnDataItemCommon*>(R_CatItem->GetLinkedObject());
}

// ---------------------------------------------------------------------------------------------
// TDM_CatDnConnDataMultiSizeCommon

TDM_CatDnConnDataMultiSizeCommon::TDM_CatDnConnDataMultiSizeCommon(TComponent* AOwner)
    : TDM_CatCustomWithBloAndPic(AOwner)
{
    // The type fields come first, though their OnChange uses TD_ItemSizes, which the second call
    // makes. This holds because the handler reads the member when it runs, so no type may be
    // changed between the two calls.
    CreateConnTypeFields();
    CreateSizeRecord();
}

TDM_CatDnConnDataMultiSizeCommon::~TDM_CatDnConnDataMultiSizeCommon() = default;

void TDM_CatDnConnDataMultiSizeCommon::DataModuleCreate()
{
    TDM_CatCustomWithBloAndPic::DataModuleCreate();
    // The table was made in the constructor and exists by now. It starts out read-only, whatever
    // the insert and delete handlers would allow.
    TD_ItemSizes->ReadOnly = true;
}

// Makes the two look-up fields for the connection types of the whole item. The types belong to the
// item and not to a size, so the fields sit in R_CatItem and not in the row record.
void TDM_CatDnConnDataMultiSizeCommon::CreateConnTypeFields()
{
    struct TTypeField {
        const char* Name;
        const char* TabCaption;
        int32_t Side;
        TCustomJwField** Field;
    };
    const TTypeField fields[] = {
        {"PF_BoilerSideConnType", "Poł K", csBoilerSide, &PF_BoilerSideConnType},
        {"PF_InstallationSideConnType", "Poł I", csInstallationSide, &PF_InstallationSideConnType},
    };
    for (const TTypeField& d : fields) {
        auto* f = NewRecordField<TEventLookUpField>(R_CatItem, d.Name,
                                                 d.Side == csBoilerSide ? "Соединение от источника тепла"
                                                                        : "Соединение от системы");
        f->SetTabCaption(d.TabCaption);
        // The list of types belongs to the pipe catalog module, which therefore has to be created
        // before this one. Otherwise the field is made without a look-up.
        if (DM_CatPipes) f->SetLookUp(DM_CatPipes->LUp_ConnTypes());
        const int32_t side = d.Side;
        f->OnGetValue = [side](TCustomJwField* Sender, int32_t& Value) {
            const TCatMultiSize2ConnItemCommon* item = DnConnItemOf(Sender);
            // EmptyInt stands for no type, since 0 could be taken for a real one.
            Value = item ? item->GetConnType(side) : EmptyInt;
        };
        f->OnSetValue = [side](TCustomJwField* Sender, int32_t Value) {
            if (TCatMultiSize2ConnItemCommon* item = DnConnItemOf(Sender)) item->SetConnType(side, Value);
        };
        // The rows inherit the types: the table shows them again.
        f->OnChange = [this](TCustomJwField*) { TD_ItemSizes->DataChanged(); };
        *d.Field = f;
    }
}

// Builds the record of one size and then the table over it. The table comes last because it is
// handed the finished record.
void TDM_CatDnConnDataMultiSizeCommon::CreateSizeRecord()
{
    R_ItemSize = new TJwDBRecord(this);
    R_ItemSize->SetName("R_ItemSize");
    TJwDBRecord* r = R_ItemSize;

    auto* size = NewRecordField<TEventStringField>(r, "PF_ItemSize", "Размер");
    size->SetHint("Размер элемента.");
    size->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        const TItemSize2DnConnDataCommon* row = DnConnRowOf(Sender);
        Text = row ? row->Size : std::string();
        UseDefault = false;
    };
    // The text goes into the row unchanged, and an edit without a linked row is dropped. Clearing
    // UseDefault marks the request as dealt with in both cases.
    size->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        if (TItemSize2DnConnDataCommon* row = DnConnRowOf(Sender)) row->Size = Text;
        UseDefault = false;
    };
    PF_ItemSize = size;

    // As in the single-connection module, one entry per side with the member to fill. These fields
    // belong to a size row, so their handlers go to the row and not to the item.
    struct TConnField {
        const char* Name;
        const char* Caption;
        const char* TabCaption;
        int32_t Side;
        TCustomJwField** Field;
    };
    const TConnField conns[] = {
        {"PF_ItemBoilerSideConnText", "Соединение от источника тепла", "Со.ист.", csBoilerSide,
         &PF_ItemBoilerSideConnText},
        {"PF_ItemInstallationSideConnText", "Соединение от системы", "Со.сис.", csInstallationSide,
         &PF_ItemInstallationSideConnText},
    };
    for (const TConnField& d : conns) {
        auto* f = NewRecordField<TEventStringField>(r, d.Name, d.Caption);
        f->SetTabCaption(d.TabCaption);
        const int32_t side = d.Side;
        // The row's own connection; without one the inherited connection shows as the default.
        f->OnGetText = [side](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
            const TItemSize2DnConnDataCommon* row = DnConnRowOf(Sender);
            Text = row ? row->GetD_ConnText(side) : std::string();
            UseDefault = false;
        };
        // This is for display alone. The inherited text is not copied into the row, so a later
        // change of the item's type still reaches rows without a connection of their own.
        f->OnGetDefaultValue = [side](TCustomJwField* Sender, std::string& Text) {
            const TItemSize2DnConnDataCommon* row = DnConnRowOf(Sender);
            Text = row ? row->GetConnText(side) : std::string();
        };
        f->OnSetText = [side](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
            // The row takes the text as its own connection, exactly as given. The field of a
            // single-connection item adds the side's type to the text first; here it is handed
            // over without that step.
            if (TItemSize2DnConnDataCommon* row = DnConnRowOf(Sender)) row->SetD_ConnText(side, Text);
            UseDefault = false;
        };
        f->OnCheckText = [side](TCustomJwField* Sender, bool ShowErrMsg, bool, const std::string& Text, uint8_t& Result,
                                bool& UseDefault) {
            const TItemSize2DnConnDataCommon* row = DnConnRowOf(Sender);
            // A missing row counts as accepted, by the same reading as above: (no row, or text
            // accepted) ? 0 : 1.
            Result = !row || row->CheckConnText(side, Text, ShowErrMsg) ? 0 : 1;
            UseDefault = false;
        };
        f->OnGetGlyph = [side](TCustomJwField* Sender, bool, TBitmap*& Glyph, int64_t&, bool& UseDefault) {
            const TItemSize2DnConnDataCommon* row = DnConnRowOf(Sender);
            Glyph = row ? row->GetConnTypeGlyph(side) : nullptr;
            UseDefault = false;
        };
        SetConnectionPullDown(f);
        *d.Field = f;
    }

    // Describes one flow coefficient column. Value is a pointer to a data member, so the same pair
    // of handlers can read and write either number of a row.
    struct TKvField {
        const char* Name;
        const char* Caption;
        const char* Hint;
        double TItemSize2DnConnDataCommon::*Value;
        TCustomJwField** Field;
    };
    const TKvField kvs[] = {
        {"PF_ItemKvBoiler", "k!-v,ит!=", "Коэф.k!-v!= для расхода со стороны источника тепла, [%U].",
         &TItemSize2DnConnDataCommon::KvBoiler, &PF_ItemKvBoiler},
        {"PF_ItemKvInstallation", "k!-v,сис!=", "Коэф.k!-v!= для расхода сос тороны системы, [%U].",
         &TItemSize2DnConnDataCommon::KvInstallation, &PF_ItemKvInstallation},
    };
    for (const TKvField& d : kvs) {
        auto* f = NewRecordField<TEventFloatField>(r, d.Name, d.Caption);
        f->SetHint(d.Hint);
        f->SetUnits("м!+3!=/ч");
        f->SetNumFp(3);
        // The limits apply to both coefficients in the unit set above: 0.1 is the least and 10000
        // the greatest, so zero is outside the range.
        f->SetMinValue(0.1);
        f->SetMaxValue(10000);
        // Copied for the same reason as the side: the handlers outlive the table entry the pointer
        // comes from.
        const auto member = d.Value;
        f->OnGetValue = [member](TCustomJwField* Sender, double& Value) {
            const TItemSize2DnConnDataCommon* row = DnConnRowOf(Sender);
            // EmptyReal keeps a missing row apart from a coefficient of zero.
            Value = row ? row->*member : EmptyReal;
        };
        f->OnSetValue = [member](TCustomJwField* Sender, double Value) {
            // Writes straight into the row's member. Nothing is checked here, so the range rests
            // on the limits given to the field.
            if (TItemSize2DnConnDataCommon* row = DnConnRowOf(Sender)) row->*member = Value;
        };
        *d.Field = f;
    }

    auto* catSymbol = NewRecordField<TEventStringField>(r, "PF_ItemCatSymbol", "Каталожный номер");
    catSymbol->SetHint("Каталожный символ элемента.");
    catSymbol->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        const TItemSize2DnConnDataCommon* row = DnConnRowOf(Sender);
        Text = row ? row->CatSymbol : std::string();
        UseDefault = false;
    };
    catSymbol->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        if (TItemSize2DnConnDataCommon* row = DnConnRowOf(Sender)) row->CatSymbol = Text;
        UseDefault = false;
    };
    PF_ItemCatSymbol = catSymbol;

    TD_ItemSizes = new TDBTabData(this);
    TD_ItemSizes->SetName("TD_ItemSizes");
    // One record plays both parts, for the table and for its rows. The table asks for the object
    // of a row and the same set of fields then shows that row.
    TD_ItemSizes->SetJwDBRecord(R_ItemSize);
    TD_ItemSizes->SetJwDBRowRecord(R_ItemSize);
    // The four handlers below hold no list of their own. Each starts from GetCurrentItem, so the
    // table follows the linked item without being filled again.
    TD_ItemSizes->OnGetCount = [this](TObject* Sender, int32_t& Count) { TD_ItemSizesGetCount(Sender, Count); };
    TD_ItemSizes->OnGetRecordLinkedObject = [this](TObject* Sender, int32_t Row, TObject*& Object) {
        TD_ItemSizesGetRecordLinkedObject(Sender, Row, Object);
    };
    TD_ItemSizes->OnInsRow = [this](TObject* Sender, int32_t Row, bool& IsOk) { TD_ItemSizesInsRow(Sender, Row, IsOk); };
    TD_ItemSizes->OnDelRow = [this](TObject* Sender, int32_t Row, bool& IsOk) { TD_ItemSizesDelRow(Sender, Row, IsOk); };
}

// The base class handles the change first. The table is then told to show its rows again, since
// another item or a changed one can have a different number of sizes.
void TDM_CatDnConnDataMultiSizeCommon::DoChangeAll(TObject* Object)
{
    TDM_CatCustomWithBloAndPic::DoChangeAll(Object);
    TD_ItemSizes->DataChanged();
}

TCatMultiSize2ConnItemCommon* TDM_CatDnConnDataMultiSizeCommon::GetCurrentItem() const
{
    return dynamic_cast<TCatMultiSize2ConnItemCommon*>(R_CatItem->GetLinkedObject());
}

// The item is tested first because R_ItemSize may still be linked to a row when no item is
// current. Such a row must not be given out as the current size.
TItemSize2DnConnDataCommon* TDM_CatDnConnDataMultiSizeCommon::GetCurrentItemSize() const
{
    return GetCurrentItem() ? dynamic_cast<TItemSize2DnConnDataCommon*>(R_ItemSize->GetLinkedObject()) : nullptr;
}

void TDM_CatDnConnDataMultiSizeCommon::TD_ItemSizesGetCount(TObject*, int32_t& Count)
{
    const TCatMultiSize2ConnItemCommon* item = GetCurrentItem();
    // With no item the table is empty.
    Count = item ? item->GetItemSizesCount() : 0;
}

void TDM_CatDnConnDataMultiSizeCommon::TD_ItemSizesGetRecordLinkedObject(TObject*, int32_t Row, TObject*& Object)
{
    const TCatMultiSize2ConnItemCommon* item = GetCurrentItem();
    // A missing item gives the row no object, and the row's fields then show empty values. The row
    // number is not tested here but passed on to the item.
    Object = item ? item->GetItemSize(Row) : nullptr;
}

// Reports success whenever there is an item to insert into. The place of the new size is passed on
// as the table gives it.
void TDM_CatDnConnDataMultiSizeCommon::TD_ItemSizesInsRow(TObject*, int32_t Row, bool& IsOk)
{
    TCatMultiSize2ConnItemCommon* item = GetCurrentItem();
    IsOk = item != nullptr;
    if (IsOk) item->InsertItemSize(Row);
}

void TDM_CatDnConnDataMultiSizeCommon::TD_ItemSizesDelRow(TObject*, int32_t Row, bool& IsOk)
{
    TCatMultiSize2ConnItemCommon* item = GetCurrentItem();
    // The row is looked up before it is deleted, so a number for which the item has no size is
    // refused and nothing is removed.
    IsOk = item && item->GetItemSize(Row);
    if (IsOk) item->DeleteItemSize(Row);
}

// Runs the shared check below with this module's own code and heading.
bool TDM_CatDnConnDataMultiSizeCommon::CheckCatItem(TCatItem* Item)
{
    return CheckCatItemFields(*this, Item, 221, ItemCheckHeading);
}

// Checks the fields of an item against the module's record and returns whether they are in order.
// It stands outside the classes, so any catalog module with an R_CatItem can use it. While it
// runs, the errors writer marks entries with the item's number.
bool CheckCatItemFields(TDM_CustomDatCat& Module, TCatItem* Item, int32_t Code, uint32_t HeadingMsg)
{
    // No item counts as correct, and so does a predefined one, whose fields are not checked at
    // all.
    if (!Item || Item->GetPredefinied()) return true;
    TCustomErrorsWriter* writer = GetErrorsWriter();
    // The item's number: the catalog windows find the item of an error entry by it.
    writer->OverrideObjectRef = Item->GetIdentity();
    try {
        // The result is kept in a local, so the number can be taken off the writer before
        // returning.
        const bool ok = Module.R_CatItem->CheckObject(Item, Code, true, true, Item->GetDisplaySymbol(), HeadingMsg);
        // The number is set back to -1, not to what it was before, so these checks are not to be
        // nested: an inner one would take the number away from the outer one.
        writer->OverrideObjectRef = -1;
        return ok;
    } catch (...) {
        // The writer outlives this call. If the number stayed after an exception, later errors of
        // other objects would be entered under this item.
        writer->OverrideObjectRef = -1;
        throw;
    }
}
