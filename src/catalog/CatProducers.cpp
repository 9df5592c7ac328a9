#include "catalog/CatProducers.h"

#include <memory>

#include "datafw/DMSystem.h"
#include "catalog/DMCatProducers.h"
#include "datafw/JwDB.h"
#include "datafw/LookUp.h"
#include "foundation/FileRoutines.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

namespace {

// The first part before Bar and the rest after it; false without a bar.
bool ProdSplitAtBar(const std::string& Text, std::string& Before, std::string& After)
{
    const size_t at = Text.find('|');
    if (at == std::string::npos) return false;
    Before = Text.substr(0, at);
    After = Text.substr(at + 1);
    return true;
}

// The record whose stored fields follow the item record in catalog files; an empty record
// when the producers module is not there, which still skips what the file holds.
template <class F>
void ProdWithRecord(F&& Use)
{
    if (DM_CatProducers && DM_CatProducers->R_CatItem) {
        Use(*DM_CatProducers->R_CatItem);
        return;
    }
    TJwDBRecord empty(nullptr);
    Use(empty);
}

}  // namespace

TCatProdItem::TCatProdItem()
{
    SetTyp(1);
}

TCatProdItem::TCatProdItem(TObjectStream& S) : TCustomCatFirmOrPersonItem(S)
{
    FProducer.clear();
    ProdWithRecord([&](TJwDBRecord& R) { R.LoadValuesFor(S, this, false, false, false); });
}

TCatProdItem::TCatProdItem(TObjectStream& S, TLoad16 t) : TCustomCatFirmOrPersonItem(S, t)
{
    // The producer text held the mark, decoded by the base; the rest of it is ignored.
    FProducer.clear();
    std::string before, after;
    const std::string phone = S.ReadStr();
    if (ProdSplitAtBar(phone, before, after)) {
        SetD_Phone(before);
        SetD_WWW(after);
    } else {
        SetD_Phone(phone);
    }
    const std::string fax = S.ReadStr();
    if (ProdSplitAtBar(fax, before, after)) {
        SetD_Fax(before);
        SetD_Email(after);
    } else {
        SetD_Fax(fax);
    }
    const std::string address = S.ReadStr();
    if (ProdSplitAtBar(address, before, after)) {
        SetD_Address(before);
        std::string post, locality;
        if (ProdSplitAtBar(after, post, locality)) {
            SetD_PostCode(post);
            SetD_Locality(locality);
        } else {
            SetD_PostCode(after);
        }
    } else {
        SetD_Address(address);
    }
    SetTyp(1);
}

void TCatProdItem::Store(TObjectStream& S)
{
    FProducer.clear();
    TCustomCatFirmOrPersonItem::Store(S);
    ProdWithRecord([&](TJwDBRecord& R) { R.StoreValuesFor(S, this); });
}

void TCatProdItem::Store16(TObjectStream& S)
{
    TSDCatItem::Store16(S);
    std::string mark;
    if (!Flag(cifVisible))
        mark = ">";
    else if (GetNotUpdated())
        mark = "-";
    else if (GetNeedOrder())
        mark = "~";
    else if (GetRecommended())
        mark = "^";
    S.WriteStr(mark);
    const std::string www = GetWWW();
    S.WriteStr(Trim(www).empty() ? GetPhone() : GetPhone() + "|" + www);
    const std::string email = GetEmail();
    S.WriteStr(Trim(email).empty() ? GetFax() : GetFax() + "|" + email);
    S.WriteStr(GetAddress() + "|" + GetPostCode() + "|" + GetLocality());
}

void TCatProdItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatProdItem;
    TCustomCatFirmOrPersonItem::GetCopy(Target);
}

TCatItem* TCatProdItem::GetBlockItem()
{
    return DM_CatProducers ? DM_CatProducers->GetProducerPicture(GetPictureSymbol()) : nullptr;
}

