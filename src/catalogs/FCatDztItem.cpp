/*
 * Builds the form that shows a pipe fitting from the catalog, the helpers that create its bound
 * rows, boxes, tables and pictures, and the dialog that asks for the kind of a new fitting. The
 * controls bind to fields of the module's current record, so data reach them through the record
 * and not through this code. The constructor creates everything and ends with FormCreate, which
 * restores the last page, subscribes to the module's item changes and lays the form out. Each
 * change notice decides whether the presets share the hydraulic page with the DN table. The dialog
 * returns its choice as a kind id.
 */
#include "catalogs/FCatDztItem.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "catalog/CatItemBlocks.h"
#include "datafw/CatItems.h"
#include "catalogs/CatDzt.h"
#include "catalog/RecordFields.h"
#include "datafw/JwTabsExt.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpCombo.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "datafw/PictureWnd.h"
#include "graph/VectPicture.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

namespace {

constexpr int kDztFormTabs = 4;
// This and the next constant are positions in both the tab set and the notebook, so they hold only
// while the constructor adds tabs and pages in the same order.
constexpr int kDztFormMoreTab = 2;
constexpr int kDztFormDocumentsTab = 3;
constexpr int kLocalizationHeight = 98;
// The four connection rows start at 184 and step by 23, so the last one starts at 253 and its edit
// ends at 274; 280 leaves a small gap.
constexpr int kDztAddFittTop = 280;  // beneath the four connection types
constexpr int kNewItemWidth = 320;
constexpr int kNewItemHeight = 420;

// Check boxes of the fields, one below the other; the boxes in order.
std::vector<TJwDBCheckBox*> DztFormBoxes(TWinControl* Parent, TJwDBRecord* Record, std::initializer_list<const char*> Fields,
                                         int Left, int Top, int Width)
{
    std::vector<TJwDBCheckBox*> boxes;
    for (const char* field : Fields) {
        // The box is named after what follows the field's first five characters: PF_coPSignal
        // gives CB_PSignal. Boxes are 18 high and step by 19, leaving one pixel between them.
        auto* box = NewItemFormControl<TJwDBCheckBox>(Parent, (std::string("CB_") + (field + 5)).c_str(), Left, Top, Width, 18);
        box->SetJwField(Record->FieldByName(field));
        boxes.push_back(box);
        Top += 19;
    }
    return boxes;
}

TTab* DztFormTable(TComponent* Owner, TWinControl* Parent, const char* Name, TCustomTabData* Data)
{
    // The owner and the parent differ on purpose: the form owns the table, while the panel it sits
    // in decides its place and size. The table is read-only, so it only displays the module's
    // data.
    auto* tab = new TTab(Owner);
    tab->SetName(Name);
    tab->SetParent(Parent);
    tab->SetAlign(alClient);
    tab->SetTabData(Data);
    tab->SetReadOnly(true);
    return tab;
}

}  // namespace

TCatStateCheckBox* DztStateBox(TWinControl* Parent, const char* Name, TCatColor State, TCustomJwField* Field, int Left,
                            int Top, int Width)
{
    auto* box = new TCatStateCheckBox(Parent, State);
    box->SetName(Name);
    box->SetParent(Parent);
    box->SetBounds(Left, Top, Width, 18);
    box->SetJwField(Field);
    return box;
}

