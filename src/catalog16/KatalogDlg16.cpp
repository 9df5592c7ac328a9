#include "catalog16/KatalogDlg16.h"

#include <algorithm>
#include <memory>

#include "catalog16/FDKMenItems.h"
#include "catalog16/KatLists16.h"
#include "foundation/HvFileStream.h"
#include "foundation/MsgBox.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/Edits.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "tables/DKMenItemsDlg16.h"
#include "tables/Kat0.h"
#include "tables/Katalog.h"

namespace {
std::string BlockFileName;

// The block-file dialogs of the shell: "*.blo" files, starting in the folder of the name given.
bool BlockFileDialog(TComponent* owner, bool save, std::string& fileName)
{
    std::unique_ptr<TOpenDialog> dialog =
        save ? std::make_unique<TSaveDialog>(owner) : std::make_unique<TOpenDialog>(owner);
    dialog->Title = save ? "Сохранить блоки" : "Открыть блоки";
    dialog->Filter = save ? "Файлы с блоками (*.blo)|*.blo|Все файлы (*.*)|*.*"
                          : "Файлы с блоками(*.blo)|*.blo|Все файлы (*.*)|*.*";
    dialog->DefaultExt = "blo";
    dialog->HelpContext = save ? 60014 : 60013;
    dialog->FileEditStyle = fsComboBox;
    dialog->Options = OpenOptionBit(ofHideReadOnly) | OpenOptionBit(ofShowHelp) | OpenOptionBit(ofPathMustExist) |
                      OpenOptionBit(ofEnableSizing) | (save ? OpenOptionBit(ofOverwritePrompt) : 0);
    dialog->FileName = fileName;
    dialog->InitialDir = ExtractFilePath(fileName);
    if (!dialog->Execute()) return false;
    fileName = dialog->FileName;
    dialog->GetHistoryList()->Add(fileName);
    return true;
}

// Bit of the menu dialog's options that shows the "Открыть" button.
constexpr TKatOptions DKMenOpenBtn = KatOptionBit(koDKMenBtn);

// The window active before the form comes back once the form is gone (when it still shows).
class TMenItemsActiveForm {
public:
    TMenItemsActiveForm() : FSerial(Screen && Screen->ActiveForm() ? Screen->ActiveForm()->Serial() : 0) {}
    ~TMenItemsActiveForm()
    {
        auto* form = dynamic_cast<TCustomForm*>(FSerial ? FindControlBySerial(FSerial) : nullptr);
        if (form && form->GetVisible() && form->GetEnabled()) form->SetFocus();
    }
    TMenItemsActiveForm(const TMenItemsActiveForm&) = delete;
    TMenItemsActiveForm& operator=(const TMenItemsActiveForm&) = delete;

private:
    uint64_t FSerial;
};

}  // namespace

const std::string& LastBlockFileName() { return BlockFileName; }

void OpenBlockCatalog(TComponent* owner, std::unique_ptr<TKat0>& katalog)
{
    std::string name = BlockFileName;
    if (!BlockFileDialog(owner, false, name)) return;
    auto read = std::make_unique<TKat0>(20, 0, nullptr);
    read->LoadFromFile(name, true, &BlockCatalogTable16);
    katalog = std::move(read);
    BlockFileName = name;
}

void SaveBlockCatalog(TComponent* owner, TKat0& katalog)
{
    std::string name = BlockFileName;
    if (!BlockFileDialog(owner, true, name)) return;
    BlockCatalogTable16.VersionIndex = 0;
    TKat0::SaveToFile(katalog, name, BlockCatalogTable16);
    BlockFileName = name;
}

