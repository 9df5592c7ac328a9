/*
 * Keeps a table of the result windows' names, captions, tags and menus, opens those windows, and
 * builds the data module behind the other receivers' table. OpenResultWindow creates a TFWResult
 * the first time a kind is asked for, records it in OpenWindows and later shows that same window
 * again. The window's destructor empties its slot, so the next request builds a new one.
 * TDM_ResOtherReceivers works apart from this: its handlers answer the table's questions from the
 * Items list.
 */
#include "model/ResultWindows.h"

#include <array>

#include "datafw/JwDB.h"
#include "foundation/Tools.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "tables/Flibres.h"
#include "tables/Tab16.h"
#include "tables/TabRecord.h"

namespace {

// Indexed by the value of TResultWindow, so rows must stay in the enum's order: Pumps is 12 and
// finds "FW_Pompy" with tag 1021. A row left out at the end would still compile and leave null
// names.
const std::array<TResultWindowInfo, ResultWindowCount> kWindows = {{
    {"FWOgolne", "Итоги - Общие", 1005, 0, false},
    {"FWPomieszcz", "Итоги - Помещения", 1007, 0, false},
    {"FWGrzej", "Итоги - Отопительные приборы", 1008, 0, false},
    {"FWPrzew", "Итоги - Трубопроводы", 1009, 0, false},
    {"FWNastawy", "Итоги - Настройки", 1010, 0, false},
    {"FWObiegi", "Итоги - Циркуляционные кольца", 1011, 0, false},
    {"FWMRury", "Материалы - Трубы", 1012, 0, true},
    {"FWMGrzej", "Материалы - Отопительные приборы", 1013, 0, true},
    {"FWMArmat", "Материалы - Арматура", 1014, 2202, true},
    {"FWOdbior", "Итоги - Другие потребители", 1017, 0, false},
    {"FWDKGrzejPodl", "Итоги - Конструкция подпольных отопительных приборов", 1019, 2113, false},
    {"FWGrzejPodl", "Итоги - Подпольные отопительные приборы", 1020, 0, false},
    {"FW_Pompy", "Итоги - Насосы", 1021, 0, false},
    {"FWMAddMatItems", "Материалы - Другое оборудование", 1022, 0, true},
    {"F_WEquipment", "Итоги - Другое оборудование", 1023, 0, false},
    {"F_WFlatStation", "Итоги - Квартирные станции", 1024, 0, false},
    {"F_WHeatBuffer", "Итоги - Буферные накопители тепла", 1025, 0, false},
    {"F_WLowLossHeader", "Итоги - Гидравлические стрелки", 1026, 0, false},
    {"F_WPumpModule", "Итоги - Насосные группы", 1027, 0, false},
}};

// Not owning: OpenResultWindow fills a slot and the window's destructor empties it.
std::array<TFWResult*, ResultWindowCount> OpenWindows{};

size_t Index(TResultWindow Kind) { return static_cast<size_t>(Kind); }

} // namespace

// A kind outside the table throws from at() instead of reading past the array.
const TResultWindowInfo& ResultWindowInfo(TResultWindow Kind) { return kWindows.at(Index(Kind)); }

// Does not enter the window in OpenWindows; that is left to OpenResultWindow. The panel fills the
// form and the table fills the panel.
TFWResult::TFWResult(TComponent* AOwner, TResultWindow Kind, bool mdiChild) : TForm(AOwner), FKind(Kind)
{
    const TResultWindowInfo& info = ResultWindowInfo(Kind);
    SetName(info.Name);
    SetCaption(info.Caption);
    Tag = info.Tag;
    HelpContext = info.HelpContext;
    Font->SetName("Courier New");
    SetPosition(poDefault);
    if (mdiChild) SetFormStyle(fsMDIChild);
    Panel1 = new TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(this);
    Panel1->SetCaption({});
    Panel1->SetAlign(alClient);
    Tab_Ogol = new TTab16(this);
    Tab_Ogol->SetName(Kind == TResultWindow::Pumps ? "Tab_Pompy" : "Tab_Ogol");
    Tab_Ogol->SetParent(Panel1);
    Tab_Ogol->SetAlign(alClient);
    Tab_Ogol->ReadOnly = true;
}

TFWResult::~TFWResult()
{
    // The comparison matters for a window constructed directly: it must not clear the slot of
    // another window of its kind.
    if (OpenWindows[Index(FKind)] == this) OpenWindows[Index(FKind)] = nullptr;
}

void TFWResult::Activate()
{
    if (TableFont) Font->Assign(*TableFont);
    TForm::Activate();
    // Posted, not sent, so the owner handles it after this method has returned. An owner that is
    // not a control gets no message.
    if (auto* owner = dynamic_cast<TControl*>(GetOwner()))
        PostMessage(owner, ResultWindowActivatedMsg, Tag, reinterpret_cast<intptr_t>(this));
}

void TFWResult::DoClose(TCloseAction& Action)
{
    TForm::DoClose(Action);
    // Set after the base call, so it overrides whatever action was chosen there.
    Action = caFree;
}

TFWResult* ResultWindow(TResultWindow Kind) { return OpenWindows.at(Index(Kind)); }

TFWResult* OpenResultWindow(TResultWindow Kind, TComponent* Owner, TTabData16* Data, bool mdiChild)
{
    // A reference to the slot, so assigning the new window below also registers it.
    TFWResult*& w = OpenWindows.at(Index(Kind));
    if (!w) {
        w = new TFWResult(Owner, Kind, mdiChild);
        w->Tab_Ogol->SetTabData(Data);
        // Runs only at creation: a window opened while F_LibRes is nil stays without a menu when
        // shown again.
        if (F_LibRes)
            w->Tab_Ogol->SetPopupMenu(ResultWindowInfo(Kind).Materials ? F_LibRes->PopUpMenu_WynMTab
                                                                        : F_LibRes->PopUpMenu_WynTab);
    }
    w->Show();
    w->BringToFront();
    return w;
}

TDM_ResOtherReceivers* DM_ResOtherReceivers = nullptr;

TDM_ResOtherReceivers::TDM_ResOtherReceivers(TComponent* AOwner) : TComponent(AOwner)
{
    SetName("DM_ResOtherReceivers");
    R_ResItem = new TJwDBRecord(this);
    R_ResItem->SetName("R_ResItem");
    TD_ResItems = new TDBTabData(this);
    TD_ResItems->SetName("TD_ResItems");
    // Both handlers read Items when called, so the list can be refilled without attaching them
    // again.
    TD_ResItems->OnGetCount = [this](TObject*, int32_t& Count) { Count = static_cast<int32_t>(Items.size()); };
    TD_ResItems->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        // With three items, rows 0 to 2 give a receiver; -1 and 3 give nil.
        Object = Row >= 0 && static_cast<size_t>(Row) < Items.size() ? Items[static_cast<size_t>(Row)] : nullptr;
    };
    TD_ResItems->SetJwDBRecord(R_ResItem);
    TD_ResItems->SetVisibleAsRecord(true);
}

TDM_ResOtherReceivers::~TDM_ResOtherReceivers() { Items.clear(); }