// Prefix selects the record's fields and NamePrefix the control names, so several rows can stand
// on one form, each with its own set of fields, without their control names clashing.
TItemStateRow NewItemStateRow(TWinControl* Parent, TJwDBRecord* Record, const std::string& Prefix,
                              const std::string& NamePrefix, int Left, int Top, TColor NeedOrderColour,
                              TColor RemovedColour)
{
    const auto box = [Parent, Record, &Prefix](const std::string& Name, const char* Field, TColor Colour, int X, int Y,
                                               int Width) {
        auto* b = new TCatStateCheckBox(Parent, Colour);
        b->SetName(Name);
        b->SetParent(Parent);
        b->SetBounds(X, Y, Width, 18);
        b->SetJwField(Record->FieldByName(Prefix + Field));
        return b;
    };
    TItemStateRow s{};
    TCustomJwField* notUpdated = Record->FieldByName(Prefix + "NotUpdated");
    s.L_NotUpdated = NewItemFormControl<TJwDBCaptionLabel>(Parent, ("L_" + NamePrefix + "NotUpdated").c_str(), Left,
                                                           Top + 24, 110, 16);
    s.L_NotUpdated->SetJwField(notUpdated);
    s.SBtn_NotUpdated = NewItemFormControl<TSpeedButton>(Parent, ("SBtn_" + NamePrefix + "NotUpdated").c_str(),
                                                         Left + 112, Top + 21, 22, 21);
    s.SBtn_NotUpdated->SetCaption("?");
    // The hint is read at the click, so the message shows the field's hint of that moment. The
    // handler keeps the field pointer, hence the record must outlive the button.
    s.SBtn_NotUpdated->OnClick = [notUpdated](TObject*) { ShowInfo(notUpdated->GetHint()); };
    s.CB_NeedOrder = box("CB_" + NamePrefix + "NeedOrder", "NeedOrder", NeedOrderColour, Left, Top, 90);
    s.CB_Removed = box("CB_" + NamePrefix + "Removed", "Removed", RemovedColour, Left + 92, Top, 170);
    s.CB_Visible = NewItemFormControl<TJwDBCheckBox>(Parent, ("CB_" + NamePrefix + "Visible").c_str(), Left + 140,
                                                     Top + 22, 90, 18);
    s.CB_Visible->SetJwField(Record->FieldByName(Prefix + "Visible"));
    return s;
}

TJwDBEdit* DztFormRow(TWinControl* Parent, TJwDBRecord* Record, const char* Field, int Left, int Top, int EditWidth)
{
    TCustomJwField* f = Record->FieldByName(Field);
    // Cuts the three characters of PF_, so PF_Tmax gives L_Tmax and ED_Tmax. A field name shorter
    // than three characters would make substr throw.
    const std::string name = std::string(Field).substr(3);
    auto* label = NewItemFormControl<TJwDBCaptionLabel>(Parent, ("L_" + name).c_str(), Left, Top + 3, 96, 16);
    label->SetJwField(f);
    auto* edit = NewItemFormControl<TJwDBEdit>(Parent, ("ED_" + name).c_str(), Left + 100, Top, EditWidth, 21);
    edit->SetJwField(f);
    return edit;
}

// Redraw may be empty. Each of the three edits keeps its own copy of it, so whatever it captures
// has to live as long as those edits do.
TF_CatItemBlocks* DztBlocksPage(TWinControl* Page, TJwDBRecord* Record, std::function<void()> Redraw)
{
    auto* blocks = new TF_CatItemBlocks(Page);
    blocks->SetParent(Page);
    blocks->SetAlign(alClient);
    blocks->BindFields(Record->FieldByName("PF_PictureSymbol"), Record->FieldByName("PF_BlockForDiagramSymbol"),
                       Record->FieldByName("PF_BlockForPlanSymbol"));
    const auto leave = [blocks, Redraw](TObject*) {
        // Leaving any one edit posts all three, so that the redraw works from the current text of
        // every symbol and not just of the one that was left.
        for (TJwDBEdit* edit : {blocks->ED_BlockForDiagramSymbol, blocks->ED_BlockForPlanSymbol, blocks->ED_PictureSymbol})
            edit->PostText();
        if (Redraw) Redraw();
    };
    for (TJwDBEdit* edit : {blocks->ED_BlockForDiagramSymbol, blocks->ED_BlockForPlanSymbol, blocks->ED_PictureSymbol})
        edit->OnExit = leave;
    blocks->Show();
    return blocks;
}

void DztShowBlocks(TF_CatItemBlocks* Blocks, TPictureWnd* Picture, TCatItem* Item)
{
    Blocks->ShowItem(nullptr, Item, false);
    // The picture window is optional: a caller without one passes null and only the block page is
    // refreshed.
    if (Picture) DztShowPicture(Picture, Item);
}

