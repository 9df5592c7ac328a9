/*
 * Shows layers in a table where, depending on Mode, they can be edited, added, removed, reordered
 * or chosen. Both constructors end in Build; the layers come either from a picture or from a plain
 * list, and Rows gathers them afresh on each call. The table asks for its rows through callbacks,
 * changes to the set of layers end in RowsChanged, and RowEnter brings the buttons and samples in
 * line with the current row. While open, the window borrows the graph module's layer record, its
 * current layer list and, in mode 6, two field settings, which the destructor gives back.
 */
#include "graph/FLayers.h"

#include <algorithm>
#include <set>
#include <string>

#include "controls/CommandMessages.h"
#include "datafw/JwDB.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "graph/DMGraph.h"
#include "graph/DrawWndConfig.h"
#include "datafw/LookUpKinds.h"
#include "foundation/DwgColors.h"
#include "graph/Layer.h"
#include "graph/VectPicture.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

namespace {

constexpr uint32_t msgRestoreStandard = 2251;
constexpr uint32_t msgCannotRemove = 2177;
constexpr uint32_t msgRemoveLayer = 2178;
// The cell style of a cell that takes no typing.
constexpr char NotEditableCellStyle = 68;

// The columns a CAD drawing's layers leave out: only name, colour, width, visibility and
// plotting are theirs.
const std::set<std::string>& DrawingHiddenColumns()
{
    static const std::set<std::string> hidden{"PF_LPenStyle", "PF_LBrushColor", "PF_LBrushStyle", "PF_LFontName",
                                              "PF_LFontStyle", "PF_LFontSize",  "PF_LFrozen",     "PF_UserLayer"};
    return hidden;
}

}  // namespace

// Works on a plain list by reference, so Edited and Standard must outlive the window. Without a
// picture there is no adding, removing or moving, and RowLayer gives null.
TF_Layers::TF_Layers(TComponent* AOwner, uint8_t AMode, TLayerList& Edited, const TLayerList* Standard)
    : TdxBar_Form(AOwner), Mode(AMode), FEdited(&Edited), FStandard(Standard)
{
    Build();
}

// Works on the picture's own layers; Chosen is the one the cursor starts on and may be null.
TF_Layers::TF_Layers(TComponent* AOwner, uint8_t AMode, TVectPicture& Picture, TLayer* Chosen)
    : TdxBar_Form(AOwner), Mode(AMode), ChosenLayer(Chosen), FPicture(&Picture)
{
    Build();
}

TF_Layers::~TF_Layers()
{
    // The table lets go of its data first, before the record behind it is changed.
    Tab1->SetTabData(nullptr);
    // The saved pointers are set only where Build replaced something, so other modes leave the
    // fields as they are. The colour look-up belongs to this window and goes with it, which is why
    // the field must get its former one back.
    if (FNameField) FNameField->OnGetTabCellStyle = FNameCellStyle;
    if (FPenColorField) FPenColorField->SetLookUp(FPenColorLookUp);
    if (DM_Graph) {
        DM_Graph->CurrentLayerList = FPreviousLayers;
        DM_Graph->R_Layer->LinkObjectQuiet(nullptr);
    }
}

