/*
 * Runs a catalog's file dialog with the settings the catalog holds, and picks the signature object
 * for its files.
 */
#include "catalog/CatFileTransfer.h"

#include "foundation/FileVerInfo.h"
#include "platform/gui/FileDialogs.h"

bool CatEditAskFileName(TOpenDialog& Dialog, TCustomCat* Cat, const std::string& Title, std::string& Name)
{
    Dialog.DefaultExt = Cat->DefaultExt;
    Dialog.Filter = Cat->Filter;
    Dialog.FilterIndex = Cat->FilterIndex;
    Dialog.InitialDir = Cat->InitialDir;
    Dialog.Title = Title;
    Dialog.Options = OpenOptionBit(ofOverwritePrompt) | OpenOptionBit(ofHideReadOnly) | OpenOptionBit(ofEnableSizing);
    // Cancelling leaves Name and the catalog's FilterIndex as they were.
    if (!Dialog.Execute()) return false;
    Name = Dialog.FileName;
    Cat->FilterIndex = Dialog.FilterIndex;
    return true;
}

TFileVerInfo* CatEditSignatures(TCustomCat* Cat)
{
    // The result is borrowed: StandardSignatures keeps owning the fallback.
    TFileVerInfo* own = Cat->GetFileVerInfo();
    return own ? own : StandardSignatures.get();
}
