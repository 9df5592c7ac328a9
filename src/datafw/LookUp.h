#pragma once
// Look-up lists: items with a caption, a hint, an id, an id text, a glyph and a picture, that
// edits check their text against and draw their value with, that pop-up lists show and that
// groups store the chosen items of.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/EditTypes.h"
#include "foundation/EmptyValues.h"
#include "platform/gui/Controls.h"
#include "platform/gui/StdCtrls.h"

class TCustomLookUp;
class TCustomLookUpGroup;
class TCustomImageList;
class TStrings;
class TObjectStream;
class TStream;

enum TLookUpDrawStyle { ldsStandard, ldsLookUpDraw };
enum TLookUpSortMethod { lsNoSort, lsSortById, lsSortByIdStr, lsSortByCaption, lsSortByHint };

class TCustomLookUpItem : public TObject {
public:
    TCustomLookUpItem(std::string caption, int32_t id, std::string hint = {}, std::string idStr = {});
    ~TCustomLookUpItem() override;
    TCustomLookUpItem(const TCustomLookUpItem&) = delete;
    TCustomLookUpItem& operator=(const TCustomLookUpItem&) = delete;

    std::string Caption;
    bool Enabled = true;
    bool Visible = true;
    // Set by the catalogs for items they keep for good; changing it notifies nobody.
    bool Predefinied = false;
    // Not owned: a glyph or picture the item borrows.
    TBitmap* Glyph = nullptr;
    TObject* Picture = nullptr;

    // The empty integer when the item has no id.
    virtual int32_t GetId() const { return FId; }
    // Empty when the item has no id text.
    virtual std::string GetIdStr() const { return FIdStr; }
    virtual bool GetEnabled() const { return Enabled; }
    // The owner's OnGetGlyph answer, else the own glyph, the borrowed one, else the owner's image
    // of ImageIndex.
    virtual TBitmap* GetGlyph() const;
    // The owner's OnGetPicture answer, else the borrowed picture, else the picture of the owner's
    // pictures catalog item named by the id text, else the glyph.
    virtual TObject* GetPicture() const;
    // An item whose caption a tool button should not show.
    virtual bool HidesCaption() const { return false; }
    // The hint; an item without a hint of its own answers its caption.
    std::string GetHint() const { return FHint.empty() ? Caption : FHint; }
    // The hint as stored: empty when it equals the caption.
    const std::string& GetStoredHint() const { return FHint; }
    int GetImageIndex() const { return FImageIndex; }
    TObject* GetObject() const { return FObject; }
    TCustomLookUp* GetOwnerLookUp() const { return FOwner; }

    // Each setter stores a different value and then refreshes the owner's controls.
    void SetCaption(const std::string& Value);
    void SetHint(const std::string& Value);
    void SetId(int32_t Value);
    void SetIdStr(const std::string& Value);
    void SetEnabled(bool Value);
    void SetVisible(bool Value);
    // A new index drops the own glyph.
    void SetImageIndex(int Value);
    // Keeps a copy of the bitmap (nullptr drops the own glyph); the image index becomes -1.
    void SetGlyph(const TBitmap* Value);
    // An id text holding "|" keeps only the part before it.
    void CutIdStrAtBar();

private:
    friend class TCustomLookUp;
    void Refresh();
    void StoreHint(const std::string& Value);

    int32_t FId;
    std::string FIdStr;
    std::string FHint;
    int FImageIndex = -1;
    std::unique_ptr<TBitmap> FOwnGlyph;
    TObject* FObject = nullptr;
    TCustomLookUp* FOwner = nullptr;
    // The pictures catalog's picture of the id text, kept while the id text stays.
    mutable TObject* FCachedPicture = nullptr;
};

// The item class the look-ups make for their Add.
class TLookUpItem : public TCustomLookUpItem {
public:
    using TCustomLookUpItem::TCustomLookUpItem;
};

