#pragma once
// The windows that show the result tables: one form per table with one older-generation table
// filling it; each tells its owner when it becomes active and frees itself when closed. Also the
// data module of the other receivers' result table.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"

class TDBTabData;
class TJwDBRecord;
class TPanel;
class TTab16;
class TTabData16;

// Posted to the owner when a result window becomes active: the window's tag and the window.
constexpr uint32_t ResultWindowActivatedMsg = 1138;

enum class TResultWindow : uint8_t {
    General, Rooms, Radiators, Pipes, Presets, Circuits, PipeMaterials, RadiatorMaterials, FittingMaterials,
    OtherReceivers, FloorConstructions, FloorHeating, Pumps, AddedMaterials, Equipment, FlatStations, HeatBuffers,
    LowLossHeaders, PumpModules
};
constexpr int ResultWindowCount = 19;

struct TResultWindowInfo {
    const char* Name;
    const char* Caption;
    int32_t Tag;
    int32_t HelpContext;
    // The materials pop-up menu rather than the results one.
    bool Materials;
};
const TResultWindowInfo& ResultWindowInfo(TResultWindow Kind);

class TFWResult : public TForm {
public:
    // mdiChild is off while no main window is there to hold it.
    TFWResult(TComponent* AOwner, TResultWindow Kind, bool mdiChild);
    ~TFWResult() override;

    TResultWindow GetKind() const { return FKind; }

    TPanel* Panel1 = nullptr;
    // Tab_Pompy in the pumps window.
    TTab16* Tab_Ogol = nullptr;

protected:
    void Activate() override;
    void DoClose(TCloseAction& Action) override;

private:
    TResultWindow FKind;
};

// The windows under the names the program knows them by.
template <TResultWindow K>
class TFWResultOf : public TFWResult {
public:
    TFWResultOf(TComponent* AOwner, bool mdiChild) : TFWResult(AOwner, K, mdiChild) {}
};
using TFWOgolne = TFWResultOf<TResultWindow::General>;
using TFWPomieszcz = TFWResultOf<TResultWindow::Rooms>;
using TFWGrzej = TFWResultOf<TResultWindow::Radiators>;
using TFWPrzew = TFWResultOf<TResultWindow::Pipes>;
using TFWNastawy = TFWResultOf<TResultWindow::Presets>;
using TFWObiegi = TFWResultOf<TResultWindow::Circuits>;
using TFWMRury = TFWResultOf<TResultWindow::PipeMaterials>;
using TFWMGrzej = TFWResultOf<TResultWindow::RadiatorMaterials>;
using TFWMArmat = TFWResultOf<TResultWindow::FittingMaterials>;
using TFWOdbior = TFWResultOf<TResultWindow::OtherReceivers>;
using TFWDKGrzejPodl = TFWResultOf<TResultWindow::FloorConstructions>;
using TFWGrzejPodl = TFWResultOf<TResultWindow::FloorHeating>;
using TFW_Pompy = TFWResultOf<TResultWindow::Pumps>;
using TFWMAddMatItems = TFWResultOf<TResultWindow::AddedMaterials>;
using TF_WEquipment = TFWResultOf<TResultWindow::Equipment>;
using TF_WFlatStation = TFWResultOf<TResultWindow::FlatStations>;
using TF_WHeatBuffer = TFWResultOf<TResultWindow::HeatBuffers>;
using TF_WLowLossHeader = TFWResultOf<TResultWindow::LowLossHeaders>;
using TF_WPumpModule = TFWResultOf<TResultWindow::PumpModules>;

// The open window of that kind, nil when none is open.
TFWResult* ResultWindow(TResultWindow Kind);
// Opens the window (an open one is shown again and keeps its table), attaches the table data to
// its table and gives it its pop-up menu.
TFWResult* OpenResultWindow(TResultWindow Kind, TComponent* Owner, TTabData16* Data, bool mdiChild);

// The other receivers of the results picture for their result table.
class TDM_ResOtherReceivers : public TComponent {
public:
    explicit TDM_ResOtherReceivers(TComponent* AOwner);
    ~TDM_ResOtherReceivers() override;

    TJwDBRecord* R_ResItem = nullptr;
    TDBTabData* TD_ResItems = nullptr;
    // The receivers, in picture order; not owned.
    std::vector<TObject*> Items;
};

// The program's module of other receivers; none until the shell makes one.
extern TDM_ResOtherReceivers* DM_ResOtherReceivers;
