#pragma once
// Radiators of the radiator catalog: a radiator model with its sizes, its hydraulic rows per DN
// and the factors of its connection variants, and the radiator series that groups models. Both
// read and write the current record and the older one of the same catalog file, and answer
// the heat output of a size, the size that covers a required output and the flow it needs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datafw/CatItemKinds.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"

class TCatRadiatorItem;
class TCustomCat;
class TFileVerInfo;
class TObjectCollection;
class TSeriesItem;

// The nominal diameters of the hydraulic rows, one row per entry.
constexpr int32_t RadDnCount = 19;
extern const int32_t RadDnSizes[RadDnCount];
// Connection rows every radiator holds; the older record keeps factors of the first 15.
constexpr int32_t RadConnRowCount = 30;
constexpr int32_t RadConnRows16 = 15;

// Answers of SelectSize and GetRequiredFlow.
enum : uint8_t {
    rssFound = 0,
    rssNoTemperatureDifference = 1,
    rssNoRequiredOutput = 2,
    rssTooSmall = 3,
    rssTooLong = 4,
};

// The copy target as T; another class raises "Class mismatch.".
template <class T>
T& RadCopyTarget(TStreamableObject* Target)
{
    auto* t = dynamic_cast<T*>(Target);
    if (!t) throw EObjectStream("Class mismatch.");
    return *t;
}

// One size of a radiator.
class TRadNItem : public TLinesItem {
public:
    enum : uint16_t { rnNeedOrder = 1, rnRemoved = 2, rnNotRecommend = 16 };

    std::string GetSymbol() const { return FSymbol; }
    void SetSymbol(const std::string& Value);
    std::string GetD_CatSymbol() const { return FD_CatSymbol; }
    void SetD_CatSymbol(const std::string& Value);
    // An empty factor counts as 1.
    double EffectiveQcor() const;
    bool Flag(uint16_t Bit) const { return (Flags & Bit) != 0; }
    void SetFlag(uint16_t Bit, bool On) { Flags = On ? Flags | Bit : Flags & ~Bit; }

    // The owner's catalog number and size text of this row.
    std::string GetCatSymbol() override;
    std::string GetSize() override;
    bool IsEmpty() const override;
    void GetCopy(TStreamableObject*& Target) const override;

    int32_t Nel = EmptyInt;
    double Qcor = EmptyReal;
    uint8_t DztInSeriesIndex = 255;
    uint16_t Flags = 0;
    // Set by the radiator whenever its rows are read, inserted or copied.
    TCatRadiatorItem* RadiatorItem = nullptr;

private:
    std::string FSymbol;
    std::string FD_CatSymbol;
};

// The hydraulic characteristic of the connection for one DN (the row's index).
class TRadKvDnItem : public TStreamableObject {
public:
    bool IsEmpty() const override { return b0 == EmptyReal && b1 == EmptyReal; }
    double b0 = EmptyReal;
    double b1 = EmptyReal;
};

// The factors of one connection variant (the row's index).
class TRadConnItem : public TStreamableObject {
public:
    bool IsEmpty() const override { return Beta3 == EmptyReal && KvCor == EmptyReal; }
    double Beta3 = EmptyReal;
    double KvCor = EmptyReal;
};

class TCatRadiatorItem0 : public TSDPPicBloCatItem {
public:
    enum : uint32_t { rfPrefL = 1u << 2, rfKvPerItem = 1u << 3, rfMirrorDZT = 1u << 5 };
    // Specific heat (J/(kg K)) of the water of the output and size-selection model.
    static constexpr double WaterSpecificHeat = 4186;
    // The coolings (K) between which GetRequiredFlow searches.
    static constexpr double RequiredFlowMaxCooling = 40;
    static constexpr double RequiredFlowMinCooling = 10;

    TCatRadiatorItem0() = default;
    explicit TCatRadiatorItem0(TObjectStream& S) : TSDPPicBloCatItem(S) {}
    TCatRadiatorItem0(TObjectStream& S, TLoad16 t) : TSDPPicBloCatItem(S, t) {}
    void GetCopy(TStreamableObject*& Target) const override;

