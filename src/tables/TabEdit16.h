#pragma once
// The in-place editor of the older tables: a single-line editor of its own over the cursor cell.
// It hands every key and command that concerns the table back to its table window.
#include <cstdint>
#include <string>

#include "platform/gui/Controls.h"
#include "tables/Tab16.h"

class TPopupMenu;
class TVarKat;

class TTabEdit16 : public TCustomControl {
public:
    // An editor without a table (the shared pop-up menus ask such one too).
    explicit TTabEdit16(TComponent* AOwner);
    // The table's editor of a cell: invisible until shown, its whole text selected.
    TTabEdit16(TTab16* Table, uint16_t Options, TPopupMenu* Menu, TVarKat* Catalog, TTabPos16 Cell, int32_t MaxLen,
               const TRect& Bounds, const std::string& Text);
    ~TTabEdit16() override;

    void Dispatch(TMessage& Message) override;

    void SetReadOnly(bool Value);
    bool GetReadOnly() const { return FReadOnly; }
    std::string GetText() const;
    // Replaces the text; the old text becomes the one an undo returns to.
    void SetText(const std::string& Text);
    // The selection's start and end (no selection when they are equal).
    virtual void GetSelection(int& Start, int& End);
    void SetSelection(int A, int B);
    // Selects A..B with the caret at Caret (a found text).
    void SelectFound(int A, int B, int Caret);
    // The table stored the text: it becomes the text an undo returns to.
    void Stored();
    // True when the text was changed or the table can undo.
    virtual bool CanUndo();
    bool IsModified();
    void RestoreText();
    void PullDownDone(TObject* Sender, const std::string& Text);
    void InsertVariable(TObject* Sender, const std::string& Text);
    void InsertText(const std::u32string& Text);
    void TypeChar(char32_t Ch);
    void SetCaret(int Pos);

    int GetCaretPos() const { return FCaret; }
    int GetFirstShown() const { return FFirst; }
    // The characters the editor holds at most.
    int MaxChars() const { return FMaxChars; }
    uint16_t Options() const { return FOptions; }
    TTabPos16 EditCell() const { return FCell; }
    bool Fresh() const { return FFresh; }
    // The selection stays drawn without focus (after a find).
    bool KeepSelection = false;
    // The left edge it was made with; a growing editor returns to it.
    int InitialLeft = 0;
    int InitialWidth = 0;

protected:
    void Paint() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void DeleteSelection();
    bool CopySelection();
    bool Paste();
    int CharAt(int X);
    TRect ButtonRect();
    void SettleWidth(TCanvas& canvas);
    void PostToTable(uint32_t Msg, intptr_t WParam, intptr_t LParam);
    bool HasButton() const { return (FOptions & (teoPullDown | teoButtonOutside)) != 0; }

    TTab16* FTable = nullptr;
    TVarKat* FCatalog = nullptr;
    uint16_t FOptions = 0;
    TTabPos16 FCell;
    std::u32string FText, FStartText;
    int FMaxChars = 255;
    int FCaret = 0, FSelStart = 0, FSelEnd = 0, FAnchor = 0, FFirst = 0;
    bool FReadOnly = false;
    bool FModified = false;
    bool FFresh = true;
    bool FFocused = false;
    bool FMouseSelecting = false;
    bool FButtonDown = false;
};
