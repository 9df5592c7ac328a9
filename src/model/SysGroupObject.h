#pragma once
// A placed system symbol (a distribution cabinet): a group that remembers the symbol of its
// catalog item. Through the item it knows how many circuits the cabinet may have; a handle
// changes the number of circuits (the manifolds grow or shrink, outlet pipes come and go) and a
// second handle flips the cabinet.
#include <string>

#include "drawing16/BasgrobjGroup.h"

class THvSysVectPictureKatItem;
class TRozdzielaczObject;
class TPrzewod;

namespace v16 {

class TRectangleObject;

// Flags bit of a mirrored cabinet.
constexpr uint16_t gfMirroredCabinet16 = 0x0040;

class TSysGroupObject : public TGroupObject {
public:
    static constexpr uint16_t ClassCode = 722;
    TSysGroupObject() = default;
    explicit TSysGroupObject(const std::vector<TGraphObject16*>& members) : TGroupObject(members) {}

    // Trimmed and in upper case.
    std::string Symbol;
    // Found under Symbol on first use; never stored.
    THvSysVectPictureKatItem* KatItem = nullptr;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void GetDescription(std::string& text) override;
    void MirrorX(int32_t axis) override;
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    void Select() override;
    bool HidesMemberTextSelection() const override { return true; }
    // Outlet pipes of the copy are marked as being copied.
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void SetSymbol(const std::string& text);

    THvSysVectPictureKatItem* GetKatItem();
    bool IsMirrored() const { return (Flags & gfMirroredCabinet16) != 0; }
    // The supply manifold's outlet count; the empty integer without one.
    int32_t CircuitCount() const;
    void SetCircuitCount(int32_t n);

    TRozdzielaczObject* SupplyManifold() const;
    TRozdzielaczObject* ReturnManifold() const;
    TRectangleObject* FrameRect() const;
    TPrzewod* SupplyLeadPipe() const;
    TPrzewod* ReturnLeadPipe() const;

private:
    TRozdzielaczObject* ManifoldWithFlag(uint16_t bit) const;
    TPrzewod* LeadPipe(TRozdzielaczObject* manifold, uint8_t kind) const;
    // The first outlet position of a manifold: its left end, or its right end when mirrored.
    int32_t FirstOutlet(const TRozdzielaczObject& manifold) const;
    // New manifold length for n outlets; answers old length - new length.
    int32_t ResizeManifold(TRozdzielaczObject& manifold, int32_t n);
    void UpdateOutlets(TRozdzielaczObject* manifold, uint8_t kind, const char* layerName, int32_t n);
    // Takes the pipe and what is attached to it out of the group and the picture and frees them.
    void RemoveOutlet(TPrzewod* pipe);
    void TakeMembersBounds();
};

void RegisterSysGroupObject();

} // namespace v16