TPictureWnd* DztPictureWnd(TWinControl* Parent, int Left, int Top, int Width, int Height)
{
    auto* picture = NewItemFormControl<TPictureWnd>(Parent, "Pic_Item", Left, Top, Width, Height);
    picture->SetColor(clWindow);
    picture->SetBorderColor(clGray);
    // Starts hidden, since there is no picture yet; DztShowPicture reveals it when an item brings
    // one.
    picture->SetVisible(false);
    return picture;
}

void DztShowPicture(TPictureWnd* Picture, TCatItem* Item)
{
    // A null item, an item without a block and a block of another class all end as null here. The
    // window's picture is then set to null and the window hidden, so the previous item's picture
    // does not linger.
    auto* block = Item ? dynamic_cast<TCatBlockItem*>(Item->GetBlockItem()) : nullptr;
    Picture->SetPicture(block ? block->GetPicture() : nullptr);
    Picture->SetVisible(Picture->GetPicture() != nullptr);
}

TF_CatDztItem::TF_CatDztItem(TComponent* AOwner, TDM_CatDzt* Module) : TF_CustomCatItem(AOwner), FModule(Module)
{
    SetName("F_CatDztItem");
    SetCaption("Информация об арматуре");
    TJwDBRecord* r = Module->R_CatItem;
    // Tabs and notebook pages are matched by position alone, so a tab added or moved here needs
    // the same change in the AddPage calls below.
    for (const char* tab : {"Основные данные", "Гидравлическая характеристика", "Дополнительные данные", "Документация"})
        JwTabSet->GetTabs()->AddTab(tab);
    Notebook = new TNotebook(this);
    Notebook->SetName("Notebook");
    Notebook->SetParent(this);
    TPage* general = Notebook->AddPage("General");
    TPage* hydraulic = Notebook->AddPage("Hydraulic");
    TPage* more = Notebook->AddPage("More");
    Notebook->AddPage("Documents");

    auto* typLabel = NewItemFormControl<TJwDBCaptionLabel>(general, "L_TypExt", 4, 7, 96, 16);
    typLabel->SetJwField(r->FieldByName("PF_TypExt"));
    CB_TypExt = NewItemFormControl<TJwDBLookUpComboBox>(general, "CB_TypExt", 104, 4, 260, 21);
    CB_TypExt->SetJwField(r->FieldByName("PF_TypExt"));
    DztFormRow(general, r, "PF_Material", 370, 4, 140);

    G_PropEndur = NewItemFormControl<TGroupBox>(general, "G_PropEndur", 4, 30, 200, 150);
    G_PropEndur->SetCaption("Предельные параметры");
    // Six rows of 22 starting at 16 put the last edit at 126 to 147, just inside the group's
    // height of 150; a seventh row would need a taller group.
    int top = 16;
    for (const char* field : {"PF_TRmax", "PF_Tmax", "PF_TRmin", "PF_Tmin", "PF_PRmax", "PF_Pmax"}) {
        DztFormRow(G_PropEndur, r, field, 6, top, 60);
        top += 22;
    }
    GB_UsageRange = NewItemFormControl<TGroupBox>(general, "GB_UsageRange", 208, 30, 200, 120);
    GB_UsageRange->SetCaption("Область применения");
    // Every fitting carries water: the box stays ticked.
    CB_Water = NewItemFormControl<TCheckBox>(GB_UsageRange, "CB_Water", 6, 16, 180, 18);
    CB_Water->SetCaption("Вода");
    CB_Water->SetChecked(true);
    // Unticking is undone at once. Should setting the box raise another click, the test finds it
    // ticked and the handler stops there.
    CB_Water->OnClick = [this](TObject*) {
        if (!CB_Water->GetChecked()) CB_Water->SetChecked(true);
    };
    DztFormBoxes(GB_UsageRange, r, {"PF_coGlicolProp", "PF_coGlicolEtyl"}, 6, 35, 180);
    CB_NeedOrder = DztStateBox(GB_UsageRange, "CB_NeedOrder", ccOnOrder, r->FieldByName("PF_NeedOrder"), 6, 73, 180);
    CB_Removed = DztStateBox(GB_UsageRange, "CB_Removed", ccRemoved, r->FieldByName("PF_Removed"), 6, 92, 180);
    GB_Localization = NewItemFormControl<TGroupBox>(general, "GB_Localization", 412, 30, 230, 150);
    GB_Localization->SetCaption("Расположение");
    // The boxes come back in the order of the field list, and the lines below pick them by
    // position: 0 to 2 for supply, return and both, 6 for the last one. A field inserted earlier
    // in the list would shift these indices.
    const std::vector<TJwDBCheckBox*> place =
        DztFormBoxes(GB_Localization, r,
                     {"PF_coCHSupply", "PF_coCHReturn", "PF_coCHSupplyorReturn", "PF_coH2OCW", "PF_coH2OHW", "PF_coH2OCyr",
                      "PF_coOnCUPipeConn"},
                     6, 16, 215);
    CB_CHSupply = place[0];
    CB_CHReturn = place[1];
    CB_CHSupplyorReturn = place[2];
    CB_OnCUPipeConn = place[6];
    // Supply or return excludes the supply-and-return choice, and the reverse.
    auto clear = [r](TJwDBCheckBox* Box, const char* Field) {
        // A box that is not ticked is left alone, so its field is not written needlessly.
        // Otherwise the record's field and the box are both cleared, which keeps the two in step
        // without waiting for the record to refresh the control.
        if (!Box->GetChecked()) return;
        r->FieldByName(Field)->SetAsBoolean(false);
        Box->SetChecked(false);
    };
    // Looks at CB_CHSupplyorReturn and not at the sender, because CB_OnCUPipeConn shares the
    // handler: a click there clears the single sides only while the supply-or-return box is
    // ticked.
    auto bothSides = [this, clear](TObject*) {
        if (!CB_CHSupplyorReturn->GetChecked()) return;
        clear(CB_CHSupply, "PF_coCHSupply");
        clear(CB_CHReturn, "PF_coCHReturn");
    };
    // The cast relies on the handler being attached to TJwDBCheckBox controls only. Unticking does
    // nothing, so all three choices may be off, and supply and return may both be ticked.
    auto oneSide = [this, clear](TObject* Sender) {
        if (static_cast<TJwDBCheckBox*>(Sender)->GetChecked()) clear(CB_CHSupplyorReturn, "PF_coCHSupplyorReturn");
    };
    CB_CHSupplyorReturn->OnClick = bothSides;
    CB_OnCUPipeConn->OnClick = bothSides;
    CB_CHSupply->OnClick = oneSide;
    CB_CHReturn->OnClick = oneSide;

    GB_Features = NewItemFormControl<TGroupBox>(general, "GB_Features", 4, 184, 200, 120);
    GB_Features->SetCaption("Особенности");
    DztFormBoxes(GB_Features, r, {"PF_coReduction", "PF_coExtension", "PF_coPSignal", "PF_coDnDown", "PF_coDNUp"}, 6, 16, 185);
    auto* stabilisation = NewItemFormControl<TCheckBox>(GB_Features, "CB_Stabilisation", 6, 111, 185, 18);
    stabilisation->SetCaption("В зоне стабилизации");
    stabilisation->SetVisible(false);
    // The connection type rows created below occupy the same area, so showing this group would lay
    // it over them.
    GB_Features->SetVisible(false);
    GB_AddFeatures = NewItemFormControl<TGroupBox>(general, "GB_AddFeatures", 208, 184, 434, 130);
    GB_AddFeatures->SetCaption("Дополнительные особенности");
    DztFormBoxes(GB_AddFeatures, r, {"PF_coAddXp", "PF_coXpFKv", "PF_coXpFQ", "PF_coSmoothdPReg", "PF_coSmoothKvReg", "PF_coCheckQrange"},
                 6, 16, 205);
    DztFormBoxes(GB_AddFeatures, r, {"PF_coXpUnitProcdP", "PF_coRegXp", "PF_coSmoothQReg", "PF_coInsertInRes", "PF_Visible"}, 220,
                 16, 205);
    // Hidden until SetDisplayMode reports an editing mode.
    GB_AddFeatures->SetVisible(false);
    top = 184;
    for (const char* field : {"PF_Conn1Type", "PF_Conn2Type", "PF_Conn3Type", "PF_Conn4Type"}) {
        DztFormRow(general, r, field, 4, top, 80);
        top += 23;
    }
    // GB_AddFeatures ends at 184 + 130 = 314, so these rows start just beneath it and stay clear
    // whether the group shows or not.
    top = 320;
    for (const char* field : {"PF_PrefConnSymbol", "PF_MatSetSymbol", "PF_SRSymbol"}) {
        DztFormRow(general, r, field, 208, top, 140);
        top += 23;
    }
    // The additional fittings of the item, beneath the connection types down to the page's foot.
    P_AddFittItems = NewItemFormControl<TPanel>(general, "P_AddFittItems", 4, kDztAddFittTop, 200, 120);
    T_AddFittItems = DztFormTable(this, P_AddFittItems, "T_AddFittItems", Module->TD_AddFittItems);

    P_Dn = NewItemFormControl<TPanel>(hydraulic, "P_Dn", 0, 0, 600, 200);
    T_DnItems = DztFormTable(this, P_Dn, "T_DnItems", Module->TD_DnItems);
    P_Presets = NewItemFormControl<TPanel>(hydraulic, "P_Presets", 0, 200, 600, 160);
    L_ActivePresetsDn = NewItemFormControl<TJwDBTextLabel>(P_Presets, "L_ActivePresetsDn", 4, 2, 200, 16);
    L_ActivePresetsDn->SetJwField(r->FieldByName("PF_ActivePresetsDn"));
    // The table gets a panel of its own, 20 pixels down, because it fills its parent: placed
    // directly in P_Presets it would cover the label with the active DN.
    auto* presetsPanel = NewItemFormControl<TPanel>(P_Presets, "P_PresetsTable", 0, 20, 600, 140);
    T_Presets = DztFormTable(this, presetsPanel, "T_Presets", Module->TD_Presets);
    // Starts hidden; ItemChanged shows it when the module has a current preset row.
    P_Presets->SetVisible(false);
    // The valve's temperature settings above the table of its temperatures.
    auto* settings = NewItemFormControl<TPanel>(more, "P_TSettings", 0, 0, 600, 52);
    settings->SetAlign(alTop);
    DztFormRow(settings, r, "PF_TdisStart", 4, 4);
    DztFormRow(settings, r, "PF_Tdis", 4, 27);
    DztFormRow(settings, r, "PF_Xpo", 208, 4);
    DztFormRow(settings, r, "PF_dPcwhwmax", 208, 27);
    auto* temperatures = NewItemFormControl<TPanel>(more, "P_TPresetItems", 0, 52, 600, 200);
    temperatures->SetAlign(alClient);
    T_TPresetItems = DztFormTable(this, temperatures, "T_TPresetItems", Module->TD_TPresetItems);
    // Has to come last: it reaches ArrangeControls, which uses the panels and tables created
    // above.
    FormCreate();
}

