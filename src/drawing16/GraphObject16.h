#pragma once
// Graph objects of the older drawing engine: the base of every drawing and installation
// object, the selection handle and the update region with which objects invalidate windows.
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "drawing16/ObjectKinds.h"
#include "foundation/Lines16.h"

class TCanvas;
class TDXFCanvas;
class TLayer16;
class TVectPicture16;
class TDrawWnd16;
class TUpdateRegion16;
class TSelector16;
class TPopupMenu;
namespace v16 {
class TLabelObject;
}

// A set of object kind codes.
using TKindSet16 = std::bitset<256>;

// Drawing states.
enum : int16_t {
    dsNormal16 = 1, dsErased16 = 2, dsSelected16 = 4, dsHighlighted16 = 8, dsSelHighlighted16 = 16,
    dsDragged16 = 32, dsRemoved16 = 64
};
// Run-time marks of StateFlags.
// sfKeepUnselected16: a pasted copy stays unselected; sfClipboardCopy16 and sfPasting16 mark
// the source object while it is copied into the clipboard or out of it.
enum : uint32_t {
    sfChanging16 = 0x80, sfKeepUnselected16 = 0x200, sfClipboardCopy16 = 0x800, sfPasting16 = 0x1000,
    sfSelected16 = 0x2000
};
// Stored Flags.
enum : uint16_t { gfStaysOnOwnerChange16 = 0x100, gfLocked16 = 0x400, gfBeingCopied16 = 0x1000 };

struct TDrawRect16 {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TGraphObject16 : public TLinesItem16 {
public:
    TGraphObject16() : TGraphObject16(0, 0) {}
    TGraphObject16(int32_t AX, int32_t AY);
    ~TGraphObject16() override;
    TGraphObject16(const TGraphObject16&) = delete;
    TGraphObject16& operator=(const TGraphObject16&) = delete;

    // The members every walk over a drawing reads come first, beside the virtual table: an object
    // met in a walk then costs one cache line less. The small ones fill the gaps of the larger.
    uint8_t ObjectKind = okGraphObject16;
    uint8_t ObjectSubtype = 0;
    uint8_t Hidden = 0;
    // Set when drawing the object failed: it is not drawn again until it joins a layer anew.
    bool Undrawable = false;
    uint32_t StateFlags = 0;
    uint16_t Flags = 0;
    int16_t GroupId = -1;
    int32_t X = 0;
    int32_t Y = 0;
    TLayer16* Layer = nullptr;
    TGraphObject16* PartOf = nullptr;
    TGraphObject16* Group = nullptr;
    TGraphObject16* LinkedObject = nullptr;
    TGraphObject16* Owner = nullptr;
    // Objects attached to this one; they live on their own layers.
    std::vector<TGraphObject16*> Attached;
    int16_t DrawState = dsNormal16;
    int32_t ObjectNumber = -1;
    // The object that stands for this one on a results drawing (not owned; none for most).
    TGraphObject16* HostObject = nullptr;
    std::function<void(TGraphObject16*)> RemovalCallback;

    // ---- stream
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void StoreResults(TObjectStream16& s) override { Store(s); }
    void GetText(int32_t line, int32_t column, std::string& text) override;

    // ---- plain operations
    void SetX(int32_t value);
    void SetY(int32_t value);
    void SetLocked(bool on);
    bool IsLockedFlag() const { return (Flags & gfLocked16) != 0; }
    void SetHidden(uint8_t value) { Hidden = value; }
    bool IsHidden() const { return Hidden != 0; }
    void SetStateFlags(uint16_t bits) { StateFlags |= bits; }
    void ClearStateFlags(uint16_t bits) { StateFlags &= ~static_cast<uint32_t>(bits); }
    TDrawWnd16* GetWindow() const;
    TVectPicture16* GetPicture() const;
    bool IsSelected() const { return (StateFlags & sfSelected16) != 0; }
    void SetDrawState(int16_t state);
    bool Highlight();
    void Redraw();
    void RedrawWithAttached();
    void PrepareDrawTools(TCanvas& dc);
    void Paint(TCanvas& dc, TCanvas* target, double scale);
    void EraseIfUnselected();
    void ShowIfUnselected();
    void DragIfUnselected();
    void MarkDraggedDeep();
    void RestoreDrawStateDeep();
    int32_t AttachedCount() const { return static_cast<int32_t>(Attached.size()); }
    TGraphObject16* GetAttached(int32_t index) const;
    int32_t CountAttachedOfKinds(const TKindSet16& kinds) const;