void TF_Layers::Build()
{
    // Comes first, since everything below relies on DM_Graph and its layer record.
    CreateGraphDataModule();
    // The layer record lets go of whatever it showed; the module's layer list is the edited one
    // while the window is open.
    DM_Graph->R_Layer->LinkObjectQuiet(nullptr);
    FPreviousLayers = DM_Graph->CurrentLayerList;
    DM_Graph->CurrentLayerList = Rows();

    SetName("F_Layers");
    SetCaption("Слои рисунка");
    SetBorderStyle(bsSizeable);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    HelpContext = 62190;
    SetClientWidth(640);
    SetClientHeight(330);

    const bool six = Mode == 6;
    const bool adding = FPicture && Mode != 4 && Mode != 5 && !six;

    TJwDBRecord* record = DM_Graph->R_Layer;
    if (TCustomJwField* name = record->FindField("PF_LName")) {
        name->SetTabDisplayLength(six ? 50 : 32);
        // A CAD drawing's entities name their layers: the names stay as the file has them.
        if (six) {
            // The field belongs to the shared record, not to this window, so its former handler is
            // kept for the destructor to restore.
            FNameField = name;
            FNameCellStyle = name->OnGetTabCellStyle;
            name->OnGetTabCellStyle = [](TCustomJwField*, char& Style) { Style = NotEditableCellStyle; };
        }
    }

    if (TCustomJwField* colour = record->FindField("PF_LPenColor"); colour && six) {
        auto* dwg = new TDWGColorLookUp(this);
        dwg->SetName("LUp_DWGColor");
        FPenColorField = colour;
        FPenColorLookUp = colour->GetLookUp();
        colour->SetLookUp(dwg);
    }

    TD_Layers = new TDBTabData(this);
    TD_Layers->SetName("TD_Layers");
    TD_Layers->SetJwDBRecord(record);
    TD_Layers->SetShowUnits(false);
    // Fields the record keeps hidden stay out; a CAD drawing shows only its own columns.
    int64_t mask = 0;
    for (int32_t i = 0; i < record->GetViewFieldCount(); ++i) {
        const TCustomJwField* f = record->GetViewField(i);
        // Bit i stands for view field i: if only fields 0 and 2 are to be shown, the mask is 1 + 4
        // = 5. The shift is done in 64 bits, so it serves field numbers beyond 31.
        if (f->GetVisible() && !(six && DrawingHiddenColumns().count(f->GetName()))) mask |= int64_t{1} << i;
    }
    TD_Layers->SetColMask(mask);
    TD_Layers->ReadOnly = Mode == 5;
    // The count is taken from the source at each request, so the table follows additions and
    // removals without a copy of its own.
    TD_Layers->OnGetCount = [this](TObject*, int32_t& Count) { Count = static_cast<int32_t>(Rows().size()); };
    TD_Layers->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        const auto rows = Rows();
        // A row outside the list gets null instead of an element past the end.
        Object = Row >= 0 && Row < static_cast<int32_t>(rows.size()) ? rows[static_cast<size_t>(Row)] : nullptr;
    };
    TD_Layers->OnCellEnter = [this](TObject*, int32_t, int32_t) { RowEnter(); };
    TD_Layers->OnChangeCell = [this](TObject*, int32_t, int32_t, const std::string&, const std::string&,
                                     const std::string&) { RowEnter(); };
    // Setting these handlers is what permits insertion and deletion: CanInsert tests OnInsRow, and
    // RowEnter enables the buttons by it.
    if (adding) {
        TD_Layers->OnInsRow = [this](TObject*, int32_t Row, bool& IsOk) { InsertRow(Row, IsOk); };
        TD_Layers->OnDelRow = [this](TObject*, int32_t Row, bool& IsOk) { DeleteRow(Row, IsOk); };
    }

    Tab1 = new TTab(this);
    Tab1->SetName("Tab1");
    Tab1->SetParent(this);
    Tab1->SetBounds(8, 8, 480, 280);
    // Rows are the layers: none is added to fill the page.
    Tab1->NoAppend = true;
    Tab1->SetReadOnly(Mode == 5);
    Tab1->SetTabData(TD_Layers);

    auto shape = [this](const std::string& Name, TShapeType Kind, int Top, int Height) {
        auto* s = new TShape(this);
        s->SetName(Name);
        s->SetParent(this);
        s->SetShape(Kind);
        s->SetBounds(496, Top, 136, Height);
        return s;
    };
    S_SampleRect = shape("S_SampleRect", TShapeType::stRectangle, 8, 40);
    S_SampleLine = shape("S_SampleLine", TShapeType::stRectangle, 56, 4);
    L_Sample = new TLabel(this);
    L_Sample->SetName("L_Sample");
    L_Sample->SetParent(this);
    L_Sample->SetCaption("Abcd");
    L_Sample->SetBounds(496, 68, 136, 40);

    auto button = [this](const std::string& Name, const std::string& Caption, int Left, int Top, int Result) {
        auto* b = new TButton(this);
        b->SetName(Name);
        b->SetParent(this);
        b->SetCaption(Caption);
        b->SetBounds(Left, Top, 96, 25);
        b->ModalResult = Result;
        return b;
    };
    Btn_StandardLayers = button("Btn_StandardLayers", "Стандартные", 496, 196, mrNone);
    Btn_StandardLayers->SetVisible(FStandard != nullptr || FEdited != nullptr || FPicture != nullptr);
    Btn_StandardLayers->OnClick = [this](TObject*) { StandardLayersClick(); };
    // The buttons go through the table's own insert and delete commands.
    Btn_Add = button("Btn_Add", "&Добавить", 496, 226, mrNone);
    Btn_Add->OnClick = [this](TObject*) { SendMessage(Tab1, CMD_INSERTROW, 0, 0); };
    Btn_Remove = button("Btn_Remove", "&Удалить", 496, 256, mrNone);
    Btn_Remove->OnClick = [this](TObject*) { SendMessage(Tab1, CMD_DELETEROW, 0, 0); };
    SBtn_Up = button("SBtn_Up", "▲", 596, 226, mrNone);
    SBtn_Up->SetWidth(36);
    SBtn_Up->OnClick = [this](TObject*) { MoveClick(-1); };
    SBtn_Down = button("SBtn_Down", "▼", 596, 256, mrNone);
    SBtn_Down->SetWidth(36);
    SBtn_Down->OnClick = [this](TObject*) { MoveClick(1); };
    Btn_Select = button("Btn_Select", "&Выбрать", 8, 298, mrNone);
    Btn_Select->OnClick = [this](TObject*) { SelectClick(); };
    Btn_Close = button("Btn_Close", "&Закрыть", 112, 298, mrCancel);
    Btn_Ok = button("Btn_Ok", "ОК", 8, 298, mrNone);
    Btn_Ok->OnClick = [this](TObject*) { SelectClick(); };
    Btn_Cancel = button("Btn_Cancel", "&Закрыть", 112, 298, mrCancel);
    Btn_Help = button("Btn_Help", "Справк&а", 216, 298, mrNone);
    Btn_Help->OnClick = [this](TObject*) {
        if (Application) Application->HelpContext(HelpContext);
    };
    // Mode 6: OK and Cancel, no adding, removing or moving; the other modes close with
    // Btn_Close, choose with Btn_Select in modes below 2 and 3, add and remove except in 4 and 5.
    for (TControl* c : std::initializer_list<TControl*>{Btn_Add, Btn_Remove, SBtn_Up, SBtn_Down}) c->SetVisible(adding);
    Btn_Select->SetVisible(!six && (Mode < 2 || Mode == 3));
    Btn_Ok->SetVisible(six);
    Btn_Ok->SetDefault(six);
    Btn_Cancel->SetVisible(six);
    Btn_Close->SetVisible(!six);
    (six ? Btn_Cancel : Btn_Close)->Cancel = true;
    // With no select button, the close button moves into its place at the left edge.
    if (!Btn_Select->GetVisible()) Btn_Close->SetLeft(8);
    if (Mode == 5) Btn_StandardLayers->SetVisible(false);
    // A larger window gives the table the room: the samples and the list's buttons keep to the
    // right edge, the closing buttons to the bottom.
    Tab1->SetAnchors(akLeft | akTop | akRight | akBottom);
    for (TControl* c : std::initializer_list<TControl*>{S_SampleRect, S_SampleLine, L_Sample})
        c->SetAnchors(akTop | akRight);
    for (TControl* c : std::initializer_list<TControl*>{Btn_StandardLayers, Btn_Add, Btn_Remove, SBtn_Up, SBtn_Down})
        c->SetAnchors(akTop | akRight);
    for (TControl* c : std::initializer_list<TControl*>{Btn_Select, Btn_Close, Btn_Ok, Btn_Cancel, Btn_Help})
        c->SetAnchors(akLeft | akBottom);
    // The size kept is taken once the controls stand where the anchors hold them.
    const auto* owner = dynamic_cast<const TComponent*>(GetOwner());
    if (!owner || owner->GetName() == "F_PictureProp") RestoreFormSize(this, 1);

    // The cursor starts on the chosen layer (the first row when it is not listed).
    const auto rows = Rows();
    // Compares pointers, not names, so the chosen layer must be one of the listed objects.
    const auto at = std::find(rows.begin(), rows.end(), static_cast<TCustomLayer*>(ChosenLayer));
    Tab1->SetCursorCell({0, at == rows.end() ? 0 : static_cast<int32_t>(at - rows.begin())}, false);
    // Sets the buttons and samples for the starting row before the window is shown.
    RowEnter();
}

