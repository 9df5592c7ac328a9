#pragma once
// The one data module behind the editing of visibility formats: the record a format item is
// edited with, the record that gives the format tree its columns, and the label record of
// items without check boxes. The stored ids of a format's values are the CRC-32 of the field
// names, so the names must not change.
#include <array>
#include <cstdint>

#include "platform/rtl/Classes.h"

class TJwDBRecord;
class TLabelField;
class TCustomBooleanField;
class TEventBooleanField;
class TCustomJwField;

// The places in field order: all, screen, printer, file, spreadsheet, none.
constexpr int VisibilityPlaceCount = 6;

class TDM_VisibilityFormat : public TComponent {
public:
    explicit TDM_VisibilityFormat(TComponent* AOwner);

    // Fields in order: PF_IVCaption, the six places, PF_IVReadOnly, PF_IVAdd.
    TJwDBRecord* R_ItemVisility;
    TJwDBRecord* R_RootItemVisility;
    TJwDBRecord* R_Label;
    TLabelField* PF_LabelCaption;

    // The item record's place fields, in the order above.
    TCustomJwField* PlaceField(int Place) const { return FPlaces[static_cast<size_t>(Place)]; }
    TCustomJwField* RootPlaceField(int Place) const { return FRootPlaces[static_cast<size_t>(Place)]; }
    TCustomJwField* AddField() const { return FAdd; }
    TCustomJwField* RootAddField() const { return FRootAdd; }
    // The place the "add" column stands for (an index into the places), -1 when none.
    int PlaceIndex = -1;

private:
    void BuildRecord(TJwDBRecord* Record, std::array<TCustomJwField*, VisibilityPlaceCount>& Places,
                     TCustomJwField*& Add);

    std::array<TCustomJwField*, VisibilityPlaceCount> FPlaces{};
    std::array<TCustomJwField*, VisibilityPlaceCount> FRootPlaces{};
    TCustomJwField* FAdd = nullptr;
    TCustomJwField* FRootAdd = nullptr;
};

// The program's module; made by InitDMVisibilityFormat, freed by DoneDMVisibilityFormat.
extern TDM_VisibilityFormat* DM_VisibilityFormat;
void InitDMVisibilityFormat();
void DoneDMVisibilityFormat();
