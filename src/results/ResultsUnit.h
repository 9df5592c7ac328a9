#pragma once
// Registers the result classes of the results file with the object stream (once, however often
// called).
#include "catalog16/FGrzKons.h"
#include "drawing16/PictureObjectKeeper16.h"
#include "tables/Tab16Export.h"

void InitResultsUnit();

// The 16/32 server's answers to the folders below it: the keeper of the older images' CAD
// picture objects, the older table's export and the floor-heating construction form's
// preliminary calculation. The shell installs them at start-up; the server is made on first use.
class TResultsServices : public TPictureObjectKeeper16, public TTab16ExportServices, public TFloorPreCalcServices {
public:
    bool HasPictureObject(const TPictureObject3216* object) const override;
    void Remove(TPictureObject3216* object) override;
    bool Duplicate(const TPictureObject3216* object, TPictureObject3216*& copy) override;
    bool LoadFile(const std::string& FileName, v16::TVIPImage16& Image) override;
    bool SavePictureAs(const std::string& FileName, const v16::TVIPImage16& Image, int32_t Version,
                       bool Flag) override;
    bool EditPicture16(v16::TVIPImage16& image) override;
    bool ReadBlock(TObjectStream16& s, int32_t length, v16::TVIPImage16& image) override;
    bool WriteBlock(TObjectStream16& s, v16::TVIPImage16& image) override;
    void ExportTab16(bool Showheader, TTabData16* Data) override;
    void PreCalc(TDKGrzPodl& Data) override;
};
TResultsServices& ResultsServices();
