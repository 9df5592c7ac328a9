#pragma once
// The document data module: the look-ups of document entries' caption types, levels, file
// states and file types, and the pictures they show.
class TLookUp;
class TCustomImageList;

class TDM_DocItem {
public:
    TDM_DocItem();
    ~TDM_DocItem();
    TDM_DocItem(const TDM_DocItem&) = delete;
    TDM_DocItem& operator=(const TDM_DocItem&) = delete;

    TLookUp* LUp_Types;
    TLookUp* LUp_Level;
    TLookUp* LUp_FileState;
    TLookUp* LUp_FileTypes;
    // Images 0 to 12 of the rows' image indexes.
    TCustomImageList* Glyphs;
};

// The one instance, alive between CreateDocItemDataModule and FreeDocItemDataModule.
extern TDM_DocItem* DM_DocItem;
void CreateDocItemDataModule();
void FreeDocItemDataModule();
