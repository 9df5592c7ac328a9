#include "datafw/FCatViewFormatStyleItemEdit.h"

#include <vector>

#include "datafw/CustomCat.h"
#include "datafw/CatStyles.h"
#include "datafw/ViewFormat.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "platform/gui/Edits.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

TDM_CatStyles* DM_CatStyles = nullptr;

namespace {

constexpr uint32_t msgStyleNoSymbol = 1974;
constexpr uint32_t msgStyleSymbolTaken = 1951;
constexpr uint32_t msgStyleLoadFailed = 2705;

TCat& StyleCat() { return *DM_CatStyles->CatViewFormatStyle; }

void StyleUnload()
{
    StyleCat().Close(true);
    DM_CatStyles->LoadFailed = false;
}

} // namespace

TDM_CatStyles::TDM_CatStyles() : CatViewFormatStyle(new TCat(nullptr)) { CatViewFormatStyle->SetName("CatViewFormatStyle"); }

TDM_CatStyles::~TDM_CatStyles() { delete CatViewFormatStyle; }

std::string FormatsFolder(bool Common)
{
    const std::string base = Common ? ExecutableFolder() : UserDataFolder() + "/Vorplan";
    return IncludeTrailingPathDelimiter(base) + LoadStr(761);
}

void ComponentPath(const TComponent* Component, std::string& Text)
{
    std::vector<std::string> names;
    for (const TComponent* c = Component; c; c = c->Owner())
        if (!c->GetName().empty()) names.push_back(c->GetName());
    Text.clear();
    for (auto it = names.rbegin(); it != names.rend(); ++it) Text += (Text.empty() ? "" : "_") + *it;
}

bool PrepareStyleCatalog(TObject* Format)
{
    DM_CatStyles->FileName.clear();
    if (auto* format = dynamic_cast<TCustomItemViewFormat*>(Format)) {
        StyleCat().Caption = LoadStr(1973) + " - " + StripTextMarkup(format->GetCaption());
        std::string path;
        ComponentPath(format->OwnerComponent, path);
        DM_CatStyles->FileName = path + ".for";
    }
    if (DM_CatStyles->FileName.empty()) return false;
    try {
        StyleUnload();
        LoadStyleCatalog();
        return !DM_CatStyles->LoadFailed;
    } catch (const std::exception&) {
        DM_CatStyles->LoadFailed = true;
        return false;
    }
}

void LoadStyleCatalog()
{
    if (!StyleCat().NeedsLoading()) return;
    const std::string user = IncludeTrailingPathDelimiter(FormatsFolder(false)) + DM_CatStyles->FileName;
    const std::string common = IncludeTrailingPathDelimiter(FormatsFolder(true)) + DM_CatStyles->FileName;
    const std::string file = FileExists(user) ? user : FileExists(common) ? common : std::string();
    // An empty name gives an empty catalog that counts as loaded.
    const int32_t damaged = DamagedStyleItemCount();
    const bool read = StyleCat().LoadFromFile(file, StyleFileSignature(), 1, true);
    DM_CatStyles->LoadFailed = !file.empty() && !read;
    if (read && DamagedStyleItemCount() != damaged) {
        DM_CatStyles->LoadFailed = true;
        ShowErrorFmtById(msgStyleLoadFailed, {file, LastStyleItemError()});
    }
}

void SaveStyleCatalog()
{
    // A catalog that was not read completely must not replace the user's file.
    if (StyleCat().NeedsLoading() || DM_CatStyles->LoadFailed || DM_CatStyles->FileName.empty()) return;
    ForceDirectories(FormatsFolder(false));
    StyleCat().SaveToFile(IncludeTrailingPathDelimiter(FormatsFolder(false)) + DM_CatStyles->FileName,
                          StyleFileSignature());
}

bool ChooseFormatStyle(const std::string& Text, std::string& Symbol)
{
    LoadStyleCatalog();
    Symbol = StyleCat().EditItem(Text);
    return !Symbol.empty();
}

bool LoadFormatStyle(TObject* Format, const std::string& Symbol)
{
    if (Symbol == NothingChosen) return false;
    TCatItem* item = StyleCat().FindBySymbol(Symbol, false);
    if (!item) return false;
    auto* style = dynamic_cast<TCatViewFormatStyleItem*>(item);
    auto* format = dynamic_cast<TCustomItemViewFormat*>(Format);
    if (!style || !format) return true;
    return style->LoadFormat(*format);
}

bool ApplyFormatStyle(TObject* Format, const std::string& Text)
{
    if (!PrepareStyleCatalog(Format)) {
        StyleUnload();
        return false;
    }
    std::string symbol;
    const bool applied = ChooseFormatStyle(Text, symbol) && LoadFormatStyle(Format, symbol);
    SaveStyleCatalog();
    StyleUnload();
    return applied;
}

