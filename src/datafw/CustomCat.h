#pragma once
// Catalogs as the controls library meets them: a catalog finds an item by its symbol, lets the
// user select one and answers its picture; the variables catalog evaluates formulas over its
// variables. The least the edits use; the catalog framework completes them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/EditTypes.h"
#include "platform/gui/Controls.h"

class TCatItem;
class TCatCollection;
class TCatDlg;
class TCatManagerDlg;
class TIntSet;
class TCompare;
class TCustomLookUp;
class TIndCat;
class TFileVerInfo;
class TObjectStream;
class TCustomCatItemForm0;
class TCustomImageList;
class TObjectCollection;

// What a catalog's window is doing.
enum TCatDisplayMode : uint8_t { cdmSelectItem, cdmViewItems, cdmEditItems, cdmEditandSelectItems };

// The catalog release switch: on, a block item left without users frees itself; a catalog
// that frees its items in bulk switches it off meanwhile.
extern bool CatReleaseEnabled;
// The program runs only to send or fetch usage data: catalogs read and write no files. Set by
// the start-up from the command line.
extern bool CatUsageDataMode;

using TItemSelChangeEvent = std::function<void(TObject* Sender, TCatItem* NewItem, bool GetDataFromItem)>;
// Told of a symbol chosen through a catalog dialog: the form that asked, the catalog or dialog,
// the symbol and an extra object.
using TCatChoiceEvent =
    std::function<void(TObject* Form, TObject* Sender, const std::string& Symbol, TObject* Extra)>;
// Supplies the form that shows Item in Mode (Sender hosts it); Form may come in as the form
// already shown, to be kept or replaced.
using TGetFormExEvent =
    std::function<void(TComponent* Sender, TCatDisplayMode Mode, TCatItem* Item, TCustomCatItemForm0*& Form)>;
// How the controls' data reach the item: taken as they are, checked first, or only checked.
enum TValidateMode : uint8_t { vm_NoValidate, vm_Validate, vm_OnlyValidate };
using TGetDataFromControlsEvent = std::function<void(TObject* Sender, TCatItem* CatItem, bool ShowErrMsg,
                                                     TValidateMode ValidateMode, bool& Modified, bool& Result)>;
using TGetNewItemEvent = std::function<void(TObject* Sender, TCatItem*& NewItem)>;
using TItemQueryEvent = std::function<void(TObject* Sender, TCatItem* Item, bool& CanDoIt)>;
// Open and save commands: the handler may do the work itself and clear UseDefaultProc.
using TCatFileEvent = std::function<void(TObject* Sender, const std::string& FileName, bool& UseDefaultProc)>;
using TBeginSQLExportEvent = std::function<void(TObject* Sender, bool& UseDefaultProc)>;
// Owner-drawn rows of the lists and trees; State carries the owner-draw state bits.
using TDrawCatItemEvent = std::function<void(TObject* Sender, TControl* Control, TCanvas& Canvas, TCatItem* Item,
                                             const TRect& Rect, uint32_t State)>;
using TMeasureCatItemEvent = std::function<void(TObject* Sender, TControl* Control, TCatItem* Item, int32_t& Height)>;
// The documents of an item (nullptr: none).
using TGetDocItemsEvent = std::function<void(TObject* Sender, TCatItem* CatItem, TObjectCollection*& DocItems)>;

class TCustomCat : public TComponent {
public:
    // On demand (no items until loaded), sorted.
    explicit TCustomCat(TComponent* AOwner);
    ~TCustomCat() override;
    // The number that names the catalog in hint texts ("¤@" references).
    uint32_t GetLiveId() const { return FLiveId; }
    std::string Caption;

    // The item whose symbol equals the trimmed symbol (Deep: also in the linked catalogs);
    // nullptr for an empty symbol or when none.
    virtual TCatItem* FindItem(const std::string& Symbol, bool Deep);
    // Lets the user choose an item (of the given types, when given), starting at Text; the chosen
    // symbol (empty when cancelled or unchanged).
    virtual std::string SelectItem(const std::string& Text, const TIntSet* ItemTypes = nullptr);
    // Lets the user choose or edit an item, starting at Symbol; the chosen symbol (empty when
    // cancelled or unchanged).
    virtual std::string EditItem(const std::string& Symbol);
    // The picture of the item with that symbol, or nullptr.
    virtual TBitmap* GetItemBitmap(const std::string& Symbol);
    // The item with that symbol as a 64-bit id; -1 for an empty symbol or none.
    virtual int64_t GetItemId(const std::string& Symbol) { return FindItemHandle(Symbol); }
    // The object that draws the item with that symbol, or nullptr.
    virtual TObject* FindBlockItem(const std::string& Symbol);
    // The catalog's tree of items under the control, starting at Text; the chosen symbol goes to
    // OnSetText. Returns at once; Caption titles the tree and LookUp is the look-up it serves.
    virtual void PullDownTree(TWinControl* Control, const std::string& Text, const std::string& Caption,
                              TCustomLookUp* LookUp, const TSetTextEvent& OnSetText);

