// Results records of the installation objects and the result variants that read them back.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"

namespace {

std::vector<uint8_t> ResBytes(TObjectStream16& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!bytes.empty()) s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

struct ResVersionScope {
    explicit ResVersionScope(uint8_t index) { SetFileVersionIndex16(ResultsFileTable16, index); }
    ~ResVersionScope() { SetFileVersionIndex16(ResultsFileTable16, 0); }
};

std::unique_ptr<TStreamableObject16> ResRead(const std::vector<uint8_t>& bytes, int64_t& left)
{
    TObjectStream16 s;
    s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPosition(0);
    auto obj = s.Get();
    left = s.Remaining();
    return obj;
}

} // namespace

// A mixing system's results: its record, the second valve's pipe (an empty one outside a run),
// then the first, fourth, third and second sections' ids; read back as the result variant, and
// from older results files without the ids.
TEST(ResultRecords, MixingSystemResultsReadBack)
{
    TPrzewodZ first(0, 0, 10, 0), second(0, 0, 10, 0), fourth(0, 0, 10, 0);
    first.Id = 0x11;
    second.Id = 0x22;
    fourth.Id = 0x44;
    TZmieszObject mixing(100, 200);
    mixing.SetStyle(3);
    mixing.G1 = 0.25;
    mixing.FirstSection = &first;
    mixing.SecondSection = &second;
    mixing.FourthSection = &fourth;

    TObjectStream16 record;
    mixing.Store(record);
    TObjectStream16 pipe;
    TPrzewodP().StoreResults(pipe);
    TObjectStream16 results;
    results.PutResults(mixing);
    const std::vector<uint8_t> bytes = ResBytes(results);
    const std::string ids = "11 00 00 00 44 00 00 00 FF FF FF FF 22 00 00 00";
    EXPECT_EQ(HexBytes(bytes), "46 2A " + HexBytes(ResBytes(record)) + " " + HexBytes(ResBytes(pipe)) + " " + ids);

    struct Case {
        uint8_t Version;
        size_t Cut;
        std::array<int32_t, 4> Ids;
    };
    for (const Case& c : {Case{0, 0, {0x11, 0x44, -1, 0x22}}, Case{1, 16, {-1, -1, -1, -1}}}) {
        SCOPED_TRACE(int(c.Version));
        ResVersionScope version(c.Version);
        int64_t left = -1;
        auto read = ResRead(std::vector<uint8_t>(bytes.begin(), bytes.end() - std::ptrdiff_t(c.Cut)), left);
        EXPECT_EQ(left, 0) << "the whole record is read";
        auto* back = dynamic_cast<TWZmieszObject*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->IsResult);
        EXPECT_EQ(back->ObjectKind, TZmieszObject::Kind);
        EXPECT_EQ(back->ObjectSubtype, 3);
        EXPECT_EQ(back->X, 100);
        EXPECT_DOUBLE_EQ(back->G1, 0.25);
        ASSERT_NE(back->SecondValvePipe, nullptr);
        EXPECT_TRUE(back->SecondValvePipe->IsReturn());
        EXPECT_EQ(back->ResultSectionIds, c.Ids);
    }
    // Cut inside the pipe's record: the stream error, not a half-read object.
    int64_t left = 0;
    EXPECT_ANY_THROW(ResRead(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2)), left));
}

// On the results picture the stored ids name its sections; an id that names nothing, or an
// object that is no section, leaves the slot empty.
TEST(ResultRecords, MixingSystemResultFindsItsSections)
{
    THvVectPicture picture(nullptr);
    picture.NameStr = "RS 1";
    auto* pipe = new TPrzewodZ(0, 0, 100, 0);
    picture.TypedLayer(hvlayer::SupplyPipes)->AddObject(pipe);
    auto* mixing = new TWZmieszObject;
    picture.TypedLayer(hvlayer::MixingSystems)->AddObject(mixing);
    pipe->Id = 7;
    mixing->Id = 8;
    mixing->ResultSectionIds = {7, 99999, -1, 8};
    mixing->ResolveLinks();
    EXPECT_EQ(mixing->ResultSections[0], pipe);
    EXPECT_EQ(mixing->ResultSections[1], nullptr);
    EXPECT_EQ(mixing->ResultSections[2], nullptr);
    EXPECT_EQ(mixing->ResultSections[3], nullptr);
}
