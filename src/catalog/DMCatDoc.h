#pragma once
// The documentation catalog: items whose document entries the catalog-card viewer shows, with
// their dialogs, look-ups and the record through which the item form shows the current item.
#include <string>

#include "datafw/CustomCat.h"
#include "platform/rtl/Classes.h"

class TCat;
class TCatDlg;
class TCatLookUp;
class TCatItem;
class TCustomCatItemForm0;
class TIndCat;
class TJwDBRecord;
class TLookUp;

class TDM_CatDoc : public TComponent {
public:
    // Makes the module and its catalogs; it becomes the program's documentation catalog.
    explicit TDM_CatDoc(TComponent* AOwner = nullptr);
    ~TDM_CatDoc() override;

    // The item of that symbol, the index catalog consulted; false when there is none.
    bool FindDocItem(const std::string& Symbol, TCatItem*& Item);
    // The item form: an item's form of the same kind stays, a new one is made for the asking
    // form; the record is read-only unless editing; no item, no form.
    void CatGetFormEx(TComponent* Sender, TCatDisplayMode DisplayMode, TCatItem* CatItem, TCustomCatItemForm0*& Form);
    // Links the record to the item shown while viewing, selecting or editing.
    void CatItemSelChange(TObject* Sender, TCatItem* NewItem, bool GetDataFromItem);

    TLookUp* LUp_Types = nullptr;
    TCatDlg* IndCatDlg = nullptr;
    TCatDlg* CatDlg = nullptr;
    TIndCat* IndCat = nullptr;
    TCat* Cat = nullptr;
    TCatLookUp* LookUp = nullptr;
    TJwDBRecord* R_CatItem = nullptr;
    // A document entry as the documents table shows it.
    TJwDBRecord* R_DocItem = nullptr;
};

// The module of the running program: the one made last, else the start-up one (nil until made).
extern TDM_CatDoc* DM_CatDoc;
// The module the program makes at start-up (after the producers' module) and frees at the end.
void CreateCatDocDataModule();
void FreeCatDocDataModule();