bool TCatProdItem::MatchesText(const std::string& Text, uint32_t Options, uint64_t Data)
{
    if (TCustomCatFirmOrPersonItem::MatchesText(Text, Options, Data)) return true;
    const int flags = static_cast<int>(Options & 3);
    auto test = [&](int Bit, const std::string& Field) {
        return (Data & (uint64_t{1} << Bit)) != 0 && TextMatches(Text, Field, flags);
    };
    if (test(30, GetAddress()) || test(31, GetPhone()) || test(39, GetSkypePhone()) || test(32, GetFax()) ||
        test(33, GetWWW()) || test(34, GetEmail()) || test(35, GetInvNIP()))
        return true;
    if (!(Data & (uint64_t{1} << 36)) || !DM_System || !DM_System->LUp_Countries) return false;
    const TCustomLookUpItem* country = DM_System->LUp_Countries->FindItemById(GetCountry());
    return country && TextMatches(Text, country->Caption, flags);
}

namespace {

// A stored text of the address data and the value shown for it.
struct TProdTextProp {
    const char* Name;
    const std::string& (TCatAddressItem::*GetStored)() const;
    void (TCatAddressItem::*Set)(const std::string&);
    std::string (TCatAddressItem::*GetShown)();
};

const TProdTextProp ProdTextProps[] = {
    {"WWW", &TCatAddressItem::GetD_WWW, &TCatAddressItem::SetD_WWW, &TCatAddressItem::GetWWW},
    {"Email", &TCatAddressItem::GetD_Email, &TCatAddressItem::SetD_Email, &TCatAddressItem::GetEmail},
    {"Phone", &TCatAddressItem::GetD_Phone, &TCatAddressItem::SetD_Phone, &TCatAddressItem::GetPhone},
    {"SkypePhone", &TCatAddressItem::GetD_SkypePhone, &TCatAddressItem::SetD_SkypePhone,
     &TCatAddressItem::GetSkypePhone},
    {"Fax", &TCatAddressItem::GetD_Fax, &TCatAddressItem::SetD_Fax, &TCatAddressItem::GetFax},
    {"Address", &TCatAddressItem::GetD_Address, &TCatAddressItem::SetD_Address, &TCatAddressItem::GetAddress},
    {"PostCode", &TCatAddressItem::GetD_PostCode, &TCatAddressItem::SetD_PostCode, &TCatAddressItem::GetPostCode},
    {"Locality", &TCatAddressItem::GetD_Locality, &TCatAddressItem::SetD_Locality, &TCatAddressItem::GetLocality},
    {"InvName", &TCatAddressItem::GetD_InvName, &TCatAddressItem::SetD_InvName, &TCatAddressItem::GetInvName},
    {"InvAddress", &TCatAddressItem::GetD_InvAddress, &TCatAddressItem::SetD_InvAddress,
     &TCatAddressItem::GetInvAddress},
    {"InvPostCode", &TCatAddressItem::GetD_InvPostCode, &TCatAddressItem::SetD_InvPostCode,
     &TCatAddressItem::GetInvPostCode},
    {"InvLocality", &TCatAddressItem::GetD_InvLocality, &TCatAddressItem::SetD_InvLocality,
     &TCatAddressItem::GetInvLocality},
    {"InvPerson", &TCatAddressItem::GetD_InvPerson, &TCatAddressItem::SetD_InvPerson,
     &TCatAddressItem::GetInvPerson},
    {"InvNIP", &TCatAddressItem::GetD_InvNIP, &TCatAddressItem::SetD_InvNIP, &TCatAddressItem::GetInvNIP},
    {"BankName", &TCatAddressItem::GetD_BankName, &TCatAddressItem::SetD_BankName, &TCatAddressItem::GetBankName},
    {"BankAccount", &TCatAddressItem::GetD_BankAccount, &TCatAddressItem::SetD_BankAccount,
     &TCatAddressItem::GetBankAccount},
};

}  // namespace

