/*
 * Gives each stream hook a default that moves exactly one integer, so a module that overrides a
 * reading hook must keep it in step with what the matching writing hook puts out.
 */
#include "catalog/DMCustomDatItem.h"

#include "foundation/ObjStream.h"

void TDM_CustomDatItem::LoadFromStream(TObjectStream& S) { S.ReadInteger(); }
void TDM_CustomDatItem::ReadHook1(TObjectStream& S) { S.ReadInteger(); }
void TDM_CustomDatItem::StoreToStream(TObjectStream& S) { S.WriteInteger(0); }
void TDM_CustomDatItem::StoreToStream2(TObjectStream& S) { S.WriteInteger(0); }
void TDM_CustomDatItem::ReadHook2(TObjectStream& S) { S.ReadInteger(); }
void TDM_CustomDatItem::WriteHook1(TObjectStream& S) { S.WriteInteger(0); }
void TDM_CustomDatItem::ReadHook3(TObjectStream& S) { S.ReadInteger(); }
void TDM_CustomDatItem::WriteHook2(TObjectStream& S) { S.WriteInteger(0); }
void TDM_CustomDatItem::ReadHook4(TObjectStream& S) { S.ReadInteger(); }
void TDM_CustomDatItem::WriteHook3(TObjectStream& S) { S.WriteInteger(0); }

bool TDM_CustomDatItem::CheckItemsRoots(int32_t)
{
    // Reached through the virtual table, so a module that overrides only ResetItems has it run
    // here; the mask plays no part.
    ResetItems();
    return true;
}
