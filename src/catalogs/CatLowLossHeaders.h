#pragma once
// Low-loss headers and heat buffers: multi-size items whose size rows carry one size value (the
// largest flow of a header, the capacity of a buffer), the size check and the size choice for a
// required value, and the volume and power a heat buffer behind flat stations needs.
#include <cstdint>
#include <memory>
#include <string>

#include "catalogs/CatDnConnData.h"
#include "controls/EditTypes.h"

class TControl;

// The text that leaves a size or a pump to the program (message 3057).
std::string AutoChoiceText();
// Whether the text is the automatic-choice text, case ignored.
bool IsAutoChoiceText(const std::string& Text);

class TLowLossHeaderItemSize : public TItemSize2DnConnDataCommon {
public:
    TLowLossHeaderItemSize() = default;
    explicit TLowLossHeaderItemSize(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    double Vmax = EmptyReal;  // largest flow, m3/h
    // A second size value, copied with the row and never stored.
    double V = EmptyReal;
};

class THeatBufferItemSize : public TItemSize2DnConnDataCommon {
public:
    THeatBufferItemSize() = default;
    explicit THeatBufferItemSize(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    double V = EmptyReal;  // capacity, m3
};

class TCatLowLossHeaderItem : public TCatMultiSize2ConnItemCommon {
public:
    TCatLowLossHeaderItem() = default;
    explicit TCatLowLossHeaderItem(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 870; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void GetCopy(TStreamableObject*& Target) const override;
    std::unique_ptr<TItemSize2DnConnDataCommon> NewItemSize() const override;

    TLowLossHeaderItemSize* GetHeaderSize(int32_t Index) const;
    // A blank text, the automatic-choice text or the name of a row.
    bool IsValidSize(const std::string& Text) const;
    // The row named by the text; else the first row whose Vmax reaches 0.99 of the value (an
    // empty value takes the first row); else the last row; none without rows.
    TLowLossHeaderItemSize* SelectSize(const std::string& Text, double Value) const;
    // Fills the header catalog's size look-up with the item's rows and pulls it down at X, Y as
    // wide as the control, the text's row selected; the chosen size goes to OnSetText.
    void ShowSizePullDown(TControl* Control, const std::string& Text, int X, int Y,
                          const TSetTextEvent& OnSetText) const;
};

class TCatHeatBufferItem : public TCatMultiSize2ConnItemCommon {
public:
    TCatHeatBufferItem() = default;
    explicit TCatHeatBufferItem(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 869; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void GetCopy(TStreamableObject*& Target) const override;
    std::unique_ptr<TItemSize2DnConnDataCommon> NewItemSize() const override;

    THeatBufferItemSize* GetBufferSize(int32_t Index) const;
    bool IsValidSize(const std::string& Text) const;
    // As the header's, by capacity.
    THeatBufferItemSize* SelectSize(const std::string& Text, double Value) const;
    // As the header's, in the buffer catalog's size look-up.
    void ShowSizePullDown(TControl* Control, const std::string& Text, int X, int Y,
                          const TSetTextEvent& OnSetText) const;
};

// The buffer a flat-station installation needs. System: the project's flat-station system.
// In1 design heat (W), In2 heating heat (W), In3 simultaneous hot-water heat (W), In4
// simultaneous station flow (kg/s), In5 flow (read by neither rule), In6 supply and In7 return
// temperature (°C), In8 the pipe volume to all stations and In9 to the nearest (m3), In10 the
// buffer's volume (m3) or the empty real. Gives the volume (m3) and the power (W).
void HeatBufferSizing(int32_t System, double In1, double In2, double In3, double In4, double In5, double In6,
                      double In7, double In8, double In9, double In10, double& Volume, double& Power);
// Left by the last sizing for the calculation: set when system 17's power came from the limit
// branch, and the power the sizing settled on (0 on the first pass).
extern uint8_t HeatBufferSizingLimited;
extern double HeatBufferSizingValue;

// Start-up of the unit: the item classes registered for streaming and the signatures of their
// catalog files made; the shut-down frees the signatures.
void InitCatLowLossHeadersUnit();
void DoneCatLowLossHeadersUnit();
class TFileVerInfo;
// "TDQCDLLH1.61" and the older "TDQCDLLH1.60"; "TDQCDHBU1.61" and "TDQCDHBU1.60".
TFileVerInfo* LowLossHeadersFileVerInfo();
TFileVerInfo* HeatBuffersFileVerInfo();