    // The fields that show the catalog's items (not owned; no duplicates).
    void AddField(TComponent* Field);
    void RemoveField(TComponent* Field);
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TComponent* Fields(int Index) const { return FFields.at(static_cast<size_t>(Index)); }
    // FindItem of the trimmed symbol through the linked catalogs; nullptr for an empty symbol.
    TCatItem* FindItemBySymbol(const std::string& Symbol, int Mode);
    // The catalog whose items count after this one's, and the catalog that links this one
    // (each catalog has at most one); linking a catalog takes it from its former owner.
    TCustomCat* GetLinkedCat() const { return FLinkedCat; }
    TCustomCat* GetLinkOwner() const { return FLinkOwner; }
    void SetLinkedCat(TCustomCat* Value);
    // Items are known by the CRC-32 of their symbol.
    bool CRC32Search = false;
    // The item whose symbol has that CRC-32; nullptr for the empty integer or no match.
    virtual TCatItem* FindItemByCrc(uint32_t Value) { return FindByCRC32(Value); }

    // --- searches (CatSearch.cpp). Each trims the symbol (empty: nullptr) and looks in this
    // catalog, then in the linked catalog, then in the index catalog, whose found item is read
    // in full and taken over; a found replacement entry gives the item it names, never itself.
    // Keyed: in a sorted catalog a binary search by display symbol comes first.
    virtual TCatItem* FindByDisplaySymbol(const std::string& Symbol, bool Keyed);
    virtual TCatItem* FindOtherByDisplaySymbol(const std::string& Symbol, TCatItem* Excluded, bool Flag);
    virtual TCatItem* FindByDisplaySymbolExact(const std::string& Symbol, bool Keyed);
    virtual TCatItem* FindByCRC32(uint32_t Value);
    virtual TCatItem* FindByNumber(int32_t Value);
    virtual TCatItem* FindBySymbol(const std::string& Symbol, bool Flag);
    virtual TCatItem* FindBySymbolExact(const std::string& Symbol, bool Flag);
    TCatItem* FindBySymbolAndPipeSymbol(const std::string& Symbol, const std::string& PipeSymbol);
    TCatItem* FindByDisplaySymbolAndPipeSymbol(const std::string& Symbol, const std::string& PipeSymbol);
    // The item a replacement entry (type 255) names in this catalog; nullptr for none.
    TCatItem* ResolveReplacement(TCatItem* Item, bool Flag);
    // The index item's full item, added to this catalog; any other item unchanged.
    TCatItem* TakeOver(TCatItem* Found);
    // Answers the finding instead of the plain symbol-and-pipe-symbol match when assigned.
    std::function<void(const std::string& Symbol, const std::string& PipeSymbol, TCatItem*& CatItem)> OnFindCatItemEx;
    // The first catalog of the chain of linked catalogs.
    TCustomCat* GetRootCat();
    TIndCat* IndCat = nullptr;  // not owned
    // The editable item lists accept two items with one symbol.
    bool AllowDuplicates = false;
    // FindBySymbol looks the catalog's own items up through an index by symbol (see
    // TCatCollection::FindByProdSymbol) instead of walking them.
    bool IndexSymbols = false;
    // Captions, glyphs and hints of the item types by type index (not owned).
    TCustomLookUp* ItemsTypeLookUp = nullptr;
    // The glyph of the type look-up's entry whose id is the type index; nullptr without a
    // look-up or entry.
    TBitmap* GetItemTypeGlyph(int32_t TypeIndex);
    // The caption of that entry; empty without a look-up or entry.
    std::string GetItemTypeCaption(int32_t TypeIndex);
    // The block item, or the item itself, as a 64-bit value; -1 when none.
    int64_t FindBlockItemHandle(const std::string& Symbol);
    int64_t FindItemHandle(const std::string& Symbol);

