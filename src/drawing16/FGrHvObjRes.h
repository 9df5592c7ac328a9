#pragma once
// The hidden resource form of the drawing objects: the pop-up menu with the editing commands
// that data tables use, and the one with the view commands of the preview drawing windows.
// Their items send the commands to whatever control has the keyboard focus.
#include <cstdint>

#include "controls/Basic16.h"
#include "platform/gui/Menus.h"

class TFGrHvObjRes : public TNoHelpForm {
public:
    explicit TFGrHvObjRes(TComponent* AOwner);

    TPopupMenu* PopUpMenu_GraphDatTab;
    TPopupMenu* PopupMenu_Zoom;

    // Sends the command (both parameters 0) to the focused control and waits until it is handled.
    static intptr_t SendCommand(uint32_t Code);

    void OpUpDEditUndoClick(TObject* Sender);
    void OpUpDEditCutClick(TObject* Sender);
    void OpUpDEditCopyClick(TObject* Sender);
    void OpUpDEditPasteClick(TObject* Sender);
    void OpUpDEditDelClick(TObject* Sender);
    void OpUpDEditFindClick(TObject* Sender);
    void OpUpDEditFindNextClick(TObject* Sender);
    void OpUpDEditReplaceClick(TObject* Sender);
    void F1Pomoc1Click(TObject* Sender);
    void ZoomInLClick(TObject* Sender);
    void ZoomOutLClick(TObject* Sender);
    void ZoomExtLClick(TObject* Sender);
    void ZoomAllLClick(TObject* Sender);
    void ZoomWindowLClick(TObject* Sender);
    void ZoomDynamicClick(TObject* Sender);
    void ZoomPrevClick(TObject* Sender);
    void RepaintClick(TObject* Sender);
    void PanClick(TObject* Sender);
};

// Created hidden at start-up, freed at shut-down; never shown.
extern TFGrHvObjRes* FGrHvObjRes;
void InitFgrresUnit();
void DoneFgrresUnit();
