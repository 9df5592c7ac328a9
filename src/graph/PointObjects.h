#pragma once
// The point object (a small cross) and the connector, the junction that objects meeting at one
// place hang on.
#include <cstdint>
#include <string>

#include "graph/GraphObject.h"

class TSelector;

class TPointObject : public TGraphObject {
public:
    TPointObject(int32_t AX, int32_t AY);
    explicit TPointObject(TObjectStream& S);
    TPointObject(TObjectStream& S, TLoad16 t);
    TPointObject(TObjectStream& S, TLoadVersioned) : TPointObject(S) {}
    static int32_t GetRegistrationCode() { return 700; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    // Kind name, "  X=", "  Y=" (from the picture's origin, y upward, in units of 100) and the
    // layer's name and state in bold.
    virtual std::string HintText();
    void Draw(TCanvas& DC, double Scale) override;
    // Drawn turned by (S, C) and moved to (OX, OY); the object is not changed.
    void DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double Angle, double S, double C, double Scale) override;
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;
    // The grip CreateSelectors made (position 1 of the picture's grips), nil when none.
    TSelector* GetCreationGrip() const;
    void CreateSelectors() override;
    void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    void MirrorX(int32_t A) override;
    void MirrorY(int32_t A) override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels) override;
    void AddBounds(TUpdateRegion& Region) override;
};

// The hint line of a point-like object: kind name, position and layer.
std::string PointHintText(const TGraphObject& Object);
// Its parts: "  X=", "  Y=" from the picture's origin (y upward) in units of 100, and the
// layer's name and state in bold.
std::string HintPositionText(const TGraphObject& Object);
// One point's part, "  X<Suffix>=" and "  Y<Suffix>=", for an absolute point of the object's picture.
std::string HintPointText(const TGraphObject& Object, const std::string& Suffix, int32_t AX, int32_t AY);
std::string HintLayerText(const TGraphObject& Object);

// A junction: the sub-objects are the connected objects (not owned, never told they are owned).
// Type 1 draws a circle, any other type a square; drawn only while the window's scale is below
// the configuration's MinConnScale.
class TConnector : public TPointObject {
public:
    TConnector(int32_t AX, int32_t AY);
    explicit TConnector(TObjectStream& S);
    TConnector(TObjectStream& S, TLoad16 t);
    TConnector(TObjectStream& S, TLoadVersioned) : TConnector(S) {}
    ~TConnector() override;
    static int32_t GetRegistrationCode() { return 712; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    void Select() override {}
    void Deselect() override {}
    void Draw(TCanvas& DC, double Scale) override;
    void MoveAll(int32_t NewX, int32_t NewY, int32_t DX, int32_t DY) override;
    void Detach() override;
    // A connector is never copied: the copies' users make their own.
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    void CreateSelectors() override {}
    // A connector's looks are its own: the objects it connects keep theirs.
    void MarkErased() override { AssignDrawMode(dmErased); }
    void MarkNormal() override { AssignDrawMode(dmNormal); }
    // Marks it erased and adds its bounds to the region; without a region the picture's windows
    // repaint the place at once.
    void EraseInRegion(TUpdateRegion* Region) override;
    // The kind of the first connected pipe-like object (66..69, 86..90), 0 when none.
    int32_t GetConnectionKind() const;
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels) override;
    void AddBounds(TUpdateRegion& Region) override;
    void AddSubObject(TGraphObject* Child) override;
    void RemoveSubObject(TGraphObject* Child) override;

    void NotifyConnected(int32_t Code);
    int32_t ConnectedCount() const { return static_cast<int32_t>(FSubObjects.size()); }
    // Below this count the user that took an object off frees the connector.
    int32_t MinConnectedCount() const { return GetTypWord() == 1 ? 3 : 2; }
    TGraphObject* FindConnectedOfKind(int32_t Kind, const TGraphObject* Except) const;
    bool HasConnectedOfKind(int32_t Kind) const { return FindConnectedOfKind(Kind, nullptr) != nullptr; }
    // A connected object is being freed: it leaves the list (the others are told).
    void ObjectFreed(TGraphObject* Object);

private:
    void ReleaseAll();
};

// Whether a connector found near a point serves a wanted kind (255: any).
bool ConnectorServesKind(const TConnector& Connector, int32_t WantedKind);