bool TDKMenItemsFormDlg16::Execute()
{
    const TMenItemsActiveForm active;
    const std::unique_ptr<TFDKMenItems> form = std::make_unique<TFDKMenItems>(Owner(), this);
    bool fresh = false;
    TKat0* katalog = GetKatalog(Owner(), fresh);
    form->SetCaption(Title);
    form->L_Source->SetCaption(SourTitle);
    form->L_Dest->SetCaption(DesTitle);
    form->HelpContext = HelpContext;
    const auto has = [this](TKatOptions Bit) { return (Options & Bit) != 0; };
    form->Btn_Open->SetVisible(has(DKMenOpenBtn));
    form->Btn_Info->SetVisible(has(KatOptionBit(koInfoItemBtn)));
    form->ED_Producent->SetVisible(has(KatOptionBit(koProd)));
    form->L_Producent->SetVisible(has(KatOptionBit(koProd)));
    form->Btn_ProdInfo->SetVisible(has(KatOptionBit(koInfoProdBtn)));
    form->CB_Producers->SetVisible(has(KatOptionBit(koSelProd)));
    form->L_Producers->SetVisible(has(KatOptionBit(koSelProd)));
    form->CB_Typ->SetVisible(has(KatOptionBit(koSeltyp)));
    form->L_Typ->SetVisible(has(KatOptionBit(koSeltyp)));
    return katalog && form->ShowModal() == mrOk;
}

namespace {

constexpr int kMenItemsListWidth = 190;
constexpr int kMenItemsButtonWidth = 100;

template <class T>
T* MenItemsMake(TFDKMenItems* Form, const char* Name)
{
    auto* c = new T(Form);
    c->SetName(Name);
    c->SetParent(Form);
    return c;
}

TLabel* MenItemsLabel(TFDKMenItems* Form, const char* Name, const std::string& Caption)
{
    auto* l = MenItemsMake<TLabel>(Form, Name);
    l->SetCaption(Caption);
    return l;
}

TButton* MenItemsButton(TFDKMenItems* Form, const char* Name, const std::string& Caption)
{
    auto* b = MenItemsMake<TButton>(Form, Name);
    b->SetCaption(Caption);
    return b;
}

int MenItemsSelectedCount(const TKatItemsLB16& List)
{
    int n = 0;
    for (int i = 0; i < List.Count(); ++i)
        if (List.GetSelected(i)) ++n;
    return n;
}

// The width a push button needs for its caption (the accelerator mark left out) between the
// frame's margins; never below the dialog's button width.
int MenItemsButtonWidthFor(const TButton& button)
{
    const std::string caption = button.GetCaption();
    std::string text;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        text += caption[i];
    }
    TCanvas canvas;
    canvas.Font->Assign(*button.Font);
    return std::max(kMenItemsButtonWidth, canvas.TextWidth(text) + 24);
}

// The catalog card of an item: pipes, radiators, fittings and producers have one.
bool MenItemsHasCard(const TKat0* Katalog) { return Katalog && Katalog->ItemType >= 1 && Katalog->ItemType <= 4; }

} // namespace

