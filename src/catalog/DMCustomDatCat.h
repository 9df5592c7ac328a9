#pragma once
// The bases of the product catalog modules: the update count, and the catalog skeleton (the
// catalog with its index, the item record, the look-up selections kept with a project, the
// dialog settings, loading, saving and releasing the catalog file, and the check and
// recalculation cycle of the current item). Product modules fill the hooks.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "datafw/CustomCat.h"
#include "catalog/DMCustomDatItem.h"
#include "catalog16/CatalogFolders.h"

class TCatDlg;
class TCatItem;
class TCatManagerDlg;
class TCustomImageList;
class TdxBarButton;
class TCustomForm;
class TDBTabData;
class TIntSet;
class TCustomCatItemForm0;
class TCustomJwDBRecord;
class TCustomJwField;
class TFileVerInfo;
class TJwDBRecord;
class TLookUpGroup;
class TCatLookUp;
class TSubLookUp;

class TDM_CustomDatCat0 : public TDM_CustomDatItem {
public:
    using TDM_CustomDatItem::TDM_CustomDatItem;
    // Checks of the current item are skipped while updating; LockRecords also holds the
    // program-wide record update lock.
    void BeginUpdate(bool LockRecords);
    void EndUpdate(bool LockRecords);
    bool IsUpdating() const { return FUpdateCount > 0; }
    int32_t GetUpdateCount() const { return FUpdateCount; }

private:
    int32_t FUpdateCount = 0;
};

class TDM_CustomDatCat : public TDM_CustomDatCat0 {
public:
    // Builds the components; a product module sets its name, caption and file name, then calls
    // DataModuleCreate.
    explicit TDM_CustomDatCat(TComponent* AOwner);
    ~TDM_CustomDatCat() override;

    // Settings, signatures and the record's fixed states; run once the module has its name.
    void DataModuleCreate();

    // --- stream hooks: a placeholder, the calculation parameters, then the look-up selections
    void LoadFromStream(TObjectStream& S) override;
    void StoreToStream(TObjectStream& S) override;
    // The dialog switches and folders of both catalogs; write errors are ignored.
    void SaveSettings() override;
    void ReleaseItems(bool RefreshLookUps) override;
    void ReleaseItemUsers() override;
    void CheckCurrentItem() override;
    void CheckCurrentItemCalc() override;
    void CalcCurrentItem() override;
    // --- whole-catalog passes, each handed to Cat
    bool CheckItemsRoots(int32_t Mask) override;
    bool CheckItemsData(int32_t Mask) override;
    bool CheckItemsOwners() override;
    bool CheckItemsCalc() override;
    void ComputeItems() override;
    void ChangeItems() override;
    void RecalcItems() override;
    bool UpdateItems() override;
    void ResetItems() override;

    virtual int32_t GetClipboardFormatCode() { return 0; }
    // The signature of the module's catalog file (owned by the module).
    virtual TFileVerInfo* GetFileVerInfo() = 0;
    virtual void CloseCatalogs();
    virtual void StripItemFlags();
    virtual void LoadSelections(TObjectStream& S);
    virtual void StoreSelections(TObjectStream& S);
    // Opens only the index over the catalog file; Cat waits to be loaded on demand.
    virtual void LoadCatalogs(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures);
    virtual void LoadFullCatalog(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures);
    virtual void SaveCatalog(uint8_t Flag);
    virtual void AttachItems(bool Full);
    virtual bool CheckControls();
    virtual void CalcCurrentItemSafe();
    virtual void UpdateControls();
    virtual void SaveExtraCatalogs(uint8_t) {}
    virtual void PushLinkedObject();
    virtual void PopLinkedObject();
    virtual void UnlinkItemRecord();
    virtual void LinkObject(TObject* Object);
    virtual void DoChangeAll(TObject* Object);
    virtual void EditItemBySymbol(const std::string& Symbol, std::string& Result);
    // Loads the catalog when needed, lets the user edit or choose at the control (centred
    // without one), then keeps the user's items apart.
    virtual void EditCatItemAt(const std::string& Symbol, TControl* Control, std::string& Result,
                               int32_t ExtraValue);
    // The bar button stays down while the user edits or chooses at the form (centred without
    // one); ExtraValue goes to EditCatItemAt, Reserved is not used.
    virtual void EditCatItemFromButton(int32_t ExtraValue, int32_t Reserved, TCustomForm* Form, TdxBarButton* Button);
    // EditItemBySymbol, then Callback with Data and the resulting symbol.
    virtual void EditCatItem(const std::string& Symbol,
                             const std::function<void(TObject* Data, const std::string& Symbol)>& Callback,
                             TObject* Data);
    // The catalog's view; the selection then changes to no item, also when the view raises.
    void ViewCatItem(const std::string& Symbol, const TIntSet* Data, std::string& Result);

    TCatItem* GetCurrentCatItem() const;
    TCatItem* GetLinkedCatItem() const { return GetCurrentCatItem(); }
    bool IsEditing() const;
    bool FindCatItem(const std::string& Symbol, TCatItem*& Item);
    bool FindFullCatItem(const std::string& Symbol, TCatItem*& Item);
    // Writes the items the user made (not predefined) to the shared catalog data folder; never
    // raises.
    void SaveUserItems();
    void DisableExtendedDialogs();
    // The item's data check before the item is stored: what it finds goes to the errors
    // module's item list, emptied first. True when the check found nothing; a predefined item
    // and no item pass.
    bool CheckItemBeforeStore(TCatItem* Item);
    // A catalog look-up over the index catalog restricted to the sub-look-up's types, kept with
    // the module's other chosen lists (LUpG_AllSelections).
    TCatLookUp* NewCatLookUp(const std::string& Name, TSubLookUp* Types);
    // The signature of the document catalogs ("VORCDDOC1.00").
    static TFileVerInfo* GetDocFileVerInfo();

