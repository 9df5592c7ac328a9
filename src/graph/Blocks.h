#pragma once
// Blocks placed on drawings: a placement (insertion point, own rotation, two mirror flags) drawn,
// measured and gripped through a block catalog item, found again by its symbol.
#include <cstdint>
#include <string>

#include "graph/BlockObjects.h"

class TCatItem;
class TCustomCat;

// The grip numbers of the turning and mirroring grips.
constexpr int32_t BlockGripRotate = INT32_MAX - 3, BlockGripRotate90 = INT32_MAX - 7, BlockGripMirrorH = INT32_MAX - 2,
                  BlockGripMirrorV = INT32_MAX - 1;
// The angle a turning grip gives: to 15 degrees while Shift is held or the drawing's Orto switch
// is on, to a quarter turn for the 90-degree grip; normalised.
double SnapGripAngle(int32_t Index, double Angle);
// The object's sub-objects turned with it by Delta about its insertion point.
void TurnSubObjects(TGraphObject& Owner, double Delta);
// A mirror grip dragged to (NX, NY): the side of the object's own axis that the cursor reaches
// sets the flag; the axis itself changes nothing.
void MirrorByGrip(TGraphObject& Object, int32_t Index, int32_t NX, int32_t NY);
// Where the item's size grip Index lies in the item's frame ((0, 0) when it has no such point).
TPoint SizeGripPoint(const TCatBlockItem& Item, int32_t Index);

// Rotation and mirroring of a block, its grips and its export. Not stored by itself.
class TCustomBlockObject : public TSimpleBlockObject {
public:
    TCustomBlockObject(int32_t AX, bool OptionBit, int32_t AY);
    explicit TCustomBlockObject(TObjectStream& S);
    void Store(TObjectStream& S) override;

    // The sine and cosine of the total angle (own plus owner's), kept current.
    double SinAngle = 0, CosAngle = 1;
    // Own rotation in radians, within -pi..pi.
    double Rotation = 0;
    // Mirrored about a horizontal axis (y becomes -y), about a vertical axis (x becomes -x).
    bool MirrorH = false, MirrorV = false;

    double GetRotation() const override { return Rotation; }
    double GetRotationSin() const override { return SinAngle; }
    double GetRotationCos() const override { return CosAngle; }
    // Items without smooth rotation keep their blocks at 0; a change under 0.01 degree is none.
    void SetRotation(double Angle) override;
    void SetRotationAboutCentre(double Angle) override;
    void AssignRotation(double Angle) override;

    // The flags as the item allows them (both allowed without an item).
    bool IsMirroredV() const;
    bool IsMirroredH() const;
    bool GetMirroredH() const override { return IsMirroredH(); }
    bool GetMirroredV() const override { return IsMirroredV(); }
    // With redraw: SetMirrored sets MirrorV, SetMirroredH sets MirrorH.
    void SetMirrored(bool Value);
    void SetMirroredH(bool Value);
    // Stored only: ApplyMirrorH stores MirrorV, ApplyMirrorV stores MirrorH.
    void ApplyMirrorH(bool Value) override;
    void ApplyMirrorV(bool Value) override;
    // The block's mirror image about x = A (y = A): the other variant, covering the mirror image
    // of the area it covered.
    void MirrorX(int32_t A) override;
    void MirrorY(int32_t A) override;

    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;
    void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) override;
    int32_t GetExtentWidth() const;
    int32_t GetExtentHeight() const;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    // Reads the item again (the mirror variant the flags ask for); nothing without a link.
    void RefreshCatItem() override {}

protected:
    void UpdateSinCos();
    bool AllowsMirrorV() const;
    bool AllowsMirrorH() const;
    // Stores a mirror flag: the item is read again and the point sub-objects laid out.
    void StoreMirror(bool& Flag, bool Value, bool Allowed);
    // Turns to the angle of a rotation grip dragged to (NX, NY).
    void TurnByGrip(int32_t Index, int32_t NX, int32_t NY, double Direction);
};

// A block holding its catalog item as one of the item's users.
class TCustomLinkedBlockObject : public TCustomBlockObject {
public:
    TCustomLinkedBlockObject(int32_t AX, bool OptionBit, int32_t AY) : TCustomBlockObject(AX, OptionBit, AY) {}
    explicit TCustomLinkedBlockObject(TObjectStream& S) : TCustomBlockObject(S) {}
    ~TCustomLinkedBlockObject() override;
    static int32_t GetRegistrationCode() { return 499; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    TCatBlockItem* GetCatBlockItem() const override { return FCatItem; }
    // The new item gains this block as a user; the old one loses it, unless the new item is a
    // variant of the old one. Anything but a block item raises EInvalidCast.
    void SetCatItem(TCatItem* Item);
    // Sets the item without counting a user (the default item of a new block).
    void AssignCatItemQuiet(TCatBlockItem* Item);
    void CatItemNotify(TLinesItem* Item, int32_t Code) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    // Pastes the item's picture as plain objects into the picture (the block's own when nil),
    // its origin at the insertion point.
    void Explode(TVectPicture* Picture);

private:
    void ReleaseItem();
    // The item and its source, kept: an item that goes tells its users only once its block-item
    // part is gone.
    void HoldItem(TCatBlockItem* Item);
    TCatBlockItem* FCatItem = nullptr;
    TCatBlockItem* FCatSource = nullptr;
    bool FCounted = false;
};

// The block the user places: stored with its item's symbol, found again in the picture's block
// catalog.
class TBlockObject : public TCustomLinkedBlockObject {
public:
    TBlockObject(int32_t AX, bool OptionBit, int32_t AY);
    explicit TBlockObject(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 366; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;

    std::string BlockSymbol;
    // The trimmed text, then the item found again.
    void SetBlockSymbol(const std::string& Value);
    void RefreshCatItem() override;
    void SetBlockCatalog(TCustomCat* Catalog);
    std::string GetHint() override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
};