    // --- symbol services (CatSearch.cpp)
    // Asks for the new symbol (the rename window); true and the items told when accepted.
    bool RenameItem(TCatItem* Item, const std::string& NewSymbol);
    // Flags bit 0: case counts; bit 2: blanks are ignored. Marks the matching items with state
    // flag 8.
    void MarkMatches(const std::string& Text, uint32_t Flags, uint32_t SearchFields);
    bool AnyMatches(const std::string& Text, uint32_t Flags, uint32_t SearchFields);
    std::function<void(TObject* Sender, uint32_t Flags)> OnBeforeSearch;
    std::function<void(TObject* Sender, uint32_t Flags)> OnAfterSeach;
    // The decision when an edited item's symbol may clash: 0 refused, 1 no clash, 2 nothing to
    // decide, 3 replace the existing item of this catalog, 4 the clashing item of another
    // catalog of the chain was removed.
    int32_t CheckReplace(TCatItem*& Existing, TCatItem* Edited, bool Ask);

    // --- the items (CatComponents.cpp)
    TCompare* CompareObject = nullptr;  // not owned
    TCustomCat* PicturesCat = nullptr;  // not owned
    TCustomCat* BlocksCat = nullptr;    // not owned
    // The item whose own record holds this catalog, or nullptr.
    TCatItem* OwnerItem = nullptr;
    std::string Hint;
    // Start folder of the catalog's open and save dialogs.
    std::string InitialDir;
    uint8_t Id = 0;
    bool System = true;
    int32_t HelpContext = 0;
    int32_t MaxSymbolLength = 0;
    TCatDisplayMode DisplayMode = cdmSelectItem;
    // Read from a 16-bit form file: index items read their records in that form.
    bool Form16 = false;
    TItemSelChangeEvent OnItemSelChange;
    // --- item forms and item windows
    TGetFormExEvent OnGetFormEx;

    // The collection, created empty on first use.
    TCatCollection* GetCollection();
    int32_t GetCount();
    TCatItem* GetItem(int32_t Index);
    // Below the own count the own item; further on into the linked catalog; nullptr past it.
    TCatItem* GetChainItem(int32_t Index);
    int32_t IndexOfChain(TCatItem* Item);
    // Inserts the item (sorted in sort mode 1); an item without a catalog gets this one. Tell:
    // the item's SetCat and AfterAddToCat run.
    void AddItem(TCatItem* Item, bool Tell);
    void AtInsert(int32_t Index, TCatItem* Item);
    // Remove without freeing; an item of this catalog forgets it.
    void AtDelete(int32_t Index);
    void Delete(TCatItem* Item);
    void AtFree(int32_t Index);
    void FreeItem(TCatItem* Item);
    // Every item forgets this catalog and leaves it unfreed; the file stream is closed.
    void DetachAll();
    // Frees the items no one uses first, pass by pass, then the rest; the release switch is
    // off meanwhile.
    void FreeItems();
    // Frees every item whose flag word has none of the mask's bits.
    void KeepOnlyFlagged(uint32_t Mask);
    void ReleaseAllItemUsers();
    // Tells every item its catalog; an unsorted catalog of 11 or more is sorted meanwhile.
    virtual void AttachItems();
    // A copy of the catalog and its chain's items (a non-nil target is freed first).
    virtual void CloneTo(TCustomCat*& Target);
    // A new, empty catalog of this one's class.
    virtual TCustomCat* CreateEmpty(TComponent* AOwner, int32_t Capacity) const;

    uint8_t GetSortMode() const { return FSortMode; }
    // 1: the items are held sorted (re-sorted now); 0: insertion order.
    void SetSortMode(uint8_t Mode);
    // The mode alone, without re-sorting.
    void SetSortModeFlag(uint8_t Mode);
    void SetCompareObject(TCompare* Value);