    bool RadFlag(uint32_t Bit) const { return (RadFlags & Bit) != 0; }
    void SetRadFlag(uint32_t Bit, bool On) { RadFlags = On ? RadFlags | Bit : RadFlags & ~Bit; }
    // The radiator's own block symbols stand for the base item's.
    std::string GetBlockForDiagramSymbol() override { return FRadBlockForDiagram; }
    void SetBlockForDiagramSymbol(const std::string& Value) override;
    std::string GetBlockForPlanSymbol() override { return FRadBlockForPlan; }
    void SetBlockForPlanSymbol(const std::string& Value) override;
    int32_t GetMaxSymbolLength() const { return 20; }
    // The block of the picture symbol in the radiator module's picture catalog, else the
    // item's own catalog's.
    TCatItem* GetBlockItem() override;

    virtual int32_t GetDefConn() { return EmptyInt; }
    virtual bool GetMirrorDZT() { return RadFlag(rfMirrorDZT); }
    virtual uint32_t GetConnVariants() { return 0; }
    virtual std::string GetDztSymbol() { return {}; }
    virtual void SetDztSymbol(const std::string&) {}
    virtual double GetMinLength() { return EmptyReal; }
    virtual double GetMinHeight() { return EmptyReal; }
    virtual double GetMinDepth() { return EmptyReal; }
    virtual double GetMaxLength() { return EmptyReal; }
    virtual double GetMaxHeight() { return EmptyReal; }
    virtual double GetMaxDepth() { return EmptyReal; }
    virtual double GetLength(int32_t) { return EmptyReal; }
    virtual double GetDepth(int32_t) { return EmptyReal; }
    virtual double GetHeight(int32_t) { return EmptyReal; }
    // The length less 0.1 m, not below 0.
    virtual double GetReducedLength(int32_t i);
    virtual double GetConnSpacing(int32_t) { return EmptyReal; }
    virtual double GetSizePrice(int32_t) { return EmptyReal; }
    double GetLengthAllowance() const { return 0.1; }
    // A stored 255 stands for 1.
    virtual double GetConnBeta3(uint8_t) { return EmptyReal; }
    virtual uint8_t GetDztInSeriesIndex(int32_t) { return 255; }
    // The radiator holding the chosen size (this one or a member of a series).
    virtual TCatRadiatorItem0* SelectSize(int32_t& i, double& Q, double tz, double ti, double w, double Qreq, double b,
                                          double Lmax, double Hmax, uint8_t& status);
    virtual void GetRequiredFlow(int32_t i, double& Q, double tz, double ti, double Qreq, double b, uint8_t& status,
                                 double& w);
    virtual bool HasConnVariant(uint8_t) { return false; }
    virtual bool HasSize(double) { return false; }
    virtual bool FindSize(double, int32_t& i);
    virtual double GetOutput(int32_t, double, double, double, double) { return 0; }
    virtual void GetVolumeAndMass(int32_t, double, double& V, double& M, double& third);

    // Whether an output rounded to watts covers the required one: at least 97 % of it and at
    // most 20 W short.
    static bool OutputCovers(double Q, double Qreq);

    uint32_t RadFlags = 0;

protected:
    std::string FRadBlockForDiagram;
    std::string FRadBlockForPlan;
};

