#include "model/Odbior.h"

#include "drawing16/GraphCon.h"
#include "foundation/StreamValues16.h"
#include "platform/rtl/SysUtils.h"

TReciver4Connectors::~TReciver4Connectors()
{
    if (SecondSupplyNode) SecondSupplyNode->DetachObject(this);
    if (SecondReturnNode) SecondReturnNode->DetachObject(this);
}

void TReciver4Connectors::Load(TObjectStream16& s)
{
    TOdbiornik::Load(s);
    Symbol = s.ReadStr();
    SecondSupplyNodeId = ReadValue16<int32_t>(s);
    SecondReturnNodeId = ReadValue16<int32_t>(s);
    Mirrored = ReadValue16<uint8_t>(s);
    SecondSupplyNode = SecondReturnNode = nullptr;
    CatalogItem = nullptr;
    Room = nullptr;
    OnValveSet = 0;
}

void TReciver4Connectors::Store(TObjectStream16& s)
{
    SecondSupplyNodeId = SecondSupplyNode ? SecondSupplyNode->Id : -1;
    SecondReturnNodeId = SecondReturnNode ? SecondReturnNode->Id : -1;
    TOdbiornik::Store(s);
    s.WriteStr(Symbol);
    WriteValue16<int32_t>(s, SecondSupplyNodeId);
    WriteValue16<int32_t>(s, SecondReturnNodeId);
    WriteValue16<uint8_t>(s, Mirrored);
}

void TReciver4Connectors::CopyReceiverTo(TReciver4Connectors& copy) const
{
    copy.Symbol = Symbol;
}

void TReciver4Connectors::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TReciver4Connectors(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TZCGrzObject::CopyTo(layers, refLayer, copy);
    if (auto* target = dynamic_cast<TReciver4Connectors*>(copy)) CopyReceiverTo(*target);
}

void TReciver4Connectors::ResolveLinks()
{
    TOdbiornik::ResolveLinks();
    SecondSupplyNode = ResolveNode(SecondSupplyNodeId);
    SecondReturnNode = ResolveNode(SecondReturnNodeId);
}

void TReciver4Connectors::DetachObject(TGraphObject16* obj)
{
    TOdbiornik::DetachObject(obj);
    if (obj == SecondSupplyNode)
        SecondSupplyNode = nullptr;
    else if (obj == SecondReturnNode)
        SecondReturnNode = nullptr;
}

void TReciver4Connectors::OwnerRemoved(TGraphObject16* owner)
{
    if (owner && owner == SecondSupplyNode)
        SecondSupplyNode = nullptr;
    else if (owner && owner == SecondReturnNode)
        SecondReturnNode = nullptr;
    else
        TOdbiornik::OwnerRemoved(owner);
}

void TReciver4Connectors::SetSymbol(const std::string& value)
{
    const std::string upper = AnsiUpperCase(value);
    if (upper == Symbol) return;
    Symbol = upper;
    CatalogItem = nullptr;
}
