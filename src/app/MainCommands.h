#pragma once
// Menu commands of the main window whose work lives outside the main window itself.
#include <vector>

class TVectPicture16;

// Writes the picture of the drawing window that last had the focus, else the first results
// picture when there are results, else the project's installation picture, to a metafile whose
// name the user chooses (remembered for the next time).
void SaveDrawingAsMetafile();

// The results pictures' layer manager: runs the layers dialog on the first results picture, then
// hands its layers on (ReportNoResultsFile without results).
void EditResultLayers();
// What the source picture's layers became goes to the other pictures: a layer found by the name
// it had when the source saved its names takes the new name and the settings; the project
// pictures then take the source's order of layers. The saved names are cleared.
void SpreadResultLayers(TVectPicture16& Source, const std::vector<TVectPicture16*>& OtherResults,
                        const std::vector<TVectPicture16*>& ProjectPictures);

// Prints the result tables the print sets choose (the missing-results message without results),
// in the printing mode, with the autosave timer stopped.
void PrintResultTables();
// The print preview of the result tables, to the front when it is open.
void ShowResultTablesPreview();
// The print format of the result print.
void ResultPrintFormat();
// Plots the pictures of the plot data, the autosave timer stopped while it runs.
void PlotDrawingPictures();
// The plot preview, to the front when it is open.
void ShowDrawingPlotPreview();
// The plot format of the project's pictures.
void DrawingPlotFormat();
// The project's list of pictures; the data drawings window rebuilds its tabs and the plot preview
// is repainted.
void EditProjectPictureList();
// The label format of the results drawings (the missing-results message without results).
void ResultLabelFormat();
