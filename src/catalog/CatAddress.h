#pragma once
// A firm's contact, address, invoice and bank data on a catalog item; the producer item and
// other firm items derive from it.
#include <cstdint>
#include <string>

#include "datafw/CatItemKinds.h"
#include "foundation/EmptyValues.h"

class TCatAddressItem : public TSDPPicCatItem {
public:
    TCatAddressItem() = default;
    explicit TCatAddressItem(TObjectStream& S) : TSDPPicCatItem(S) {}
    TCatAddressItem(TObjectStream& S, TLoad16 t) : TSDPPicCatItem(S, t) {}
    TCatAddressItem(TObjectStream& S, TLoadVersioned t) : TSDPPicCatItem(S, t) {}
    void GetCopy(TStreamableObject*& Target) const override;

    // Stored values; every text setter trims, the countries are taken as given (the empty
    // integer: no country).
    const std::string& GetD_WWW() const { return FWWW; }
    void SetD_WWW(const std::string& V);
    const std::string& GetD_Email() const { return FEmail; }
    void SetD_Email(const std::string& V);
    const std::string& GetD_Phone() const { return FPhone; }
    void SetD_Phone(const std::string& V);
    const std::string& GetD_SkypePhone() const { return FSkypePhone; }
    void SetD_SkypePhone(const std::string& V);
    const std::string& GetD_Fax() const { return FFax; }
    void SetD_Fax(const std::string& V);
    const std::string& GetD_Address() const { return FAddress; }
    void SetD_Address(const std::string& V);
    const std::string& GetD_PostCode() const { return FPostCode; }
    void SetD_PostCode(const std::string& V);
    const std::string& GetD_Locality() const { return FLocality; }
    void SetD_Locality(const std::string& V);
    int32_t GetD_Country() const { return FCountry; }
    void SetD_Country(int32_t V) { FCountry = V; }
    const std::string& GetD_InvName() const { return FInvName; }
    void SetD_InvName(const std::string& V);
    const std::string& GetD_InvAddress() const { return FInvAddress; }
    void SetD_InvAddress(const std::string& V);
    const std::string& GetD_InvPostCode() const { return FInvPostCode; }
    void SetD_InvPostCode(const std::string& V);
    const std::string& GetD_InvLocality() const { return FInvLocality; }
    void SetD_InvLocality(const std::string& V);
    const std::string& GetD_InvPerson() const { return FInvPerson; }
    void SetD_InvPerson(const std::string& V);
    int32_t GetD_InvCountry() const { return FInvCountry; }
    void SetD_InvCountry(int32_t V) { FInvCountry = V; }
    const std::string& GetD_InvNIP() const { return FInvNIP; }
    void SetD_InvNIP(const std::string& V);
    const std::string& GetD_BankName() const { return FBankName; }
    void SetD_BankName(const std::string& V);
    const std::string& GetD_BankAccount() const { return FBankAccount; }
    void SetD_BankAccount(const std::string& V);

    // What the item shows; descendants may derive them. The invoice values fall back to the
    // description and the plain address when blank.
    virtual std::string GetWWW() { return FWWW; }
    virtual std::string GetEmail() { return FEmail; }
    virtual std::string GetPhone() { return FPhone; }
    virtual std::string GetSkypePhone() { return FSkypePhone; }
    virtual std::string GetFax() { return FFax; }
    virtual std::string GetAddress() { return FAddress; }
    virtual std::string GetPostCode() { return FPostCode; }
    virtual std::string GetLocality() { return FLocality; }
    virtual int32_t GetCountry() { return FCountry; }
    virtual std::string GetInvName();
    virtual std::string GetInvAddress();
    virtual std::string GetInvPostCode();
    virtual std::string GetInvLocality();
    virtual std::string GetInvPerson();
    virtual int32_t GetInvCountry();
    virtual std::string GetInvNIP() { return FInvNIP; }
    virtual std::string GetBankName() { return FBankName; }
    virtual std::string GetBankAccount() { return FBankAccount; }

private:
    std::string FWWW, FEmail, FPhone, FSkypePhone, FFax, FAddress, FPostCode, FLocality;
    int32_t FCountry = EmptyInt;
    std::string FInvName, FInvAddress, FInvPostCode, FInvLocality, FInvPerson;
    int32_t FInvCountry = EmptyInt;
    std::string FInvNIP, FBankName, FBankAccount;
};

// An address item with the firm's ranges of activity.
class TCustomCatFirmOrPersonItem : public TCatAddressItem {
public:
    using TCatAddressItem::TCatAddressItem;
    void GetCopy(TStreamableObject*& Target) const override;
    // Activity ids as bits.
    int32_t Activities = 0;
};
