#include "ProjectFixtures.h"

#include <cstring>

#include "drawing16/Config.h"
#include "model/PullDownSBtnRes.h"
#include "model/EquipmentData.h"
#include "tables/VarKat.h"
#include "drawing16/GraphCon.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "model/HvVectPicture.h"
#include "platform/rtl/Streams.h"

namespace {

void FixtureShortStr(TObjectStream16& s, const std::string& text, int width)
{
    std::vector<uint8_t> b(static_cast<size_t>(width + 1), 0);
    b[0] = static_cast<uint8_t>(text.size());
    std::memcpy(b.data() + 1, text.data(), text.size());
    s.WriteBuffer(b.data(), width + 1);
}

void FixtureReal(TObjectStream16& s, double v) { WriteReal48Value16(s, v); }

void FixtureCatalogHeader(TObjectStream16& s, uint16_t capacity)
{
    for (uint16_t v : {uint16_t(0), capacity, uint16_t(10)}) WriteValue16<uint16_t>(s, v);
}

}  // namespace

void WriteOgolRecord(TObjectStream16& s, uint8_t version, const TOgolFixture& f)
{
    FixtureShortStr(s, f.ProjectName, 50);
    FixtureShortStr(s, "Miasto", 50);
    FixtureShortStr(s, "Jan", 50);
    FixtureShortStr(s, "", 255);
    WriteValue16<int16_t>(s, f.Variant);
    if (version <= 6) {
        WriteValue16<int16_t>(s, f.Zone);
        FixtureReal(s, 7.5);
        WriteValue16<uint8_t>(s, f.Carrier);
        FixtureReal(s, f.Concentration);
    }
    if (version <= 4) {
        for (double v : {1000.0, 2000.0, 3000.0}) FixtureReal(s, v);
        WriteValue16<int16_t>(s, f.GainsShare);
    }
    WriteValue16<int16_t>(s, f.Tp);
    WriteValue16<int16_t>(s, f.dT);
    for (double v : {5000.0, 120.0, 30000.0}) FixtureReal(s, v);
    const int16_t params[5] = {150, 75, 90, 10, 40};
    s.WriteBuffer(params, sizeof params);
    // Every switch on: the full list of fittings must come back off.
    const uint8_t switches[13] = {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    s.WriteBuffer(switches, sizeof switches);
    const int types = version == 8 ? 4 : 16;
    for (int i = 0; i < types; ++i) {
        FixtureShortStr(s, i < static_cast<int>(f.PipeSymbols.size()) ? f.PipeSymbols[static_cast<size_t>(i)] : "", 8);
        WriteValue16<int16_t>(s, 15);
        WriteValue16<int16_t>(s, 50);
        for (double v : {0.0, 0.1, 1.0, 1.0}) FixtureReal(s, v);
    }
    if (version <= 4) {
        FixtureReal(s, f.MinAuthority);
        WriteValue16<int16_t>(s, f.OutputIncrease);
    }
}

void WriteProjectFixture(const std::string& fileName, uint8_t version, const TOgolFixture& f, int pictureCount)
{
    TObjectStream16 s(fileName, fmCreate);
    const std::string signature = ProjectFileTable16.Signatures[version];
    s.WriteBuffer(signature.data(), 12);
    const bool withDirectory = version <= 6;
    if (withDirectory) {
        const uint8_t directory[128] = {};
        s.WriteBuffer(directory, sizeof directory);
    }
    WriteOgolRecord(s, version, f);
    if (version == 0) {
        TDM_DatFlatStation flat;
        flat.Settings.ColdWater = 8;
        flat.StoreSettings(s);
    }
    if (withDirectory) {
        FixtureCatalogHeader(s, 10);
        FixtureCatalogHeader(s, 0);
        FixtureCatalogHeader(s, 0);
        TVarKat temperatures("T"), sizes("S"), globals("G");
        temperatures.Add("TI", 20.0);
        temperatures.Store(s);
        sizes.Store(s);
        globals.Store(s);
    }
    for (int i = 0; i < 12; ++i) WriteValue16<int32_t>(s, 100 + i);
    // Pictures store their rooms as the newest version does; a room of an older file keeps
    // its symbol as a number, so the first picture's room list is written by hand.
    const uint8_t saved = ProjectFileTable16.VersionIndex;
    if (withDirectory) WriteValue16<int16_t>(s, static_cast<int16_t>(pictureCount));
    const int count = withDirectory ? pictureCount : 1;
    NextObjectId = 0;
    for (int i = 0; i < count; ++i) {
        THvVectPicture picture(nullptr);
        picture.NameStr = "P" + std::to_string(i + 1);
        if (i == 0) {
            // One room: code, imported, symbol, temperature, loss, gains, description.
            for (uint16_t v : {uint16_t(1), uint16_t(1), uint16_t(10)}) WriteValue16<uint16_t>(s, v);
            WriteValue16<uint16_t>(s, 809);
            WriteValue16<int32_t>(s, 0);
            WriteValue16<uint8_t>(s, 1);
            if (version > 2) WriteValue16<int32_t>(s, 36);
            else s.WriteShortStr("10");
            WriteValue16<int16_t>(s, 20);
            WriteValue16<int32_t>(s, 1500);
            WriteValue16<int32_t>(s, 100);
            s.WriteStr("Kuchnia");
            WriteValue16<uint16_t>(s, 0);
            picture.TVectPicture16::Store(s);
        } else {
            picture.Store(s);
        }
    }
    ProjectFileTable16.VersionIndex = saved;
    TPullDownSBtnRes palettes;
    const int stored = version <= 4 ? 30 : version <= 6 ? 27 : 24;
    TObjectStream16 all;
    palettes.Store(all);
    // The lists come in file order; an older version holds the first ones only.
    all.SetPosition(0);
    for (int i = 0; i < stored; ++i) {
        const int64_t start = all.GetPosition();
        int16_t count = 0;
        all.ReadBuffer(&count, 2);
        all.Seek(2 + 32, soCurrent);
        all.ReadStr();
        for (int k = 0; k < count; ++k) all.ReadStr();
        const int64_t end = all.GetPosition();
        std::vector<uint8_t> bytes(static_cast<size_t>(end - start));
        all.SetPosition(start);
        all.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    TConfig config;
    config.Layout.RoomStep100 = 0;
    config.Layout.RoomStep1000 = 1;
    config.WriteLayout(s);
}