TF_CatDztItem::~TF_CatDztItem()
{
    // FormCreate registered a callback that captures this form; without the removal the module
    // would call into a destroyed form at its next item change.
    if (FModule) FModule->ItemChangeNotify.Clear(this);
}

void TF_CatDztItem::FormCreate()
{
    TJwDBRecord* r = FModule->R_CatItem;
    BindFields(r->FieldByName("PF_Symbol"), r->FieldByName("PF_Description"), r->FieldByName("PF_Producer"));
    // Both positions are set ahead of the inherited FormCreate, so they are in place whenever the
    // base class consults them.
    HiddenTab = kDztFormMoreTab;
    DescriptionTab = kDztFormDocumentsTab;
    TF_CustomCatItem::FormCreate();
    // A stored 3 opens the third page, anything larger the documents.
    const int stored = SettingsReadInteger(kDztFormSection, kDztFormTabName, 1, 0);
    // Values 1 and 2 open the page of that index, and a negative one falls back to page 0, so the
    // result stays within 0 to 3 whatever was stored.
    const int page = stored == 3 ? kDztFormMoreTab : stored > 3 ? kDztFormDocumentsTab : std::max(stored, 0);
    JwTabSet->SetTabIndex(page);
    Notebook->SetPageIndex(page);
    // Assigned after the page is restored, so this handler does not run for the restoring itself.
    JwTabSet->OnChange = [this](TObject*, int Tab) { JwTabSetChange(Tab); };
    FModule->ItemChangeNotify.Set(this, [this] { ItemChanged(); });
    ArrangeControls();
}

