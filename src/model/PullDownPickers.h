#pragma once
// The small drop-down windows of the tool bar and the table cells that hand back one choice: pipe
// type, kind of bends, kind of branch, text alignment and the source of a picture to insert.
#include <functional>
#include <string>
#include <vector>

#include "tables/Pulldbtn16.h"

class TMouseDownSBtn16;

// One column (or, for the pipe types, two) of flat buttons in the raised frame of the form; a click chooses and
// closes, any key closes.
class TFPullDownChoice : public TPullDownForm16 {
public:
    struct TEntry {
        std::string Caption;
        intptr_t Tag;
        std::string Hint;
    };
    TFPullDownChoice(TComponent* AOwner, TControl* Anchor, const std::vector<TEntry>& entries, int columns);

    std::vector<TMouseDownSBtn16*> Buttons;
    // The button of that tag (nullptr for none).
    TMouseDownSBtn16* ButtonOfTag(intptr_t tag) const;

protected:
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    // The choice of a button; the base hands message base + tag to the callback (trimmed when
    // TrimChoice is set).
    virtual void Choose(TMouseDownSBtn16& button);
    uint32_t ChoiceTextBase = 0;
    bool TrimChoice = false;

private:
    void ButtonClick(TObject* Sender);
};

// Text alignment: "Лево", "Центр", "Право".
class TFPullDownAllign : public TFPullDownChoice {
public:
    TFPullDownAllign(TComponent* AOwner, TControl* Anchor);
};

// Branch kinds: "TRP ", "TRO ", "CZWP", "CZWO", "ROZG".
class TFPullDownOdgalezienia : public TFPullDownChoice {
public:
    TFPullDownOdgalezienia(TComponent* AOwner, TControl* Anchor);
};

// Bends: "ДУГА" or "ОТВ ".
class TFPullDownKolanaLuki : public TFPullDownChoice {
public:
    TFPullDownKolanaLuki(TComponent* AOwner, TControl* Anchor);
};

// Where the pipe-type part of a pipe tool's hint begins (npos for none).
size_t PipeTypeHintStart(const std::string& hint);

// The pipe types A to P, captioned with the project's names of the types. The calling control
// takes the chosen tag and hint; a calling pull-down button then runs its own pull-down handler.
class TFPullDownRury : public TFPullDownChoice {
public:
    TFPullDownRury(TComponent* AOwner, TControl* Anchor);
    std::function<void()> OnChosen;

protected:
    void DoShow() override;
    void Choose(TMouseDownSBtn16& button) override;
};

// The source of a picture to insert: a file, or the clipboard's metafile or bitmap (each offered
// only while the clipboard holds one). A picture that loads becomes the pending picture.
class TFPullDownSelPic : public TFPullDownChoice {
public:
    TFPullDownSelPic(TComponent* AOwner, TControl* Anchor);
    std::function<void()> OnChosen;

protected:
    void Choose(TMouseDownSBtn16& button) override;
};

// The picture prepared for insertion by the picture tool (none when nothing was loaded).
namespace v16 {
class TWinPictureObject;
}
bool HasPendingPicture();
void FreePendingPicture();
// The pending picture (nullptr when none); the picture tool places copies of it.
v16::TWinPictureObject* PendingPicture();