TFDKMenItems::TFDKMenItems(TComponent* AOwner, TDKMenItemsDlg16* Dialog) : TForm(AOwner), FDialog(Dialog)
{
    SetName("FDKMenItems");
    SetPosition(poScreenCenter);
    SetBorderIcons(biSystemMenu);
    SetBounds(0, 0, 600, 430);

    L_Source = MenItemsLabel(this, "L_Source", "");
    LB_Source = MenItemsMake<TKatItemsLB16>(this, "LB_Source");
    LB_Source->SetMultiSelect(true);
    L_Source->FocusControl = LB_Source;
    L_AvEl = MenItemsLabel(this, "L_AvEl", "0");
    L_Dest = MenItemsLabel(this, "L_Dest", "");
    LB_Dest = MenItemsMake<TKatItemsLB16>(this, "LB_Dest");
    LB_Dest->SetMultiSelect(true);
    L_Dest->FocusControl = LB_Dest;
    L_SelEl = MenItemsLabel(this, "L_SelEl", "0");
    Btn_Copy = MenItemsButton(this, "Btn_Copy", "&Копировать");
    Btn_Del = MenItemsButton(this, "Btn_Del", "&Удалить");
    L_Producers = MenItemsLabel(this, "L_Producers", "Выбор &производителя:");
    CB_Producers = MenItemsMake<TProducCB16>(this, "CB_Producers");
    L_Typ = MenItemsLabel(this, "L_Typ", "&Тип оборудования:");
    CB_Typ = MenItemsMake<TTypyUrzCB16>(this, "CB_Typ");
    Mem_Opis = MenItemsMake<TMemo>(this, "Mem_Opis");
    Mem_Opis->SetReadOnly(true);
    L_Producent = MenItemsLabel(this, "L_Producent", "Производитель");
    ED_Producent = MenItemsMake<TEdit>(this, "ED_Producent");
    ED_Producent->SetReadOnly(true);
    Btn_Info = MenItemsButton(this, "Btn_Info", "&Характеристика ...");
    Btn_ProdInfo = MenItemsButton(this, "Btn_ProdInfo", "&Информация ...");
    Btn_Open = MenItemsButton(this, "Btn_Open", "Открыть");
    Btn_OK = MenItemsMake<TBitBtn>(this, "Btn_OK");
    Btn_OK->SetKind(bkOK);
    Btn_Cancel = MenItemsMake<TBitBtn>(this, "Btn_Cancel");
    Btn_Cancel->SetKind(bkCancel);
    Btn_Cancel->SetCaption("Отмена");
    Btn_Help = MenItemsMake<TBitBtn>(this, "Btn_Help");
    Btn_Help->SetKind(bkHelp);

    CB_Typ->SetProducCB(CB_Producers);
    CB_Producers->SetKatItemsLB(LB_Source);
    for (TKatItemsLB16* list : {LB_Source, LB_Dest}) {
        list->SetMemoOpis(Mem_Opis);
        list->SetEditProducent(ED_Producent);
        list->OnClick = [this, list](TObject*) { ListClick(list); };
    }
    LB_Source->OnListUpdateEnd = [this](TObject*) {
        L_AvEl->SetCaption(IntToStr(LB_Source->Count()));
        UpdateControls();
    };
    LB_Source->OnDblClick = [this](TObject*) { Btn_CopyClick(); };
    LB_Dest->OnDblClick = [this](TObject*) { Btn_DelClick(); };
    Btn_Copy->OnClick = [this](TObject*) { Btn_CopyClick(); };
    Btn_Del->OnClick = [this](TObject*) { Btn_DelClick(); };
    Btn_Info->OnClick = [this](TObject*) { Btn_InfoClick(); };
    Btn_ProdInfo->OnClick = [this](TObject*) { Btn_ProdInfoClick(); };
    Btn_Open->OnClick = [this](TObject*) { Btn_OpenClick(); };
    Btn_OK->OnClick = [this](TObject*) { Btn_OKClick(); };

    // Each list takes drops from the other one only: from the left they are copied, to the
    // left they are removed.
    SourceDrag = new TDragDropLink(LB_Source);
    DestDrag = new TDragDropLink(LB_Dest);
    for (TDragDropLink* link : {SourceDrag, DestDrag}) {
        link->DragMode = dmAutomatic;
        TKatItemsLB16* other = link == SourceDrag ? LB_Dest : LB_Source;
        link->OnDragOver = [other](TObject*, TObject* Source, int, int, TDragState State, bool& Accept) {
            Accept = State != dsDragLeave && Source == other;
        };
    }
    DestDrag->OnDragDrop = [this](TObject*, TObject*, int, int) { Btn_CopyClick(); };
    SourceDrag->OnDragDrop = [this](TObject*, TObject*, int, int) { Btn_DelClick(); };
    Resize();
}

void TFDKMenItems::Activate()
{
    TForm::Activate();
    if (FActivated) return;
    FActivated = true;
    FormActivate();
}