void TF_CatDztItem::SetDisplayMode(TCatDisplayMode Value)
{
    TF_CustomCatItem::SetDisplayMode(Value);
    // The constructor hides the group, so this is where it becomes visible. The pointer is tested
    // so that a mode can be set while the group does not exist.
    if (GB_AddFeatures) GB_AddFeatures->SetVisible(IsEditingMode(Value));
}

void TF_CatDztItem::JwTabSetChange(int OryginalNewTab)
{
    TF_CustomCatItem::JwTabSetChange(OryginalNewTab);
    // Until FCreated is set, tab changes leave the stored page alone, so building the form does
    // not overwrite the user's last choice.
    if (FCreated) SettingsWriteInteger(OryginalNewTab, kDztFormSection, kDztFormTabName, 1);
}

void TF_CatDztItem::ItemChanged()
{
    const bool shown = FModule->CurrentPresetRow() != nullptr;
    // The layout depends only on whether presets are shown, so moving between two items that both
    // have them, or both lack them, costs no rearranging.
    if (shown == FPresetsShown) return;
    FPresetsShown = shown;
    P_Presets->SetVisible(shown);
    ArrangeControls();
}

void TF_CatDztItem::ArrangeControls()
{
    TF_CustomCatItem::ArrangeControls();
    // Lets the layout be requested before the notebook and the DN panel exist; the inherited part
    // has then still run.
    if (!P_Dn || !Notebook) return;
    // The DN table fills its page, or shares it with the presets while they are shown.
    const int width = Notebook->GetWidth();
    const int height = std::max(Notebook->GetHeight(), 80);
    // With presets shown and a height of 401, the DN table gets 200 and the presets the remaining
    // 201: taking the rest instead of a second half leaves no uncovered pixel.
    const int dnHeight = P_Presets->GetVisible() ? height / 2 : height;
    P_Dn->SetBounds(0, 0, width, dnHeight);
    // At a height of 401 the panel gets 401 - 280 - 4 = 117. Below 324 the minimum of 40 applies
    // and the panel runs past the foot of the page.
    P_AddFittItems->SetHeight(std::max(height - kDztAddFittTop - 4, 40));
    if (TWinControl* temperatures = T_TPresetItems->GetParent()) {
        // The panel's own top is kept, because the temperature settings stand above it; the table
        // then fills the panel from its corner.
        const int top = temperatures->GetTop();
        temperatures->SetBounds(0, top, width, std::max(height - top, 20));
        T_TPresetItems->SetBounds(0, 0, width, std::max(height - top, 20));
    }
    if (P_Presets->GetVisible()) {
        P_Presets->SetBounds(0, dnHeight, width, height - dnHeight);
        // The 20 pixels on top stay free for the label with the active DN, as in the constructor,
        // and the table keeps at least 20 pixels of height.
        if (TControl* table = T_Presets->GetParent()) table->SetBounds(0, 20, width, std::max(height - dnHeight - 20, 20));
    }
}

