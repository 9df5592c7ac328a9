#pragma once
// The deletion undo of the installation picture: it brings back, with the deleted objects, the
// rooms that lost their last rectangle, the rectangles' rooms and the room labels' rectangles.
#include <map>
#include <memory>
#include <vector>

#include "drawing16/DrawUndo.h"

class TPom;

class THvUndoDelete : public draw16::TUndoDelete {
public:
    THvUndoDelete();
    ~THvUndoDelete() override;
    // A room rectangle keeps where its label stood and leaves its room; the room, when this was
    // its only rectangle and it was not imported, leaves the picture's room list for the item.
    void AddObject(TGraphObject16* obj) override;
    void Forget(TGraphObject16* obj) override;
    // Above 100 rooms and objects the wait cursor and a gauge show while they come back.
    void Undo(TVectPicture16& picture) override;

    // Rooms taken out of the room list (owned).
    std::vector<std::unique_ptr<TPom>> DeletedRooms;

protected:
    // The rooms go back to the room list; a room of the same symbol made meanwhile hands its
    // rectangles over and goes.
    void BeforeRestore(TVectPicture16& picture) override;
    void Restored(TGraphObject16* obj) override;

private:
    // One more room or object back: the gauge, when shown, advances.
    void StepProgress();

    int32_t FRestoreTotal = 0, FRestored = 0;
    bool FShowsProgress = false;
    // Rectangle to its room, room label to its rectangle.
    std::map<TGraphObject16*, TPom*> FRooms;
    std::map<TGraphObject16*, TGraphObject16*> FOwners;
};