void RegisterCatProdItemProperties()
{
    using P = TCatProdItem;
    std::vector<TPropInfo> props;
    for (const TProdTextProp& t : ProdTextProps) {
        const auto getStored = t.GetStored;
        const auto set = t.Set;
        const auto getShown = t.GetShown;
        props.push_back(MakeProp<P>(
            std::string("D_") + t.Name, [getStored](const P& p) { return (p.*getStored)(); },
            [set](P& p, const std::string& v) { (p.*set)(v); }));
        // The shown values are read-only: writes are ignored.
        props.push_back(MakeProp<P>(
            t.Name, [getShown](const P& p) { return (const_cast<P&>(p).*getShown)(); }, [](P&, const std::string&) {}));
    }
    props.push_back(MakeProp<P>(
        "Symbol", [](const P& p) { return const_cast<P&>(p).GetSymbol(); },
        [](P& p, const std::string& v) { p.SetSymbol(v); }));
    props.push_back(MakeProp<P>(
        "DisplaySymbol", [](const P& p) { return const_cast<P&>(p).GetDisplaySymbol(); },
        [](P& p, const std::string& v) { p.SetD_DisplaySymbol(v); }));
    props.push_back(MakeProp<P>(
        "ProdSymbol", [](const P& p) { return const_cast<P&>(p).GetProdSymbol(); },
        [](P& p, const std::string& v) { p.SetProdSymbol(v); }));
    props.push_back(MakeProp<P>(
        "D_Description", [](const P& p) { return const_cast<P&>(p).GetD_Description(); },
        [](P& p, const std::string& v) { p.SetDescription(v); }));
    props.push_back(MakeProp<P>(
        "Description", [](const P& p) { return const_cast<P&>(p).GetDescription(); }, [](P&, const std::string&) {}));
    props.push_back(MakeProp<P>(
        "ProdDescription", [](const P& p) { return const_cast<P&>(p).GetProdDescription(); },
        [](P&, const std::string&) {}));
    props.push_back(MakeProp<P>(
        "Typ", [](const P& p) { return const_cast<P&>(p).GetTyp(); }, [](P& p, int32_t v) { p.SetTyp(v); }));
    props.push_back(MakeProp<P>(
        "Visible", [](const P& p) { return p.GetVisible(); }, [](P& p, bool v) { p.SetVisible(v); }));
    props.push_back(MakeProp<P>(
        "NotUpdated", [](const P& p) { return const_cast<P&>(p).GetNotUpdated(); },
        [](P& p, bool v) { p.SetNotUpdated(v); }));
    props.push_back(MakeProp<P>(
        "DocVisible", [](const P& p) { return p.GetDocVisible(); }, [](P& p, bool v) { p.SetDocVisible(v); }));
    props.push_back(MakeProp<P>(
        "In16BitCat2", [](const P& p) { return p.GetIn16BitCat2(); }, [](P& p, bool v) { p.SetIn16BitCat2(v); }));
    props.push_back(MakeProp<P>(
        "PictureSymbol", [](const P& p) { return const_cast<P&>(p).GetPictureSymbol(); },
        [](P& p, const std::string& v) { p.SetPictureSymbol(v); }));
    props.push_back(MemberProp("Activities", &P::Activities));
    props.push_back(MakeProp<P>(
        "LastUpdateDateStr", [](const P& p) { return p.GetLastUpdateDateStr(); },
        [](P& p, const std::string& v) { p.SetLastUpdateDateStr(v); }));
    props.push_back(MakeProp<P>(
        "D_Country", [](const P& p) { return p.GetD_Country(); }, [](P& p, int32_t v) { p.SetD_Country(v); }));
    props.push_back(MakeProp<P>(
        "D_InvCountry", [](const P& p) { return p.GetD_InvCountry(); },
        [](P& p, int32_t v) { p.SetD_InvCountry(v); }));
    props.push_back(MakeProp<P>(
        "Country", [](const P& p) { return const_cast<P&>(p).GetCountry(); }, [](P&, int32_t) {}));
    props.push_back(MakeProp<P>(
        "InvCountry", [](const P& p) { return const_cast<P&>(p).GetInvCountry(); }, [](P&, int32_t) {}));
    RegisterPublishedProperties<P>(std::move(props));
}
