#pragma once
// The base of every fitting of the older catalogs: symbol and texts, fitting kind, the sizes it
// is made in, the connection codes of its ends and links to other items; the standard DN list,
// the kinds' names and the number formats of the fittings' description lines.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/EmptyValues.h"
#include "tables/Kat0.h"

class TBitmap;
class TDKDzt0;
struct TCheckContext;
struct TSectionId16;

namespace v16 {
// The standard nominal sizes, size indexes 0 to 18.
constexpr int StandardDnCount = 19;
extern const int16_t StandardDns[StandardDnCount];
// The DN of a standard size index; -32768 for an index beyond the list.
int16_t StandardDn(int index);
// The standard size index of a DN; 255 for a DN not in the list.
int StandardDnIndex(int dn);
}  // namespace v16

// What the fittings ask of the holder of the older catalogs. Until a holder fills them in, every
// look-up answers none.
struct TDztHolderLinks {
    // The pipe series being read (nil outside one).
    std::function<TObject*()> SeriesBeingLoaded;
    // True while the radiator fittings file is read.
    std::function<bool()> RadiatorFileLoading;
    // A fitting of the general catalogs by symbol.
    std::function<TDKDzt0*(const std::string&)> FindFitting;
    // A fitting for a fitting list read from results: in the pipe series of the slot, then the
    // general catalogs; a fitting set looks in the Kv data first while results are read.
    std::function<TDKDzt0*(uint8_t, const std::string&, bool)> FindListFitting;
    // The companion item of that symbol for an item of the pipe series.
    std::function<TDKDzt0*(TObject*, const std::string&)> FindCompanion;
    // The DN of a row of a pipe series' size table (-32768 for none) and the row of a DN (255 for none).
    std::function<int16_t(TObject*, int)> SeriesRowDn;
    std::function<int(TObject*, int)> SeriesRowForDn;
    // The inner diameter of a row of a pipe series' size table.
    std::function<double(TObject*, int)> SeriesRowInnerDiameter;
    // The name the fittings catalog gives a type (empty for none): the kinds of 1000 or more
    // are its own, and the index of the older fittings asks it for theirs.
    std::function<std::string(int32_t)> CatalogKindName;
    // The picture of such a type (nil for none).
    std::function<const TBitmap*(int32_t)> CatalogKindGlyph;
};
extern TDztHolderLinks DztHolder;

// The texts of the fitting kinds: the built-in kinds 0 to 84, the manifolds and the settable-Kv
// fitting; every other kind is "Другие".
std::string FittingKindName(int32_t kind);
// The name of the glyph that shows the kind.
std::string FittingKindGlyphName(int32_t kind);
// The picture of the kind: the fittings catalog's for its own kinds, else the glyph resource
// form's (nil while the form does not exist).
const TBitmap* FittingKindGlyph(int32_t kind);
// "KV=" and a number (point or comma): true and the Kv (within the 6-byte real's range); false and
// the empty real for any other text.
bool ParseKvSymbol(const std::string& symbol, double& kv);
// 7 characters: 3 decimals below 100, 2 below 10000, none above; 7 blanks for the empty real.
std::string FormatValue7(double value);
// A setting of a description line, filled with blanks to the width (see the .cpp).
std::string FormatSettingValue(int width, double value);
double FloorToStep(double value, double step);
double CeilToStep(double value, double step);

constexpr uint8_t NoSize = 255;

class TDKDzt0 : public TKatItem {
public:
    TDKDzt0() = default;
    ~TDKDzt0() override;
    TDKDzt0(const TDKDzt0&) = delete;
    TDKDzt0& operator=(const TDKDzt0&) = delete;

    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The state that placement data keep in a fitting list; catalog items have none.
    virtual void StorePlacementState(TObjectStream16&) {}
    virtual void LoadPlacementState(TObjectStream16&) {}
    virtual void DescriptionLine(int line, std::string& text);
    virtual int DescriptionLineCount() { return 0; }
    std::string GetTypeName() const override { return FittingKindName(FullTypeCode()); }
    const TBitmap* GetBitmap() const override { return FittingKindGlyph(FullTypeCode()); }
    // False for the parts a bill of materials leaves out (flags bit 30, kinds 33-39, 83, 84, 106).
    virtual bool IsListedPart() const;
    // What the bill of materials shows of a size: the catalog number, the unit price, the water
    // volume of a piece (l) and the remarks; the parameter the item names when its flags have
    // bit 0x100. Least: none of them until the fittings' size tables carry them.
    virtual std::string MaterialCatNumber(int) const { return {}; }
    virtual double MaterialPrice(int) const { return EmptyReal; }
    virtual double MaterialWaterVolume(int) const { return EmptyReal; }
    virtual std::string MaterialRemarks(int) const { return {}; }
    virtual double MaterialParameter() const { return EmptyReal; }
    // True for fitting sets, which have members.
    virtual bool HasMembers() const { return false; }
    void AttachToCatalog(TKat0* catalog) override { ResolveLinks(catalog); }
    void ResolveLinks(TKat0* catalog);
    virtual void ResolveSecondLink(TKat0* catalog);

