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

// The server keeps the CAD picture objects of the older images; it is made on first use.
bool TResultsServices::HasPictureObject(const TPictureObject3216* object) const
{
    return DM_Hv16_32Server().HasPictureObject(object);
}
void TResultsServices::Remove(TPictureObject3216* object) { DM_Hv16_32Server().Remove(object); }
bool TResultsServices::Duplicate(const TPictureObject3216* object, TPictureObject3216*& copy)
{
    return DM_Hv16_32Server().Duplicate(object, copy);
}
bool TResultsServices::LoadFile(const std::string& FileName, v16::TVIPImage16& Image)
{
    return DM_Hv16_32Server().LoadFile(FileName, Image);
}
bool TResultsServices::SavePictureAs(const std::string& FileName, const v16::TVIPImage16& Image, int32_t Version,
                                     bool Flag)
{
    return DM_Hv16_32Server().SavePictureAs(FileName, Image, Version, Flag);
}
bool TResultsServices::EditPicture16(v16::TVIPImage16& image) { return DM_Hv16_32Server().EditPicture16(image); }
bool TResultsServices::ReadBlock(TObjectStream16& s, int32_t length, v16::TVIPImage16& image)
{
    return DM_Hv16_32Server().ReadBlock(s, length, image);
}
bool TResultsServices::WriteBlock(TObjectStream16& s, v16::TVIPImage16& image)
{
    return DM_Hv16_32Server().WriteBlock(s, image);
}
void TResultsServices::ExportTab16(bool Showheader, TTabData16* Data) { DM_Hv16_32Server().ExportTab16(Showheader, Data); }
void TResultsServices::PreCalc(TDKGrzPodl& Data) { DM_Hv16_32Server().RunUFRadiatorPreCalc(Data); }

TResultsServices& ResultsServices()
{
    static TResultsServices& services = *new TResultsServices;
    return services;
}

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
}
