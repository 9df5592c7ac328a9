#include "app/Fpom.h"

#include <algorithm>
#include <cmath>

#include "app/FileKindDialogs.h"
#include "app/MainDataTables.h"
#include "drawing16/Config.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorItem16.h"
#include "foundation/Expr16.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "foundation/Tools.h"
#include "foundation/Utils16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Tab16.h"
#include "tables/TabEdit16.h"

namespace {

constexpr int RoomsMsgFirstHint = 55120;
constexpr int RoomsMsgSymbolUsed = 55125;
constexpr int RoomsMsgTemperature = 55126;
constexpr int RoomsMsgHeatLoss = 55127;
constexpr int RoomsMsgHeatGains = 55128;
constexpr int RoomsMsgImportCaption = 50008;
constexpr int RoomsMinWidth = 587, RoomsMinHeight = 381;
constexpr int RoomsMinTemperature = -60, RoomsMaxTemperature = 55;
constexpr int RoomsMaxHeat = 999999;
constexpr int RoomsSymbolWidth = 8, RoomsDescriptionWidth = 42;

// A number typed in a cell: decimal point or comma, blanks ignored; a blank text is the empty
// value. False for a text that is no number.
bool RoomsCellReal(const std::string& text, double& value)
{
    std::string plain;
    for (char c : text)
        if (c != ' ') plain += c == ',' ? '.' : c;
    if (plain.empty()) {
        value = EmptyReal;
        return true;
    }
    return TryStrToReal(plain, value);
}

// The nearest integer, halves to the even one.
int32_t RoomsRound(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

TButton* RoomsButton(TForm* form, TWinControl* parent, const char* name, const char* caption, int left, int top,
                     int width)
{
    auto* b = new TButton(form);
    b->SetName(name);
    b->SetParent(parent);
    b->SetCaption(caption);
    b->SetBounds(left, top, width, 25);
    return b;
}

}  // namespace

int TFDPom::RememberedWidth = 0;
int TFDPom::RememberedHeight = 0;

TFDPom::TFDPom(TComponent* owner, TDane& document, TErrorItem16* error)
    : TForm(owner), ErrorItem(error), FDocument(document)
{
    SetName("FDPom");
    SetCaption("Данные - Помещения");
    SetPosition(poScreenCenter);
    SetClientSize(RoomsMinWidth, RoomsMinHeight);
    GetConstraints()->SetMinWidth(RoomsMinWidth);
    GetConstraints()->SetMinHeight(RoomsMinHeight);
    KeyPreview = true;

    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetName("GroupBox1");
    GroupBox1->SetParent(this);
    GroupBox1->SetHeight(56);
    GroupBox1->SetAlign(alBottom);
    GroupBox1->SetCaption(LoadResStr16(RoomsMsgImportCaption));
    EDTqvFile = new TEdit(this);
    EDTqvFile->SetName("EDTqvFile");
    EDTqvFile->SetParent(GroupBox1);
    EDTqvFile->SetBounds(8, 22, 300, 22);
    EDTqvFile->SetMaxLength(255);
    EDTqvFile->Hint = "Актуальный файл с итогами расчетов теплопотерь.";
    Btn_Open = RoomsButton(this, GroupBox1, "Btn_Open", "Открыть новый файл ", 314, 20, 136);
    Btn_Update = RoomsButton(this, GroupBox1, "Btn_Update", "Актуальность", 456, 20, 120);
    auto* buttons = new TPanel(this);
    buttons->SetParent(this);
    buttons->SetCaption("");
    buttons->SetHeight(36);
    buttons->SetAlign(alBottom);
    Btn_Ok = RoomsButton(this, buttons, "Btn_Ok", "OK", 8, 6, 80);
    Btn_Ok->ModalResult = mrOk;
    Btn_Help = RoomsButton(this, buttons, "Btn_Help", "&Справка", 96, 6, 80);

    TabData_Pomieszczenia = new TTabData16(this);
    TabData_Pomieszczenia->SetName("TabData_Pomieszczenia");
    TabData_Pomieszczenia->SetHeaderLines({" Символ ¦ tвн ¦  Qo  ¦ Qдоп ¦Описание                                  ",
                                           "        ¦ [°C]¦ [Вт] ¦ [Вт] ¦                                          "});
    TabData_Pomieszczenia->OnGetCount = [this](TObject*, int32_t& n) {
        THvVectPicture* picture = FDocument.CurrentPicture;
        n = picture && picture->RoomList ? picture->RoomList->GetCount() : 0;
    };
    TabData_Pomieszczenia->OnGetLine = [this](TObject*, int32_t r, std::string& l) { TabDataGetLine(r, l); };
    TabData_Pomieszczenia->OnGetHint = [](TObject*, int32_t, int32_t c, std::string& h) {
        if (c >= 0 && c <= 4) h = LoadResStr16(RoomsMsgFirstHint + c);
    };
    TabData_Pomieszczenia->OnCheckCell = [this](TObject*, int32_t r, int32_t c, const std::string&,
                                                const std::string& typed, bool& ok) { TabDataCheckCell(r, c, typed, ok); };
    TabData_Pomieszczenia->OnInsRow = [this](TObject*, int32_t r, bool& ok) {
        THvVectPicture* picture = FDocument.CurrentPicture;
        ok = picture && picture->RoomList;
        if (!ok) return;
        const int32_t at = std::clamp(r, 0, picture->RoomList->GetCount());
        picture->RoomList->AtInsert(at, new TPom());
    };
    TabData_Pomieszczenia->OnDelRow = [this](TObject*, int32_t r, bool& ok) {
        ok = true;
        if (Room(r)) FDocument.CurrentPicture->RoomList->AtFree(r);
    };
    BindRoomCellLists(*TabData_Pomieszczenia);
    Tab = new TTab16(this);
    Tab->SetName("Tab");
    Tab->SetParent(this);
    Tab->SetAlign(alClient);
    Tab->SetTabData(TabData_Pomieszczenia);
    // Tab goes from cell to cell, so that a room is typed in from the keyboard.
    Tab->TabNextCell = true;

    EDTqvFile->SetText(FDocument.General->HeatLoadFileName);
    EDTqvFile->OnChange = [this](TObject*) {
        FDocument.General->HeatLoadFileName = EDTqvFile->GetText();
        UpdateButtons();
    };
    Btn_Open->OnClick = [this](TObject*) {
        std::string name = FDocument.General->HeatLoadFileName;
        if (!OpenHeatLoadResultsDialog(name)) return;
        FDocument.General->HeatLoadFileName = name;
        ImportResults();
    };
    Btn_Update->OnClick = [this](TObject*) { ImportResults(); };
    UpdateButtons();

    // Esc in the table first takes back what was typed into the cell, then cancels; elsewhere it
    // closes the form as OK does.
    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
        if (key != VK_ESCAPE) return;
        key = 0;
        if (TTabEdit16* editor = Tab->GetEditor(); editor && editor->IsModified()) {
            editor->RestoreText();
            return;
        }
        TWinControl* active = GetActiveControl();
        const bool inTable = active && (active == Tab || active->GetParent() == Tab);
        SetModalResult(inTable ? mrCancel : mrOk);
    };
    OnActivate = [this](TObject*) { FormActivate(); };
    OnClose = [this](TObject*, TCloseAction&) {
        if (TabData_Pomieszczenia->Modified) FDocument.Modified = true;
        RememberedWidth = GetWidth();
        RememberedHeight = GetHeight();
    };
    if (RememberedHeight > 0) SetBounds(GetLeft(), GetTop(), RememberedWidth, RememberedHeight);
}

