// The producers and types combo boxes that narrow a catalog list.
#include <algorithm>

#include "foundation/FGlyphs.h"
#include "datafw/CatItems.h"
#include "catalog/CatListBoxes.h"
#include "catalog/DMCatProducers.h"
#include "foundation/DrawRoutines.h"
#include "foundation/IntSets.h"
#include "platform/rtl/StrTables.h"

namespace {

constexpr int kCatComboRowHeight = 18;

std::string CatComboRowText(const TCustomComboBox* Box, int Index)
{
    return Index >= 0 && Index < Box->Items->Count() ? Box->Items->Get(Index) : std::string();
}

// Fills the rectangle, shrinks it by 2 and draws the glyph and the text before any tab.
void CatComboDrawRow(TCanvas& Canvas, TRect Rect, const std::string& Text, const TBitmap* Glyph, bool Enabled)
{
    Canvas.FillRect(Rect);
    InflateRect(Rect, -2, -2);
    const size_t tab = Text.find('\t');
    DrawGlyphAndCaption(Canvas, 4, Rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, Glyph ? Glyph->GetWidth() : 0,
                        Enabled ? 0u : 4u, 0, tab == std::string::npos ? Text : Text.substr(0, tab), Glyph);
}

void CatComboClampSelection(TCustomComboBox* Box)
{
    if (Box->Items->Count() == 0) return;
    if (Box->GetItemIndex() < 0) Box->SetItemIndex(0);
    else if (Box->GetItemIndex() >= Box->Items->Count()) Box->SetItemIndex(Box->Items->Count() - 1);
}

} // namespace

// ------------------------------------------------------------------------ TProdComboBox

TProdComboBox::TProdComboBox(TComponent* AOwner) : TJwCustomComboBox(AOwner)
{
    SetStyle(csOwnerDrawFixed);
    SetItemHeight(kCatComboRowHeight);
    static_cast<TStringList*>(Items)->SetSorted(true);
}

TProdComboBox::~TProdComboBox()
{
    Destroying();
    UnlinkList();
    if (FAllItemsControl) FAllItemsControl->OnClick = std::move(FAllItemsClick);
}

void TProdComboBox::SetCat(TCustomCat* Value)
{
    if (Value == FCat) return;
    if (FCat) FCat->RemoveFreeNotification(this);
    FCat = Value;
    if (FCat) FCat->FreeNotification(this);
}

void TProdComboBox::SetTypesSet(const TIntSet* Value) { FTypesSet = CatCopyIntSet(Value); }

void TProdComboBox::UnlinkList()
{
    if (FCatListBox && FCatListBox->ProdComboBox == this) FCatListBox->ProdComboBox = nullptr;
    FCatListBox = nullptr;
}

void TProdComboBox::SetCatListBox(TCustomCatListBox* Value)
{
    if (Value == FCatListBox) return;
    UnlinkList();
    FCatListBox = Value;
    if (!Value) return;
    Value->FreeNotification(this);
    Value->ProdComboBox = this;
    SetCat(Value->GetCat());
}

void TProdComboBox::SetAllItemsControl(TControl* Value)
{
    if (FAllItemsControl) FAllItemsControl->OnClick = std::move(FAllItemsClick);
    FAllItemsControl = Value;
    FAllItemsClick = nullptr;
    if (!Value) return;
    Value->FreeNotification(this);
    FAllItemsClick = Value->OnClick;
    Value->OnClick = [this](TObject* Sender) {
        SetItemIndex(0);
        ApplyFilter();
        if (FCatListBox) FCatListBox->CheckSelectionChange();
        if (FAllItemsClick) FAllItemsClick(Sender);
        UpdateAllItemsControl();
    };
    UpdateAllItemsControl();
}

void TProdComboBox::UpdateAllItemsControl()
{
    if (FAllItemsControl)
        FAllItemsControl->SetEnabled(GetEnabled() && Items->Count() > 1 && GetItemIndex() > 0);
}

void TProdComboBox::SetVisible(bool Value)
{
    TJwCustomComboBox::SetVisible(Value);
    if (FAllItemsControl) FAllItemsControl->SetVisible(Value);
}

