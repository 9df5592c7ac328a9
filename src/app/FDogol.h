#pragma once
// The general data form "Данные - Общие": title data, calculation variant, climate zone, carrier
// and heat source, the pipe types "A" to "Q" and the calculation parameters of a project.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/DOgol.h"
#include "model/ShellServices.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"

class TButton;
class TCheckBox;
class TComboBox;
class TCustomEdit;
class TErrorItem16;
class TGroupBox;
class TJwLabel;
class TJwMemo;
class TJwTabSetExt;
class TLabel;
class TListBox;
class TNotebook;
class TNumEdit;
class TTab16;
class TTabData16;
class TWinControl;

// The working parameters of the flat stations: a borderless form docked into page 1 of the
// general data form, which fills and reads its controls.
class TF_DatFlatStationsSystem : public TForm {
public:
    explicit TF_DatFlatStationsSystem(TComponent* owner);
    TGroupBox* GB_FlatStations;
    TComboBox* CB_FlatSystem;
    TNumEdit* ED_TCW;
    TNumEdit* ED_THW;
    TNumEdit* ED_TS;
    TLabel* L_SimultVariant;
    TComboBox* CB_SimultVariant;
    TCheckBox* CB_HWPriority;
};

// The edition firm's own system page, docked into page 2; it has no settings of its own.
class TF_DatSystemTalden : public TForm {
public:
    explicit TF_DatSystemTalden(TComponent* owner);
};

class TFDatOgolne : public TForm {
public:
    // The form's working copy of the pipe types it shows.
    static constexpr int TypeRows = TDOgol::StoredPipeTypes + 1;
    enum TPage : int { pgData, pgFlatStations, pgSystem, pgParams, pgOnePipe };

    explicit TFDatOgolne(TComponent* owner);

    // Fills every control from the general data.
    void LoadFrom(const TDOgol& data);
    // After OK: whether anything differs from the general data (or it was already modified).
    bool ChangedFrom(const TDOgol& data) const;
    // After OK: every value back into the general data.
    void StoreTo(TDOgol& data) const;

    TErrorItem16* ErrorItem = nullptr;

    TJwTabSetExt* JwTabSet;
    TNotebook* Notebook1;
    TJwMemo* Mem_ProjName;
    TJwMemo* Mem_ProjLok;
    TJwMemo* Mem_Projektant;
    TComboBox* CBox_WariantObl;
    TListBox* LB_StrKlim;
    TGroupBox* GB_Carrier;
    TGroupBox* GB_Source;
    TComboBox* CB_Fluid;
    TNumEdit* ED_Tz;
    TNumEdit* ED_dT;
    TLabel* L_Concentr;
    TLabel* L_ConcentrUnit;
    TNumEdit* ED_Concentr;
    TTab16* Tab_Rury;
    TTabData16* TabData_Rury;
    TNumEdit* ED_dPzc;
    TNumEdit* Ed_Vzc;
    TNumEdit* ED_dPdysp;
    // The flat-station data: the default insulation of pipes (page 0), the temperatures of the
    // flat stations (page 1) and the DN 10 switch of the fittings (page 3).
    TNumEdit* JwDBEdit1;
    // The forms docked into pages 1 and 2; the flat-station controls below are theirs.
    TF_DatFlatStationsSystem* F_DatFlatStationsSystem;
    TF_DatSystemTalden* F_DatSystemTalden;
    TGroupBox* GB_FlatStations;
    // The flat-station system (read-only while the edition forces its own), the simultaneity
    // variant (for system 17 only) and the hot-water priority (grey: the system's default).
    TComboBox* CB_FlatSystem;
    TNumEdit* ED_TCW;
    TNumEdit* ED_THW;
    TNumEdit* ED_TS;
    TLabel* L_SimultVariant;
    TComboBox* CB_SimultVariant;
    TCheckBox* CB_HWPriority;
    TCheckBox* JwDBExtCheckBox1;
    TNumEdit* ED_Rmax;
    TNumEdit* ED_DpGrProc;
    TNumEdit* ED_dTgmin;
    TNumEdit* ED_dTgmax;
    TNumEdit* ED_ZCProc;
    TNumEdit* ED_UwzglZCProc;
    TNumEdit* ED_dPZawTermin;
    TNumEdit* ED_dPZawRegmin;
    TNumEdit* ED_dPRegdPmin;
    TNumEdit* ED_AutZTMin;
    TNumEdit* ED_FgInc;
    TCheckBox* CB_CalcAutZT;
    TCheckBox* CB_Fg15Inc;
    TCheckBox* CB_AnalRozpl;
    TCheckBox* CB_CorectDN;
    TCheckBox* CB_AddZlacz;
    TCheckBox* CB_AdddPzcToAutZT;
    TCheckBox* CB_CalcdPGmin;
    TButton* Btn_OK;
    TButton* Btn_Cancel;
    std::array<TDOgol::TPipeType, TypeRows> PipeTypes;

