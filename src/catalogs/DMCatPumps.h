#pragma once
// The pump catalog data module: the catalog of pumps ("Pompy.pum") with its pictures and
// blocks, found by symbol by the pump modules, the flat stations and the pump references.
#include <memory>
#include <string>

#include "catalog/DMCatCustomWithPic.h"

class TCatLookUp;
class TCatPumpItem;
class TCustomJwField;
class TDBTabData;
class TJwDBRecord;
class TLookUp;
class TPumpCharacteristic;
class TPumpCharacteristicCubicSpline;
class TPumpSpeedCharacteristic;
class TSubLookUp;

class TDM_CatPumps : public TDM_CatCustomWithBloAndPic {
public:
    // Settings of the catalog and its companions; becomes DM_CatPumps while it lives.
    explicit TDM_CatPumps(TComponent* AOwner);
    ~TDM_CatPumps() override;
    TFileVerInfo* GetFileVerInfo() override;
    int32_t GetClipboardFormatCode() override { return 10070; }

    // Linking a pump makes its first characteristic current (one is made when it has none), and
    // so down to the first speed and its main curve; linking none forgets them.
    void LinkObject(TObject* Object) override;
    void UnlinkItemRecord() override;
    void UpdateControls() override;
    // The curve on show belongs to a pump: it is unbound before the pumps go.
    void ReleaseItems(bool RefreshLookUps) override;

    // The pump linked to R_CatItem and what the tables and curve tabs have made current; none
    // without a pump.
    TCatPumpItem* CurrentPump() const;
    TPumpCharacteristic* CurrentCharacteristic() const;
    TPumpSpeedCharacteristic* CurrentSpeed() const;
    TPumpCharacteristicCubicSpline* CurrentCurve() const { return FCurve; }
    // Each gets its first child (made when missing) as current; the same object again changes
    // nothing unless Force.
    void SetCurrentCharacteristic(TPumpCharacteristic* Characteristic, bool Force = false);
    void SetCurrentSpeed(TPumpSpeedCharacteristic* Speed, bool Force = false);
    // Shows the curve's points in the pump curve points module, where edits rebuild it.
    void SetCurrentCurve(TPumpCharacteristicCubicSpline* Curve);
    // After the pump's speeds were packed: what was freed is replaced by the first that is left.
    void RefreshCurrentObjects();
    // The curve tab chosen: the speed gets curves up to that index and that curve is shown.
    void PF_CurrentCubicSplineChange();

    // The pump types of the items: empty other, 0 circulation, 1 twin circulation, 2 manual,
    // 3 piston, 254 virtual.
    TLookUp* LUp_Types() const { return FTypes.get(); }
    // The circulation pumps (types 0 and 1).
    TSubLookUp* SLup_CirPumps = nullptr;
    // Pumps of the index catalog; the pump modules fill it with their pumps for their pull-down.
    TCatLookUp* CatLUp_Pumps = nullptr;
    TLookUp* LUp_CharTypes() const { return FCharTypes.get(); }
    TLookUp* LUp_CubicSplineTypes() const { return FCubicSplineTypes.get(); }
    TJwDBRecord* R_PumpCharacteristic = nullptr;
    TDBTabData* TD_PumpCharacteristic = nullptr;
    TJwDBRecord* R_PumpSpeedCharacteristic = nullptr;
    TDBTabData* TD_PumpSpeedCharacteristic = nullptr;
    TJwDBRecord* R_CurrentPumpCharacteristic = nullptr;
    TJwDBRecord* R_CurrentPumpSpeedCharacteristic = nullptr;
    TCustomJwField* PF_CurrentCubicSpline = nullptr;

protected:
    // Checked under error code 606.
    void CheckItemData(TCatItem* Item) override;

private:
    void CreatePumpRecords();
    TCustomCatItemForm0* CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0* Old,
                                        TCatDisplayMode Mode) override;
    std::unique_ptr<TLookUp> FTypes;
    std::unique_ptr<TLookUp> FCharTypes;
    std::unique_ptr<TLookUp> FCubicSplineTypes;
    TPumpCharacteristic* FCharacteristic = nullptr;
    TPumpSpeedCharacteristic* FSpeed = nullptr;
    TPumpCharacteristicCubicSpline* FCurve = nullptr;
    bool FChoosingCurve = false;
};

// The program-wide module; nil while none exists. One is made at start-up, its unit started and
// its catalog opened; a module made later serves while it lives.
extern TDM_CatPumps* DM_CatPumps;
void CreatePumpsDataModule();
void FreePumpsDataModule();

// The pump of that symbol in the pump catalog; none without the module or such a pump.
TCatPumpItem* FindCatPump(const std::string& Symbol);