// Part N (from 0) of an item's id text cut at "|"; empty when the text has fewer parts.
std::string GetLookUpItemTextPart(const TCustomLookUpItem* Item, int N);
// That part read as a real number, silently; the empty real when it is none.
double GetLookUpItemTextPartReal(const TCustomLookUpItem* Item, int N);

using TUpdateEvent = std::function<void(TObject* Sender)>;
using TLookUpMeasureItemEvent = std::function<void(TControl* Control, TCanvas& Canvas, TDisplayStyle DisplayStyle,
                                                   int Index, int& TextWidth, int& ItemHeight, int& PictureWidth)>;
using TLookUpDrawItemEvent =
    std::function<void(TControl* Control, TCanvas& Canvas, TDisplayStyle DisplayStyle, int Index, int Margin,
                       const TRect& Rect, int Alignment, TOwnerDrawState State, int PictureWidth)>;
using TEditItemsEvent = std::function<void(TObject* Sender, const TSetTextEvent& OnSetText)>;
// Lets the owner of a look-up change what a list hands back for the item at Index.
using TBeforeLookUpSetTextEvent = std::function<void(TObject* Sender, int Index, std::string& aCaption,
                                                     std::string& aHint, std::string& aIdStr)>;
// A handler hands an item's picture (a vector picture, a catalog item or a bitmap) unless it
// leaves UseDefaultProc set; the glyph handler hands a glyph when it sets one.
using TLookUpGetPictureEvent = std::function<void(TObject* Sender, bool OnlyID, TCustomLookUpItem* LookUpItem,
                                                  TObject*& aPicture, int64_t& Id, bool& UseDefaultProc)>;
using TLookUpGetGlyphEvent = std::function<void(TObject* Sender, bool OnlyID, TCustomLookUpItem* LookUpItem,
                                                TBitmap*& aGlyph, int64_t& Id, bool& UseDefaultProc)>;

// A control that shows a look-up's items and takes them again when the look-up changes.
class ILookUpItemsView {
public:
    virtual ~ILookUpItemsView() = default;
    virtual void ReloadItems() = 0;
};

class TCustomLookUp : public TComponent {
public:
    explicit TCustomLookUp(TComponent* AOwner = nullptr);
    ~TCustomLookUp() override;

    std::string Caption;
    int Columns = 0;
    TUpdateEvent OnUpdateItems;
    TLookUpMeasureItemEvent OnMeasureItem;
    TLookUpDrawItemEvent OnDrawItem;
    TEditItemsEvent OnEditItems;
    TBeforeLookUpSetTextEvent OnBeforeLookUpSetText;
    TLookUpGetPictureEvent OnGetPicture;
    TLookUpGetGlyphEvent OnGetGlyph;
    // 0: computed.
    int PictureWidth = 0;
    int ItemHeight = 0;

    TLookUpDrawStyle GetDrawStyle() const { return FDrawStyle; }
    TDisplayStyle GetDisplayStyle() const { return FDisplayStyle; }
    bool GetSlimRows() const { return FSlimRows; }
    bool GetAddEditItem() const { return FAddEditItem; }
    // Each refreshes the linked controls when the value changes.
    void SetDrawStyle(TLookUpDrawStyle Value);
    void SetDisplayStyle(TDisplayStyle Value);
    void SetSlimRows(bool Value);
    void SetAddEditItem(bool Value);

