#pragma once
// The remote pipe connection: an orthogonal connector that joins two pipe ends (or a pipe end and
// a manifold) lying far apart, so that a network drawn in pieces is one network.
#include <cstdint>

#include "drawing16/BasgrobjShapes.h"

enum : uint8_t { okRemoteConnection = 67 };

class TPrzewCONObject : public v16::TLineObject {
public:
    static constexpr uint16_t ClassCode = 802;
    TPrzewCONObject();
    TPrzewCONObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    ~TPrzewCONObject() override;
    uint16_t GetRegistrationCode() const override { return ClassCode; }

    // The line's record, then the object number and the two node ids.
    void Load(TObjectStream16& s) override;
    // Takes the node ids from the nodes (-1 for none) before writing.
    void Store(TObjectStream16& s) override;
    // Stored ids back to the picture's connectors; an id that names none leaves the end free.
    void ResolveLinks() override;
    void ChangeOwner(TGraphObject16* oldOwner, TGraphObject16* newOwner) override;
    void OwnerRemoved(TGraphObject16* owner) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    // Supply (bit 0), return (bit 1) or other (bit 4) pipes joined.
    uint16_t GetSide() const { return Flags & SideMask; }

    static constexpr uint16_t SideMask = 0x13;
    int32_t StartNodeIndex = -1;
    int32_t EndNodeIndex = -1;
    v16::TConnector* StartNode = nullptr;
    v16::TConnector* EndNode = nullptr;
    // A manifold to be joined at that point; the empty integer for none.
    int32_t PendingManifoldX = static_cast<int32_t>(0x80000001u);
    int32_t PendingManifoldY = static_cast<int32_t>(0x80000001u);

private:
    void ClearSideWithoutNodes();
};