    // --- files
    // Reads the file in its form (the signature set's older set: the 16-bit form); false in
    // usage-data mode or when it could not be read (message 2705 when ShowMessages).
    virtual bool LoadFromFile(const std::string& FileName, TFileVerInfo* Signatures, uint8_t SortMode,
                              bool ShowMessages);
    virtual bool LoadFromFile16(const std::string& FileName, TFileVerInfo* Signatures, uint8_t SortMode,
                                bool ShowMessages);
    virtual void ReadFrom(TObjectStream& S);
    virtual void ReadFrom16(TObjectStream& S);
    void ReadVersionedFrom(TObjectStream& S);
    void Store(TObjectStream& S);
    void Store16(TObjectStream& S);
    // Writes the file through a temporary file that replaces it only when complete, the old
    // one kept under its backup name. A failure (messages 2953, 2706) leaves the old file and
    // the catalog modified; answers whether the file was written.
    bool SaveToFile(const std::string& FileName, TFileVerInfo* Signatures);
    bool NeedsLoading();
    bool IsModified();
    void SetModified(bool Value);
    // Frees the items (and the collection when asked); the catalog is on demand again.
    virtual void Close(bool FreeCollection = false);

    // --- dialogs (CatDlgOps.cpp). Each operation hands the call to a larger index catalog, and
    // answers the chosen symbol in Result (the symbol itself when nothing else was chosen).
    TCatDlg* GetSelectCatDlg() const { return FSelectCatDlg; }
    TCatDlg* GetViewCatDlg() const { return FViewCatDlg; }
    TCatDlg* GetEditCatDlg() const { return FEditCatDlg; }
    TCatManagerDlg* GetCatManagerDlg() const { return FCatManagerDlg; }
    void SetSelectCatDlg(TCatDlg* Value);
    void SetViewCatDlg(TCatDlg* Value);
    void SetEditCatDlg(TCatDlg* Value);
    void SetCatManagerDlg(TCatManagerDlg* Value);
    // Choose and view through the extended window; the stored values, but off when the view
    // dialog forbids the extended window.
    bool SelectEx = false;
    bool ViewEx = false;
    bool GetSelectEx() const;
    bool GetViewEx() const;
    // A catalog window is showing the catalog for a dialog.
    bool InDialog = false;
    TCatDisplayMode SavedDisplayMode = cdmSelectItem;
    // The mode of the catalog and its chain of linked catalogs.
    void SetDialogMode(TCatDisplayMode Mode);
    void SaveDialogMode();
    void RestoreDialogMode();
    bool IsEditing() const { return DisplayMode == cdmEditItems || DisplayMode == cdmEditandSelectItems; }
    // The dialog that fits the display mode, the others in turn when it is missing.
    TCatDlg* GetCurrentDialog() const;
    void SelectItem(const std::string& Symbol, const TIntSet* ItemTypes, std::string& Result);
    void SelectItemOfTypes(const std::string& Symbol, const TIntSet* ItemTypes, std::string& Result);
    void SelectItemNotify(const std::string& Symbol, const TIntSet* ItemTypes, std::string& Result,
                          const TCatChoiceEvent& Callback, TObject* Form);
    // SelectItemNotify that also drops the click that closed a pop-up.
    void SelectItemEx(const std::string& Symbol, const TIntSet* ItemTypes, std::string& Result,
                      const TCatChoiceEvent& Callback, TObject* Form);
    void EditItem(const std::string& Symbol, const TIntSet* ItemTypes, std::string& Result);
    void EditItemNotify(const std::string& Symbol, const TIntSet* ItemTypes, std::string& Result,
                        const TCatChoiceEvent& Callback, TObject* Form);
    void EditItemAt(const std::string& Symbol, bool Modal, std::string& Result, TCustomCat* CatToShow,
                    TObject* ErrorItem, TControl* Control, int32_t ExtraValue);
    void ViewItem(const std::string& Symbol, const TIntSet* ItemTypes, std::string& Result);
    // Message 1966 for a symbol the catalog lacks, then the view window in either case.
    void ViewItemBySymbol(const std::string& Symbol);

