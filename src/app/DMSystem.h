#pragma once
// The program's shared look-ups. Only the units look-up is here yet; the application shell
// completes the module later.
#include <memory>

class TBitmap;
class TCustomLookUp;
class TJwDBRecord;
class TSubLookUp;

class TDM_System {
public:
    TDM_System();
    ~TDM_System();
    TDM_System(const TDM_System&) = delete;
    TDM_System& operator=(const TDM_System&) = delete;

    // Units of quantities; id 35 is the unit of counted pieces, which line items show.
    std::unique_ptr<TCustomLookUp> LUp_Units;
    // The standard buttons of the message boxes, by their answer codes 1 to 14.
    std::unique_ptr<TCustomLookUp> LUp_StandartBtn;
    // The extended check states by id: default (empty id), yes 1, no 0, and the hidden yes and
    // no taken from the default, 2 and -2.
    std::unique_ptr<TCustomLookUp> LUp_CheckExtGreen;
    // Countries by id; producers keep these ids as their countries.
    std::unique_ptr<TCustomLookUp> LUp_Countries;
    // The fields a catalog search may look in, by their search-field numbers; the catalog
    // dialogs offer these when they have no look-up of their own.
    std::unique_ptr<TCustomLookUp> LUp_CatSearchFields;
    // The message levels of error entries by error level plus one (empty id: no errors); the
    // default levels of the error lists are ids 5 to 8.
    std::unique_ptr<TCustomLookUp> LUp_ErrMsgLevels;
    std::unique_ptr<TSubLookUp> SLUp_DefErrMsgLevels;
    // The picture of a catalog item whose catalog has none for its type (an empty one yet).
    std::unique_ptr<TBitmap> DefaultItemPicture;
    // Item forms may show their description page as a document: the catalog browser then
    // narrows its list.
    bool PF_FormPDFModeEnabled = false;
    // The columns of catalog tree lists whose dialog names none: symbol and description.
    std::unique_ptr<TJwDBRecord> R_CatTreeListColumns;
};

std::unique_ptr<TJwDBRecord> MakeCatTreeListColumns();

// The one instance, alive between CreateSystemDataModule and FreeSystemDataModule.
extern TDM_System* DM_System;
void CreateSystemDataModule();
void FreeSystemDataModule();
