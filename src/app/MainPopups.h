#pragma once
// The main window's bar pop-up menus of edit boxes and tables, made of buttons that run the
// shared edit actions; the shared containers show them on a right-click.
class TComponent;
class TdxBarManager;
class TdxBarPopupMenu;

struct TMainPopups {
    TdxBarPopupMenu* PM_EDIT = nullptr;
    TdxBarPopupMenu* PM_Tab = nullptr;
};

// Makes the two menus (owned by Owner) and gives them to the shared containers.
TMainPopups CreateMainPopups(TComponent* Owner, TdxBarManager* Manager);
// Takes them back from the containers that still show them.
void ReleaseMainPopups(const TMainPopups& Popups);