    virtual bool IsSet() const { return false; }
    // A differential-pressure regulator pairs itself with the fitting it serves.
    virtual void AttachPartner(TDKDzt0*) {}
    virtual std::string SecondLinkText() const { return FSecondLinkText; }
    virtual void SetLinkText(const std::string& text) { FLinkText = text; }
    virtual void SetSecondLinkText(const std::string& text) { FSecondLinkText = text; }
    virtual std::string LinkText() const { return FLinkText; }
    virtual uint32_t GetFlags() const { return 0; }
    virtual uint8_t GetOptions() const { return 0; }
    virtual bool AcceptsSizes(int, int) const { return false; }
    virtual uint32_t ConnectableSizes() const { return 0; }
    virtual uint32_t GetSizeMask() const { return 0; }
    virtual uint32_t SizeAsMask(int i) const { return i >= 0 && i < 32 ? 1u << i : 0; }
    virtual int NearestSize(int i) const { return i; }
    virtual int SelectedSize(int i) const { return i; }
    virtual double Kv(int size, double flow) { return 1000000.0; }
    // True when Kv answers from the size asked and the run's Kv factor alone: not from the flow,
    // nor from anything a run sets (presets, chosen sizes, minimum-loss Kv). A pipe's fitting list
    // keeps such a Kv while the pipe's size stays.
    virtual bool KvFollowsSize() const { return false; }
    virtual double PressureLoss(int size, double flow);
    virtual double PressureLossAtSetting(int size, double setting, double flow);
    virtual double PresetLoss(int size, double setting, double flow);
    virtual double PressureLossFor(int size, double setting, double flow, double limit);
    // The item serving that end (1 or 2 for a fitting's outlets) and how it serves it.
    virtual int MemberForEnd(TDKDzt0*& item, int end);
    virtual double SizeLimit(int size) const;
    virtual bool HasPlacementData() const { return false; }
    // Sizes or presets the fitting for the pressure left over at it (Pa, decreased by what the
    // fitting takes up); answers the data that now stands for the fitting.
    virtual TDKDzt0* Select(int size, double& pressure, int mode, double flow) { return this; }
    // After the calculation: checks the working point and posts what is wrong to the error list.
    virtual void CheckResult(int size, const TCheckContext& context, double flow) {}
    // The pressure (Pa) the fitting throttles on top of its own loss.
    virtual void SetExtraValue(double) {}
    virtual double ExtraValue() const { return 0; }
    // The valve authority.
    virtual void SetLossOffset(double) {}
    virtual double LossOffset() const { return EmptyReal; }
    // Chooses and keeps the size of a placement; true when it differs from the size asked for.
    virtual bool ChooseSize(int size) { return false; }
    // Items whose presets also stand as variants of their own: a radiator's size row names the
    // variant its built-in valve is delivered in.
    virtual bool HasPresetVariants() const { return false; }
    // A new copy of the item fixed at the variant of an index (from 0), owned by the caller; none
    // when the item has no such variant.
    virtual TDKDzt0* Variant(int) { return nullptr; }
    // Mode 1 registers a volume flow (m3/h) through the item by an element of a kind, with the
    // element's number and designation. Catalog items keep nothing.
    virtual void RecordUse(int mode, uint8_t kind, int32_t id, const TSectionId16& designation, double flow) {}
    // Symbol and setting as two cells of the result tables (symbol padded to 12, setting to 9).
    virtual void DescriptionLine2(std::string& text);
    // 1 when the fitting's data make a line of the presets table (flag 0x100: the fitting has a
    // setting), else 0.
    virtual int PresetIndicator() const { return (GetFlags() & 0x100) ? 1 : 0; }
    // The preset text and the Xp text of the results tables.
    virtual void DescriptionLine3(std::string& text) { text.clear(); }
    virtual void DescriptionLine4(int, std::string& text) { text.clear(); }
    virtual int32_t GetTag() const { return 0; }
    virtual void SetTag(int32_t) {}
    // The placement data of the item for a fitting list; the item itself by default.
    virtual TDKDzt0* CreateData(bool always) { return this; }
    virtual bool IsPlacementData() const { return false; }
    // The setting (or bore) the placement found; empty for catalog items.
    virtual double SettingResult() const { return EmptyReal; }
    int16_t InletDn(int size) const { return DnAt(0, size); }
    int16_t OutletDn(int size) const { return DnAt(1, size); }
    int16_t BranchDn(int size) const { return DnAt(2, size); }
    // The name of a size in the item's size table; empty beyond it.
    virtual std::string SizeText(int) const { return {}; }
    // Differential-pressure regulators choose their set pressure for the pressure (Pa) the branch
    // needs and answer its excess over it (Pa), the set pressure (kPa) and its highest value (Pa).
    virtual double FitSetPressure(double required, double flow) { return 0; }
    virtual double SetPressureSurplus() const { return 0; }
    virtual double SetPressure() const { return EmptyReal; }
    virtual double MaxSetPressure() const { return EmptyReal; }
    // The size that stands for the given one (255 when the item offers none).
    virtual int EffectiveSize(int size, int mode) const { return size; }
    virtual bool OffersDn(double dn) const;
    virtual int16_t GetHeadCode() const { return 0; }
    virtual int ConnectionKind(int end) const { return 0; }
    virtual int RawConnectionKind(int end) const { return ConnectionKind(end); }
    virtual TDKDzt0* SecondLinkItem() const { return SecondLink; }
    TDKDzt0* FinalSecondLinkItem() const;
    bool UsesStandardDns() const { return UsesStandardDnsAt(0); }
    // Fitting sets answer their members.
    virtual TDKDzt0* Member(int i) { return this; }
    virtual int MemberCount() const { return 0; }
    // Fitting sets keep the sizes chosen for the ends of a placement: the size of an end, a
    // request for an end (answered with the size now selected), forgetting them, the element of
    // the set for a pipe-series slot, and the DN (a set's packed code of its DNs).
    virtual int SelectedSizeAt(int end, int size) const { return SelectedSize(size); }
    virtual int MapSize(int end, bool raw, int size) { return size; }
    virtual void PrepareSizes() {}
    virtual TDKDzt0* PartItem(int slot, int k) { return nullptr; }
    virtual int32_t DnCode(int size) const { return InletDn(size); }

