// Picture objects kept inside older drawings: what their stored form reads as, the bytes written
// back, damaged blocks, and saving the drawing a picture keeps under another name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "drawing16/Vip16.h"
#include "foundation/ObjStream16.h"
#include "platform/gui/Metafile.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"
#include "results/DMHv16_32Server.h"

namespace fs = std::filesystem;

namespace {

// Writes the stored form of a picture object.
class TPicBlock {
public:
    template <class T>
    TPicBlock& Put(T v)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        Bytes.insert(Bytes.end(), p, p + sizeof(T));
        return *this;
    }
    TPicBlock& Text(const std::string& s)
    {
        Put<uint16_t>(static_cast<uint16_t>(s.size()));
        Bytes.insert(Bytes.end(), s.begin(), s.end());
        return *this;
    }
    TPicBlock& Buffer(const std::string& data, const std::string& name)
    {
        Put<int32_t>(static_cast<int32_t>(data.size()));
        Bytes.insert(Bytes.end(), data.begin(), data.end());
        Text(name);
        return Put<double>(46000.5);
    }
    TPicBlock& Layer(const std::string& name)
    {
        Put<int32_t>(name.empty() ? 1 : -1);
        if (!name.empty()) Text(name);
        Put<int32_t>(7).Text("Arial").Put<int32_t>(10).Put<uint8_t>(0).Put<uint8_t>(1).Put<uint16_t>(3);
        Put<int32_t>(0xFF).Put<int32_t>(0xFFFFFF).Put<int32_t>(1).Put<uint8_t>(0).Put<uint8_t>(0);
        return Put<int16_t>(2);
    }
    // The object's fields up to the image.
    TPicBlock& Head(int32_t frameW, int32_t frameH, double date, bool hasImage)
    {
        Put<int32_t>(12).Put<int16_t>(0).Put<int32_t>(100).Put<int32_t>(200).Put<int16_t>(0).Put<uint8_t>(0);
        Put<int32_t>(frameW).Put<int32_t>(frameH).Put<uint8_t>(1).Put<double>(date);
        Put<uint8_t>(0).Put<uint8_t>(1).Put<uint8_t>(1).Put<uint8_t>(hasImage ? 1 : 0).Put<uint8_t>(1);
        return Put<uint8_t>(0).Put<uint8_t>(0).Put<int32_t>(0);
    }
    TPicBlock& Image(const std::string& drawing, const std::string& name, int32_t w, int32_t h)
    {
        Put<uint8_t>(1);
        for (double e : {0.0, 0.0, 400.0, 300.0}) Put<double>(e);
        Put<int32_t>(w).Put<int32_t>(h).Put<int32_t>(5).Put<int32_t>(6).Put<uint8_t>(1).Put<int32_t>(9);
        Buffer(drawing, name);
        Put<int32_t>(2).Layer("0").Layer("Walls");
        Put<int32_t>(1).Layer("");
        return Put<int32_t>(1).Buffer("xref", "x.dxf");
    }
    std::vector<uint8_t> Bytes;
};

const std::string DxfDrawing = "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";

std::vector<uint8_t> ValidBlock()
{
    return TPicBlock().Head(400, 300, 46000.25, true).Image(DxfDrawing, "C:\\Plany\\plan.dxf", 400, -200).Bytes;
}

// The image's picture object read by the server from a drawing's stream.
TPictureObject3216* ReadThroughServer(const std::vector<uint8_t>& block, v16::TVIPImage16& image)
{
    TObjectStream16 s;
    s.WriteBuffer(block.data(), static_cast<int32_t>(block.size()));
    s.SetPosition(0);
    DM_Hv16_32Server().ReadBlock(s, static_cast<int32_t>(block.size()), image);
    return image.PictureObject;
}

}  // namespace

TEST(PictureObjectStoreTest, AStoredPictureObjectReadsAndIsWrittenBackByteForByte)
{
    v16::TVIPImage16 image;
    TPictureObject3216* o = ReadThroughServer(ValidBlock(), image);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->Parsed);
    EXPECT_TRUE(o->HasImage);
    EXPECT_EQ(o->FrameWidth, 400);
    EXPECT_EQ(o->FrameHeight, 300);
    EXPECT_EQ(o->DateTime, 46000.25);
    EXPECT_EQ(o->AspectRatio, 2.0) << "the image's width over its height, unsigned";
    EXPECT_EQ(std::string(o->DrawingFile.begin(), o->DrawingFile.end()), DxfDrawing);
    EXPECT_EQ(o->DrawingName, "C:\\Plany\\plan.dxf");
    EXPECT_EQ(o->LayerNames, (std::vector<std::string>{"0", "Walls", ""}));

    TObjectStream16 out;
    ASSERT_TRUE(DM_Hv16_32Server().WriteBlock(out, image));
    std::vector<uint8_t> written(static_cast<size_t>(out.GetSize()));
    out.SetPosition(0);
    out.ReadBuffer(written.data(), static_cast<int32_t>(written.size()));
    EXPECT_EQ(written, ValidBlock());

    // A copy keeps the same drawing.
    TPictureObject3216* copy = nullptr;
    ASSERT_TRUE(DM_Hv16_32Server().Duplicate(o, copy));
    EXPECT_EQ(copy->Block, o->Block);
    EXPECT_EQ(copy->DrawingFile, o->DrawingFile);
    DM_Hv16_32Server().Remove(copy);
    DM_Hv16_32Server().Remove(o);
}

