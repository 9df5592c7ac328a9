#pragma once
// Objects of the interactive tools that draw nothing lasting: the command object (a segment or
// rectangle a form acts on, with its command code) and the crop rectangle kept inside the
// picture object it crops. Neither is ever stored nor selected as a drawing object.
#include <cstdint>

#include "graph/LineObjects.h"

class TPictureObject;

class TCommandGraphObject : public TLineObject {
public:
    // With MakeCurrent the object becomes the configuration's current command object.
    TCommandGraphObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint8_t ACode, bool MakeCurrent);
    ~TCommandGraphObject() override;
    uint8_t CommandCode;
    bool CanEdit() const override { return false; }
    bool CanBeSelectedAlone() const override { return false; }
    bool IsTransient() const override { return true; }
};

class TCropObject0 : public TCommandGraphObject {
public:
    TCropObject0(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint8_t ACode, bool MakeCurrent,
                 TPictureObject* APicture, bool ABeep);
    // Not owned; nil crops within the whole coordinate range.
    TPictureObject* PictureObject;
    bool Beep;

    // The picture object's rectangle (left, top, right, bottom), or +-536870912 without one.
    TRect GetPictureRect() const;
    // Positive extents of at least 1, cut to the picture and moved inside it; beeps (when
    // asked) after a correction.
    void FitToPicture();

    void Deselect() override;
    void Draw(TCanvas& DC, double Scale) override;
    void CreateSelectors() override;
    void MoveBy(int32_t NewX, int32_t NewY, int32_t DX, int32_t DY) override;
    void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
};

// The crop rectangle of the picture manager.
class TCropObject : public TCropObject0 {
public:
    using TCropObject0::TCropObject0;
};
