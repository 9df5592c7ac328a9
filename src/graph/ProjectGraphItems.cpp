#include "graph/ProjectGraphItems.h"

#include "foundation/EmptyValues.h"
#include "graph/Blocks.h"
#include "graph/GraphObject.h"
#include "platform/rtl/SysUtils.h"

void TItemGraphics::LetGo(const TDatOrResObject* Item)
{
    for (TGraphObject*& g : Graphic) {
        if (g && g->GetDataObject() == Item) g->SetDataObject(nullptr);
        g = nullptr;
    }
}

TGraphObject* TItemGraphics::MainGraphic()
{
    for (TGraphObject* g : Graphic)
        if (g) return g;
    return nullptr;
}

TDatProjectGraphItem::~TDatProjectGraphItem() { LetGo(this); }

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

// --- results side ---

void TResProjectGraphItem::SetGraphic3(TGraphObject* Object)
{
    if (Graphic[2] == Object) return;
    Graphic[2] = Object;
    if (Object) Object->SetDataObject(this);
}

int32_t TResProjectGraphItem::GetObjectNumber()
{
    TGraphObject* g = MainGraphic();
    return g ? g->GetObjectNumber() : TResProjectItem::GetObjectNumber();
}

void TResProjectGraphItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TResProjectGraphItem;
    TResProjectItem::GetCopy(Target);
    TGraphObject* g = Graphic[2];
    auto* t = dynamic_cast<TResProjectGraphItem*>(Target);
    if (!g || !t || t == this) return;
    if (TGraphObject* old = t->Graphic[2]) {
        t->Graphic[2] = nullptr;
        // The item stays: only the graphic goes.
        if (old->GetDataObject() == t) old->SetDataObject(nullptr);
        delete old;
    }
    // Copied without its item, which would copy this graphic again.
    TDatOrResObject* item = g->GetDataObject();
    g->SetDataObject(nullptr);
    TGraphObject* copy = nullptr;
    try {
        g->CopyTo(nullptr, nullptr, copy);
    } catch (...) {
        g->SetDataObject(item);
        throw;
    }
    g->SetDataObject(item);
    t->SetGraphic3(copy);
}

TGraphObject** ProjectItemGraphics(TDatOrResObject* Item)
{
    auto* g = dynamic_cast<TItemGraphics*>(Item);
    return g ? g->Graphic : nullptr;
}

TGraphObject* const* ProjectItemGraphics(const TDatOrResObject* Item)
{
    return ProjectItemGraphics(const_cast<TDatOrResObject*>(Item));
}


namespace {

void RefreshCatItemOf(TGraphObject* Graphic)
{
    if (auto* block = dynamic_cast<TCustomBlockObject*>(Graphic)) block->RefreshCatItem();
}

}  // namespace

void TDatProjectGraphItem::RefreshGraphics()
{
    for (TGraphObject* g : {Graphic1(), Graphic2(), Graphic3()}) {
        if (!g) continue;
        RefreshCatItemOf(g);
        g->RelayoutOwnedLabels();
    }
}

void TResProjectGraphItem::RefreshGraphics()
{
    for (TGraphObject* g : {Graphic1(), Graphic2(), Graphic3()}) RefreshCatItemOf(g);
}