void TProdComboBox::FillStart()
{
    Items->Clear();
    static_cast<TStringList*>(Items)->SetSorted(true);
}

void TProdComboBox::FillEnd()
{
    static_cast<TStringList*>(Items)->SetSorted(false);
    Items->Insert(0, LoadStr(1938));
    Items->Insert(1, LoadStr(1939));
    UpdateAllItemsControl();
    SetItemIndex(0);
}

void TProdComboBox::FillItems()
{
    Items->BeginUpdate();
    FillStart();
    std::vector<std::string> producers;
    for (TCustomCat* c = FCat; c; c = c->GetLinkedCat()) {
        for (int32_t i = 0; i < c->GetCount(); ++i) {
            TCatItem* item = c->GetItem(i);
            const int32_t type = item->GetTypExt();
            if (type == 255 || !item->GetVisible()) continue;
            if (FTypesSet && !FTypesSet->IsEmpty() && !FTypesSet->Contains(type)) continue;
            const std::string producer = item->GetProducer();
            if (producer.empty() || std::find(producers.begin(), producers.end(), producer) != producers.end())
                continue;
            producers.push_back(producer);
            const std::string shown = item->GetDisplayProducer();
            Items->Add(shown != producer ? shown + "\t" + producer : producer);
        }
    }
    static_cast<TStringList*>(Items)->SetSorted(false);
    Items->Insert(0, LoadStr(1938));
    Items->Insert(1, LoadStr(1939));
    Items->EndUpdate();
    ApplyFilter();
    UpdateAllItemsControl();
}

void TProdComboBox::ApplyFilter()
{
    CatComboClampSelection(this);
    if (!FCatListBox) return;
    FCatListBox->SetCat(FCat);
    FCatListBox->SetTypesFilter(FTypesSet.get());
    FCatListBox->ResetProducerFilterText();
    FCatListBox->RestoreSelection = true;
    FCatListBox->SetProducerFilter(CatComboRowText(this, GetItemIndex()));
    FCatListBox->RestoreSelection = false;
}

void TProdComboBox::Change()
{
    if (auto* edit = dynamic_cast<TEditCatListBox*>(FCatListBox)) edit->CommitAndReselect();
    ApplyFilter();
    TJwCustomComboBox::Change();
    UpdateAllItemsControl();
    if (!FTyped && FCatListBox && FCatListBox->CanFocus()) FCatListBox->SetFocus();
    FTyped = false;
}

void TProdComboBox::KeyDown(uint16_t& Key, TShiftState Shift)
{
    FTyped = true;
    TJwCustomComboBox::KeyDown(Key, Shift);
}

void TProdComboBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    TCanvas& canvas = *GetCanvas();
    const std::string text = CatComboRowText(this, Index);
    const char* glyph = Index == 0 ? "gl_ProdAll" : Index == 1 ? "gl_ProdOther" : "gl_Producer";
    if (Index > 1) {
        const size_t tab = text.find('\t');
        if (CatProducerNotUpdated(tab == std::string::npos ? text : text.substr(tab + 1)))
            canvas.Brush->SetColor(clRed);
    }
    CatComboDrawRow(canvas, Rect, text, GlyphsResGlyph(glyph), GetEnabled() && !(State & odDisabled));
}

void TProdComboBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TJwCustomComboBox::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FCat) FCat = nullptr;
    if (AComponent == FCatListBox) FCatListBox = nullptr;
    if (AComponent == FAllItemsControl) {
        FAllItemsControl = nullptr;
        FAllItemsClick = nullptr;
    }
}

// ------------------------------------------------------------------------ TTypesComboBox

TTypesComboBox::TTypesComboBox(TComponent* AOwner) : TProdComboBox(AOwner), FCurrentTypes(std::make_unique<TIntSet>())
{
    // Sorted once per fill, so that "all types" can stand first.
    static_cast<TStringList*>(Items)->SetSorted(false);
}

