#pragma once
// Push buttons with a glyph beside the caption; the OK, Cancel and Help kinds bring their own
// glyph, caption and modal result.
#include <memory>

#include "platform/gui/StdCtrls.h"

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkClose };

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* AOwner);
    ~TBitBtn() override;
    void Click() override;

    TBitBtnKind GetKind() const { return FKind; }
    // Each kind takes its caption from the string tables. OK: modal result mrOk, the default
    // button; Cancel: mrCancel, the cancel button; Help: a click shows the help of HelpContext;
    // Close: the cancel button, a click closes the form.
    void SetKind(TBitBtnKind Value);
    // The glyph shown for the custom kind (the other kinds draw their own).
    TBitmap* GetGlyph() const { return FGlyph.get(); }
    void SetGlyph(const TBitmap& Value);

protected:
    std::unique_ptr<TWidgetBridge> CreateBridge() override;

private:
    TBitBtnKind FKind = bkCustom;
    std::unique_ptr<TBitmap> FGlyph;
};
