#include "catalog16/DKProd.h"

#include "catalog16/FProdInfo.h"
#include "foundation/ObjStream16.h"
#include "platform/rtl/Utf8.h"

namespace {

constexpr size_t DKProdPartLength = 1023;

void DKProdSplit(const std::string& text, std::string& first, std::string& second)
{
    const size_t bar = text.find('|');
    if (bar == std::string::npos) {
        first = Utf8Left(text, DKProdPartLength);
        second.clear();
        return;
    }
    first = text.substr(0, bar);
    second = Utf8Left(text.substr(bar + 1), DKProdPartLength);
}

std::string DKProdJoin(const std::string& first, const std::string& second)
{
    return second.empty() ? first : first + "|" + second;
}

}  // namespace

void TDKProd0::Load(TObjectStream16& s)
{
    TSOKatItem::Load(s);
    FurtherText = s.ReadStr();
    DKProdSplit(s.ReadStr(), Phone, Www);
    DKProdSplit(s.ReadStr(), Fax, Email);
    Address = s.ReadStr();
}

void TDKProd0::Store(TObjectStream16& s)
{
    TSOKatItem::Store(s);
    s.WriteStr(FurtherText);
    s.WriteStr(DKProdJoin(Phone, Www));
    s.WriteStr(DKProdJoin(Fax, Email));
    s.WriteStr(Address);
}

void TDKProd0::ShowProducerInfo() { RunProducerInfo(nullptr, *this); }