    // --- handlers of the catalogs and the record
    void CatGetFormEx(TComponent* Sender, TCatDisplayMode DisplayMode, TCatItem* CatItem, TCustomCatItemForm0*& Form);
    void CatItemSelChange(TObject* Sender, TCatItem* NewItem, bool GetDataFromItem);
    void OnChangeCheckCurrentItem();
    void OnChangeCalcCurrentItem() { CalcCurrentItemSafe(); }
    void CatGetDataFromControls(TObject* Sender, TCatItem* CatItem, bool ShowErrMsg, TValidateMode ValidateMode,
                                bool& Modified, bool& Result);
    void CatGetNewItem(TObject* Sender, TCatItem*& NewItem);
    // A read-only field takes any text; else the field's own check, then no other item of the
    // catalog chain may carry the symbol (message 1951).
    void PF_SymbolCheckText(TCustomJwField* Sender, bool ShowErrMsg, bool ValidateStrict, const std::string& Text,
                            uint8_t& Result, bool& UseDefaultProc);
    void TD_CatItemsGetCount(TObject* Sender, int32_t& Count);
    void TD_CatItemsGetRecordLinkedObject(TObject* Sender, int32_t Row, TObject*& Object);
    void TD_CatItemsDelRow(TObject* Sender, int32_t Row, bool& IsOk);
    void TD_CatItemsInsRow(TObject* Sender, int32_t Row, bool& IsOk);

    // The file name of the catalog in the catalog data folders; set by the product module.
    std::string FileName;
    // The folders of the open and save dialogs of Cat and IndCat.
    std::string CatInitialDir;
    std::string IndCatInitialDir;
    // Where catalog files are read from and saved back to; the catalog data folder by default.
    std::string DataFolder;
    // Where the user's own items are written.
    std::string SharedDataFolder;

    TCat* Cat = nullptr;
    TIndCat* IndCat = nullptr;
    TJwDBRecord* R_CatItem = nullptr;
    TJwDBRecord* R_CatTreeList = nullptr;
    TJwDBRecord* R_CalcParams = nullptr;
    TLookUpGroup* LUpG_AllSelections = nullptr;
    TSubLookUp* SLUp_Temp = nullptr;
    TCustomJwField* PF_Symbol = nullptr;
    TCustomJwField* PFC_Symbol = nullptr;
    TCustomJwField* PF_Description = nullptr;
    TCustomJwField* PF_Producer = nullptr;
    TCustomJwField* PF_Visible = nullptr;
    TCustomJwField* PF_Predefinied = nullptr;
    TCustomJwField* PF_NotUpdated = nullptr;
    TCustomJwField* PF_AddDescription = nullptr;
    TCustomJwField* PF_Typ = nullptr;
    TCatDlg* CatDlg = nullptr;
    TCatDlg* IndCatDlg = nullptr;
    TCatManagerDlg* CatManDlg = nullptr;
    TCatManagerDlg* IndCatManDlg = nullptr;
    TDBTabData* TD_CatItems = nullptr;
    // The images product modules add for their items (drawn on fuchsia).
    TCustomImageList* Glyphs = nullptr;

protected:
    // The item's data check and calculation check, posting what they find through the current
    // errors writer; product modules fill them.
    virtual void CheckItemData(TCatItem*) {}
    virtual void CheckItemCalc(TCatItem*) {}
    // The errors module's run of one check over the current item, with the linked object,
    // the update count and the error-level display restored also when the check raises.
    void RunItemCheck(bool Calc);
    // The form that shows the item in that mode, replacing Old; nullptr when the item has none.
    virtual TCustomCatItemForm0* CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0* Old,
                                                TCatDisplayMode Mode);
};

// A catalog's choose, view and edit dialog as the data modules set it up, owned by Owner.
TCatDlg* DatCatNewDlg(TComponent* Owner, const char* Name);
// The search fields of a catalog's dialogs ("SLUp_CatSearchFields"): those of the ids among the
// program's catalog search fields, owned by Owner.
TSubLookUp* NewCatSearchFields(TComponent* Owner, std::initializer_list<int32_t> Ids);
// A catalog manager dialog as the data modules set it up (at most 48 chosen), owned by Owner.
TCatManagerDlg* DatCatNewManagerDlg(TComponent* Owner, const char* Name);
// An item record's not-updated state: PF_NotUpdated shown on red and PF_Producer red while the
// item's producer no longer updates its data; else PF_NotUpdated hidden on the button face and
// PF_Producer on the window colour.
// The record's not-updated and producer fields are named Prefix + "NotUpdated" and + "Producer".
void ShowNotUpdatedState(TCustomJwDBRecord& Record, bool NotUpdated, const std::string& Prefix = "PF_");

// Raised while a newly selected item's change events run, so that the checks of the current
// item wait for the selection to settle; lowering never goes below 0.
void RaiseCatSelChangeCount();
void LowerCatSelChangeCount();
int32_t CatSelChangeCount();

