#pragma once
// The window of a form, shared by the form sources (Forms.cpp) and the MDI frame
// (FormsMdi.cpp). A form without a parent is a window of the desktop; an MDI frame holds an MDI
// area below its bars; an MDI child lives in a sub-window of its frame's area.
#include "platform/gui/Forms.h"
#include "platform/gui/GuiInternal.h"

class QMdiArea;
class QMdiSubWindow;

class TFormBridge : public TWidgetBridge {
public:
    explicit TFormBridge(TCustomForm* f) : TWidgetBridge(f), Form(f) {}
    // The base's destructor no longer reaches Detaching.
    ~TFormBridge() override
    {
        if (Widget && !Detached) Detaching();
    }

    QWidget* MakeWidget(QWidget* parent) override;
    void SyncText() override;
    void SyncVisible() override;
    bool NativeEvent(QEvent* e) override;
    void SyncGeometry() override;

    // ---- MDI (FormsMdi.cpp)
    // Frame: the area takes the part of the client area the bars leave free.
    void PlaceArea();
    // Frame: the toolkit's active sub-window follows the frame's active child.
    void ShowActiveChild();
    // Child: the sub-window moved, was resized or changed its state (minimised ...).
    void SubWindowChanged(bool StateChanged);
    // Child: the sub-window of a minimised child goes to (x, y) of the area.
    void PlaceIcon(int X, int Y);
    // Child: the size of the sub-window as an icon.
    int IconWidth() const;

    TCustomForm* Form;
    bool Closing = false;
    bool Syncing = false;
    QMdiArea* Area = nullptr;      // frame: child of Widget
    QMdiSubWindow* Sub = nullptr;  // child: holds Widget
    QObject* SubWatcher = nullptr; // child: child of Sub, reports its moves and states

protected:
    void Detaching() override;

private:
    void MakeArea(QWidget* window);
    // Puts the widget of an MDI child into a sub-window of the frame's area; false when the
    // frame has no area.
    bool Embed(QWidget* widget, TCustomForm* frame);
    void SyncSubWindow();
    // The sub-window's name on the display is the form's caption.
    void NameSubWindow();
};

// The frame around the client area of a child in an MDI area, as the toolkit's style draws it:
// left, top (with the caption), right and bottom.
TRect MDIChildMargins();
// Height of a minimised child in an MDI area.
int MDIIconHeight();