void TF_Layers::DoShow()
{
    TdxBar_Form::DoShow();
    if (Tab1->CanFocus()) Tab1->SetFocus();
}

void TF_Layers::DoClose(TCloseAction& Action)
{
    SaveFormSize(this, 1);
    TdxBar_Form::DoClose(Action);
}

// Returns a new vector of pointers the caller does not own. It is a snapshot: after a layer is
// added, moved or deleted it is out of date and must be fetched again.
std::vector<TCustomLayer*> TF_Layers::Rows() const
{
    std::vector<TCustomLayer*> rows;
    if (FPicture)
        for (TLayer* l : FPicture->Layers()) rows.push_back(l);
    else if (FEdited)
        for (const auto& l : *FEdited) rows.push_back(l.get());
    return rows;
}

int32_t TF_Layers::CurrentRow() const
{
    const int32_t count = static_cast<int32_t>(Rows().size());
    // Gives -1 for an empty list and otherwise a valid row even if the cursor lags behind: with
    // the cursor at 5 and four layers left, the answer is 3.
    return count == 0 ? -1 : std::clamp(Tab1->FCursor.Y, 0, count - 1);
}

TLayer* TF_Layers::RowLayer() const
{
    const auto rows = Rows();
    const int32_t i = CurrentRow();
    // The cast holds only for a picture, whose rows are TLayer objects; for a plain list the
    // answer is null.
    return FPicture && i >= 0 ? static_cast<TLayer*>(rows[static_cast<size_t>(i)]) : nullptr;
}

