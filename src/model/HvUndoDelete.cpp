#include "model/HvUndoDelete.h"

#include <algorithm>

#include "controls/ApplProgress.h"
#include "drawing16/BasgrobjShapes.h"
#include "foundation/EmptyValues.h"
#include "model/HvVectPicture.h"
#include "model/Pom.h"
#include "foundation/MsgBox16.h"
#include "platform/gui/Forms.h"

namespace {

// More rooms and objects than this coming back show the gauge.
constexpr size_t HvUndoGaugeAbove = 100;

// A room freed meanwhile (by the rooms table) takes no rectangle back.
bool HvUndoIsListed(TVectPicture16* picture, TPom* room)
{
    auto* hv = dynamic_cast<THvVectPicture*>(picture);
    return hv && hv->RoomList->IndexOf(room) >= 0;
}

}  // namespace

THvUndoDelete::THvUndoDelete() = default;

THvUndoDelete::~THvUndoDelete() = default;

void THvUndoDelete::AddObject(TGraphObject16* obj)
{
    if (auto* rect = dynamic_cast<TPomObject*>(obj)) {
        if (auto* label = dynamic_cast<v16::TLineObject*>(rect->Label)) {
            FOwners[label] = rect;
            rect->PendingLabelDX = label->X + label->DX - rect->X;
            rect->PendingLabelDY = label->Y + label->DY - rect->Y;
        } else {
            rect->PendingLabelDX = rect->PendingLabelDY = EmptyInt;
        }
        if (TPom* room = rect->Room) {
            FRooms[rect] = room;
            auto* picture = dynamic_cast<THvVectPicture*>(rect->GetPicture());
            if (picture && room->Rectangles.size() == 1 && !room->Imported) {
                const int32_t index = picture->RoomList->IndexOf(room);
                if (index >= 0) {
                    picture->RoomList->AtDelete(index);
                    DeletedRooms.emplace_back(room);
                }
            }
            room->RemoveRoomObject(rect);
        }
    } else if (obj->ObjectKind == okRoomLabel && obj->Owner) {
        FOwners[obj] = obj->Owner;
    }
    TUndoDelete::AddObject(obj);
}

void THvUndoDelete::Forget(TGraphObject16* obj)
{
    TUndoDelete::Forget(obj);
    FRooms.erase(obj);
    FOwners.erase(obj);
    std::erase_if(FOwners, [obj](const auto& entry) { return entry.second == obj; });
}

void THvUndoDelete::Undo(TVectPicture16& picture)
{
    FRestoreTotal = static_cast<int32_t>(DeletedRooms.size() + Objects.size());
    FRestored = 0;
    FShowsProgress = static_cast<size_t>(FRestoreTotal) > HvUndoGaugeAbove;
    if (!FShowsProgress) {
        TUndoDelete::Undo(picture);
        return;
    }
    struct TGaugeShown {
        TGaugeShown()
        {
            if (GaugePanel16) GaugePanel16->Start(LoadResStr16(52027));
        }
        ~TGaugeShown()
        {
            if (GaugePanel16) GaugePanel16->Stop();
        }
        TWaitCursor Wait;
    } shown;
    TUndoDelete::Undo(picture);
    FShowsProgress = false;
}

void THvUndoDelete::StepProgress()
{
    ++FRestored;
    if (FShowsProgress && GaugePanel16 && FRestoreTotal > 0) GaugePanel16->SetProgress(FRestored * 100 / FRestoreTotal);
}

void THvUndoDelete::BeforeRestore(TVectPicture16& picture)
{
    auto* hv = dynamic_cast<THvVectPicture*>(&picture);
    std::vector<std::unique_ptr<TPom>> rooms = std::move(DeletedRooms);
    DeletedRooms.clear();
    if (!hv) return;
    for (std::unique_ptr<TPom>& room : rooms) {
        if (TPom* same = hv->FindRoom(room->Symbol)) {
            for (TGraphObject16* r : std::vector<TGraphObject16*>(same->Rectangles)) {
                auto* rect = static_cast<TPomObject*>(r);
                same->RemoveRoomObject(rect);
                room->AddRoomObject(rect);
            }
            hv->RoomList->AtFree(hv->RoomList->IndexOf(same));
        }
        hv->RoomList->AtInsert(hv->RoomList->GetCount(), room.release());
        StepProgress();
    }
    // Every rectangle has its room before anything comes back selected: a label selected first
    // would otherwise make its rectangle an empty room.
    for (const auto& [rect, room] : FRooms)
        if (HvUndoIsListed(hv, room)) room->AddRoomObject(static_cast<TPomObject*>(rect));
    FRooms.clear();
}

void THvUndoDelete::Restored(TGraphObject16* obj)
{
    StepProgress();
    if (auto it = FOwners.find(obj); it != FOwners.end()) {
        TGraphObject16* owner = it->second;
        FOwners.erase(it);
        owner->AttachObject(obj);
        if (auto* rect = dynamic_cast<TPomObject*>(owner)) rect->Label = obj;
    }
}
