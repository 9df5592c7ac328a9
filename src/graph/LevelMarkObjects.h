#pragma once
// Level marks: a small symbol (stem, slanted tip, shelf) with the height of its point above the
// picture's origin; the zero mark defines that origin.
#include <cstdint>
#include <string>

#include "graph/GraphObject.h"

class TOrdinateObject : public TGraphObject {
public:
    TOrdinateObject(int32_t AX, int32_t AY);
    explicit TOrdinateObject(TObjectStream& S);
    TOrdinateObject(TObjectStream& S, TLoad16 t);
    TOrdinateObject(TObjectStream& S, TLoadVersioned) : TOrdinateObject(S) {}
    static int32_t GetRegistrationCode() { return 708; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;

    // Origin y less y, in hundredths of the shown unit; the empty integer without an origin.
    int32_t Level = 0;
    // The symbol's size unit (the height of "9"), its height above the point, the width of the
    // number text with a "w" and its extent below the point, as last measured.
    int32_t MarkSize = 0, MarkHeight = 0, MarkTextWidth = 0, MarkDepth = 0;

    // "+" or "-", and the number (empty without a level).
    std::string LevelSign() const;
    std::string LevelNumber() const;
    // The level of the point from the origin of the picture the mark lies in.
    void UpdateLevel();
    virtual std::string HintText();

    void Draw(TCanvas& DC, double Scale) override;
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;
    // Binds the mark to the owner under its point (moved onto it) and recomputes the level.
    // A level mark's grips glue to kind 63 only, at any time.
    std::bitset<256> ActiveConnectKinds() const override { return std::bitset<256>().set(63); }
    void Deselect() override;
    void Highlight() override;
    void MirrorX(int32_t A) override;
    void MirrorY(int32_t A) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    bool IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels) override;
    void AddBounds(TUpdateRegion& Region) override;

protected:
    void Measure(TCanvas& DC);
    void ReadFields(TObjectStream& S);
};

// The zero mark: putting it down moves the picture's origin to it; drawn red; one per layer.
class TOrdinate0Object : public TOrdinateObject {
public:
    TOrdinate0Object(int32_t AX, int32_t AY);
    explicit TOrdinate0Object(TObjectStream& S);
    TOrdinate0Object(TObjectStream& S, TLoad16 t);
    TOrdinate0Object(TObjectStream& S, TLoadVersioned) : TOrdinate0Object(S) {}
    static int32_t GetRegistrationCode() { return 709; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    void Draw(TCanvas& DC, double Scale) override;
    void Deselect() override;
    bool AcceptsLayer(TLayer* Layer) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
};
