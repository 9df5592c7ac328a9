#pragma once
// The table window's in-place editor: a self-drawn one-line editor over the cursor cell. It
// keeps its own text, caret and selection, and hands every key it does not use to the table
// window, which commits its text; the editor never writes to the data itself.
#include <cstdint>
#include <memory>
#include <string>

#include "controls/EditTypes.h"
#include "platform/gui/Controls.h"

class TCustomJwField;
class TCanvas;
class TPopupMenu;
class TTab;
class TTimer;
class TVarCat;

// Bits of the editor's style word (the data's edit options).
enum : uint16_t {
    tesPullDown = 0x01, tesRed = 0x02, tesBlue = 0x04, tesGrow = 0x08, tesButtonOutside = 0x10, tesVarCat = 0x20,
    tesClearOnly = 0x40, tesNoFill = 0x80, tesReadOnlyKind = 0x100, tesGray = 0x200
};

// The editor's key handed to the table window: WParam the key, LParam the shift state.
constexpr uint32_t TabEditorKeyMsg = 0x0400 + 0x320;
// The editor lost the focus: WParam the editor when it committed its value, else 0.
constexpr uint32_t TabEditorLeftMsg = 0x0400 + 0x321;

// What the table window derives for a cell before it opens the editor.
struct TTabEditOptions {
    int32_t MaxLen = 0;
    uint16_t Style = 0;
    TBtnStyle BtnStyle = btnsNo;
    TVarCat* Cat = nullptr;
    uint8_t CharSet = 1;
    bool ReadOnly = false;
    // The field behind the cell, when the data has one.
    TCustomJwField* Field = nullptr;
};

class TTabEdit : public TCustomControl {
public:
    TTabEdit(TTab* Tab, const TRect& Bounds, const std::string& Text, TPoint Cell, const TTabEditOptions& Options);
    ~TTabEdit() override;

    void Dispatch(TMessage& Message) override;

    // Puts a text in (the old one becomes the text a revert returns to); the no-change mark does nothing.
    void SetEditText(const std::string& Value, const std::string& Prefix);
    // The pick callbacks: replace the text, or insert at the caret as if typed.
    void ReplaceText(TObject* Sender, const std::string& Value, const std::string& Prefix);
    void InsertText(TObject* Sender, const std::string& Value, const std::string& Prefix);
    void GetSelection(int& Start, int& End) const;
    void SetSelection(int A, int B);
    void SetCaret(int Position);
    int GetSelLength() const { return FSelEnd - FSelStart; }
    std::string GetSelText() const;
    std::string GetControlText() const;
    bool IsModified();
    bool CanUndo();
    bool CanRedo() const { return FCanRedo; }
    bool HasPullDownButton() const;
    void PullDown();
    TTab* GetTab() const { return FTab; }
    TVarCat* GetCat() const { return FCat; }
    TCustomJwField* GetJwField() const { return FField; }
    bool GetReadOnly() const { return FReadOnly; }
    uint16_t GetStyle() const { return FStyle; }
    TBtnStyle GetBtnStyle() const { return FBtnStyle; }
    TPoint GetCell() const { return FCell; }
    int GetCaretPos() const { return FCaret; }
    int GetFirstVisible() const { return FFirstVisible; }
    int GetCapacity() const { return FCapacity; }
    bool InNavigation() const { return FNavigate; }
    TRect ButtonRect() const;

    // Set by the table window while it opens a pull-down or commits.
    bool FInPullDown = false;
    bool FInButtonAction = false;
    bool FKeepSel = false;
    bool FCommitted = false;
    bool FLeaving = false;
    // The table window's commit: accepted or not, and of which text.
    void SetCommitted(bool Ok)
    {
        FCommitted = Ok;
        FCommittedText = FText;
        if (Ok) {
            FAccepted = true;
            FAcceptedText = FText;
        }
    }
    // The text stands in the cell already: a commit taken earlier, the editor still open.
    bool TextAccepted() const { return FAccepted && FText == FAcceptedText; }
    uint8_t FButtonState = 0;

protected:
    void Paint() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Layout();
    // Tells the data that the cell's text changed while editing.
    void CellTextChanged();
    void TypeChar(char32_t Ch);
    void InsertTyped(const std::u32string& Text);
    void DeleteSelection();
    void DeleteChar(bool Before);
    void PaintPlaceholder(TCanvas& Canvas, int X, int Y);
    void Revert();
    void Redo();
    void Copy();
    void Paste();
    void FocusGained();
    void FocusLost(TWinControl* To);
    void PostKey(uint16_t Key, TShiftState Shift);
    void SendKey(uint16_t Key, TShiftState Shift);
    int CharAt(int X);
    void ButtonMetrics(int& cw, int& ch, int& bw) const;
    bool ButtonActive() const;
    bool InFillHandle(int X, int Y) const;
    void StartRepeat();
    void RepeatTick(TObject* Sender);
    void SpinAction(bool Up);

    TTab* FTab;
    std::u32string FText, FOrigText, FRedoText, FCommittedText, FAcceptedText;
    bool FAccepted = false;
    int FCapacity = 1;
    bool FModified = false;
    bool FCanRedo = false;
    bool FReadOnly = false;
    uint16_t FStyle = 0;
    TBtnStyle FBtnStyle = btnsNo;
    int FCaret = 0, FSelStart = 0, FSelEnd = 0, FSelAnchor = 0;
    int FFirstVisible = 0;
    bool FNavigate = true;
    bool FMouseSelecting = false;
    bool FShowSel = false;
    TPoint FCell;
    int FOrigLeft = 0, FOrigWidth = 0;
    TVarCat* FCat = nullptr;
    TCustomJwField* FField = nullptr;
    std::unique_ptr<TTimer> FRepeatTimer;
};

// The editor on an edit control's text (multi-line for a memo) or on a table cell editor's text
// (one line); false for another control.
bool EditControlText(TControl* Control);