TTypesComboBox::~TTypesComboBox()
{
    Destroying();
    UnlinkList();
}

void TTypesComboBox::UnlinkList()
{
    if (FCatListBox && FCatListBox->TypesComboBox == this) FCatListBox->TypesComboBox = nullptr;
    FCatListBox = nullptr;
}

void TTypesComboBox::SetCatListBox(TCustomCatListBox* Value)
{
    if (Value == FCatListBox) return;
    UnlinkList();
    FCatListBox = Value;
    if (!Value) return;
    Value->FreeNotification(this);
    Value->TypesComboBox = this;
    SetCat(Value->GetCat());
}

void TTypesComboBox::SetProdComboBox(TProdComboBox* Value)
{
    FProdComboBox = Value;
    if (Value) Value->FreeNotification(this);
}

void TTypesComboBox::FillStart() { Items->Clear(); }

void TTypesComboBox::FillEnd()
{
    static_cast<TStringList*>(Items)->Sort();
    Items->InsertObject(0, LoadStr(1940), nullptr);
    UpdateAllItemsControl();
    SetItemIndex(0);
}

void TTypesComboBox::FillItems()
{
    Items->BeginUpdate();
    Items->Clear();
    std::vector<int32_t> types;
    for (TCustomCat* c = FCat; c; c = c->GetLinkedCat()) {
        for (int32_t i = 0; i < c->GetCount(); ++i) {
            TCatItem* item = c->GetItem(i);
            const int32_t type = item->GetTypExt();
            if (type == 255 || type == EmptyInt) continue;
            if (FTypesSet && !FTypesSet->IsEmpty() && !FTypesSet->Contains(type)) continue;
            if (std::find(types.begin(), types.end(), type) != types.end()) continue;
            types.push_back(type);
            Items->AddObject(CatItemTypeCaption(item), item);
        }
    }
    static_cast<TStringList*>(Items)->Sort();
    Items->InsertObject(0, LoadStr(1940), nullptr);
    Items->EndUpdate();
    ApplyFilter();
    UpdateAllItemsControl();
}

void TTypesComboBox::ApplyFilter()
{
    CatComboClampSelection(this);
    FCurrentTypes->Clear();
    const int row = GetItemIndex();
    if (row > 0) {
        if (auto* item = dynamic_cast<TCatItem*>(Items->Objects(row))) FCurrentTypes->Include(item->GetTypExt());
    } else if (FTypesSet) {
        TIntSet* current = FCurrentTypes.get();
        FTypesSet->AssignTo(current);
    }
    TCustomCatListBox* served = nullptr;
    if (FProdComboBox) {
        const std::string previous = CatComboRowText(FProdComboBox, FProdComboBox->GetItemIndex());
        FProdComboBox->SetCat(FCat);
        FProdComboBox->SetTypesSet(FCurrentTypes.get());
        FProdComboBox->FillItems();
        const int again = FProdComboBox->Items->IndexOf(previous);
        if (again >= 0) FProdComboBox->SetItemIndex(again);
        served = FProdComboBox->GetCatListBox();
        if (served) {
            served->RestoreSelection = true;
            served->SetTypesFilter(FCurrentTypes.get());
            served->RestoreSelection = false;
        }
    }
    if (FCatListBox && FCatListBox != served) {
        FCatListBox->SetCat(FCat);
        FCatListBox->RestoreSelection = true;
        FCatListBox->SetTypesFilter(FCurrentTypes.get());
        FCatListBox->RestoreSelection = false;
    }
}

void TTypesComboBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    const TBitmap* glyph = nullptr;
    if (Index == 0) glyph = GlyphsResGlyph("gl_ProdAll");
    else if (auto* item = dynamic_cast<TCatItem*>(Items->Objects(Index)))
        glyph = dynamic_cast<const TBitmap*>(item->GetBitmap());
    CatComboDrawRow(*GetCanvas(), Rect, CatComboRowText(this, Index), glyph, GetEnabled() && !(State & odDisabled));
}

void TTypesComboBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TProdComboBox::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FProdComboBox) FProdComboBox = nullptr;
}