// ---------------------------------------------------------------------------------------------

TF_NewDztCatItem::TF_NewDztCatItem(TComponent* AOwner) : TForm(AOwner), FKinds(std::make_unique<TLookUp>())
{
    SetName("F_NewDztCatItem");
    SetCaption("Nowa armatura");
    SetBounds(0, 0, kNewItemWidth, kNewItemHeight);
    // The kinds in the order offered; 11, 14 and 15 stay in the list but are not shown.
    static const std::tuple<int32_t, const char*, bool> kinds[] = {
        {0, "Armatura bez nastawy", true},
        {1, "Armatura bez nastawy kv =F(Q)", true},
        {2, "Armatura z nastawą wstępną", true},
        {13, "Armatura jednorurowa", true},
        {10, "Stapilizator !^D!~P", true},
        {14, "Stapilizator !^D!~P Broen", false},
        {11, "Stapilizator !^D!~PV Broen", false},
        {12, "Regulator przepływu", true},
        {15, "Regulator przepływu Broen", false},
        {16, "Regulator przepływu i temperatury", true},
        {3, "Przepływomierz", true},
        {4, "Zawór termostatyczny do cyrkulacji CWU", true},
        {5, "Zawór termostatyczny mieszając do CWU", true},
        {6, "Regulator ciśnienia do ZW lub CW", true},
        {7, "Kryza", true},
        {17, "Kompensator mieszkowy", true},
        {8, "Typoszereg armatury", true},
        {9, "Zamieniacz", true},
        {19, "Rozdzielacz", true},
        {18, "Para rozdzielaczy", true},
    };
    // The number stored with each entry is the kind's id, not its place: the fourth entry has id
    // 13. Entries can therefore be reordered without changing what Execute returns, though the
    // remembered selection is a position and would then point at another kind.
    for (const auto& [id, caption, shown] : kinds) FKinds->Add(caption, {}, id).SetVisible(shown);
    LB_Kinds = NewItemFormControl<TLookUpListBox0>(this, "LB_Kinds", 8, 8, kNewItemWidth - 16, kNewItemHeight - 60);
    // The list box gets a plain pointer while FKinds keeps the ownership, so the destructor has to
    // detach it.
    LB_Kinds->SetLookUp(FKinds.get());
    LB_Kinds->OnDblClick = [this](TObject*) {
        // A double click accepts like OK, but only with a row selected, so one on empty space does
        // not close the dialog.
        if (LB_Kinds->GetItemIndex() >= 0) SetModalResult(mrOk);
    };
    const int buttons = kNewItemHeight - 44;
    Btn_OK = NewItemFormControl<TButton>(this, "Btn_OK", 8, buttons, 96, 25);
    Btn_OK->SetCaption("OK");
    Btn_OK->ModalResult = mrOk;
    Btn_OK->SetDefault(true);
    Btn_Cancel = NewItemFormControl<TButton>(this, "Btn_Cancel", 112, buttons, 96, 25);
    Btn_Cancel->SetCaption("Anuluj");
    Btn_Cancel->ModalResult = mrCancel;
    Btn_Help = NewItemFormControl<TButton>(this, "Btn_Help", 216, buttons, 96, 25);
    Btn_Help->SetCaption("Pomo&c");
    RestoreFormPositionByName(this, GetName(), 1);
    const int stored = SettingsReadInteger(GetName(), "Index", 1, 0);
    // The stored position is checked against the present count, as the list may have become
    // shorter; a negative value, saved when nothing was selected, leaves the list without a
    // selection.
    if (stored >= 0 && stored < LB_Kinds->GetItemCount()) LB_Kinds->SetItemIndex(stored);
}