    // --- the settings and events the windows and data modules read (CatCatalogPasses.cpp)
    std::string DefaultExt;
    std::string Filter;
    int32_t FilterIndex = 1;
    std::string OpenTitle;
    std::string StoreTitle;
    std::string SQLTableName;
    bool FormatEnabled = false;
    bool SortEnabled = false;
    bool ExportSQLTables = false;
    bool SearchEx = false;
    bool AllowEmptySymbols = false;
    int32_t NewCatItemClassTypeId = static_cast<int32_t>(0x80000001u);
    // Makes an item of the class of new items; unassigned: the catalog has none.
    std::function<TCatItem*()> NewItemClass;
    int32_t ImageIndex = -1;
    int32_t TabImageIndex = -1;
    TCustomImageList* Images = nullptr;  // not owned
    TGetDataFromControlsEvent OnGetDataFromControls;
    TGetNewItemEvent OnGetNewItem;
    TItemQueryEvent OnInsertItemQuery;
    TItemQueryEvent OnDeleteItemQuery;
    // A list or tree control placed a new item.
    std::function<void(TObject* Sender, TControl* Control, TCatItem* Item)> OnAfterInsertItem;
    // Rows of the editable tree were moved by dragging.
    TNotifyEvent OnMovedItems;
    // Set by the catalog search: the lists show only the items it marked as found.
    bool SearchResultMode = false;
    // The catalog keeps its tab in the windows of a chain also while it holds no items.
    bool VisibleIfEmpty = false;
    TCatFileEvent OnLoadItems;
    TCatFileEvent OnStoreItems;
    TBeginSQLExportEvent OnBeginSQLExport;
    TDrawCatItemEvent OnDrawCatItem;
    TMeasureCatItemEvent OnMeasureCatItem;
    TGetDocItemsEvent OnGetDocItems;
    // Answers the signature of the catalog's file (its data module's); nullptr when unassigned.
    std::function<TFileVerInfo*()> OnGetFileVerInfo;
    TFileVerInfo* GetFileVerInfo() const { return OnGetFileVerInfo ? OnGetFileVerInfo() : nullptr; }
    // OnGetDataFromControls with the result preset to true; true when unassigned.
    bool GetDataFromControls(TCatItem* Item, bool ShowErrMsg, TValidateMode ValidateMode, bool& Modified);
    // Registers the items' clipboard format under Name (Caption when empty) and Description
    // (Hint when empty); code 0 registers nothing.
    void RegisterClipboardFormat(int32_t Code, const std::string& Name, const std::string& Description);
    int32_t GetClipboardFormat() const { return FClipboardFormat; }
    bool HasClipboardFormat() const { return FClipboardFormat != 0; }
    // The image of ImageIndex in Images, or nullptr.
    std::unique_ptr<TBitmap> GetBitmap() const;
    int32_t GetTabImageIndex() const { return TabImageIndex == -1 ? ImageIndex : TabImageIndex; }
    // The checks over the items (with a mask: only items whose state flags share a bit with it),
    // true when every visited item passes; a stop request of the progress ends the walk.
    bool CheckItemsHasRoot(uint64_t Mask);
    bool CheckItemsRoot(uint64_t Mask);
    bool CheckItemsHasOwnerInfo(uint64_t Mask);
    bool CheckItemsOwner();
    // One item operation over every item, in order.
    void ChangeAllItems();
    void RecalcAllItems();
    void RecomputeAllItems();
    void UpdateAllItems();
    void ResetItems();

    // The item last announced, else the first item, else nullptr.
    TCatItem* GetCurrentItem();
    // Sets the current item without telling anyone.
    void SetCurrentItemQuiet(TCatItem* Item) { FCurrentItem = Item; }
    void DoItemSelChange(TCatItem* Item, bool GetDataFromItem);
    // The collection tells the catalog that an item leaves it.
    void ItemLeaving(TCatItem* Item);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The collection of this catalog's class (the index catalog holds index items).
    virtual TCatCollection* NewCollection(int32_t Capacity) const;
    void SetCollection(std::unique_ptr<TCatCollection> Value);
    bool FOnDemand = true;

private:
    std::vector<TComponent*> FFields;
    uint32_t FLiveId = 0;
    TCustomCat* FLinkedCat = nullptr;
    TCustomCat* FLinkOwner = nullptr;
    std::unique_ptr<TCatCollection> FCollection;
    TCatItem* FCurrentItem = nullptr;
    uint8_t FSortMode = 1;
    // 2 once a keyed search has re-sorted the catalog.
    uint8_t FSortState = 1;
    bool FModified = false;
    TCatItem* KeyedSearch(const std::string& Symbol);
    TCatDlg* FSelectCatDlg = nullptr;
    TCatDlg* FViewCatDlg = nullptr;
    TCatDlg* FEditCatDlg = nullptr;
    TCatManagerDlg* FCatManagerDlg = nullptr;
    int32_t FClipboardFormat = 0;
    // A removed dialog is forgotten.
    void DialogRemoved(TComponent* AComponent);
    // The catalog that takes a dialog call: a larger index catalog, else this one.
    TCustomCat* DialogTarget();
};

