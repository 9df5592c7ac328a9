#include "catalog/CatAddress.h"

#include "platform/rtl/SysUtils.h"

void TCatAddressItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatAddressItem;
    TSDPPicCatItem::GetCopy(Target);
    auto& t = static_cast<TCatAddressItem&>(*Target);
    t.FWWW = FWWW;
    t.FEmail = FEmail;
    t.FPhone = FPhone;
    t.FSkypePhone = FSkypePhone;
    t.FFax = FFax;
    t.FAddress = FAddress;
    t.FPostCode = FPostCode;
    t.FLocality = FLocality;
    t.FCountry = FCountry;
    t.FInvName = FInvName;
    t.FInvAddress = FInvAddress;
    t.FInvPostCode = FInvPostCode;
    t.FInvLocality = FInvLocality;
    t.FInvPerson = FInvPerson;
    t.FInvCountry = FInvCountry;
    t.FInvNIP = FInvNIP;
    t.FBankName = FBankName;
    t.FBankAccount = FBankAccount;
}

void TCatAddressItem::SetD_WWW(const std::string& V) { FWWW = Trim(V); }
void TCatAddressItem::SetD_Email(const std::string& V) { FEmail = Trim(V); }
void TCatAddressItem::SetD_Phone(const std::string& V) { FPhone = Trim(V); }
void TCatAddressItem::SetD_SkypePhone(const std::string& V) { FSkypePhone = Trim(V); }
void TCatAddressItem::SetD_Fax(const std::string& V) { FFax = Trim(V); }
void TCatAddressItem::SetD_Address(const std::string& V) { FAddress = Trim(V); }
void TCatAddressItem::SetD_PostCode(const std::string& V) { FPostCode = Trim(V); }
void TCatAddressItem::SetD_Locality(const std::string& V) { FLocality = Trim(V); }
void TCatAddressItem::SetD_InvName(const std::string& V) { FInvName = Trim(V); }
void TCatAddressItem::SetD_InvAddress(const std::string& V) { FInvAddress = Trim(V); }
void TCatAddressItem::SetD_InvPostCode(const std::string& V) { FInvPostCode = Trim(V); }
void TCatAddressItem::SetD_InvLocality(const std::string& V) { FInvLocality = Trim(V); }
void TCatAddressItem::SetD_InvPerson(const std::string& V) { FInvPerson = Trim(V); }
void TCatAddressItem::SetD_InvNIP(const std::string& V) { FInvNIP = Trim(V); }
void TCatAddressItem::SetD_BankName(const std::string& V) { FBankName = Trim(V); }
void TCatAddressItem::SetD_BankAccount(const std::string& V) { FBankAccount = Trim(V); }

std::string TCatAddressItem::GetInvName() { return Trim(FInvName).empty() ? GetDescription() : FInvName; }
std::string TCatAddressItem::GetInvAddress() { return Trim(FInvAddress).empty() ? GetAddress() : FInvAddress; }
std::string TCatAddressItem::GetInvPostCode() { return Trim(FInvPostCode).empty() ? GetPostCode() : FInvPostCode; }
std::string TCatAddressItem::GetInvLocality() { return Trim(FInvLocality).empty() ? GetLocality() : FInvLocality; }
std::string TCatAddressItem::GetInvPerson() { return Trim(FInvPerson).empty() ? std::string() : FInvPerson; }
int32_t TCatAddressItem::GetInvCountry() { return FInvCountry == EmptyInt ? GetCountry() : FInvCountry; }

void TCustomCatFirmOrPersonItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCustomCatFirmOrPersonItem;
    TCatAddressItem::GetCopy(Target);
    static_cast<TCustomCatFirmOrPersonItem&>(*Target).Activities = Activities;
}
