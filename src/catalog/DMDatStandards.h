#pragma once
// The standards module: which calculation standards a project follows (design heat load,
// U-values, seasonal energy, humidity analysis, energy certificate, climate data) and the two
// corrections of the ground calculations. Stored with the project through the stream hooks.
#include <cstdint>
#include <string>

#include "catalog/DMCustomDatItem.h"

class TJwDBRecord;
class TDataLookUpField;
class TDataBooleanField;
class TDataFloatField;
class TDataIntegerField;
class TLookUp;
class TSubLookUp;
class TCustomJwField;

class TDM_DatStandards : public TDM_CustomDatItem {
public:
    explicit TDM_DatStandards(TComponent* AOwner);
    ~TDM_DatStandards() override;

    // The record's values; a failed read leaves the stream where it was.
    void LoadFromStream(TObjectStream& S) override;
    // The pending control edits first, then the values.
    void StoreToStream(TObjectStream& S) override;
    // The values of the fields kept with the results.
    void StoreToStream2(TObjectStream& S) override;
    // The design heat load goes back to "PN-EN 12831:2006".
    void ReleaseItems(bool ClearSelections) override;

    TJwDBRecord* R_Data;
    TDataLookUpField* PF_QNorm;
    TDataLookUpField* PF_HumidityAnalNorm;
    TDataLookUpField* PF_UNorm;
    TDataLookUpField* PF_EoNorm;
    TDataBooleanField* PF_CorrectTg;
    TDataBooleanField* PF_CorrectRg;
    TDataFloatField* PF_CorrectedRGmax;
    TDataIntegerField* PF_CerNorm;
    TDataLookUpField* PF_ClimatMetodologyNorm;

    TLookUp* LUp_QNorm;
    TLookUp* LUp_HumidityAnalNorm;
    TLookUp* LUp_EoNorm;
    TLookUp* LUp_UNorm;
    TLookUp* LUp_CerNorm;
    TLookUp* LUp_ClimatMetodologyNorm;
    TSubLookUp* SLUp_QNorm;
    TSubLookUp* SLUp_EoNorm;
    TSubLookUp* SLUp_UNorm;
    TSubLookUp* SLUp_ClimatMetodologyNorm;

    // The id last chosen for the design heat load.
    int32_t QNormId;

private:
    void PF_QNormChange(TCustomJwField* Sender);
    void PF_QNormCheckText(TCustomJwField* Sender, bool ShowErrMsg, bool Required, const std::string& Text,
                           uint8_t& Result);
};

// The program's standards module (made at start-up); the materials read their U-value standard
// from it.
extern TDM_DatStandards* DM_DatStandards;
void CreateDatStandardsDataModule();
void FreeDatStandardsDataModule();