    void FormActivate(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void JwTabSetChange(int Tab);
    void CB_FluidChange(TObject* Sender);
    void ED_TzExit(TObject* Sender);
    void CB_FlatSystemChange(TObject* Sender);
    void Tab_RuryKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
    void TabData_RuryGetCount(TObject* Sender, int32_t& count);
    void TabData_RuryGetLine(TObject* Sender, int32_t row, std::string& line);
    void TabData_RuryGetHint(TObject* Sender, int32_t row, int32_t col, std::string& hint);
    void TabData_RuryCellPullDown(TObject* Sender, int32_t row, int32_t col, std::string& cell);
    void TabData_RuryCheckCell(TObject* Sender, int32_t row, int32_t col, const std::string& cell, bool& ok);

private:
    // The group captions and colours of a heating or a cooling installation.
    void ShowCarrierCaptions(double supply);
    // The first failed check of the closing order, shown and focused; true when all pass.
    bool CheckOnClose();
    bool CheckRange(TNumEdit* edit, int page, int messageId, bool emptyAllowed);
    // The flat-station fields in their own ranges, and the lowest supply temperature enough
    // above the hot water's.
    bool CheckFlatStationFields();
    // Every text and number edit, whose modified flags tell a change.
    std::vector<TCustomEdit*> Edits() const;
    bool Refuse(TWinControl* control, int page, int messageId, const TFormatArgs& args);
    // Shows the field's page and a message that names the field (its caption first, then more),
    // and focuses the field; answers false.
    bool RefuseField(TWinControl* field, int page, int messageCode, const TFormatArgs& more);
    // Whether the project file can store the text as typed; else the field is refused.
    bool CheckStorableText(TJwMemo* memo);
    void CheckPipeSymbol(int32_t row, const std::string& text, bool& ok);

    // The flat-station system chosen on the form, and its temperature limits.
    int32_t ChosenFlatSystem() const;
    void ApplyFlatSystemLimits(int32_t system, bool takeDefaults);
    int32_t ChosenSimultVariant() const;
    int32_t ChosenHWPriority() const;

    bool FModifiedWas = false;
    int32_t FFlatSystemShown = static_cast<int32_t>(0x80000001u);
};

// The forms the project document's commands open (the rest of the shell's services to the model
// are in app/Services.cpp).
class TShellDocumentForms : public TShellServices {
public:
    bool EditGeneralData(TComponent* owner, TDOgol& data, TErrorItem16* error) override;
    bool EditRooms(TComponent* owner, TDane& document, TErrorItem16* error) override;
    // The commands that want no symbol back (the data menu, the error list) edit; a pick selects.
    std::optional<std::string> EditFloorConstructions(TComponent* owner, TDane& document, bool readOnly,
                                                      TErrorItem16* error, const std::string& symbol) override;
    bool EditPictureList(TComponent* owner, TDane& document) override;
};
