#include "results/ResultsUnit.h"

#include "catalog16/FGrzKons.h"
#include "drawing16/PictureObjectKeeper16.h"
#include "foundation/ObjStream16.h"
#include "model/DMResEquipment.h"
#include "model/WArm.h"
#include "model/WObieg.h"
#include "model/WPom.h"
#include "results/DMHv16_32Server.h"
#include "results/ResultPipes.h"
#include "tables/Tab16Export.h"

namespace {

// The server keeps the CAD picture objects of the older images; it is made on first use.
class TServerPictureObjects final : public TPictureObjectKeeper16 {
public:
    bool HasPictureObject(const TPictureObject3216* object) const override
    {
        return DM_Hv16_32Server().HasPictureObject(object);
    }
    void Remove(TPictureObject3216* object) override { DM_Hv16_32Server().Remove(object); }
    bool Duplicate(const TPictureObject3216* object, TPictureObject3216*& copy) override
    {
        return DM_Hv16_32Server().Duplicate(object, copy);
    }
    bool LoadFile(const std::string& FileName, v16::TVIPImage16& Image) override
    {
        return DM_Hv16_32Server().LoadFile(FileName, Image);
    }
    bool SavePictureAs(const std::string& FileName, const v16::TVIPImage16& Image, int32_t Version,
                       bool Flag) override
    {
        return DM_Hv16_32Server().SavePictureAs(FileName, Image, Version, Flag);
    }
    bool EditPicture16(v16::TVIPImage16& image) override { return DM_Hv16_32Server().EditPicture16(image); }
    bool ReadBlock(TObjectStream16& s, int32_t length, v16::TVIPImage16& image) override
    {
        return DM_Hv16_32Server().ReadBlock(s, length, image);
    }
    bool WriteBlock(TObjectStream16& s, v16::TVIPImage16& image) override
    {
        return DM_Hv16_32Server().WriteBlock(s, image);
    }
};

}  // namespace

void InitResultsUnit()
{
    static bool done = false;
    if (done) return;
    done = true;
    RegisterResEquipmentProperties();
    RegisterStreamClass16(StreamClass16<TWPom>());
    RegisterStreamClass16(StreamClass16<TWObieg>());
    RegisterStreamClass16(StreamClass16<TWZCObject>());
    RegisterStreamClass16(StreamClass16<TWPrzewodZ>());
    RegisterStreamClass16(StreamClass16<TWPrzewodP>());
    RegisterStreamClass16(StreamClass16<TWPipe1Pipe>());
    RegisterStreamClass16(StreamClass16<TWByPass1PipeV>());
    RegisterStreamClass16(StreamClass16<TWByPass1PipeH>());
    RegisterStreamClass16(StreamClass16<TWByPass1PipeZZ>());
    RegisterStreamClass16(StreamClass16<TWPrzewCONObject>());
    RegisterStreamClass16(StreamClass16<TWPrzewodZRzut>());
    RegisterStreamClass16(StreamClass16<TWPrzewodPRzut>());
    RegisterStreamClass16(StreamClass16<TWPipe1PipeView>());
    RegisterStreamClass16(StreamClass16<TWOnePipeOdb>());
    RegisterStreamClass16(StreamClass16<TWPomObject>());
    RegisterStreamClass16(StreamClass16<TWArmObject>());
    RegisterStreamClass16(StreamClass16<TWArmObjectRzut>());
    RegisterStreamClass16(StreamClass16<TWZawZespObject>());
    RegisterStreamClass16(StreamClass16<TWZawZespDolObject>());
    RegisterStreamClass16(StreamClass16<TWRozdzielaczObject>());
    RegisterStreamClass16(StreamClass16<TWRozdzielaczGroupObject>());
    // The older tables, images and the floor-heating construction form reach the server through
    // these; the server itself is made on first use.
    static TServerPictureObjects pictureObjects;
    SetPictureObjectKeeper16(&pictureObjects);
    SetTab16Export([](bool Showheader, TTabData16* Data) { DM_Hv16_32Server().ExportTab16(Showheader, Data); });
    GrzKonsServices().PreCalc = [](TDKGrzPodl& Data) { DM_Hv16_32Server().RunUFRadiatorPreCalc(Data); };
}
