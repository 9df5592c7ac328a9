#pragma once
// The message panel of the program's message box: an icon for the kind of message on that
// kind's background colour, the marked-up text, and a drawing the text names. It sizes itself so
// that the text wraps into a box not much wider than high that fits the screen.
#include <string>

#include "controls/dxBarForm.h"

class TImage;
class TJwLabel;
class TPictureWnd;
class TImageList;

class TF_CustomMessage : public TdxBar_Form {
public:
    explicit TF_CustomMessage(TComponent* AOwner);
    ~TF_CustomMessage() override;

    TImage* Pic_MsgType;
    TJwLabel* L_Help;
    TPictureWnd* Pic_Drawing;
    TImageList* IL_MsgType;

    // The text is shown with its links and "¤" parts removed; its mark-up stays.
    virtual void SetMessageText(const std::string& Text);
    const std::string& GetMessageText() const { return FText; }
    // 16 error, 32 question, 48 warning, 64 information, 128 user icon; other values: no icon.
    void SetMessageType(int Type);
    int GetMessageType() const { return FMsgType; }
    // Shows the drawing named in the text (hidden when there is none).
    void PlaceDrawing();
    void CalcSize(int MinWidth, int MaxWidth, int MaxHeight, double Ratio, int& Width, int& Height);
    // Places the icon, the drawing and the text; a text taller than its room gets a vertical
    // scroll bar and scrolls.
    void ArrangeControls();

    void Dispatch(TMessage& Message) override;
    // The client area beside the text's scroll bar.
    TRect GetClientRect() const override;

private:
    // Width and height of the text wrapped into the width.
    TSize MeasureText(int Width) const;
    void ScrollTextTo(int Pos);

    std::string FText;
    int FMsgType = 0;
};
