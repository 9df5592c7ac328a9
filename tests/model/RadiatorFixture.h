#pragma once
// A riser document over a catalog holder whose radiator cache the tests fill with their own
// radiators.
#include <memory>
#include <string>

#include "catalog16/DKGrz.h"
#include "catalog16/DaneKat.h"
#include "tables/Katalog.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "model/Grzejnik.h"
#include "platform/rtl/Files.h"
#include "RiserFixture.h"

class RadiatorDocument : public RiserDocument {
protected:
    void SetUp() override
    {
        static int folders = 0;
        const std::string folder = IncludeTrailingPathDelimiter(TempPath("radiators-" + std::to_string(++folders)));
        ForceDirectories(folder);
        holder = std::make_unique<TDaneKat>(folder);
        holder->OpenFiles();
        savedHolder = DaneKat;
        DaneKat = holder.get();
        RiserDocument::SetUp();
    }
    void TearDown() override
    {
        RiserDocument::TearDown();
        DaneKat = savedHolder;
        holder.reset();
    }
    // A radiator item of the cache: its type, height and connection spacing (m), sized by
    // length or by elements.
    TCDKGrz* AddItem(const std::string& symbol, uint16_t type, double height, double spacing = EmptyReal,
                     uint8_t sizeKind = 0, uint16_t mask = 0x003F)
    {
        auto item = std::make_unique<TCDKGrz>();
        item->Symbol = symbol;
        item->TypeCode = type;
        item->Height = height;
        item->SecondDimension = spacing;
        item->SizeKind = sizeKind;
        item->ConnectionMask = mask;
        TCDKGrz* raw = item.get();
        EXPECT_TRUE(holder->RadiatorCache->Insert(item.release()));
        return raw;
    }
    // A radiator of the type on the radiators layer.
    TGrzejnik* AddRadiator(int32_t x, int32_t y, uint8_t type = 2)
    {
        auto* r = new TGrzejnik(x, y);
        r->SetStyle(type);
        EXPECT_TRUE(picture->TypedLayer(hvlayer::Radiators)->AddObject(r));
        return r;
    }

    std::unique_ptr<TDaneKat> holder;
    TDaneKat* savedHolder = nullptr;
};
