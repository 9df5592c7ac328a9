#pragma once
// Check boxes: a standard one that can be read-only, and an owner-drawn one with its own glyph
// strip, themed drawing, group exclusivity and captions with mark-up.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gui/StdCtrls.h"

using TCheckBoxChangeEvent = std::function<void(TObject* Sender, bool Checked)>;

// The private message that unchecks the other boxes of a group (WParam: GroupIndex, LParam: the
// box that was checked).
constexpr uint32_t WM_CHECKBOXGROUP = 45080;

class TJwCustomCheckBox : public TCheckBox {
public:
    explicit TJwCustomCheckBox(TComponent* AOwner) : TCheckBox(AOwner) {}
    void Dispatch(TMessage& Message) override;
    bool ReadOnly = false;
};

class TJwCheckBox : public TJwCustomCheckBox {
public:
    using TJwCustomCheckBox::TJwCustomCheckBox;
    TCheckBoxChangeEvent OnChange;
};

enum TJwCBAlignment { cbaLeftJustify, cbaRightJustify };

class TJwCustomExtCheckBox : public TCustomControl {
public:
    explicit TJwCustomExtCheckBox(TComponent* AOwner);
    ~TJwCustomExtCheckBox() override;

    void Dispatch(TMessage& Message) override;

    bool GetChecked() const { return FChecked; }
    void SetChecked(bool Value);
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TJwCBAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TJwCBAlignment Value);
    int32_t GroupIndex = 0;
    bool AllowAllUp = true;
    TBitmap* GetGlyphChecked() const { return FGlyphChecked.get(); }
    void SetGlyphChecked(const TBitmap& Value);
    TBitmap* GetGlyphUnChecked() const { return FGlyphUnChecked.get(); }
    void SetGlyphUnChecked(const TBitmap& Value);
    int32_t GetStyle() const { return FStyle; }
    void SetStyle(int32_t Value);
    bool ReadOnly = false;
    TCheckBoxChangeEvent OnChange;
    bool GetMouseOver() const { return FMouseOver; }

    // A click by the user: the state changes (unless read-only), OnClick and OnChange fire.
    void Click() override;
    void DblClick() override;

protected:
    void Paint() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;
    void Resize() override;
    // Resizes to the glyph and the caption when AutoSize is on.
    void AdjustSize();
    // The glyph's size (the strip's cell for an empty glyph).
    TSize GlyphSize() const;

private:
    bool FChecked = false;
    bool FAutoSize = true;
    bool FMouseOver = false;
    TJwCBAlignment FAlignment = cbaRightJustify;
    std::unique_ptr<TBitmap> FGlyphChecked;
    std::unique_ptr<TBitmap> FGlyphUnChecked;
    int32_t FStyle = 3;
    bool FClickNotify = true;
    bool FAdjusting = false;
};

class TJwExtCheckBox : public TJwCustomExtCheckBox {
public:
    using TJwCustomExtCheckBox::TJwCustomExtCheckBox;
};

// The glyph strip (cells as wide as the strip is high, in groups of four: unchecked, checked,
// unchecked disabled, checked disabled) and the scratch bitmap the boxes paint on.
TBitmap* CheckBoxStrip();
TBitmap* CheckBoxScratch();
void InitJwCheckBoxUnit();
void DoneJwCheckBoxUnit();
