#pragma once
// Page containers of the class library: the notebook with its pages, the tab control (a row of
// tabs without pages) and the scroll box whose children scroll under two scroll bars.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/rtl/StringList.h"

class TCustomImageList;

// One page of a notebook: shown only while it is the notebook's active page.
class TPage : public TCustomControl {
public:
    explicit TPage(TComponent* AOwner);

protected:
    void Paint() override;
};

class TNotebook : public TCustomControl {
public:
    explicit TNotebook(TComponent* AOwner);
    ~TNotebook() override;

    // Adds a page filling the notebook; the first page becomes the active one.
    TPage* AddPage(const std::string& Caption);
    int PageCount() const { return static_cast<int>(FPages.size()); }
    TPage* Pages(int Index) const { return FPages.at(static_cast<size_t>(Index)); }
    int IndexOfPage(const TControl* Page) const;
    int GetPageIndex() const { return FPageIndex; }
    // Shows the page of that number; other numbers are ignored.
    void SetPageIndex(int Value);
    // Brings the page that holds the control to the front (a control of another kind is
    // passed on to the parent).
    virtual void ShowControl(TControl* AControl);
    TNotifyEvent OnPageChanged;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::vector<TPage*> FPages;
    int FPageIndex = -1;
};

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// A row of tabs drawn along one side; it holds no pages, the form switches what it shows.
class TCustomTabControl : public TCustomControl {
public:
    explicit TCustomTabControl(TComponent* AOwner);
    ~TCustomTabControl() override;

    TStringList* GetTabs() const { return FTabs.get(); }
    int GetTabIndex() const { return FTabIndex; }
    void SetTabIndex(int Value);
    TTabPosition GetTabPosition() const { return FTabPosition; }
    void SetTabPosition(TTabPosition Value);
    // 0: each tab as wide as its text.
    int GetTabWidth() const { return FTabWidth; }
    void SetTabWidth(int Value);
    int GetTabHeight() const { return FTabHeight; }
    void SetTabHeight(int Value);
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    // The tab under a client point, -1 when none.
    int IndexOfTabAt(int X, int Y);
    TRect TabRect(int Index);
    // The text a tab shows (the tab string unless the descendant says otherwise).
    virtual std::string TabText(int Index) const;
    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void AdjustClientRect(TRect& Rect) const override;
    int TabExtent(int Index);

private:
    std::unique_ptr<TStringList> FTabs;
    int FTabIndex = -1;
    TTabPosition FTabPosition = tpTop;
    int FTabWidth = 0;
    int FTabHeight = 0;
    TCustomImageList* FImages = nullptr;
};

class TTabControl : public TCustomTabControl {
public:
    using TCustomTabControl::TCustomTabControl;
};

// One scroll bar of a scroll box.
class TControlScrollBar {
public:
    TControlScrollBar(class TScrollBox* Box, int Bar) : FBox(Box), FBar(Bar) {}
    int GetPosition() const { return FPosition; }
    // Kept within 0..Range - client size; the children move with it.
    void SetPosition(int Value);
    int GetRange() const { return FRange; }
    void SetRange(int Value);

private:
    friend class TScrollBox;
    TScrollBox* FBox;
    int FBar;
    int FPosition = 0;
    int FRange = 0;
};

class TScrollBox : public TCustomControl {
public:
    explicit TScrollBox(TComponent* AOwner);
    ~TScrollBox() override;
    void Dispatch(TMessage& Message) override;

    TControlScrollBar* HorzScrollBar() const { return FHorz.get(); }
    TControlScrollBar* VertScrollBar() const { return FVert.get(); }
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);

protected:
    friend class TControlScrollBar;
    void Paint() override;
    void Resize() override;
    void UpdateScrollBars();

private:
    std::unique_ptr<TControlScrollBar> FHorz;
    std::unique_ptr<TControlScrollBar> FVert;
    TBorderStyle FBorderStyle = bsSingle;
};