class TCatRadiatorItem : public TCatRadiatorItem0 {
public:
    TCatRadiatorItem();
    explicit TCatRadiatorItem(TObjectStream& S);
    TCatRadiatorItem(TObjectStream& S, TLoad16 t);
    ~TCatRadiatorItem() override;
    static int32_t GetRegistrationCode() { return 302; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    // Drops trailing empty hydraulic rows and every empty size, and sets both bit sets again.
    void Pack() override;

    // The thermal and geometric values, all empty when created.
    double C1 = EmptyReal, C2 = EmptyReal, MC = EmptyReal, A0 = EmptyReal, A1 = EmptyReal;
    double H = EmptyReal, H0 = EmptyReal, Hel = EmptyReal, G0 = EmptyReal, Gel = EmptyReal;
    double L0 = EmptyReal, Lel = EmptyReal, F0 = EmptyReal, Fel = EmptyReal;
    double V0 = EmptyReal, Vel = EmptyReal, M0 = EmptyReal, Mel = EmptyReal;
    uint32_t ConnVariants = 0;
    uint32_t KvDnSet = 0;
    std::string CatSymbolTemplate;

    // n = 1 + m; an empty value stays empty.
    double GetNC() const;
    void SetNC(double Value);

    std::string GetDztSymbol() override { return FDztSymbol; }
    void SetDztSymbol(const std::string& Value) override;

    int32_t GetSubItemCount() override { return GetSizeCount(); }
    int32_t GetSizeCount() const { return static_cast<int32_t>(FSizes.size()); }
    // Plain list access: an index outside the rows raises EListError.
    TRadNItem& GetSizeRow(int32_t i) const;
    // At i, or appended past the end; the radiator owns and links the row.
    void InsertSizeRow(int32_t i, std::unique_ptr<TRadNItem> Row);
    void DeleteSizeRow(int32_t i);
    int32_t GetKvDnCount() const { return static_cast<int32_t>(FKvDn.size()); }
    TRadKvDnItem& GetKvDnRow(int32_t i) const;
    void InsertKvDnRow(int32_t i, std::unique_ptr<TRadKvDnItem> Row);
    void DeleteKvDnRow(int32_t i);
    int32_t GetConnCount() const { return static_cast<int32_t>(FConn.size()); }
    TRadConnItem& GetConnRow(int32_t Variant) const;

    // ConnVariants and KvDnSet from the rows.
    void UpdateSets();

    int32_t GetNel(int32_t i) const;
    std::string GetSizeText(int32_t i) const;
    std::string GetCatSymbol(int32_t i) const;
    // The size symbols after character 1, tab-separated, from the first non-blank one; empty
    // when no size has a symbol.
    std::string StoreSeriesSymbol16() const;

    int32_t GetDefConn() override;
    uint32_t GetConnVariants() override { return ConnVariants; }
    double GetMinLength() override;
    double GetMinHeight() override;
    double GetMinDepth() override;
    double GetMaxLength() override;
    double GetMaxHeight() override;
    double GetMaxDepth() override;
    double GetLength(int32_t i) override;
    double GetDepth(int32_t i) override;
    double GetHeight(int32_t i) override;
    double GetConnSpacing(int32_t i) override;
    double GetSizePrice(int32_t i) override;
    double GetConnBeta3(uint8_t Variant) override;
    uint8_t GetDztInSeriesIndex(int32_t i) override { return GetSizeRow(i).DztInSeriesIndex; }
    TCatRadiatorItem0* SelectSize(int32_t& i, double& Q, double tz, double ti, double w, double Qreq, double b,
                                  double Lmax, double Hmax, uint8_t& status) override;
    void GetRequiredFlow(int32_t i, double& Q, double tz, double ti, double Qreq, double b, uint8_t& status,
                         double& w) override;
    bool HasConnVariant(uint8_t Variant) override { return Variant < 32 && (ConnVariants >> Variant & 1u) != 0; }
    bool HasSize(double x) override;
    bool FindSize(double x, int32_t& i) override;
    // The catalog search also looks at the built-in valve (search field 20) and the catalog
    // numbers of the sizes (search field 3).
    bool MatchesText(const std::string& Text, uint32_t Options, uint64_t Data) override;
    double GetOutput(int32_t i, double tz, double ti, double w, double b) override;
    void GetVolumeAndMass(int32_t i, double k, double& V, double& M, double& third) override;

private:
    // A negative index is 0, one past the end the last row.
    const TRadNItem& ClampedRow(int32_t i) const;
    // Q0 of a size: C1 x its factor x (F0 + N x Fel)^C2.
    double NominalOutput(int32_t i) const;
    void LinkSizeRows();
    // Empty connection rows up to 30 and up to the entries of the variant look-up.
    void PadConnRows();
    // An older size list written as a range becomes its sizes.
    void ExpandSizeRange16();

    std::string FDztSymbol;
    std::vector<std::unique_ptr<TRadNItem>> FSizes;
    std::vector<std::unique_ptr<TRadKvDnItem>> FKvDn;
    std::vector<std::unique_ptr<TRadConnItem>> FConn;
};

class TCatRadiatorsSeriesItem : public TCatRadiatorItem0 {
public:
    TCatRadiatorsSeriesItem();
    explicit TCatRadiatorsSeriesItem(TObjectStream& S);
    TCatRadiatorsSeriesItem(TObjectStream& S, TLoad16 t);
    ~TCatRadiatorsSeriesItem() override;
    static int32_t GetRegistrationCode() { return 305; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    void Pack() override;
    void SetCat(TCustomCat* Cat) override;

    bool GetIsSeries() override { return true; }
    int32_t GetSubItemCount() override;
    TCatItem* GetSubItem(int32_t Index) override;
    TSeriesItem* GetMember(int32_t Index) const;
    // At the index, or appended past the end; the series owns the entry.
    void InsertMember(int32_t Index, TSeriesItem* Member);
    void DeleteMember(int32_t Index);
    // The radiator item of member k; nil when it is not linked.
    TCatRadiatorItem0* GetMemberItem(int32_t k) const;
    // Member 0 followed through nested series to a radiator; nil without one.
    TCatRadiatorItem* FirstRadiator() const;

    int32_t GetDefConn() override;
    bool GetMirrorDZT() override;
    uint32_t GetConnVariants() override;
    std::string GetDztSymbol() override;
    double GetMinLength() override { return MemberMin(&TCatRadiatorItem0::GetMinLength); }
    double GetMinHeight() override { return MemberMin(&TCatRadiatorItem0::GetMinHeight); }
    double GetMinDepth() override { return MemberMin(&TCatRadiatorItem0::GetMinDepth); }
    double GetMaxLength() override { return MemberMax(&TCatRadiatorItem0::GetMaxLength); }
    double GetMaxHeight() override { return MemberMax(&TCatRadiatorItem0::GetMaxHeight); }
    double GetMaxDepth() override { return MemberMax(&TCatRadiatorItem0::GetMaxDepth); }
    double GetLength(int32_t i) override;
    double GetDepth(int32_t i) override;
    double GetHeight(int32_t i) override;
    double GetReducedLength(int32_t i) override;
    double GetConnSpacing(int32_t i) override;
    double GetConnBeta3(uint8_t Variant) override;
    bool HasConnVariant(uint8_t Variant) override;
    bool HasSize(double x) override { return x <= 0; }
    TCatRadiatorItem0* SelectSize(int32_t& i, double& Q, double tz, double ti, double w, double Qreq, double b,
                                  double Lmax, double Hmax, uint8_t& status) override;

private:
    // A size value of the first radiator; the empty real without one.
    double FirstValue(double (TCatRadiatorItem0::*Get)(int32_t), int32_t i);
    double MemberMin(double (TCatRadiatorItem0::*Get)());
    double MemberMax(double (TCatRadiatorItem0::*Get)());
    std::unique_ptr<TObjectCollection> FMembers;
};

// The output of N elements at supply tz, return tr and room ti with the carrier's specific
// heat at the mean temperature; the empty real for missing data, a negative area or a failed
// iteration.
double CalcRadiatorOutput(double tz, double tr, double ti, double C, double C2, double m, double A0, double A1,
                          double N, double F0, double Fel);
double TempDifferenceFactor(double tz, double tr, double ti, double m);

// The connection variants in order of preference (by id), which GetDefConn follows.
const std::vector<int32_t>& RadConnPriority();
// Entries of the connection-variant look-up (the default entry and the variants it offers);
// the radiators pad their connection rows to it. The data module sets it when it cuts the
// look-up to 15.
extern int32_t RadConnTypeEntries;

// Registers both item kinds and makes the signature set of the radiator catalog file, with the
// older holder's index tried next; each Init is matched by a Done.
void InitCatRadiatorsUnit();
void DoneCatRadiatorsUnit();
TFileVerInfo* RadiatorFileVerInfo();