// The published catalog of the data modules.
class TCat : public TCustomCat {
public:
    using TCustomCat::TCustomCat;
    // No window fires it; the browser shows its tab-edit commands while it is assigned.
    std::function<void(TComponent* aOwner)> OnTabEdit;
    TCustomCat* CreateEmpty(TComponent* AOwner, int32_t Capacity) const override;
};

// The index catalog: light index items over a large catalog file, read in full on demand.
class TIndCat : public TCustomCat {
public:
    explicit TIndCat(TComponent* AOwner);
    TCustomCat* CreateEmpty(TComponent* AOwner, int32_t Capacity) const override;
    bool LoadFromFile(const std::string& FileName, TFileVerInfo* Signatures, uint8_t SortMode,
                      bool ShowMessages) override;
    bool LoadFromFile16(const std::string& FileName, TFileVerInfo* Signatures, uint8_t SortMode,
                        bool ShowMessages) override;
    // The file stays open between reads of full items.
    bool KeepStreamOpen = false;
    // Plain walks of the index items, then the linked catalog; nothing is taken over.
    TCatItem* FindByDisplaySymbol(const std::string& Symbol, bool Keyed) override;
    TCatItem* FindOtherByDisplaySymbol(const std::string& Symbol, TCatItem* Excluded, bool Flag) override;
    TCatItem* FindByDisplaySymbolExact(const std::string& Symbol, bool Keyed) override;
    TCatItem* FindByCRC32(uint32_t Value) override;
    TCatItem* FindByNumber(int32_t Value) override;
    TCatItem* FindBySymbol(const std::string& Symbol, bool Flag) override;
    TCatItem* FindBySymbolExact(const std::string& Symbol, bool Flag) override;

protected:
    TCatCollection* NewCollection(int32_t Capacity) const override;

private:
    void ReadIndex(const std::string& FileName, TFileVerInfo* Signatures, uint8_t SortMode, bool ShowMessages,
                   bool AForm16);
};

// The currency text of prices and units, set by the application shell (empty at start).
extern std::string CurrencyText;
// An unsigned number as decimal text.
std::string UIntToText(uint32_t Value);
// Handlers of a catalog that allows every insertion and loads and stores its files itself.
void UsePlainItemHandling(TCustomCat& Cat);

// The variables catalog: named numeric variables (TCatVarItem, CatVar.h) for the formulas of
// numeric fields. Always unsorted, so variables keep the order they were entered in.
class TVarCat : public TCat {
public:
    explicit TVarCat(TComponent* AOwner);
    // A catalog stored as an object: the body, then the settings (8-byte reals in the 32-bit
    // form, older 6-byte reals in the 16-bit form).
    TVarCat(TComponent* AOwner, TObjectStream& S, bool Form16);
    TCustomCat* CreateEmpty(TComponent* AOwner, int32_t Capacity) const override;
    // The body; a 16-bit body is followed by the settings, read when the stream holds them.
    void ReadFrom(TObjectStream& S) override;
    void ReadFrom16(TObjectStream& S) override;
    // Loads unsorted whatever the sort mode asked.
    bool LoadFromFile(const std::string& FileName, TFileVerInfo* Signatures, uint8_t SortMode,
                      bool ShowMessages) override;
    bool LoadFromFile16(const std::string& FileName, TFileVerInfo* Signatures, uint8_t SortMode,
                        bool ShowMessages) override;

    // Shown in the variables table: symbol width, decimals, and the value field's limits.
    uint8_t MaxSymbolSize = 8;
    uint8_t NumFp = 2;
    double MinValue = 0;
    double MaxValue = 0;

    // Adds a variable with that name and value.
    void AddVariable(const std::string& Name, double Value);

    // The text as a plain number, else as a formula over the variables; the empty value for a
    // blank text. A division by zero or a negative base found while a formula is computed
    // raises EFormulaException. The check result's value type becomes the real kind.
    bool EvaluateFloat(const std::string& Text, double& Value);
    // EvaluateFloat, then the conversions of the whole-number readers: a blank text gives the
    // empty value; an integer above the range gives its maximum and below it 0x80000002; a word
    // or byte above the range gives its empty value and a negative one 0.
    bool EvaluateInteger(const std::string& Text, int32_t& Value);
    bool EvaluateWord(const std::string& Text, uint16_t& Value);
    bool EvaluateByte(const std::string& Text, uint8_t& Value);
    // EvaluateFloat, then the range check with Mode (messages as the check routine shows them).
    bool EvaluateInRange(const std::string& Text, int Mode, double Min, double Max);
    // The integer readers with error boxes allowed or not for the call. A unit character other
    // than a blank must end the text and is taken off it (message 2618 otherwise).
    bool EvaluateIntegerQuiet(const std::string& Text, bool ShowMessages, int32_t& Value);
    bool EvaluateIntegerUnit(const std::string& Text, bool ShowMessages, int32_t& Value, char Unit);
    bool EvaluateIntegerUnitInRange(const std::string& Text, bool ShowMessages, int32_t& Value, char Unit,
                                    int32_t Min, int32_t Max);
    // As EvaluateIntegerUnitInRange, but a blank text or the unit alone is refused (message 2612).
    bool EvaluateIntegerUnitChecked(const std::string& Text, bool ShowMessages, int32_t& Value, char Unit,
                                    int32_t Min, int32_t Max);

private:
    void ReadSettings(TObjectStream& S, bool Real48);
};

