/*
 * Remembers the choice made in a catalog look-up, carries it through a stream and links to a
 * sub-look-up it does not own. StoreSelection and LoadSelection must keep the same order of
 * fields.
 */
#include "catalog/CatLookUp.h"

#include "datafw/LookUpGroup.h"
#include "foundation/Formatting.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"

TCatLookUp::~TCatLookUp() { SetSubLookUp(nullptr); }

TCustomLookUp* TCatLookUp::GetSubLookUp() const { return FSubLookUp; }

void TCatLookUp::SetSubLookUp(TCustomLookUp* Value)
{
    // A look-up of another class becomes null here and so removes the present link.
    auto* sub = dynamic_cast<TSubLookUp*>(Value);
    if (sub == FSubLookUp) return;
    if (FSubLookUp) FSubLookUp->RemoveFreeNotification(this);
    FSubLookUp = sub;
    if (FSubLookUp) FSubLookUp->FreeNotification(this);
}

void TCatLookUp::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomLookUp::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FSubLookUp) FSubLookUp = nullptr;
}

void TCatLookUp::StoreSelection(TObjectStream& S)
{
    S.WriteStr(RememberedText);
    // Must equal the number of strings written after it, as LoadSelection reads exactly that many.
    S.WriteInteger(3);
    S.WriteStr(IntToText(RememberedId, 0));
    S.WriteStr(RememberedHint);
    S.WriteStr(IntToText(ItemType, 0));
}

void TCatLookUp::LoadSelection(TObjectStream& S)
{
    std::string text = S.ReadStr();
    const int32_t count = S.ReadInteger();
    std::string parts[3];
    // Each string takes at least its count, so a count beyond the stream ends with it.
    for (int32_t i = 0; i < count; ++i) {
        std::string s = S.ReadStr();
        // With a count of 5 the last two strings are read but dropped, leaving the stream at the
        // next data; with 2 the type stays 0.
        if (i < 3) parts[i] = std::move(s);
    }
    int32_t id = EmptyInt, type = 0;
    if (!TextToIntEx(parts[0], false, id)) id = EmptyInt;
    if (!TextToIntEx(parts[2], false, type) || type == EmptyInt) type = 0;
    // Assigned only after all reading, so a read that throws leaves the former choice whole.
    RememberedText = std::move(text);
    RememberedId = id;
    RememberedHint = std::move(parts[1]);
    ItemType = type;
}

void TCatLookUp::Clear()
{
    RememberedText.clear();
    RememberedId = EmptyInt;
    RememberedHint.clear();
    ItemType = 0;
}