    // ---- the items
    virtual int Count() const { return static_cast<int>(FItems.size()); }
    // Index from 0 to Count() - 1; raises EListError outside.
    virtual TCustomLookUpItem* GetItem(int Index) const;
    // Appends an item (the look-up owns it) at its sorted place when a sort method is set.
    TCustomLookUpItem& Add(std::unique_ptr<TCustomLookUpItem> Item);
    TCustomLookUpItem& Add(const std::string& Caption, const std::string& Hint = {}, int32_t Id = EmptyInt,
                           const std::string& IdStr = {});
    // One item per string: the string as caption (and id text with AsIdStr).
    void AddStrings(const TStrings& Strings, bool AsIdStr);
    // Copies of another look-up's items (caption, id text, hint and id).
    virtual void AddItemsOf(const TCustomLookUp& LookUp);
    // Frees the item at Index (a negative index is ignored).
    void DeleteItem(int Index);
    void DeleteItemById(int32_t Id);
    // Takes the item out without freeing it; the caller owns it then.
    virtual std::unique_ptr<TCustomLookUpItem> RemoveItem(TCustomLookUpItem* Item);
    virtual void RemoveItemById(int32_t Id);
    // Forgets the items (a catalog look-up its remembered choices).
    virtual void Clear();
    // The attached object of an item; nullptr when there is no item.
    TObject* GetItemObject(int Index) const;
    virtual void SetItemObject(int Index, TObject* Object);

    TLookUpSortMethod GetRuntimeSortMethod() const { return FSortMethod; }
    // Sorts the items by the method; the searches by that key then search by halves.
    void SetRuntimeSortMethod(TLookUpSortMethod Value);

    // ---- searches
    // The first caption equal to the text ignoring case; else, for one character, the first
    // caption whose short part starts with it; else the first equal without mark-up. -1 when none.
    virtual int IndexOfCaption(const std::string& Text) const;
    // The same over the hints (no one-character rule); EmptyInt when none (-1 from a sorted search).
    virtual int IndexOfHint(const std::string& Text) const;
    // The id text equal exactly, else equal without mark-up; -1 when none.
    virtual int IndexOfIdStr(const std::string& Text) const;
    // The same with the case ignored.
    virtual int IndexOfIdStrNoCase(const std::string& Text) const;
    // The text read as an integer, silently; the item with that id, -1 when none.
    int IndexOfIdText(const std::string& Text) const;
    // The position of the first item whose id equals Id; -1 when none.
    virtual int IndexOfId(int32_t Id) const;
    // Item with the text as its part N of the id text (the whole id text when that part is blank).
    int IndexOfTextPart(const std::string& Text, int N) const;
    TCustomLookUpItem* FindItemById(int32_t Id) const;
    TCustomLookUpItem* FindItemByTextPart(const std::string& Text, int N) const;
    virtual bool HasId(int32_t Id) const { return IndexOfId(Id) >= 0; }
    std::string FirstCaption() const;
    std::string FirstHint() const;
    std::string FirstIdStr() const;
    int32_t FirstId() const;
    void TrimCaptions();
    void TrimHints();
    void TrimIdStrs();
    void CutIdStrsAtBar();