TPom* TFDPom::Room(int32_t row) const
{
    THvVectPicture* picture = FDocument.CurrentPicture;
    if (!picture || !picture->RoomList || row < 0 || row >= picture->RoomList->GetCount()) return nullptr;
    return static_cast<TPom*>(picture->RoomList->At(row));
}

void TFDPom::UpdateButtons() { Btn_Update->SetEnabled(!IsBlankStr(FDocument.General->HeatLoadFileName)); }

void TFDPom::TabDataGetLine(int32_t row, std::string& line)
{
    line.clear();
    const TPom* room = Room(row);
    if (!room) return;
    line = PadStrLeft(room->Symbol, RoomsSymbolWidth) + "¦" + SmallIntToStrWidth(room->DesignTemperature, 5) + "¦" +
           IntToStrWidth(room->HeatLoss, 6) + "¦" + IntToStrWidth(room->HeatGains, 6) + "¦" +
           StrPadRight(room->Description, RoomsDescriptionWidth);
}

void TFDPom::TabDataCheckCell(int32_t row, int32_t col, const std::string& cell, bool& ok)
{
    ok = true;
    TPom* room = Room(row);
    if (!room) return;
    double value = EmptyReal;
    if (col >= 1 && col <= 3 && !RoomsCellReal(cell, value)) {
        // Refused silently, the cell would only seem stuck.
        ShowErrorFmtId(MsgNotANumber, {Trim(cell)});
        ok = false;
        return;
    }
    switch (col) {
    case 0: {
        const std::string symbol = AnsiUpperCase(Trim(cell));
        if (!symbol.empty()) {
            THvVectPicture* picture = FDocument.CurrentPicture;
            for (int32_t i = 0; i < picture->RoomList->GetCount(); ++i) {
                const auto* other = static_cast<const TPom*>(picture->RoomList->At(i));
                if (other != room && other->Symbol == symbol) {
                    ShowErrorFmtId(RoomsMsgSymbolUsed, {cell});
                    ok = false;
                    return;
                }
            }
        }
        if (symbol != room->Symbol) room->Imported = 1;
        room->Symbol = symbol;
        break;
    }
    case 1:
        if (value == EmptyReal) {
            room->DesignTemperature = EmptySmallInt;
        } else if (value >= RoomsMinTemperature && value <= RoomsMaxTemperature) {
            room->DesignTemperature = static_cast<int16_t>(RoomsRound(value));
        } else {
            ShowErrorFmtId(RoomsMsgTemperature, {RoomsMinTemperature, RoomsMaxTemperature});
            ok = false;
        }
        break;
    case 2:
    case 3: {
        int32_t& heat = col == 2 ? room->HeatLoss : room->HeatGains;
        if (value == EmptyReal) {
            heat = EmptyInt;
        } else if (value >= 0 && value <= RoomsMaxHeat) {
            heat = RoomsRound(value);
        } else {
            ShowErrorFmtId(col == 2 ? RoomsMsgHeatLoss : RoomsMsgHeatGains, {0, RoomsMaxHeat});
            ok = false;
        }
        break;
    }
    case 4: {
        const std::string description = TrimRight(cell);
        if (description != room->Description) room->Description = description;
        break;
    }
    default:
        break;
    }
}

