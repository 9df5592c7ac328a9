#pragma once
// The program's shared look-ups, the records of the working options and of the table font, and
// the columns records of catalog tree lists.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Graphics.h"

class TCustomJwField;
class TImageList;
class TCustomLookUp;
class TJwDBRecord;
class TJwFieldsGroup;
class TNumLookUp;
class TStringsLookUp;
class TSubLookUp;

class TDM_System {
public:
    TDM_System();
    ~TDM_System();
    TDM_System(const TDM_System&) = delete;
    TDM_System& operator=(const TDM_System&) = delete;

    // Units of quantities; id 35 is the unit of counted pieces, which line items show. The
    // short text of an item is the number of such units in one base unit.
    std::unique_ptr<TCustomLookUp> LUp_Units;
    // One factor per item of the units look-up, in its order: the value of the short text.
    std::vector<double> UnitFactors;
    // The eight font styles by id (see FontStyleLookUpId).
    std::unique_ptr<TCustomLookUp> LUp_FontStyle;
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
    // Yes/no displays: "Д"/"Н", "T"/"N" in red and green, and the same as right or wrong.
    std::unique_ptr<TCustomLookUp> LUp_Check;
    std::unique_ptr<TCustomLookUp> LUp_CheckRed;
    std::unique_ptr<TCustomLookUp> LUp_OKError;
    // The extended check states with the defaulted yes and no shown; its yes and no alone.
    std::unique_ptr<TCustomLookUp> LUp_CheckExtGreenShort;
    std::unique_ptr<TSubLookUp> SLUp_CheckExt;
    // Room temperatures by degrees.
    std::unique_ptr<TCustomLookUp> LUp_Ti;
    // The lengths among the units.
    std::unique_ptr<TSubLookUp> SLUp_L;
    // The default fields of catalog searches (ids 0 to 6).
    std::unique_ptr<TSubLookUp> SLUp_DefCatSearchFields;
    // The states of an edited catalog item.
    std::unique_ptr<TCustomLookUp> LUp_CatEditItemState;
    std::unique_ptr<TCustomLookUp> LUp_Info;
    // Right, too low, too high (255: nothing to say); the second with its own glyph for high.
    std::unique_ptr<TCustomLookUp> LUp_HiLo;
    std::unique_ptr<TCustomLookUp> LUp_HiLo2;
    // Months by number (empty id: the default); the short text is the number of days.
    std::unique_ptr<TCustomLookUp> LUp_Month;
    std::unique_ptr<TSubLookUp> SLUp_Month;
    // Currencies; the short text is the ISO code.
    std::unique_ptr<TCustomLookUp> LUp_Currency;
    // Units in which additional materials are used, in their listing order.
    std::unique_ptr<TCustomLookUp> LUp_UseUnits;
    // Regions of the country; the short text is the caption.
    std::unique_ptr<TCustomLookUp> LUp_Regions;
    // Years 1900 to 2020.
    std::unique_ptr<TNumLookUp> LUp_Year;
    // Where a piece of data came from: typed in, or read from another program or a model file.
    std::unique_ptr<TCustomLookUp> LUp_DataEnterSource;
    // Characters a keyboard seldom has, offered for insertion into texts (24 to a row): the
    // Greek capitals and small letters, then typographic and currency signs.
    std::unique_ptr<TStringsLookUp> LUp_NonStandardChar;
    // The 35 glyphs of 16 x 16 that the look-ups' glyph numbers refer to; five product glyphs
    // and five country flags (fuchsia is transparent in all three).
    std::unique_ptr<TImageList> ImageList;
    std::unique_ptr<TImageList> ProdGlyphs;
    std::unique_ptr<TImageList> ImgCountries;
    // The picture of a catalog or catalog item without one of its own: glyph 4 on fuchsia.
    std::unique_ptr<TBitmap> DefaultCatalogGlyph;
    // Item forms may show their description page as a document: the catalog browser then
    // narrows its list.
    bool PF_FormPDFModeEnabled = false;
    // The columns of catalog tree lists whose dialog names none: symbol and description.
    std::unique_ptr<TJwDBRecord> R_CatTreeListColumns;
    // The default column of catalog look-up tree lists: the item's caption.
    std::unique_ptr<TJwDBRecord> R_CatLookTreeListColumns;
    // PF_ExcellFileName: the program's spreadsheet export file name, its button and help pick it
    // in the save dialog of such files; the printing part makes it.
    std::unique_ptr<TJwDBRecord> R_StandardFiles;
    // A field group whose column is hidden.
    std::unique_ptr<TJwFieldsGroup> JwFieldsGroup1;
    // The working options (stored under "Config") and the table font (under "TabFont").
    std::unique_ptr<TJwDBRecord> R_Config;
    std::unique_ptr<TJwDBRecord> R_Fonts;
    // The switches of an error list (linked to its window or its list data): tick boxes, help
    // buttons and the underlined chosen error; the error lists' part makes it.
    std::unique_ptr<TJwDBRecord> R_ErrListConfig;

    // The table and print fonts and the working options back to their reset values.
    void ResetSettings();
    void ResetFonts();
    void SetConfigDefaults();
    // Reads the search options, the working options and the table font from the user settings;
    // anything that fails to read resets them, silently.
    void ReadSettings();
    // A field of the working options or the font record by name (nullptr when none).
    TCustomJwField* ConfigField(const char* Name) const;
    TCustomJwField* FontField(const char* Name) const;

private:
    void MakeUnits();
    void MakeFonts();
    void MakeConfig();
    void MakeListLookUps();
    // Working options without an own home elsewhere.
    int32_t FAutoSaveTime = 15;
};

// The style look-up's id of a font style (0 regular, 1 italic, 2 bold, 3 bold italic, then the
// same with underline); a style with strike-out has no id and gives 0.
int32_t FontStyleLookUpId(TFontStyles Style);
// The style of a look-up id; an id outside 0 to 7 gives the regular style.
TFontStyles FontStyleOfLookUpId(int32_t Id);

std::unique_ptr<TJwDBRecord> MakeCatTreeListColumns();
std::unique_ptr<TJwDBRecord> MakeCatLookTreeListColumns();

// What the system module asks of the folders above: their parts of the module (the error lists'
// switches, the printing's files and font). The shell installs its services at start-up, before
// the module is made. MakeParts adds the parts' records to the module as it is made (after its
// own, before the settings are read); ResetPartFonts puts the parts' fonts back with the module's.
class TSystemModuleServices {
public:
    virtual ~TSystemModuleServices() = default;
    virtual void MakeParts(TDM_System& Module);
    virtual void ResetPartFonts();
};
TSystemModuleServices* SetSystemModuleServices(TSystemModuleServices* Services);
TSystemModuleServices& SystemModuleServices();

// The one instance, alive between CreateSystemDataModule and FreeSystemDataModule.
extern TDM_System* DM_System;
void CreateSystemDataModule();
void FreeSystemDataModule();