    bool UsesStandardDnsAt(int end) const;
    // dn 0 asks for no size (255, true); otherwise the size index offered for that DN.
    bool FindDnIndex(int& index, double dn) const;
    // The size index offered for a DN of the standard list; 255 when not offered (dn 0 too).
    int StandardSizeFor(int dn) const;
    std::string SymbolOrWasher() const;
    std::string LinkListText() const;
    bool InLinkList(const std::string& text) const;

    uint8_t ChosenSize = NoSize;
    TDKDzt0* Link = nullptr;
    std::vector<std::string> LinkList;
    TDKDzt0* SecondLink = nullptr;
    TObject* PipeSeries = nullptr;
    uint8_t FixedSize = NoSize;

protected:
    int16_t DnAt(int end, int size) const;
    // The DN's size index in the sizes offered, or 255.
    int DnIndexOf(double dn) const;

    std::string FLinkText;
    std::string FSecondLinkText;
    bool FLinkConsumed = false;
    bool FLinksResolved = false;
    bool FSecondLinkResolved = false;
};

class TDKDzt : public TDKDzt0 {
public:
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void DescriptionLine(int line, std::string& text) override;
    int DescriptionLineCount() override { return (FittingFlags & 0x200) ? 1 : 0; }
    std::string GetSymbol() const override { return Symbol; }
    const std::string* KeptSymbol() const override { return &Symbol; }
    std::string GetDescription() override { return Description; }
    std::string GetProducer() const override { return Producer; }
    std::string GetText4() const { return Text4; }
    void SetSymbol(const std::string& text) override { Symbol = text; }
    void SetDescription(const std::string& text) override { Description = text; }
    void SetProducer(const std::string& text) override { Producer = text; }
    void SetText4(const std::string& text) { Text4 = text; }
    void ResolveSecondLink(TKat0* catalog) override;

    uint32_t GetFlags() const override { return FittingFlags; }
    uint8_t GetOptions() const override { return Options; }
    uint32_t ConnectableSizes() const override;
    uint32_t GetSizeMask() const override { return SizeMask; }
    int NearestSize(int i) const override;
    int MemberForEnd(TDKDzt0*& item, int end) override;
    int32_t GetTag() const override { return Tag; }
    void SetTag(int32_t value) override { Tag = value; }
    int EffectiveSize(int size, int mode) const override;
    int16_t GetHeadCode() const override { return HeadCode == 255 ? int16_t(-32768) : HeadCode; }
    int ConnectionKind(int end) const override;
    int RawConnectionKind(int end) const override;

    std::string Symbol;
    std::string Description;
    std::string Producer;
    std::string Text4;
    int32_t Tag = 0;
    // The stored flags of the fitting (not the catalog item's flags word).
    uint32_t FittingFlags = 0;
    uint8_t Options = 0;
    uint32_t SizeMask = 0;
    uint8_t InletConnection = 0;
    uint8_t OutletConnection = 0;
    uint8_t HeadCode = 255;
    std::string CompanionSymbol;
    // The item of CompanionSymbol, once resolved for an item of a pipe series.
    TDKDzt0* Companion = nullptr;
};
