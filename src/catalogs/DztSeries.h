#pragma once
// A series of fittings of one kind that differ in size or range: members named by symbol and
// resolved in the catalog; the fitting questions are answered by the member chosen by DN, by
// flow or by the nearest DN allowed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "catalogs/DztItems.h"

class TObjectCollection;
class TSeriesItem;

class TCatDztSeriesItem : public TCatDztItemCommon {
public:
    TCatDztSeriesItem();
    // The members are bounded by the stream: a count past its end raises.
    explicit TCatDztSeriesItem(TObjectStream& S);
    ~TCatDztSeriesItem() override;
    static int32_t GetRegistrationCode() { return 300; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    bool GetIsSeries() override { return true; }
    int32_t GetSubItemCount() override;
    TSeriesItem* GetSeriesMember(int32_t N) const;
    // At n, or appended at or past the end; the series owns the entry.
    void InsertMember(int32_t N, TSeriesItem* Entry);
    void DeleteMember(int32_t N);
    // The fitting of member n; nil while unresolved.
    TCatDztOrFittItem0* GetMemberItem(int32_t N) override;

    // Member positions; a series without members answers 0.
    int32_t FirstMemberForDN(uint8_t Dn);
    int32_t LastMemberForDN(uint8_t Dn);
    // The member and the DN to use with it; nil (and the DN unchanged) without members.
    TCatDztOrFittItem0* FindMemberForDN(uint8_t Dn, uint8_t& OutDn);
    // Without members the series answers for itself.
    TCatDztOrFittItem0* GetMemberForDN(uint8_t Dn);
    TCatDztOrFittItem0* SelectMemberForFlow(uint8_t& Dn, double Q);

    TDnSet GetDnSet() override;
    TDnSet GetConnectableDnSet() override;
    TDnSet GetConn1SizeSet(uint8_t A, uint8_t B) override;
    int32_t GetDnSize(uint8_t Dn) override;
    int32_t GetConn1Size(uint8_t Index) override;
    int32_t GetConn2Size(uint8_t Index) override;
    double GetKvAt(uint8_t Dn, double Q) override;
    double GetdPFullOpen(uint8_t Dn, uint8_t B, double Q) override;
    double GetdPMostClosed(uint8_t Dn, uint8_t Mode, double Q, uint8_t B, int32_t Reserved) override;
    double GetdPRealised(uint8_t Dn, uint8_t Mode, double Required, double Q, uint8_t B) override;
    bool CheckConn1Size(bool Report, bool Show, double Size) override;
    bool CheckConn2Size(uint8_t Conn1Size, bool Report, bool Show, double Size) override;
    bool CheckConn3Size(uint8_t A, uint8_t B, bool Show, bool Report, double Size) override;

    // Frees the empty entries, clears the type and resolves the members again.
    void Pack() override;
    // Resolves every member in the series' catalog, then in Cat; unresolved entries go.
    void SetCat(TCustomCat* Cat) override;
    void AfterAddToCat(TCustomCat* Cat) override;

private:
    // The members' answers united over the selectable ones, else over all.
    TDnSet UniteSets(TDnSet (*Answer)(TCatDztOrFittItem0&));
    bool CheckMembers(const std::function<bool(TCatDztOrFittItem0&)>& Accepts, bool Report, bool Show, double Size);
    int32_t NearestMember(uint8_t Dn, bool SelectableOnly, bool Directed, uint8_t& OutDn);
    TCatItem* Resolve(TCustomCat* Own, TCustomCat* Given, const std::string& Symbol);

    std::unique_ptr<TObjectCollection> FMembers;
};