TEST(PictureObjectStoreTest, DamagedBlocksAreKeptButNotRead)
{
    struct Case {
        const char* What;
        std::vector<uint8_t> Block;
    };
    std::vector<Case> cases;
    const std::vector<uint8_t> valid = ValidBlock();
    for (size_t cut : {size_t{3}, size_t{40}, size_t{60}, size_t{130}, valid.size() - 1})
        cases.push_back({"cut short", std::vector<uint8_t>(valid.begin(), valid.begin() + static_cast<long>(cut))});
    cases.push_back({"a buffer longer than the block",
                     TPicBlock().Head(1, 1, 0, true).Put<uint8_t>(1).Put<double>(0).Put<double>(0).Put<double>(0)
                         .Put<double>(0).Put<int32_t>(1).Put<int32_t>(1).Put<int32_t>(0).Put<int32_t>(0)
                         .Put<uint8_t>(0).Put<int32_t>(0).Put<int32_t>(1 << 30).Bytes});
    TPicBlock hugeLayers;
    hugeLayers.Head(1, 1, 0, true).Put<uint8_t>(1);
    for (int i = 0; i < 4; ++i) hugeLayers.Put<double>(0);
    hugeLayers.Put<int32_t>(1).Put<int32_t>(1).Put<int32_t>(0).Put<int32_t>(0).Put<uint8_t>(0).Put<int32_t>(0);
    hugeLayers.Buffer("", "a.dxf").Put<int32_t>(0x7FFFFFFF);
    cases.push_back({"more layers than bytes", hugeLayers.Bytes});
    TPicBlock negative = hugeLayers;
    negative.Bytes.resize(negative.Bytes.size() - 4);
    negative.Put<int32_t>(-3);
    cases.push_back({"a negative count", negative.Bytes});

    for (const Case& k : cases) {
        v16::TVIPImage16 image;
        TPictureObject3216* o = ReadThroughServer(k.Block, image);
        ASSERT_NE(o, nullptr) << k.What;
        EXPECT_FALSE(o->Parsed) << k.What;
        EXPECT_TRUE(o->DrawingFile.empty()) << k.What;
        EXPECT_EQ(o->Block, k.Block) << k.What << ": the bytes stay as they were";
        EXPECT_FALSE(DM_Hv16_32Server().SavePictureAs(TempPath("damaged.dxf"), image, -1, false)) << k.What;
        DM_Hv16_32Server().Remove(o);
    }
    EXPECT_FALSE(FileExists(TempPath("damaged.dxf")));
}

TEST(PictureObjectStoreTest, AFrameWithoutSizeAndAnEmptyDateReadAsWidthOneAndNow)
{
    TPictureObject3216 o;
    o.Block = TPicBlock().Head(0, 0, -1e17, false).Bytes;
    const double before = Now();
    ASSERT_TRUE(ParsePictureObject3216(o));
    EXPECT_EQ(o.FrameWidth, 1);
    EXPECT_EQ(o.FrameHeight, 0);
    EXPECT_GE(o.DateTime, before);
    EXPECT_LT(o.DateTime - before, 1.0 / 24);
    EXPECT_FALSE(o.HasImage);
    EXPECT_EQ(o.AspectRatio, 1.0);
}

TEST(PictureObjectStoreTest, SavingAPictureWritesItsDrawingOnlyWhenThereIsOne)
{
    const std::string dir = TempPath("save-picture");
    fs::remove_all(dir);
    fs::create_directories(dir);
    TDM_Hv16_32Server& server = DM_Hv16_32Server();

    // An image whose picture object is not held writes nothing and says so.
    v16::TVIPImage16 loose;
    EXPECT_FALSE(server.SavePictureAs(dir + "/loose.dxf", loose, -1, false));
    TPictureObject3216 foreign;
    loose.PictureObject = &foreign;
    EXPECT_FALSE(server.SavePictureAs(dir + "/loose.dxf", loose, -1, false));
    loose.PictureObject = nullptr;
    EXPECT_FALSE(FileExists(dir + "/loose.dxf"));

    v16::TVIPImage16 image;
    TPictureObject3216* o = ReadThroughServer(ValidBlock(), image);
    EXPECT_TRUE(server.SavePictureAs(dir + "/copy.DXF", image, -1, false));
    EXPECT_EQ(ReadAll(dir + "/copy.DXF"), DxfDrawing);
    EXPECT_FALSE(server.SavePictureAs(dir + "/copy.dwg", image, -1, false)) << "a DXF drawing is not a DWG one";
    EXPECT_FALSE(FileExists(dir + "/copy.dwg"));
    EXPECT_FALSE(server.SavePictureAs(dir + "/no-such-folder/copy.dxf", image, -1, false));
    server.Remove(o);

    // A drawing is read and written again in its own release; what does not read as a drawing,
    // or is not there, is left alone and reported unwritten; a DWG target is refused.
    EXPECT_TRUE(server.ResaveDxf(dir + "/copy.DXF"));
    EXPECT_EQ(ReadAll(dir + "/copy.DXF"), DxfDrawing);
    WriteFileAtomic(dir + "/notes.dxf", "no drawing\n");
    EXPECT_FALSE(server.ResaveDxf(dir + "/notes.dxf"));
    EXPECT_EQ(ReadAll(dir + "/notes.dxf"), "no drawing\n");
    EXPECT_FALSE(server.ResaveDxf(dir + "/missing.dxf"));
    EXPECT_FALSE(FileExists(dir + "/missing.dxf"));
    const auto boxes = AnswerMessageBoxes(1, [&] { EXPECT_FALSE(server.ResaveDxf(dir + "/copy.dwg")); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(LoadStr(83041)), std::string::npos);
}
