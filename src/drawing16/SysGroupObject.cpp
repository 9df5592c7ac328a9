#include "drawing16/SysGroupObject.h"

#include "foundation/ObjStream16.h"
#include "platform/rtl/SysUtils.h"

namespace v16 {

void TSysGroupObject::Load(TObjectStream16& s)
{
    TGroupObject::Load(s);
    Symbol = s.ReadStr();
}

void TSysGroupObject::Store(TObjectStream16& s)
{
    TGroupObject::Store(s);
    s.WriteStr(Symbol);
}

void TSysGroupObject::SetSymbol(const std::string& text) { Symbol = AnsiUpperCase(Trim(text)); }

void TSysGroupObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TSysGroupObject();
    TGroupObject::CopyTo(layers, refLayer, copy);
    if (auto* group = dynamic_cast<TSysGroupObject*>(copy)) group->Symbol = Symbol;
}

void RegisterSysGroupObject() { RegisterStreamClass16(StreamClass16<TSysGroupObject>()); }

} // namespace v16
