#pragma once
// A line of the presets table: a valve whose data carry a setting, with its place, setting,
// flow, Kv and pressure drop. The lines are made when the results are read and never stored.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/EmptyValues.h"
#include "foundation/Lines16.h"

class TArmObject;
class TDKDzt0;
class TDzialka;

// The cells the preset and fitting lines share after the place: symbol and setting, authority,
// dn, the flow G, Kv, dP and the location (Kv already formatted, 7 wide).
std::string ValveLineTail(TDKDzt0& Data, int16_t Dn, double G, const std::string& KvText, double DP,
                          bool FlatStation, TDzialka* Owner);
// Riser (3) and section (5) of the section and the room text right-aligned to 8, between bars.
std::string ValveLinePlace(TDzialka* Section, const std::string& RoomText);

class TWNastawa : public TLinesItem16 {
public:
    // The valve data of a pipe; Kv from the data at the pipe's flow. A Kv that is not above 0
    // (or empty) leaves dP empty.
    static std::unique_ptr<TWNastawa> CreateFromPipeData(TDKDzt0& Data, const std::string& Name, TDzialka& Pipe);
    // A fitting result: its data, pipe, Kv, dP and room; the flat-station flag of a fitting result.
    static std::unique_ptr<TWNastawa> CreateFromFitting(TArmObject& Fitting);

    // The lines live only as long as the results: they have no code and are never streamed.
    uint16_t GetRegistrationCode() const override { return 0; }
    void Load(TObjectStream16&) override {}
    void Store(TObjectStream16&) override {}
    void GetText(int32_t line, int32_t column, std::string& text) override { text = GetLine(); }
    int32_t GetLineCount() override;
    int32_t GetMinPrnLines(int32_t line) override { return GetLineCount() - line; }
    std::string GetLine();

    TDKDzt0* Data = nullptr;
    TDzialka* Pipe = nullptr;
    double DP = EmptyReal;
    double Kv = EmptyReal;
    std::string RoomText;
    TObject* Object = nullptr;
    uint8_t FlatStation = 0;
};