void TFDKMenItems::FormActivate()
{
    LB_Dest->Items->BeginUpdate();
    LB_Dest->Items->Clear();
    for (TKatItem* item : FDialog->Items)
        if (item) LB_Dest->Items->AddObject(item->GetDisplaySymbol(), item);
    LB_Dest->Items->EndUpdate();
    if (LB_Dest->Count() > 0) LB_Dest->SetItemIndex(0);
    CB_Typ->SetCatalogOnly(FDialog->GetCurrentKatalog());
    CB_Typ->ReplaceKindSet(FDialog->TypeSet);
    if (CB_Typ->Items->Count() > 0) CB_Typ->SetItemIndex(0);
    if (CB_Producers->Items->Count() > 0) CB_Producers->SetItemIndex(0);
    if (LB_Source->Showing()) LB_Source->SetFocus();
    const int row = LB_Source->GetItemIndex();
    MakeCurrent(row >= 0 && row < LB_Source->Count() ? (*LB_Source->Items)[row] : std::string());
    UpdateControls();
}

void TFDKMenItems::MakeCurrent(const std::string& Symbol)
{
    TKat0* katalog = FDialog->GetCurrentKatalog();
    FCurrent = katalog && !Symbol.empty() ? katalog->FindBySymbol(Symbol) : nullptr;
}

void TFDKMenItems::ListClick(TKatItemsLB16* List)
{
    const int row = List->GetItemIndex();
    MakeCurrent(row >= 0 && row < List->Count() ? (*List->Items)[row] : std::string());
    UpdateControls();
}

void TFDKMenItems::Btn_CopyClick()
{
    const int limit = FDialog->SelNoLimit;
    for (int i = 0; i < LB_Source->Count(); ++i) {
        if (!LB_Source->GetSelected(i)) continue;
        const std::string symbol = (*LB_Source->Items)[i];
        if (LB_Dest->Items->IndexOf(symbol) >= 0) continue;
        if (limit > 0 && LB_Dest->Count() >= limit) {
            ShowWarningFmtById(53007, {limit});
            break;
        }
        LB_Dest->Items->AddObject(symbol, LB_Source->Items->Objects(i));
    }
    UpdateControls();
}

void TFDKMenItems::Btn_DelClick()
{
    int first = -1;
    for (int i = LB_Dest->Count() - 1; i >= 0; --i) {
        if (!LB_Dest->GetSelected(i)) continue;
        LB_Dest->Items->Delete(i);
        first = i;
    }
    if (first < 0) return;
    if (LB_Dest->Count() > 0) {
        const int row = std::min(first, LB_Dest->Count() - 1);
        LB_Dest->SetItemIndex(row);
        LB_Dest->SetSelected(row, true);
        MakeCurrent((*LB_Dest->Items)[row]);
    } else {
        FCurrent = nullptr;
    }
    UpdateControls();
}

void TFDKMenItems::Btn_InfoClick()
{
    if (FCurrent && MenItemsHasCard(FDialog->GetCurrentKatalog())) FCurrent->ShowInfo();
}

void TFDKMenItems::Btn_ProdInfoClick()
{
    if (FCurrent) FCurrent->ShowProducerInfo();
}

void TFDKMenItems::Btn_OpenClick()
{
    bool fresh = false;
    TKat0* katalog = FDialog->GetKatalog(FDialog->Owner(), fresh);
    if (!fresh) return;
    CB_Typ->SetCatalogOnly(katalog);
    CB_Typ->ReplaceKindSet(FDialog->TypeSet);
    UpdateControls();
}

void TFDKMenItems::Btn_OKClick()
{
    TKat0* katalog = FDialog->GetCurrentKatalog();
    FDialog->Items.clear();
    // A symbol the catalog no longer holds adds nothing.
    for (int i = 0; i < LB_Dest->Count() && katalog; ++i)
        if (TKatItem* item = katalog->FindBySymbol((*LB_Dest->Items)[i])) FDialog->Items.push_back(item);
    SetModalResult(mrOk);
}