// Evaluates the text with the catalog's variables (Cat may be nullptr); answers true when there
// was an error, which ErrText then explains. A blank text gives the empty value. A division by
// zero or a negative base found while a formula is computed raises EFormulaException.
bool EvaluateText(const std::string& Text, TVarCat* Cat, double& Value, std::string& ErrText);
// The negation of EvaluateText.
bool EvaluateTextOk(const std::string& Text, TVarCat* Cat, double& Value, std::string& ErrText);

// The variables form for a field, with Prompt as its title text; on OK with a choice the chosen
// text goes to Result and to OnSetText.
bool ShowVarCatDialog(TVarCat* Cat, TControl* Control, int Mode, std::string& Result, const std::string& Prompt,
                      const TSetTextEvent& OnSetText);
// A pop-up list over the catalog's items under the control; returns at once.
void PullDownCatList(TWinControl* Control, TCustomCat* Cat, const std::string& Text, const TSetTextEvent& OnSetText);
// Opens the catalog as a pop-up list under the control, without taking the focus; Text is
// the edit's text and CurrentText the value the list starts at.
void PullDownCatList(TWinControl* Control, TCustomCat* Cat, TCatDisplayMode Mode, const std::string& Text,
                     const std::string& CurrentText, const TSetTextEvent& OnSetText);

// What catalogs need from the catalog units above them: their windows and the producers
// module. The shell installs the catalog units' at start-up; until then no window opens, a
// dialog reports that none is connected and no producer is known.
class TCatalogServices {
public:
    virtual ~TCatalogServices() = default;
    // The tree pop-up over the catalog's items under the control; returns at once, the pick
    // goes to OnSetText.
    virtual void PullDownTree(TCustomCat* Cat, TWinControl* Control, const std::string& Text,
                              const std::string& Caption, const TSetTextEvent& OnSetText);
    // The variables form in Mode with Prompt as its title, modal; the chosen text, empty when
    // cancelled.
    virtual std::string ShowVarCatForm(TVarCat* Cat, int Mode, const std::string& Prompt);
    // The information window of the item.
    virtual void ShowItemInfo(TComponent* Owner, TCatItem* Item);
    // The producers catalog's entry for the producer; nullptr when there is none.
    virtual TCatItem* FindProducer(const std::string& Producer);
    // Shows the producer's information; false when there is no producers module to ask.
    virtual bool ShowProducer(TComponent* Form, const std::string& Producer);
};

TCatalogServices* SetCatalogServices(TCatalogServices* Services);
TCatalogServices& CatalogServices();

// The first of the base (trimmed), then the base as given followed by 1, 2, ... that the
// catalog does not hold.
void MakeUniqueSymbol(TCustomCat* Cat, const std::string& Base, std::string& Symbol);
// A symbol for a copy: the symbol itself when TryPlain and free, else "1_", "2_" ... before it
// (cut to the catalog's MaxSymbolLength); free means neither the catalog nor the collection
// (exact display symbol; may be nullptr) holds it.
void MakeNumberedSymbol(TCustomCat* Cat, const std::string& Symbol, bool TryPlain, std::string& Result,
                        TCatCollection* Collection);
// 11 with message 1951 in the check result when another item has the symbol, else 0.
int32_t CheckSymbolUnique(TCustomCat* Cat, const std::string& Symbol, TCatItem* Item);
// Replaces the rename window (tests); the handler may change the new symbol and answers OK.
using TRenameItemDialog = std::function<bool(TCatItem* Item, std::string& NewSymbol)>;
void SetRenameItemDialog(TRenameItemDialog Handler);
