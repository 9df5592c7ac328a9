#pragma once
// Dragging from one control onto another: a control that takes part gets a TDragDropLink. The
// source starts a drag (on its own with dmAutomatic, or by BeginDrag), targets decide in
// OnDragOver whether they accept what is dragged over them, the accepting target gets OnDragDrop
// and the source OnEndDrag with the target (nil when the drag was dropped nowhere or refused).
// The drag goes through the window system's drag and drop; a drop that does not come from this
// program's drag under way is refused.
#include <functional>
#include <memory>

#include "platform/gui/Controls.h"

enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// What is being dragged: a control's data.
class TDragControlObject : public TObject {
public:
    explicit TDragControlObject(TControl* AControl) : Control(AControl) {}
    TControl* Control;
    virtual void Assign(const TDragControlObject& Source) { Control = Source.Control; }
};

// Source in these events is the drag object the source's OnStartDrag made, else the source control.
using TStartDragEvent = std::function<void(TObject* Sender, std::unique_ptr<TDragControlObject>& DragObject)>;
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

class TDragDropLink : public TComponent {
public:
    // Owned by the control; its window accepts drops from now on.
    explicit TDragDropLink(TWinControl* AControl);
    ~TDragDropLink() override;

    TWinControl* Control() const { return FControl; }
    TDragMode DragMode = dmManual;
    // Pixels the mouse moves with the left button held before a drag starts (-1: the system's).
    int DragThreshold = -1;
    TStartDragEvent OnStartDrag;
    // Without a handler nothing is accepted.
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;

    // Immediate starts the drag now; otherwise it starts once the held left button has moved past
    // the threshold (Threshold < 0: DragThreshold).
    void BeginDrag(bool Immediate, int Threshold = -1);
    // Ends this control's drag: dropped on the target under the mouse when Drop and that target
    // accepts, else cancelled.
    void EndDrag(bool Drop);
    bool Dragging() const;

    // Internal: the window was (re)made.
    void Attach();

private:
    TWinControl* FControl;
};

// Internal: the control's window was made; its link (when it has one) attaches to it.
void AttachDragDropLink(TWinControl* Control);
// The link of a control, nil when it has none.
TDragDropLink* DragDropLinkOf(const TWinControl* Control);
// The drag under way (its source's link), nil when none.
TDragDropLink* CurrentDragSource();

// What the window system hands a control's window during a drag (for automation and tests):
// the drag under way entering, moving over, leaving or dropped at a client point of Control.
enum TDragEventKind { dekEnter, dekMove, dekLeave, dekDrop };
// Answers whether the window accepted the event (for a drop: whether it was taken).
bool SendDragEvent(TWinControl* Control, TDragEventKind Kind, TPoint ClientPos);
// The same with data of this program's drag format that no drag under way made (as from another
// copy of the program): the windows must refuse it.
bool SendForeignDragEvent(TWinControl* Control, TDragEventKind Kind, TPoint ClientPos);
