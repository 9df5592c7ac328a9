#pragma once
// Look-up lists: items with a caption, a hint, an id, an id text, a glyph and a picture, that
// edits check their text against and draw their value with. The least the foundation and the
// controls library use; the record framework completes them later.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/EditTypes.h"
#include "foundation/EmptyValues.h"
#include "platform/gui/Controls.h"

enum TLookUpDrawStyle { ldsStandard, ldsLookUpDraw };

class TCustomLookUpItem : public TObject {
public:
    TCustomLookUpItem(std::string caption, int32_t id, std::string hint = {}, std::string idStr = {});

    std::string Caption;
    std::string Hint;
    bool Enabled = true;
    // Not owned.
    TBitmap* Glyph = nullptr;
    TObject* Picture = nullptr;

    // The empty integer when the item has no id.
    virtual int32_t GetId() const { return FId; }
    // Empty when the item has no id text.
    virtual std::string GetIdStr() const { return FIdStr; }
    virtual bool GetEnabled() const { return Enabled; }
    virtual TBitmap* GetGlyph() const { return Glyph; }
    virtual TObject* GetPicture() const { return Picture; }

private:
    int32_t FId;
    std::string FIdStr;
};

class TCustomLookUp : public TComponent {
public:
    explicit TCustomLookUp(TComponent* AOwner = nullptr);
    ~TCustomLookUp() override;

    // The name the data modules give the look-up.
    std::string Name;
    TLookUpDrawStyle DrawStyle = ldsStandard;

    virtual int Count() const { return static_cast<int>(FItems.size()); }
    // Index from 0 to Count() - 1; raises EListError outside.
    virtual TCustomLookUpItem* GetItem(int Index) const;
    // Appends an item (the look-up owns it).
    TCustomLookUpItem& Add(std::unique_ptr<TCustomLookUpItem> Item);
    TCustomLookUpItem& Add(const std::string& Caption, const std::string& Hint = {}, int32_t Id = EmptyInt,
                           const std::string& IdStr = {});
    void Clear();

    // Index of the first caption equal to the text, case ignored; a one-character text first
    // matches a caption's first character; captions with mark-up are compared stripped of it.
    // -1 when none.
    int IndexOfCaption(const std::string& Text) const;
    // The same over the hints; EmptyInt when none.
    int IndexOfHint(const std::string& Text) const;
    // The item whose id text equals the text exactly; -1 when none.
    int IndexOfIdStr(const std::string& Text) const;
    // The text read as an integer, silently; the item with that id, -1 when none.
    int IndexOfIdText(const std::string& Text) const;
    // The position of the first item whose id equals Id; -1 when none.
    int IndexOfId(int32_t Id) const;
    // The item whose id equals Id (the first, should two share it); nullptr when none.
    TCustomLookUpItem* FindItemById(int32_t Id) const;

    void LinkControl(TControl* Control);
    void UnlinkControl(TControl* Control);
    // Updates the items, then repaints every linked control.
    virtual void Changed();

    // Paints the item into the rectangle as the look-up's lists paint it.
    virtual void DrawItem(TControl* Control, TCanvas& Canvas, int PictureWidth, bool Enabled, int Alignment,
                          const TRect& Rect, int Spacing, int Index, TDisplayStyle Style);
    // Opens a pop-up list of the items under the control; the chosen item comes back through
    // OnSetText in the form ReturnStr asks. Returns at once.
    virtual void PullDown(TWinControl* Owner, TReturnStr ReturnStr, const std::string& Text,
                          const TSetTextEvent& OnSetText);
    // The text an item hands back.
    std::string ReturnText(int Index, TReturnStr ReturnStr) const;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::vector<std::unique_ptr<TCustomLookUpItem>> FItems;
    std::vector<TControl*> FLinked;
};

class TCustomCat;

// A look-up whose items are a catalog's items.
class TCatLookUp : public TCustomLookUp {
public:
    using TCustomLookUp::TCustomLookUp;
    TCustomCat* Cat = nullptr;
};
