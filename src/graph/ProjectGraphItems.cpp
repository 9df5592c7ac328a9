#include "graph/ProjectGraphItems.h"

#include "foundation/EmptyValues.h"
#include "graph/GraphObject.h"
#include "platform/rtl/SysUtils.h"

TDatProjectGraphItem::~TDatProjectGraphItem()
{
    for (TGraphObject*& g : Graphic) {
        if (g && g->GetDataObject() == this) g->SetDataObject(nullptr);
        g = nullptr;
    }
}

TGraphObject* TDatProjectGraphItem::MainGraphic()
{
    for (TGraphObject* g : Graphic)
        if (g) return g;
    return nullptr;
}

TGraphObject* TDatProjectGraphItem::Graphic3() const
{
    if (Graphic[2]) return Graphic[2];
    if (Graphic[1])
        if (auto* other = dynamic_cast<TDatProjectGraphItem*>(Graphic[1]->GetDataObject()); other && other != this)
            return other->Graphic3();
    return nullptr;
}

void TDatProjectGraphItem::SetGraphicAt(int32_t i, TGraphObject* Object, bool OnlyOwnItem)
{
    TGraphObject*& slot = Graphic[i];
    if (slot == Object) return;
    if (slot && (!OnlyOwnItem || slot->GetDataObject() == this)) slot->SetDataObject(nullptr);
    slot = Object;
    if (Object) Object->SetDataObject(this);
}

void TDatProjectGraphItem::SetGraphic1(TGraphObject* Object) { SetGraphicAt(0, Object, true); }
void TDatProjectGraphItem::SetGraphic2(TGraphObject* Object) { SetGraphicAt(1, Object, true); }
void TDatProjectGraphItem::SetGraphic3(TGraphObject* Object) { SetGraphicAt(2, Object, false); }

int32_t TDatProjectGraphItem::GetDataEnterSource()
{
    TGraphObject* g = MainGraphic();
    return g ? g->GetDataEnterSource() : TDatProjectItem::GetDataEnterSource();
}

int32_t TDatProjectGraphItem::GetObjectNumber()
{
    TGraphObject* g = MainGraphic();
    return g ? g->GetObjectNumber() : TDatProjectItem::GetObjectNumber();
}

void TDatProjectGraphItem::SetTyp(int32_t Value)
{
    if (Value == GetTyp()) return;
    TDatProjectItem::SetTyp(Value);
    for (TGraphObject* g : {Graphic[0], Graphic[1], Graphic3()})
        if (g) g->SetTyp(Value);
}

void TDatProjectGraphItem::SetD_DisplaySymbol(const std::string& Value)
{
    if (Trim(Value) == GetD_DisplaySymbol()) return;
    TDatProjectItem::SetD_DisplaySymbol(Value);
    TGraphObject* g = Graphic[1];
    if (!g) return;
    switch (KindFilterCode(g->ObjClass)) {
    case 64: case 79: case 80: case 81: case 93: case 95: case 100: case 101: case 119:
        for (TGraphObject* o : std::vector<TGraphObject*>(g->SubObjects())) o->LinkChanged(g, 3);
        break;
    default: break;
    }
}