bool TF_Layers::CanInsert() const { return static_cast<bool>(TD_Layers->OnInsRow); }

// Needed after each change in the set or order of layers, because the module keeps a snapshot of
// the list that would otherwise still have the old pointers.
void TF_Layers::RowsChanged()
{
    DM_Graph->CurrentLayerList = Rows();
    TD_Layers->DataChanged();
    Tab1->Invalidate();
}

void TF_Layers::RowEnter()
{
    const auto rows = Rows();
    const int32_t i = CurrentRow();
    if (i >= 0) TD_Layers->SelectRow(i);
    TLayer* layer = RowLayer();
    // Besides user layers, the layer named "0" may be moved too.
    const bool movable = layer && (layer->UserLayer() || layer->GetName() == "0");
    Btn_Add->SetEnabled(CanInsert() && !rows.empty());
    Btn_Remove->SetEnabled(CanInsert() && layer && layer->GetCanRemove());
    // Reads the state just given to Btn_Remove, so it has to come after that line.
    Btn_Select->SetEnabled(Btn_Remove->GetEnabled() || Mode == 3 || (layer && layer->UserLayer()));
    SBtn_Up->SetEnabled(movable && i > 0);
    SBtn_Down->SetEnabled(movable && i + 1 < static_cast<int32_t>(rows.size()));
    // An empty list has its buttons set by now, and there is no layer to draw the samples from.
    if (i < 0) return;
    const TCustomLayer& l = *rows[static_cast<size_t>(i)];
    // A CAD drawing's colour is an index: 7 shows black, the others their palette colour.
    TColor pen = l.GetPenColor();
    if (Mode == 6) {
        // Keeps the index inside the palette table: 0 is taken as 1 and 300 as 255.
        const int index = std::clamp(l.GetPenColor(), 1, 255);
        pen = index == 7 ? clBlack : DwgColorTable()[static_cast<size_t>(index)];
    }
    for (TShape* s : {S_SampleRect, S_SampleLine}) {
        s->Pen->SetColor(pen);
        s->Pen->SetWidth(std::max(1, l.GetPenWidth()));
        // The stored number is limited to the enumeration's range before the cast, so an odd value
        // still gives a valid pen style. The brush style below is treated the same way.
        s->Pen->SetStyle(static_cast<TPenStyle>(std::clamp(l.GetPenStyle(), 0, static_cast<int>(psInsideFrame))));
        s->Invalidate();
    }
    S_SampleRect->Brush->SetColor(l.GetBrushColor());
    S_SampleRect->Brush->SetStyle(static_cast<TBrushStyle>(std::clamp(l.GetBrushStyle(), 0, static_cast<int>(bsDiagCross))));
    S_SampleLine->Brush->SetColor(pen);
    L_Sample->Font->SetName(l.FontName);
    L_Sample->Font->SetSize(std::clamp(l.GetFontSize(), 2, 72));
    L_Sample->Font->SetStyle(static_cast<TFontStyles>(l.GetFontStyle()));
    L_Sample->Font->SetColor(pen);
}