    // ---- virtual operations
    virtual bool IsLocked() const;
    virtual bool IsEditable() const { return !IsLocked(); }
    virtual void SetStyle(uint8_t value) { ObjectSubtype = value; }
    virtual void SetText(const std::string& text) = 0;
    virtual void MarkErased();
    virtual void EraseAttached();
    virtual void ShowAttached();
    virtual void DragAttached();
    virtual void Unselect() { DoUnselect(); }
    virtual void Draw(TCanvas& dc, TCanvas* target, double scale) = 0;
    virtual void ExportDXF(TDXFCanvas& canvas, TCanvas* target) {}
    virtual TSelector16* GetActiveSelector() { return nullptr; }
    virtual bool IsInsideRect(const TDrawRect16& rect) { return IntersectsRect(rect); }
    virtual bool LeavesOwnerOnChange() const;
    virtual void MirrorX(int32_t axis) {}
    virtual int32_t GetTextLineCount() { return 1; }
    virtual void GetTextLine(int32_t index, std::string& text) { GetText(text); }
    virtual void GetDescription(std::string& text);
    virtual void MoveBy(int32_t DX, int32_t DY);
    virtual bool ConnectWithOthers() { return true; }
    virtual TLayer16* GetLabelLayer() { return nullptr; }
    virtual bool GetConnectionPoint(TGraphObject16* obj, int32_t& AX, int32_t& AY) { return false; }
    virtual void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) = 0;
    virtual void OnSelect() {}
    virtual void DoUnselect() {}
    virtual void RoundSize() {}
    virtual void GetLabelText(std::string& text) { GetDescription(text); }
    virtual void ShrinkBy(int16_t kind, int32_t amount) {}
    virtual void GrowBy(int16_t kind, int32_t amount) {}
    virtual int32_t DistanceTo(int32_t AX, int32_t AY) = 0;
    virtual bool IntersectsRect(const TDrawRect16& rect) = 0;
    virtual void AddBounds(TUpdateRegion16& region);
    virtual void Select() { OnSelect(); }
    virtual void Detach();
    virtual void MarkRemoved() { DrawState = dsRemoved16; }
    virtual void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy);
    virtual int32_t AttachObject(TGraphObject16* obj);
    virtual void DetachObject(TGraphObject16* obj);
    virtual void AttachedSelected(TGraphObject16* obj) {}
    virtual void AttachedUnselected(TGraphObject16* obj) {}
    virtual bool CanAddToLayer(TLayer16* layer) { return true; }
    virtual bool CanRemoveFromLayer(TLayer16* layer) { return true; }
    virtual bool GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind);
    // The owner's part in showing a label: fits the label's text box to the owner's label text
    // and draws (or writes to DXF, on the owner's layer) the text and its shelf; true when done,
    // false leaves the label to show its text itself.
    virtual bool DrawLabel(TCanvas& dc, TCanvas* target, v16::TLabelObject& label);
    virtual bool ExportLabel(TDXFCanvas& canvas, TCanvas* target, v16::TLabelObject& label);
    virtual bool GetLabelPoint(int32_t& AX, int32_t& AY, int16_t kind) { return GetAnchorPoint(AX, AY, kind); }
    virtual void GetLinkableKinds(TKindSet16& kinds) { kinds.reset(); }
    virtual void SetLinkedObject(TGraphObject16* obj);
    virtual TGraphObject16* GetMainObject() { return this; }
    virtual TGraphObject16* GetLinkedObject() { return LinkedObject; }
    virtual bool CanChangeLayer();
    virtual void ResolveLinks() {}
    virtual void Changed() {}
    virtual void BeginChange();
    virtual void EndChange();
    virtual void BeginDrag();
    virtual void DragBy(int32_t AX, int32_t AY, int32_t DX, int32_t DY);
    virtual void MoveWithAttached(int32_t AX, int32_t AY, int32_t DX, int32_t DY);
    virtual void MoveSelfBy(int32_t AX, int32_t AY, int32_t DX, int32_t DY);
    virtual void ChangeDone() {}
    virtual void Erase();
    virtual void ChangeOwner(TGraphObject16* oldOwner, TGraphObject16* newOwner);
    virtual void OwnerAttached(TGraphObject16* owner) {}
    virtual void OwnerRemoved(TGraphObject16* owner);
    virtual void ResetState() { StateFlags = 0; }
    virtual void ResetStatePartly() { StateFlags &= 0x2000000u; }
    // Dispatched by index in the original; the drawing window asks for them.
    virtual TPopupMenu* GetPopupMenu() { return nullptr; }
    virtual void DoubleClick(TDrawWnd16* window) {}

    // The object's text (empty in the base); the table-line form comes from the line item.
    using TLinesItem16::GetText;
    virtual void GetText(std::string& text) { text.clear(); }

private:
    // Erased, moved and drawn again (a dragged object is only moved).
    void SetCoordinate(int32_t& coordinate, int32_t value);
};

class TSelector16 : public TGraphObject16 {
public:
    TSelector16() = default;
    TSelector16(TGraphObject16* target, int32_t AX, int32_t AY, int16_t kind);

    uint16_t GetRegistrationCode() const override { return 0; }
    int16_t HalfSize = 0;
    TGraphObject16* Target = nullptr;
    int16_t HandleKind = 0;

    void SetText(const std::string&) override {}
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void MoveHandle(int16_t, int32_t, int32_t, int32_t, int32_t) override {}
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    void DragBy(int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    void Detach() override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
};

class TUpdateRegion16 {
public:
    TUpdateRegion16() { Reset(); }
    int32_t MinX, MinY, MaxX, MaxY;
    void Reset();
    bool IsEmpty() const { return MinX > MaxX || MinY > MaxY; }
    void AddRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    void Invalidate(TDrawWnd16* window, bool erase);
};

// Euclidean distance rounded; 0 when the squared distance is below 0.5.
int32_t RoundedDistance(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
// A real rounded to an integer and kept within +-512000.
int32_t RoundToDrawRange(double value);