void TFDKMenItems::UpdateControls()
{
    Btn_Copy->SetEnabled(MenItemsSelectedCount(*LB_Source) > 0);
    Btn_Del->SetEnabled(MenItemsSelectedCount(*LB_Dest) > 0);
    Btn_Info->SetEnabled(FCurrent != nullptr);
    Btn_ProdInfo->SetEnabled(FCurrent && !Trim(ED_Producent->GetText()).empty());
    const int chosen = LB_Dest->Count();
    const bool full = FDialog->SelNoLimit > 0 && chosen >= FDialog->SelNoLimit;
    L_SelEl->Font->SetColor(full ? clRed : clBlack);
    L_SelEl->SetCaption(IntToStr(chosen) + (full ? LoadStr(51050) : std::string()));
}

void TFDKMenItems::Resize()
{
    TForm::Resize();
    if (!Btn_Help) return;
    const int w = ClientWidth(), h = ClientHeight();
    const int listHeight = std::max(h - 8 - 200, 60);
    const int destLeft = 8 + kMenItemsListWidth + 8 + kMenItemsButtonWidth + 8;
    L_Source->SetBounds(8, 8, kMenItemsListWidth, 16);
    LB_Source->SetBounds(8, 24, kMenItemsListWidth, listHeight);
    L_AvEl->SetBounds(8, 26 + listHeight, kMenItemsListWidth, 16);
    const int middle = 8 + kMenItemsListWidth + 8;
    Btn_Copy->SetBounds(middle, 40, kMenItemsButtonWidth, 25);
    Btn_Del->SetBounds(middle, 70, kMenItemsButtonWidth, 25);
    L_Dest->SetBounds(destLeft, 8, kMenItemsListWidth, 16);
    LB_Dest->SetBounds(destLeft, 24, kMenItemsListWidth, listHeight);
    L_SelEl->SetBounds(destLeft, 26 + listHeight, kMenItemsListWidth, 16);

    const int below = 46 + listHeight;
    L_Producers->SetBounds(8, below, kMenItemsListWidth, 16);
    CB_Producers->SetBounds(8, below + 16, kMenItemsListWidth, 21);
    L_Typ->SetBounds(8, below + 42, kMenItemsListWidth, 16);
    CB_Typ->SetBounds(8, below + 58, kMenItemsListWidth, 21);
    // The information buttons are as wide as their longest caption: "Характеристика ..." fits.
    int infoWidth = kMenItemsButtonWidth;
    for (const TButton* b : {Btn_Info, Btn_ProdInfo, Btn_Open}) infoWidth = std::max(infoWidth, MenItemsButtonWidthFor(*b));
    Mem_Opis->SetBounds(middle, below, std::max(w - 8 - infoWidth - 8 - middle, 40), 60);
    L_Producent->SetBounds(middle, below + 64, 120, 16);
    ED_Producent->SetBounds(middle, below + 80, 160, 21);
    const int infoLeft = w - 8 - infoWidth;
    Btn_Info->SetBounds(infoLeft, below, infoWidth, 25);
    Btn_ProdInfo->SetBounds(infoLeft, below + 28, infoWidth, 25);
    Btn_Open->SetBounds(infoLeft, below + 56, infoWidth, 25);
    const int right = w - 8 - kMenItemsButtonWidth;
    Btn_Help->SetBounds(right, h - 8 - 25, kMenItemsButtonWidth, 25);
    Btn_Cancel->SetBounds(right - 4 - kMenItemsButtonWidth, h - 8 - 25, kMenItemsButtonWidth, 25);
    Btn_OK->SetBounds(right - 8 - 2 * kMenItemsButtonWidth, h - 8 - 25, kMenItemsButtonWidth, 25);
}