// Answers the table through IsOk, false until the layer is in place. An empty picture takes no
// insertion.
void TF_Layers::InsertRow(int32_t Row, bool& IsOk)
{
    const auto rows = Rows();
    IsOk = false;
    if (!FPicture || rows.empty()) return;
    auto* layer = new TLayer();
    layer->SetName(NewLayerName(FPicture->Layers()));
    FPicture->AddLayer(layer);
    const int32_t at = std::clamp(Row, 0, static_cast<int32_t>(rows.size()));
    // The list was taken before the addition, so its size is the new layer's index. With three
    // layers and Row 1, the layer is added as number 3 and moved to 1; a Row past the end leaves
    // it last.
    FPicture->MoveLayer(static_cast<int32_t>(rows.size()), at);
    IsOk = true;
    RowsChanged();
}

void TF_Layers::DeleteRow(int32_t Row, bool& IsOk)
{
    IsOk = false;
    const auto rows = Rows();
    if (!FPicture || Row < 0 || Row >= static_cast<int32_t>(rows.size())) return;
    auto* layer = static_cast<TLayer*>(rows[static_cast<size_t>(Row)]);
    // Copied before the deletion, for use in both messages.
    const std::string name = layer->GetName();
    if (!layer->GetCanRemove()) {
        ShowErrorFmtById(msgCannotRemove, {name});
        return;
    }
    if (ConfirmFmtById(msgRemoveLayer, {name, name}) != mrYes) return;
    // Neither the choice nor the shared record may keep pointing at the layer about to be freed.
    if (ChosenLayer == layer) ChosenLayer = nullptr;
    DM_Graph->R_Layer->LinkObjectQuiet(nullptr);
    // The layer leaves the picture and frees its objects with it.
    delete layer;
    IsOk = true;
    RowsChanged();
}

void TF_Layers::MoveClick(int Delta)
{
    const int32_t at = CurrentRow();
    const int32_t to = at + Delta;
    // Stops at both ends: moving row 0 up gives -1, and moving the last row down gives the layer
    // count, and both are ignored.
    if (!FPicture || at < 0 || to < 0 || to >= FPicture->LayerCount()) return;
    // The open cell editor is closed while its row still belongs to the same layer.
    Tab1->EndEdit(false);
    FPicture->MoveLayer(at, to);
    RowsChanged();
    // The cursor goes along with the moved layer and keeps its column, so repeated clicks carry
    // the same layer further.
    Tab1->SetCursorCell({Tab1->FCursor.X, to}, true);
    RowEnter();
}

void TF_Layers::SelectClick()
{
    // A pending edit is taken first; a refused one keeps the window open on its cell.
    if (Tab1->HasEditor() && !Tab1->EndEdit(false)) return;
    // Stays null for a plain list, where only the modal result matters. Setting that result ends
    // the dialog.
    ChosenLayer = RowLayer();
    SetModalResult(mrOk);
}

void TF_Layers::StandardLayersClick()
{
    if (ConfirmById(msgRestoreStandard) != mrYes) return;
    // The editor is taken away before the values under it change.
    Tab1->HideEditor();
    if (!FStandard) {
        // The picture puts its own standard layers back.
        if (FPicture) FPicture->ResetDefaultLayerSettings();
    } else {
        // Matches by name and copies settings only: layers without a standard of the same name
        // keep theirs, and no layer is added or removed.
        for (const auto& s : *FStandard)
            for (TCustomLayer* e : Rows())
                if (e->GetName() == s->GetName()) e->AssignSettings(*s);
    }
    TD_Layers->Modified = true;
    RowsChanged();
    RowEnter();
}

// Runs the window in mode 6 and returns true only when it was closed with OK. The window works on
// the layers in Edited, not on a copy, so standard settings applied there remain after a false
// return.
bool EditDrawingLayers(TF_Layers::TLayerList& Edited, const TF_Layers::TLayerList& Standard)
{
    TF_Layers form(nullptr, 6, Edited, &Standard);
    return form.ShowModal() == mrOk;
}
