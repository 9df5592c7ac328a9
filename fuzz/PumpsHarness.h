#pragma once
// What the pumps fuzz target does with one input, shared with the tests that replay the inputs
// it found. An input is a pumps or curves catalog file, opened as the program opens it (header,
// class dispatch, records); each pump read whole is asked for its speeds' ranks and limit
// parabolas and a duty point, each curve is evaluated. The record readers are replayed on their
// own (the inputs they once failed on), one record an input. The first byte chooses the reader: 0 a pump item, 1 a named curve item, 2 a bare
// curve record. A pump that reads is asked for its speeds' ranks and limit parabolas and a
// duty point, packed, written and read back; a curve is evaluated, written and read back.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "CatalogFileHarness.h"
#include "catalogs/CatCubicSplines.h"
#include "catalogs/CatPumps.h"
#include "catalogs/NRSplineInterpolation.h"
#include "foundation/ObjStream.h"

namespace fuzzpump {

template <class T>
std::unique_ptr<T> Read(const uint8_t* data, size_t size)
{
    TObjectStream s;
    if (size) s.Write(data, static_cast<int32_t>(size));
    s.SetPosition(0);
    try {
        return std::make_unique<T>(s);
    } catch (const Exception&) {
        return nullptr;
    }
}

template <class T>
void WriteAndReadBack(T& item)
{
    TObjectStream s;
    item.Store(s);
    std::string bytes(static_cast<size_t>(s.GetSize()), '\0');
    s.SetPosition(0);
    if (!bytes.empty()) s.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    Read<T>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

inline void AskCurve(TCubicSplineInterpolationEngine& curve)
{
    for (double x : {curve.MinX, curve.MaxX, (curve.MinX + curve.MaxX) / 2, 0.0, 1e9}) {
        curve.Evaluate(x);
        curve.EvaluateClamped(x);
    }
}

inline void AskPump(TCatPumpItem& pump)
{
    for (auto& characteristic : pump.Characteristics)
        for (auto& speed : characteristic->Speeds) {
            speed->IsMultiSpeed();
            speed->AddLimitParabolas();
            for (auto& curve : speed->Curves) AskCurve(*curve);
        }
    TPumpSpeedSelection out;
    pump.SelectSpeed(1.5, 3.0, out);
    // Each call packs the other speeds of its characteristic: the list is read again every time.
    for (auto& characteristic : pump.Characteristics)
        for (size_t i = 0; i < characteristic->Speeds.size(); ++i)
            if (characteristic->Speeds[i]) characteristic->Speeds[i]->DMaxSpeed();
    pump.Pack();
}

inline void RunRecord(const uint8_t* data, size_t size)
{
    if (size == 0) return;
    const uint8_t kind = data[0] % 3;
    ++data;
    --size;
    switch (kind) {
    case 0:
        if (auto pump = Read<TCatPumpItem>(data, size)) {
            AskPump(*pump);
            WriteAndReadBack(*pump);
        }
        break;
    case 1:
        if (auto item = Read<TCatCubicSplineItem>(data, size)) {
            AskCurve(item->Curve());
            WriteAndReadBack(*item);
        }
        break;
    default:
        if (auto curve = Read<TCubicSplineInterpolationEngine>(data, size)) {
            AskCurve(*curve);
            WriteAndReadBack(*curve);
        }
        break;
    }
}

inline void AskFileItem(TCatItem& item)
{
    if (auto* pump = dynamic_cast<TCatPumpItem*>(&item))
        AskPump(*pump);
    else if (auto* curve = dynamic_cast<TCatCubicSplineItem*>(&item))
        AskCurve(curve->Curve());
}

inline void Setup(const std::string& folder, bool startedUnits = false)
{
    fuzzcatfile::SetupRecordFiles(folder, {"pum", "spl"}, startedUnits);
}

inline void RunInput(const uint8_t* data, size_t size) { fuzzcatfile::RunRecordFile(data, size, AskFileItem); }

}  // namespace fuzzpump
