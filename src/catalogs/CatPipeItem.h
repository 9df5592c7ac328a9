#pragma once
// A pipe series of the pipes catalog with its DN rows and the four catalogs of fittings,
// couplings, connections and sets made for it: the two record forms, the DN-row look-ups and
// size texts, the velocity limits of a row, and the hydraulic and heat-output formulas.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "datafw/CatItemKinds.h"

class TCat;
class TControl;
class TObjectCollection;
class TCatPipeItem;

// Flag bits of a DN row.
enum : uint16_t { pdNeedOrder = 0x1, pdRemoved = 0x2, pdDefUF = 0x4, pdNotRecommend = 0x100 };

// One nominal size of a pipe series.
class TPipeDnItem : public TLinesItem {
public:
    TPipeDnItem() = default;
    TPipeDnItem(int32_t ADnom, double ADout, double ADins) : Dnom(ADnom), Dout(ADout), Dins(ADins) {}
    explicit TPipeDnItem(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    std::string GetSymbol() const { return FSymbol; }
    void SetSymbol(const std::string& Value) override;
    std::string GetProdSymbol() override { return FSymbol; }
    std::string GetCatSymbol() override { return FCatSymbol; }
    void SetCatSymbol(const std::string& Value) override;
    double GetItemPrice() override { return ItemPrice; }
    void SetItemPrice(double Value) override { ItemPrice = Value; }
    double GetPriceValue() override { return ItemPrice; }
    // The owner's size text of the row, with the wall.
    std::string GetSize() override;

    uint16_t RowFlags = 0;
    bool RowFlag(uint16_t Mask) const { return (RowFlags & Mask) != 0; }
    void SetRowFlag(uint16_t Mask, bool On) { RowFlags = On ? RowFlags | Mask : RowFlags & ~Mask; }
    bool GetNeedOrder() override { return RowFlag(pdNeedOrder); }
    void SetNeedOrder(bool On) override { SetRowFlag(pdNeedOrder, On); }
    bool GetRemoved() override { return RowFlag(pdRemoved); }
    void SetRemoved(bool On) { SetRowFlag(pdRemoved, On); }
    bool GetNotRecommend() const { return RowFlag(pdNotRecommend); }
    bool GetDefUF() const { return RowFlag(pdDefUF); }

    uint8_t DngInd = 255;
    int32_t Dnom = EmptyInt;
    double Dout = EmptyReal;  // m
    double Dins = EmptyReal;  // m
    uint8_t AddLayType = 255;
    double DaddLay = EmptyReal;
    double LamdaAddLay = EmptyReal;
    double ItemPrice = EmptyReal;  // per metre
    double D_WminCH = EmptyReal;   // m/s
    double D_WminH2O = EmptyReal;
    double D_WminCyr = EmptyReal;
    double D_WmaxCH = EmptyReal;
    double D_WmaxH2O = EmptyReal;
    double D_WmaxCyr = EmptyReal;
    double D_WmaxH2ODIN = EmptyReal;
    double LRollMax = EmptyReal;  // m
    double LBarMax = EmptyReal;
    double D_LOPMax = EmptyReal;
    int32_t D_RmaxH2O = EmptyInt;  // Pa/m
    int32_t D_RmaxCyr = EmptyInt;
    TCatPipeItem* Owner = nullptr;  // set by the series that holds the row, never stored

    // mm views of the diameters; an empty value stays empty.
    double GetDoutmm() const;
    void SetDoutmm(double Value);
    double GetDinsmm() const;
    void SetDinsmm(double Value);
    // The additional layer's type as an integer: 255 reads as the empty integer.
    int32_t GetAddLayType() const;
    void SetAddLayType(int32_t Value);

    double GetCapacity() const;   // m3 per metre
    double GetCapacityL() const;  // litres per metre
    double GetWeight() const;     // kg per metre
    double GetLMax() const;
    double GetLOPMax() const;

    // The effective limits: the stored value, else the default of the series kind.
    double GetWminCH() const;
    double GetWmaxCH() const;
    double GetWminH2O() const;
    double GetWmaxH2O() const;
    double GetWminCyr() const;
    double GetWmaxCyr() const;
    double GetWmaxH2ODIN() const { return D_WmaxH2ODIN; }
    int32_t GetRmaxH2O() const;
    int32_t GetRmaxCyr() const;

private:
    std::string FSymbol;
    std::string FCatSymbol;
};

// Flag bits of a pipe series.
enum : uint16_t {
    ppCHInst = 0x4,
    ppH2OCWInst = 0x8,
    ppH2OHWInst = 0x10,
    ppFloorInst = 0x20,
    ppGlicolEtyl = 0x40,
    ppGlicolPop = 0x80,
    ppHasConnData = 0x200,
    ppG_DN_DW = 0x400,
    ppHasFitt16 = 0x8000,
};

// Series kinds of the pipe catalog's type look-up.
enum : int32_t { ptOther = 0, ptSteel = 1, ptPlastic = 2, ptCopper = 3 };

// The Darcy friction factor of turbulent flow for a relative roughness and a Reynolds number.
// Stops when a round changes it by less than 0.1 %, after 50 rounds or at a value that is not
// finite, answering the last value.
double ColebrookFactor(double R, double Re);

class TCatPipeItem : public TSDPPicCatItem {
public:
    TCatPipeItem();
    explicit TCatPipeItem(TObjectStream& S);
    TCatPipeItem(TObjectStream& S, TLoad16 t);
    ~TCatPipeItem() override;
    static int32_t GetRegistrationCode() { return 301; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    void Pack() override;
    int32_t GetMaxSymbolLength() const { return 20; }
    // The sub-catalogs take the catalog's dialog mode, the reducer and expander are looked up
    // (entries 198457 and 198458 when missing) and the fittings get their resistance names.
    void SetCat(TCustomCat* Cat) override;
    void ApplyToSubItems(int32_t Value) override;
    int32_t GetSubItemCount() override { return DnCount(); }

    std::string GetFamily() const { return FFamily; }
    void SetFamily(const std::string& Value);
    std::string GetMaterial() const { return FMaterial; }
    void SetMaterial(const std::string& Value);
    int32_t TRmax = EmptyInt, Tmax = EmptyInt, TRmin = EmptyInt, Tmin = EmptyInt;
    double PRmax = EmptyReal, Pmax = EmptyReal;
    double AlFa = EmptyReal;
    double C1V = EmptyReal, C2V = EmptyReal, MV = EmptyReal;
    double C1H = EmptyReal, C2H = EmptyReal, MH = EmptyReal;
    double k = EmptyReal;  // roughness, m
    int32_t Ro = EmptyInt;  // kg/m3
    double Lambda = EmptyReal;
    double BetaConn = EmptyReal;
    int32_t PipesConn = EmptyInt, AccessConn = EmptyInt;
    int32_t DnCollarMin = EmptyInt;
    uint16_t PipeFlags = 0;
    uint32_t UsedRows = 0;
    // Kept with the series; nothing reads them.
    std::array<std::array<std::string, 4>, 20> ReservedTexts;

    double GetKmm() const;
    void SetKmm(double Value);
    bool PipeFlag(uint16_t Mask) const { return (PipeFlags & Mask) != 0; }
    void SetPipeFlag(uint16_t Mask, bool On) { PipeFlags = On ? PipeFlags | Mask : PipeFlags & ~Mask; }
    // Plastic (2) and copper (3) series show their wall in size texts.
    bool ShowsWall();

    // --- DN rows
    int32_t DnCount() const;
    TPipeDnItem* DnItem(int32_t Index) const;
    // Inserts at the index (appends at or past the end); the series owns the row.
    void InsertDn(int32_t Index, TPipeDnItem* Row);
    void DeleteDn(int32_t Index);
    bool HasDn(int32_t Dn) const;
    bool IsDnIndex(int32_t Index) const { return Index >= 0 && Index < DnCount(); }
    // 255 for 0, the empty integer and a Dnom no row has.
    uint8_t DnIndexOf(int32_t Dn) const;
    // The empty integer beyond the rows.
    int32_t DnOfIndex(int32_t Index) const;
    // The index must be valid.
    double DoutOf(int32_t Index) const { return DnItem(Index)->Dout; }
    double DinsOf(int32_t Index) const { return DnItem(Index)->Dins; }
    // Dnom, or Dnom "x" wall in mm for a series that shows its wall; empty beyond the rows.
    void DnText(int32_t Index, bool WithWall, std::string& Text);
    // The zeta and Kv conversions at a row's inner diameter; empty beyond the rows or without one.
    double ZetaFromKv(int32_t Index, double Kv) const;
    double KvFromZeta(int32_t Index, double Zeta) const;

    // --- hydraulics (m, m3/s, °C, Pa) and heat output (kg/s, W); the index must be valid
    double Velocity(int32_t Index, double Flow, double Scale) const;
    double FrictionFactor(int32_t Index, double V, double Temperature, double Roughness) const;
    double DynamicPressure(int32_t Index, double Flow, double Temperature, double Scale) const;
    double UnitPressureLoss(int32_t Index, double Flow, double Temperature, double Roughness, double Scale) const;
    // Kv in m3/h, not 0.
    double PressureLoss(int32_t Index, double Flow, double Temperature, double Length, double Kv, double Roughness,
                        double Scale) const;
    // e is the insulation efficiency in per cent.
    double HeatOutput(uint8_t Index, double T1, double T2, double MassFlow, double L, double Lv, double E) const;

    // --- sub-catalogs; each knows the series as its owner item
    TCat* GetFittingsCat() const { return FFittings.get(); }
    TCat* GetCouplingsCat() const { return FCouplings.get(); }
    TCat* GetConnectionsCat() const { return FConnections.get(); }
    TCat* GetSetsCat() const { return FSets.get(); }
    TCatItem* FindFitting(const std::string& Symbol);
    // Opens the fittings sub-catalog for editing at the control, as an edit catalog of the
    // fittings module: its titles, file filter, item types and events, with the pipe module's
    // fittings dialog; Symbol starts the dialog and takes the symbol chosen. The sub-catalog has
    // no current item afterwards.
    void EditFittings(TControl* Control, std::string& Symbol);
    // The couplings' item with the symbol, else the fittings'.
    TCatItem* FindSubItem(const std::string& Symbol);
    // Captions, ids and owner of the four sub-catalogs; each answers the documents of its items
    // through the series.
    void InitSubCatalogs();
    // The documents of a sub-item: the documents item of the series' symbol, the marker ("¦D"
    // fittings, "¦F" couplings, "¦C" connections, "¦S" sets) and the sub-item's symbol.
    TObjectCollection* SubItemDocItems(const std::string& Marker, TCatItem* Item);
    // The base search; with field bit 3 also the rows' catalog symbols; then the fittings,
    // couplings, connections and sets by the bits 10 to 13.
    bool MatchesText(const std::string& Text, uint32_t Options, uint64_t Data) override;

    // Found when the series joins its catalog.
    TCatItem* Reducer = nullptr;
    TCatItem* Expander = nullptr;
    bool HasCZWP = false, HasLuk45 = false, HasLuk90 = false, HasKolano45 = false, HasKolano90 = false,
         HasKolanoCU = false;
    uint8_t FlangedDnIndex = 255;

private:
    void MakeMembers();
    void AddRow(TPipeDnItem* Row);
    void RebuildUsedRows();
    // The local-resistance names of the pipe module on the fittings of the resistance kinds.
    void NameResistanceFittings(bool Stored);
    void MakeFittings45();

    std::string FFamily;
    std::string FMaterial;
    TCustomCat* FReportedIn = nullptr;
    std::unique_ptr<TObjectCollection> FDnItems;
    std::unique_ptr<TCat> FSets;
    std::unique_ptr<TCat> FConnections;
    std::unique_ptr<TCat> FCouplings;
    std::unique_ptr<TCat> FFittings;
};

// The jointing word of the older record and back (0xFFFF: no jointing method).
int32_t PipesConnFromOlder(uint16_t Word, bool& DnIsOuter);
uint16_t PipesConnToOlder(int32_t PipesConn, bool DnIsOuter);

// Registers the series class and creates the signature sets of the pipe catalog files.
void InitCatPipeUnit();
void DoneCatPipeUnit();
// "TDQCDPIP1.61" and "TDQCDPIP1.60" (the older catalog's set is OldPipeSeriesSignatures).
class TFileVerInfo;
TFileVerInfo* PipeFileVerInfo();

// The item with the symbol, also when the catalog holds its Polish letters in the other reading
// of their code page 1250 bytes ("ŁUK90" and "ЈUK90" name one fitting).
TCatItem* FindPolishSymbol(TCustomCat& Cat, const std::string& Symbol);