void TFDPom::ImportResults()
{
    Tab->EndEdit();
    FDocument.ImportHeatLoadResults();
    TabData_Pomieszczenia->DataChanged();
    EDTqvFile->SetText(FDocument.General->HeatLoadFileName);
    UpdateButtons();
}

void TFDPom::FormActivate()
{
    if (TableFont) Tab->SetFont(*TableFont);
    if (!ErrorItem) return;
    THvVectPicture* picture = FDocument.CurrentPicture;
    const int32_t count = picture && picture->RoomList ? picture->RoomList->GetCount() : 0;
    // An entry of a room without rectangles names the room by its symbol; one without a name
    // is about the first room that has no symbol.
    if (ErrorItem->ObjectNo < 0) {
        for (int32_t i = 0; i < count; ++i)
            if (static_cast<const TPom*>(picture->RoomList->At(i))->Symbol == ErrorItem->Name1) {
                ErrorItem->Row = i;
                break;
            }
    }
    Tab->SetCursorPos(*ErrorItem);
    Tab->Invalidate();
    ErrorItem = nullptr;
}

bool RunRoomsForm(TComponent* owner, TDane& document, TErrorItem16* error)
{
    TFDPom form(owner, document, error);
    form.ShowModal();
    return form.TabData_Pomieszczenia->Modified;
}
