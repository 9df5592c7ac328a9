#pragma once
// A small graph object for the tests and the picture fuzz target: a box of DX by DY drawing
// units with its reference point at the top-left corner, that can be told to fail while
// drawing and what to answer when it is asked to connect.
#include <algorithm>
#include <climits>
#include <functional>

#include "drawing16/GraphObject16.h"
#include "foundation/ObjStream16.h"
#include "platform/gui/Graphics.h"

class TTestBox16 : public TGraphObject16 {
public:
    static constexpr uint16_t ClassCode = 790;
    TTestBox16() = default;
    TTestBox16(int32_t AX, int32_t AY, int32_t ADX, int32_t ADY) : TGraphObject16(AX, AY), DX(ADX), DY(ADY) {}

    int32_t DX = 10;
    int32_t DY = 10;
    // The far corner; read boxes may reach beyond the integers.
    int32_t Right() const { return static_cast<int32_t>(std::clamp<int64_t>(int64_t(X) + DX, INT_MIN, INT_MAX)); }
    int32_t Bottom() const { return static_cast<int32_t>(std::clamp<int64_t>(int64_t(Y) + DY, INT_MIN, INT_MAX)); }
    bool FailDraw = false;
    int Draws = 0;
    std::function<bool(TTestBox16*)> OnConnect;
    int Connects = 0;
    int Exports = 0;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override
    {
        TGraphObject16::Load(s);
        s.ReadBuffer(&DX, 4);
        s.ReadBuffer(&DY, 4);
    }
    void Store(TObjectStream16& s) override
    {
        TGraphObject16::Store(s);
        s.WriteBuffer(&DX, 4);
        s.WriteBuffer(&DY, 4);
    }
    void SetText(const std::string&) override {}
    void Draw(TCanvas& dc, TCanvas*, double) override
    {
        ++Draws;
        if (FailDraw) throw Exception("cannot draw");
        dc.Rectangle(X, Y, Right(), Bottom());
    }
    void ExportDXF(TDXFCanvas&, TCanvas*) override { ++Exports; }
    void MoveHandle(int16_t, int32_t, int32_t, int32_t DX_, int32_t DY_) override
    {
        DX += DX_;
        DY += DY_;
    }
    int32_t DistanceTo(int32_t AX, int32_t AY) override { return RoundedDistance(X, Y, AX, AY); }
    bool IntersectsRect(const TDrawRect16& r) override
    {
        return X <= r.Right && Right() >= r.Left && Y <= r.Bottom && Bottom() >= r.Top;
    }
    void AddBounds(TUpdateRegion16& region) override
    {
        region.AddRect(X, Y, Right(), Bottom());
        TGraphObject16::AddBounds(region);
    }
    bool ConnectWithOthers() override
    {
        ++Connects;
        return OnConnect ? OnConnect(this) : true;
    }
};

// Only the base record.
class TTestMark16 : public TTestBox16 {
public:
    static constexpr uint16_t ClassCode = 791;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override { TGraphObject16::Load(s); }
    void Store(TObjectStream16& s) override { TGraphObject16::Store(s); }
};

inline void RegisterTestObjects16()
{
    RegisterStreamClass16(StreamClass16<TTestBox16>());
    RegisterStreamClass16(StreamClass16<TTestMark16>());
}
