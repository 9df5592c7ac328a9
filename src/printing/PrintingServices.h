#pragma once
// The printing module's answers to the folders below it: the default paper sizes, a table's print
// preview and export, and a picture's plot preview, while the module lives; the parameters' page
// and plot layouts as the print layouts' records. The shell installs them at start-up.
#include "datafw/LookUpKinds.h"
#include "drawing16/Config.h"
#include "graph/VectPicture.h"
#include "tables/TabPrintForms.h"

class TPrintingServices : public TPaperSizeServices,
                          public TTablePrintServices,
                          public TLayoutRecordServices,
                          public TPlotPreviewServices {
public:
    const TCustomLookUp* DefaultPaperSizes() override;
    void PreviewTable(TCustomTabData& Data, uint8_t Mode, const std::string& SettingsName) override;
    void ExportTable(TCustomTabData& Data, uint8_t Mode, const std::string& SettingsName) override;
    void ReadPage(TObjectStream16& Stream, TConfigPageLayout& Layout) override;
    void WritePage(TObjectStream16& Stream, const TConfigPageLayout& Layout) override;
    void ReadPicture(TObjectStream16& Stream, TConfigPictureLayout& Layout) override;
    void WritePicture(TObjectStream16& Stream, const TConfigPictureLayout& Layout) override;
    void ShowPlotPreview(TVectPicture& Picture) override;
};
