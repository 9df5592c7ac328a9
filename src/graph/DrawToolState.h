#pragma once
// The state of the drawing tools beside the configuration's own fields: the objects inserted by
// the host's tools, the return to selection, the crop and synchronise tools, and the picture
// the export actions work on.
#include <bitset>
#include <cstdint>

class TGraphObject;
class TPictureObject;
class TVectPicture;

// The tool cursor to show next (6 select, 7 crop, 13 synchronise ...).
extern int16_t ToolCursorId;
// The object kinds the current tool may glue to, and the default set of the synchronise tool.
extern std::bitset<256> ConnectableKinds;
extern std::bitset<256> DefaultConnectableKinds;
// A picture object that may serve as the inserting object and is never freed by the tool state.
extern TGraphObject* SharedPictureObject;
// Orto as it was at the last left button-down, and the synchronise source picked first.
extern bool SavedOrto;
extern TGraphObject* PendingSynchroSource;
// The picture that paints or plots itself at the moment.
extern TVectPicture* EngineCurrentPicture;

// The object following the pointer (the previous one freed unless shared); with ClearPartner
// the partner goes too.
void SetCommandObject(TGraphObject* Object, bool ClearPartner);
TGraphObject* GetCommandObject();
void SetPartnerCommandObject(TGraphObject* Object, bool ClearInserting);
// Parks the object far outside the drawing area of the last active data window's picture and
// reports it selected or not there; nothing without such a window.
void ParkInsertingObject(TGraphObject* Object, bool Selected);
void ResetToSelectMode();
void StartCropSelect();
void StartSynchroTool();
// The painting picture, else the active window's, else nil.
TVectPicture* CurrentVectPicture();
// At shutdown: the inserting objects are freed unless shared.
void ReleaseToolObjects();