    // ---- linked controls and updates
    // Controls, bar combos and sub-look-ups that show the items (not owned; no duplicates).
    void AddControl(TComponent* Control);
    void RemoveControl(TComponent* Control);
    int ControlCount() const { return static_cast<int>(FLinked.size()); }
    // Lets every linked control, bar combo and sub-look-up take the items again.
    void RefreshControls();
    void BeginUpdate() { ++FUpdateCount; }
    // Never below 0; reaching 0 runs Changed.
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }
    // Updates the items, then refreshes every linked control.
    virtual void Changed();
    virtual void UpdateItems();
    bool HasHiddenItems() const { return FHiddenItems; }
    // Set while a list fetches an item: a look-up may show an entry differently inside a list.
    bool IsReadByList() const { return FReadByList; }
    void SetReadByList(bool Value) { FReadByList = Value; }
    // The index a list stored for its chosen item; the empty integer when none.
    int32_t SelectedIndex = EmptyInt;

    // ---- what the catalog look-up and the groups use
    virtual TCustomLookUp* GetSubLookUp() const { return nullptr; }
    virtual void SetSubLookUp(TCustomLookUp*) {}
    virtual uint32_t GetSelectionKind() const { return 0; }
    virtual void LoadSelection(TObjectStream&) {}
    virtual void StoreSelection(TObjectStream&) {}
    virtual bool CanEditItems() const { return false; }
    virtual void EditItems(TControl* Control, const std::string& Text, const std::string& Hint,
                           const TSetTextEvent& OnSetText);
    TCustomLookUpGroup* GetLookUpGroup() const { return FGroup; }
    // Leaves the old group and joins the new one.
    void SetLookUpGroup(TCustomLookUpGroup* Value);
    // A further look-up; forgotten when it is freed.
    TCustomLookUp* GetNextLookUp() const { return FNextLookUp; }
    void SetNextLookUp(TCustomLookUp* Value);

    // ---- drawing
    // The catalog the items' pictures come from, by their id texts (not owned; forgotten when freed).
    TComponent* GetPicturesCat() const { return FPicturesCat; }
    void SetPicturesCat(TComponent* Value);
    virtual TCustomImageList* GetImages() const { return FImages; }
    virtual void SetImages(TCustomImageList* Value);
    virtual int GetPictureWidth() const;
    virtual int GetItemHeight() const;
    // Widens TextWidth, ItemHeight and PictureWidth to the item as drawn in the style.
    virtual void MeasureItem(TControl* Control, TCanvas& Canvas, TDisplayStyle DisplayStyle, int Index,
                             int& TextWidth, int& ItemHeight, int& PictureWidth);
    // Paints the item into the rectangle in the style.
    virtual void DrawItem(TControl* Control, TCanvas& Canvas, TDisplayStyle DisplayStyle, int Index, int Margin,
                          const TRect& Rect, int Alignment, TOwnerDrawState State, int PictureWidth);
    // Opens a pop-up list of the items under the control; the chosen item comes back through
    // OnSetText in the form ReturnStr asks. Returns at once.
    virtual void PullDown(TWinControl* Control, TReturnStr ReturnStr, const TSetTextEvent& OnSetText,
                          const std::string& Text, int Extra = 0);
    // The same at a place of the screen.
    virtual void PullDownAt(int X, int Y, int Width, int Height, TReturnStr ReturnStr, const TSetTextEvent& OnSetText,
                            const std::string& Text, int Extra = 0);
    // The text an item hands back.
    std::string ReturnText(int Index, TReturnStr ReturnStr) const;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Whether the style or a sub-look-up's base asks for a width or height.
    virtual const TCustomLookUp* BaseLookUp() const { return nullptr; }

private:
    friend class TCustomLookUpItem;
    int SortedInsertPlace(const TCustomLookUpItem& Item) const;
    void ItemGone(TCustomLookUpItem* Item);

    std::vector<std::unique_ptr<TCustomLookUpItem>> FItems;
    std::vector<TComponent*> FLinked;
    TLookUpSortMethod FSortMethod = lsNoSort;
    TLookUpDrawStyle FDrawStyle = ldsStandard;
    TDisplayStyle FDisplayStyle = dsCaptionGlyph;
    bool FSlimRows = false;
    bool FAddEditItem = false;
    bool FHiddenItems = false;
    bool FReadByList = false;
    int FUpdateCount = 0;
    TCustomImageList* FImages = nullptr;
    TCustomLookUpGroup* FGroup = nullptr;
    TCustomLookUp* FNextLookUp = nullptr;
    TComponent* FPicturesCat = nullptr;
};

// The look-up the forms place: the items and image list of the base.
class TLookUp : public TCustomLookUp {
public:
    using TCustomLookUp::TCustomLookUp;
};

// The caption, hint or id text of the item with that id; empty when absent or without look-up.
std::string LookUpCaptionOfId(int32_t Id, const TCustomLookUp* LookUp);
std::string LookUpHintOfId(int32_t Id, const TCustomLookUp* LookUp);
std::string LookUpIdStrOfId(int32_t Id, const TCustomLookUp* LookUp);
