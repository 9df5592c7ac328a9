#pragma once
// Fitting series: a product line of fittings, each member covering some sizes. A size, a Kv or a
// loss is answered by the member that covers the size; sizing for the pressure left over picks
// the member that fits it. Placements of some kinds keep the size and the member they chose.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalog16/DztData.h"
#include "foundation/EmptyValues.h"

class TDztTsz : public TDztTsz0 {
public:
    static constexpr uint16_t ClassCode = 300;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // Kind, texts and the member symbols.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // Finds the members (once) and takes their sizes, kind and flags.
    void AttachToCatalog(TKat0* catalog) override;

    TDKDzt0* CreateData(bool always) override;
    void ShowInfo() override;
    uint32_t GetSizeMask() const override;
    uint32_t ConnectableSizes() const override;
    double Kv(int size, double flow) override;
    double PressureLoss(int size, double flow) override;
    double PressureLossAtSetting(int size, double setting, double flow) override;
    // Members in order until one takes the required pressure; the last answer.
    double PressureLossFor(int size, double setting, double flow, double limit) override;
    bool OffersDn(double dn) const override;
    TDKDzt0* Select(int size, double& pressure, int mode, double flow) override;

    // The first member offering the size, else the first; the last offering it, else the last.
    TDKDzt0* MemberFor(int size) const;
    TDKDzt0* LastMemberFor(int size) const;
    // The placement data of the first member whose largest flow reaches the flow, else of the
    // last member (the caller owns what it answers when it is placement data).
    TDKDzt0* GetMemberForFlow(int size, double flow);

    std::vector<std::string> MemberSymbols;

private:
    bool FLinked = false;
};

// The placement of a series: the size it works at and the member data that sizing chose (owned).
class TDKZTTszDat : public TDKDztDat0 {
public:
    explicit TDKZTTszDat(TDztTsz& series) : TDKDztDat0(series), Series(series) {}

    bool HasMembers() const override { return true; }
    int SelectedSize(int size) const override { return ChosenSize != NoSize ? ChosenSize : size; }
    bool ChooseSize(int size) override;
    double Kv(int size, double flow) override;
    double PressureLoss(int size, double flow) override;
    double PressureLossAtSetting(int size, double setting, double flow) override;
    double PressureLossFor(int size, double setting, double flow, double limit) override;
    TDKDzt0* Select(int size, double& pressure, int mode, double flow) override;
    void SetLossOffset(double value) override { Authority = value; }
    double LossOffset() const override { return Authority; }

    TDztTsz& Series;
    double Authority = EmptyReal;
    // The member data that the last sizing chose; nil before.
    TDKDzt0* ChosenMember = nullptr;

private:
    std::unique_ptr<TDKDzt0> FOwnedMember;
};

void RegisterDztSeriesClasses();