void SaveFormatStyle(TObject* Format, bool)
{
    auto* format = dynamic_cast<TCustomItemViewFormat*>(Format);
    if (PrepareStyleCatalog(Format) && format) {
        auto item = std::make_unique<TCatViewFormatStyleItem>();
        item->StoreFormat(*format);
        std::string symbol;
        MakeUniqueSymbol(&StyleCat(), LoadStr(1972) + " ", symbol);
        item->SetSymbol(symbol);
        item->SetDescription(symbol);
        TF_CatViewFormatStyleItemEdit form(nullptr, &StyleCat(), item.get());
        if (form.ShowModal() == mrOk) StyleCat().AddItem(item.release(), true);
    }
    SaveStyleCatalog();
    StyleUnload();
}

// ------------------------------------------------------------------------ the edit dialog

TF_CatViewFormatStyleItemEdit::TF_CatViewFormatStyleItemEdit(TComponent* AOwner, TCustomCat* Cat,
                                                             TCatViewFormatStyleItem* Item)
    : TdxBar_Form(AOwner), FCat(Cat), FItem(Item)
{
    SetName("F_CatViewFormatStyleItemEdit");
    SetCaption("Редактирование формата");
    Hint = "Диалоговое окно предназначено для редактирования символа и описания формата.";
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 360, 220);
    L_Symbol = new TLabel(this);
    L_Symbol->SetParent(this);
    L_Symbol->SetCaption("Символ");
    L_Symbol->SetBounds(8, 8, 340, 16);
    ED_Symbol = new TEdit(this);
    ED_Symbol->SetName("ED_Symbol");
    ED_Symbol->SetParent(this);
    ED_Symbol->SetBounds(8, 26, 340, 22);
    ED_Symbol->Font->SetStyle(fsBold);
    ED_Symbol->SetText(Item->GetSymbol());
    L_Description = new TLabel(this);
    L_Description->SetParent(this);
    L_Description->SetCaption("Описание");
    L_Description->SetBounds(8, 54, 340, 16);
    MB_Description = new TMemo(this);
    MB_Description->SetName("MB_Description");
    MB_Description->SetParent(this);
    MB_Description->SetBounds(8, 72, 340, 60);
    MB_Description->Font->SetStyle(fsBold);
    MB_Description->WantReturns = true;
    MB_Description->SetText(Item->GetDescription());
    auto button = [this](const std::string& Name, const std::string& Caption, const std::string& Tip, int Left,
                         int Result) {
        auto* b = new TButton(this);
        b->SetName(Name);
        b->SetParent(this);
        b->SetCaption(Caption);
        b->Hint = Tip;
        b->SetBounds(Left, 150, 100, 25);
        b->ModalResult = Result;
        return b;
    };
    BitBtn1 = button("BitBtn1", "OK", "Кнопка, закрывающая диалог и одобряющая введенные данные.", 8, mrOk);
    BitBtn2 = button("BitBtn2", "Отмена", "Кнопка, закрывающая диалог и отменяющая введенные изменения.", 128, mrCancel);
    BitBtn3 = button("BitBtn3", "Помощь", "Кнопка, запускающая справочную систему.", 248, mrNone);
    OnCloseQuery = [this](TObject*, bool& CanClose) { FormCloseQuery(CanClose); };
}

void TF_CatViewFormatStyleItemEdit::FormCloseQuery(bool& CanClose)
{
    if (GetModalResult() != mrOk) return;
    const std::string symbol = ED_Symbol->GetText();
    if (Trim(symbol).empty()) {
        CanClose = false;
        ShowErrorById(msgStyleNoSymbol);
        ED_Symbol->SetFocus();
        return;
    }
    if (FCat && FCat->FindByDisplaySymbol(symbol, true)) {
        CanClose = false;
        ShowErrorFmtById(msgStyleSymbolTaken, {FCat->Caption, symbol});
        ED_Symbol->SetFocus();
        return;
    }
    FItem->SetSymbol(symbol);
    FItem->SetDescription(MB_Description->GetText());
}

void InitStyleOperations()
{
    InitCatStylesUnit();
    if (!DM_CatStyles) DM_CatStyles = new TDM_CatStyles();
    // The per-user formats folder is made at start-up, with the program's data folders.
    ForceDirectories(FormatsFolder(false));
}

void DoneStyleOperations()
{
    delete DM_CatStyles;
    DM_CatStyles = nullptr;
    DoneCatStylesUnit();
}
