#pragma once
// Single-line edits and memos over the toolkit's text widgets: text, selection, read-only,
// modified and undo state, clipboard commands, and a frame (non-client area) that descendants
// may narrow and paint into, as the operating system's edit control lets them.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"

// Edit control messages and the clipboard commands every edit answers.
enum : uint32_t {
    EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_GETRECT = 0x00B2, EM_SETRECT = 0x00B3, EM_SETRECTNP = 0x00B4,
    EM_GETMODIFY = 0x00B8, EM_SETMODIFY = 0x00B9, EM_LIMITTEXT = 0x00C5, EM_CANUNDO = 0x00C6, EM_UNDO = 0x00C7,
    EM_EMPTYUNDOBUFFER = 0x00CD, EM_SETREADONLY = 0x00CF,
    WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302, WM_CLEAR = 0x0303, WM_UNDO = 0x0304,
    WM_GETTEXTLENGTH = 0x000E
};

// WM_NCCALCSIZE of an edit: LParam points to a TRect that holds the window rectangle (0, 0,
// width, height) and receives the client rectangle in window coordinates.
// WM_NCPAINT of an edit: LParam points to a TCanvas over the whole window (window coordinates).
// WM_PAINT of an edit: LParam points to a TCanvas over the client area; a handler that paints
// the content itself answers 1, otherwise the toolkit draws the text.
// WM_NCHITTEST: LParam is the screen point; the non-client mouse messages carry the hit code in
// WParam and the screen point in LParam.

enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };

class TEditBridge;

class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* AOwner);
    ~TCustomEdit() override;

    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

    // ---- text and selection (in characters)
    int GetSelStart() const { return FSelStart; }
    void SetSelStart(int v);
    int GetSelLength() const { return FSelLength; }
    void SetSelLength(int v);
    std::string GetSelText() const;
    // Replaces the selection (typed text, pasted text).
    void SetSelText(const std::string& v);
    void SelectAll();
    void ClearSelection();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    bool CanUndo() const { return FCanUndo; }
    void Undo();
    void ClearUndo();

    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool v);
    bool GetModified() const { return FModified; }
    void SetModified(bool v);
    int GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int v);
    bool AutoSelect = true;

    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle v);
    TBevelKind GetBevelKind() const { return FBevelKind; }
    void SetBevelKind(TBevelKind v);
    TBevelCut GetBevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut v);
    TBevelCut GetBevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut v);
    int GetBevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int v);
    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool v);

    // The client area: the window less what WM_NCCALCSIZE takes for the frame.
    TRect GetClientRect() const override;
    TPoint ClientOrigin() const override;
    // The client rectangle in window coordinates.
    TRect ClientRectInWindow() const;
    // Asks for the frame to be measured and painted again.
    void FrameChanged();
    // The formatting rectangle (client coordinates): where the text is laid out.
    TRect GetFormatRect() const;

    TNotifyEvent OnChange;

    // Internal: the toolkit's widget reports the selection the user made with the mouse.
    void SelectionFromWidget(int SelStart, int SelLength);
    bool InternalPaintContent(TCanvas& Canvas);
    void InternalPaintFrame(TCanvas& Canvas);
    // The part of the client area (client coordinates) that PaintClientOverlay draws over the
    // text after every paint; empty for none.
    virtual TRect ClientOverlayRect() { return {}; }
    virtual void PaintClientOverlay(TCanvas& Canvas) {}

protected:
    // The text changed (by the program or the user).
    virtual void Change();
    std::unique_ptr<TWidgetBridge> CreateBridge() override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void BoundsChanged() override;
    // Puts the text in with the given selection; an undoable edit records what it replaces.
    void ReplaceText(const std::string& NewText, int SelStart, int SelLength, bool Undoable);
    virtual bool IsMultiLine() const { return false; }
    TEditBridge* EditBridge() const;
    // The left mouse button is down now (a click is being handled).
    bool LeftButtonDown() const;

private:
    void SyncWidget();
    int TextLength() const;
    void HandleChar(char32_t Ch);
    void PasteText(const std::string& Text);
    // Border width of the frame the default non-client calculation leaves out.
    int BorderWidth() const;

    int FSelStart = 0;
    int FSelLength = 0;
    bool FReadOnly = false;
    bool FModified = false;
    int FMaxLength = 0;
    bool FCanUndo = false;
    std::string FUndoText;
    int FUndoSelStart = 0;
    bool FTyping = false;
    TBorderStyle FBorderStyle = bsSingle;
    TBevelKind FBevelKind = bkNone;
    TBevelCut FBevelInner = bvRaised;
    TBevelCut FBevelOuter = bvLowered;
    int FBevelWidth = 1;
    bool FCtl3D = true;
    // Formatting rectangle set through EM_SETRECTNP (empty: the client rectangle).
    TRect FFormatRect;
    bool FFormatRectSet = false;
    bool FSyncing = false;
    bool FLeftDown = false;
};

class TEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
};

// A multi-line edit: the same state and commands, with line breaks and Return kept.
class TCustomMemo : public TCustomEdit {
public:
    explicit TCustomMemo(TComponent* AOwner);
    bool WantReturns = true;
    bool WantTabs = false;
    bool WordWrap = true;

protected:
    bool IsMultiLine() const override { return true; }
};

class TMemo : public TCustomMemo {
public:
    using TCustomMemo::TCustomMemo;
};
