#pragma once
// Owner-drawn combo and list boxes that show the items of a look-up: caption, glyph, id or
// picture by display style, disabled items greyed; the combo box can end its list with the
// entry that hands the editing of the items to the look-up's owner.
#include <cstdint>
#include <string>
#include <vector>

#include "controls/EditTypes.h"
#include "controls/JwControls.h"
#include "datafw/LookUp.h"

class TBitmap;
class TComboBox;

// Fills a plain list box with the look-up's captions and Ids with their ids, in order (nothing
// without a look-up).
void FillComboFromLookUp(TComboBox* Box, const TCustomLookUp* LookUp, std::vector<int32_t>& Ids);

class TCustomLookUpComboBox : public TJwCustomComboBox, public ILookUpItemsView {
public:
    explicit TCustomLookUpComboBox(TComponent* AOwner);

    TDisplayStyle GetDisplayStyle() const { return FDisplayStyle; }
    void SetDisplayStyle(TDisplayStyle Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    int PictureWidth = 0;
    // Lets a bound box open the field's own pop-up list instead of the native list.
    bool LookUpDropDown = true;
    TMeasureItemEvent OnMeasureItem;

    virtual void SetAddEditItem(bool) {}
    virtual bool GetAddEditItem() const { return false; }
    virtual int GetPictureWidth() const;
    virtual int GetItemCount() const { return 0; }
    virtual std::string GetItemText(int Index, bool InEdit) const;
    virtual std::string GetItemCaption(int Index) const;
    virtual std::string GetItemHint(int Index) const;
    virtual TBitmap* GetItemGlyph(int Index) const;
    virtual TObject* GetItemPicture(int Index) const { return GetItemGlyph(Index); }
    virtual std::string GetItemIdStr(int) const { return {}; }
    virtual int32_t GetItemId(int Index) const;
    virtual bool IsItemEnabled(int) const { return true; }
    virtual void EditLookUpItems() {}
    // The string of an entry in the box's items.
    virtual std::string GetItemEntry(int Index) const { return GetItemCaption(Index); }
    void ReloadItems() override;

    // The text the box showed before the edit entry was chosen.
    const std::string& GetLastText() const { return FLastText; }
    // Takes a text handed back by the item editor or a pop-up list.
    void SetTextFromList(TObject* Sender, const std::string& NewText, const std::string& TextPrefix);

protected:
    void CreateWnd() override;
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void DropDown() override;
    void Change() override;
    int Spacing() const;
    // Paints an entry in the display style (the look-up may paint it itself).
    virtual void PaintEntry(int Index, TRect Rect, TOwnerDrawState State);
    std::string FLastText;

private:
    TDisplayStyle FDisplayStyle = dsCaption;
    TAlignment FAlignment = taLeftJustify;
};

class TLookUpComboBox0 : public TCustomLookUpComboBox {
public:
    explicit TLookUpComboBox0(TComponent* AOwner);
    ~TLookUpComboBox0() override;

    TCustomLookUp* GetLookUp() const { return FLookUp; }
    virtual void SetLookUp(TCustomLookUp* Value);

    bool GetAddEditItem() const override;
    int GetPictureWidth() const override;
    int GetItemCount() const override;
    std::string GetItemCaption(int Index) const override;
    std::string GetItemHint(int Index) const override;
    TBitmap* GetItemGlyph(int Index) const override;
    TObject* GetItemPicture(int Index) const override;
    std::string GetItemIdStr(int Index) const override;
    int32_t GetItemId(int Index) const override;
    bool IsItemEnabled(int Index) const override;
    void EditLookUpItems() override;

protected:
    bool InLookUp(int Index) const;
    void MeasureItem(int Index, int& Height) override;
    void PaintEntry(int Index, TRect Rect, TOwnerDrawState State) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    TCustomLookUp* FLookUp = nullptr;
};

class TLookUpComboBox : public TLookUpComboBox0 {
public:
    using TLookUpComboBox0::TLookUpComboBox0;
};

class TCustomLookUpListBox : public TJwCustomListBox, public ILookUpItemsView {
public:
    explicit TCustomLookUpListBox(TComponent* AOwner);

    TDisplayStyle GetDisplayStyle() const { return FDisplayStyle; }
    void SetDisplayStyle(TDisplayStyle Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    int PictureWidth = 0;
    int Columns = 0;
    TMeasureItemEvent OnMeasureItem;

    virtual int GetPictureWidth() const;
    virtual int GetItemCount() const { return 0; }
    virtual std::string GetItemCaption(int) const { return {}; }
    virtual std::string GetItemHint(int) const { return {}; }
    virtual TBitmap* GetItemGlyph(int) const { return nullptr; }
    virtual TObject* GetItemPicture(int) const { return nullptr; }
    virtual std::string GetItemIdStr(int) const { return {}; }
    virtual int32_t GetItemId(int Index) const;
    virtual bool IsItemEnabled(int) const { return true; }
    void ReloadItems() override;

protected:
    void CreateWnd() override;
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    int Spacing() const;
    virtual void PaintEntry(int Index, TRect Rect, TOwnerDrawState State);

private:
    TDisplayStyle FDisplayStyle = dsCaption;
    TAlignment FAlignment = taLeftJustify;
    bool FItemHints = false;
};

class TLookUpListBox0 : public TCustomLookUpListBox {
public:
    explicit TLookUpListBox0(TComponent* AOwner);
    ~TLookUpListBox0() override;

    TCustomLookUp* GetLookUp() const { return FLookUp; }
    void SetLookUp(TCustomLookUp* Value);

    int GetPictureWidth() const override;
    int GetItemCount() const override;
    std::string GetItemCaption(int Index) const override;
    std::string GetItemHint(int Index) const override;
    TBitmap* GetItemGlyph(int Index) const override;
    TObject* GetItemPicture(int Index) const override;
    std::string GetItemIdStr(int Index) const override;
    int32_t GetItemId(int Index) const override;
    bool IsItemEnabled(int Index) const override;

protected:
    bool InLookUp(int Index) const;
    void MeasureItem(int Index, int& Height) override;
    void PaintEntry(int Index, TRect Rect, TOwnerDrawState State) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    TCustomLookUp* FLookUp = nullptr;
};

class TLookUpListBox : public TLookUpListBox0 {
public:
    using TLookUpListBox0::TLookUpListBox0;
};