TF_NewDztCatItem::~TF_NewDztCatItem()
{
    // Saved however the dialog was closed, Cancel included. It must precede the detaching of the
    // look-up below, after which the list has no entries to hold a selection.
    SettingsWriteInteger(LB_Kinds->GetItemIndex(), GetName(), "Index", 1);
    SaveFormPositionByName(this, GetName(), 1);
    // The list goes with the form's controls, after the look-up it shows.
    LB_Kinds->SetLookUp(nullptr);
}

// Gives the kind's id for the selected row, or EmptyInt when no valid row is selected.
int32_t TF_NewDztCatItem::ChosenId() const
{
    const int index = LB_Kinds->GetItemIndex();
    return index >= 0 && index < LB_Kinds->GetItemCount() ? LB_Kinds->GetItemId(index) : EmptyInt;
}

bool TF_NewDztCatItem::Execute(TComponent* Owner, int32_t& Id)
{
    // The dialog lives on the stack, so its destructor stores the selection and the window
    // position on every way out of this method.
    TF_NewDztCatItem dialog(Owner);
    // Cancelling leaves Id as the caller passed it. OK without a selection also returns false, but
    // Id has by then been set to EmptyInt, so callers should use it only after true.
    if (dialog.ShowModal() != mrOk) return false;
    Id = dialog.ChosenId();
    return Id != EmptyInt;
}
