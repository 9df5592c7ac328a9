#include "drawing16/BasgrobjText.h"

#include "drawing16/GraphCon.h"
#include "foundation/ObjStream16.h"
#include "platform/rtl/RtlMath.h"

namespace v16 {

TTextObject0::TTextObject0(int32_t AX, int32_t AY) : TRectangleObject(AX, AY, AddCoord16(AX, 10), AddCoord16(AY, 10))
{
    ObjectKind = okText16;
}

void TTextObject0::UpdateOffset()
{
    if (TextFlags & tfCentred16) Offset = -RoundInt(DX / 2.0);
    else if (TextFlags & tfRightAligned16) Offset = -DX;
    else Offset = 0;
}

void TTextObject::Load(TObjectStream16& s)
{
    TRectangleObject::Load(s);
    Offset = 0;
    SetText(s.ReadShortStr());
    s.ReadBuffer(&Framed, 1);
    s.ReadBuffer(&TextFlags, 1);
    ObjectKind = okText16;
    UpdateOffset();
}

void TTextObject::Store(TObjectStream16& s)
{
    TLineObject::Store(s);
    s.WriteShortStr(Text);
    s.WriteBuffer(&Framed, 1);
    s.WriteBuffer(&TextFlags, 1);
}

void TTextObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TTextObject(X, Y);
    TRectangleObject::CopyTo(layers, refLayer, copy);
    if (auto* text = dynamic_cast<TTextObject*>(copy)) {
        text->Framed = Framed;
        text->DX = DX;
        text->DY = DY;
        text->Offset = Offset;
        text->TextFlags = TextFlags;
        text->Text = Text;
    }
}

void RegisterBasgrobjText() { RegisterStreamClass16(StreamClass16<TTextObject>()); }

} // namespace v16
