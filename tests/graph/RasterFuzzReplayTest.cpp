// Replays the raster fuzz target's seeds and the inputs it once failed on: each must decode or
// be refused, never crash, leak or break what the harness checks. Its record kinds start from
// what the program stores: HV_WRITE_FUZZ_SEEDS=1 writes those seeds anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/RasterHarness.h"
#include "common/TestUtil.h"
#include "datafw/CustomCat.h"
#include "graph/DMGraph.h"
#include "graph/PictureObject.h"

namespace fs = std::filesystem;

namespace {

// The record after the kind byte the harness reads it by.
std::vector<uint8_t> RfrKindAndStream(uint8_t Kind, TObjectStream& S)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(S.GetSize()) + 1);
    bytes[0] = Kind;
    S.SetPosition(0);
    S.Read(bytes.data() + 1, static_cast<int32_t>(bytes.size() - 1));
    return bytes;
}

void RfrWrite(const std::string& Name, const std::vector<uint8_t>& Bytes)
{
    std::ofstream(Name, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(Bytes.data()),
                                                                  static_cast<std::streamsize>(Bytes.size()));
}

}  // namespace

TEST(RasterFuzzReplay, RecordSeedsAreWhatTheProgramStoresAndEveryInputReadsOrIsRefused)
{
    const std::string seeds = TestDataPath("../../fuzz/seeds/raster");
    if (const char* write = std::getenv("HV_WRITE_FUZZ_SEEDS"); write && std::string(write) == "1") {
        // Raster picture records of a small picture in each format the raster library encodes.
        for (int32_t format = 3; format <= 8; ++format) {
            TBitmap b;
            b.SetPixelFormat(pf24bit);
            b.SetSize(6, 4);
            b.SetPixel(1, 1, clRed);
            const uint8_t* data = nullptr;
            int32_t size = 0;
            if (!RIPCreateFromHBITMAP(b) || !RIPSaveMemory(&data, &size, PicFormatText(format).c_str())) continue;
            TRIPImage r;
            r.SetBytes(std::vector<uint8_t>(data, data + size));
            r.Format = static_cast<uint8_t>(format);
            r.SetWidth(6);
            r.SetHeight(4);
            TObjectStream s;
            r.Store(s);
            RfrWrite(seeds + "/record-raster-" + PicFormatText(format), RfrKindAndStream(6, s));
        }
        // The system blocks' item records, and a placed block of each.
        TCustomCat& system = *DM_Graph->Cat_SystemBlocks;
        ASSERT_GT(system.GetCount(), 2);
        for (int32_t i = 0; i < 3; ++i) {
            auto* item = dynamic_cast<TCatBlockItem*>(system.GetItem(i));
            ASSERT_NE(item, nullptr);
            TObjectStream s;
            s.Put(*item);
            RfrWrite(seeds + "/record-block-item-" + std::to_string(i), RfrKindAndStream(7, s));
            TBlockObject block(100 * i, i % 2 == 1, -50 * i);
            block.SetBlockSymbol(item->GetSymbol());
            TObjectStream p;
            p.Put(block);
            RfrWrite(seeds + "/record-block-" + std::to_string(i), RfrKindAndStream(8, p));
        }
    }
    // The program's start-up started the graph units already.
    int records = 0, replayed = 0;
    for (const fs::path& folder : {fs::path(seeds), fs::path(TestDataPath("fuzz/raster"))}) {
        if (!fs::is_directory(folder)) continue;
        for (const auto& e : fs::directory_iterator(folder)) {
            SCOPED_TRACE(e.path().string());
            std::ifstream in(e.path(), std::ios::binary);
            const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The seeds of the record kinds are records the readers take whole.
            if (e.path().filename().string().rfind("record-", 0) == 0) {
                ASSERT_GE(data.size(), 2u);
                const bool read = data[0] == 6   ? [&] {
                    TObjectStream s;
                    s.Write(data.data() + 1, static_cast<int32_t>(data.size() - 1));
                    s.SetPosition(0);
                    return TRIPImage::RecordFits(s);
                }()
                                  : data[0] == 7 ? fuzzraster::Read<TCatBlockItem>(data.data() + 1, data.size() - 1) != nullptr
                                                 : fuzzraster::Read<TBlockObject>(data.data() + 1, data.size() - 1) != nullptr;
                EXPECT_TRUE(read);
                ++records;
            }
            fuzzraster::RunInput(data.data(), data.size());
            ++replayed;
        }
    }
    EXPECT_GE(records, 7);
    EXPECT_GT(replayed, records);
}
