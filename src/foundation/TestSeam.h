#pragma once
// The one place where tests put their own answers in place of a window or a library the program
// would ask. The program itself never sets them: an empty member means that the program's own
// window or library answers.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TBitmap;
class TCalcReporter;
struct TConfigLayout;
class TControl;
class TCustomCat;
class TCustomLayer;
class TCustomTabData;
class TVarKat;
struct TVarKatChoice;

struct TTestSeam {
    // The raster encoder: the pixels written in a raster format (5 TIF, 6 JPG ...); false when it
    // cannot. Unset: the raster library's; set to nil: there is no encoder (BMP needs none).
    std::optional<bool (*)(const TBitmap& Pixels, uint8_t Format, std::vector<uint8_t>& Bytes)> RasterEncoder;
    // The units a CAD drawing of that width and height (its own units) was drawn in; false when
    // cancelled. Unset: the units window.
    std::function<bool(uint8_t& Units, double Width, double Height)> VIPAskUnits;
    // The layers window in its mode for CAD drawings over the list given (the drawing's own
    // settings as the standard ones); true on OK. Unset: the layers window.
    std::function<bool(std::vector<std::unique_ptr<TCustomLayer>>& Edited,
                       const std::vector<std::unique_ptr<TCustomLayer>>& Standard)>
        VIPEditLayers;
    // Shows or hides the wait notice while a CAD drawing loads or renders. Unset: the notice.
    std::function<void(bool Show)> VIPWaitNotice;
    // Stores panes' view settings into the layout before the parameters file is written.
    std::function<void(TConfigLayout&)> ConfigStorePanes;
    // The reporter the main window's calculation command runs with (not owned). Unset: the
    // calculation dialog.
    TCalcReporter* CalcReporter = nullptr;
    // The catalog dialogs: the chosen text (empty: cancelled). Unset: the catalog's dialog.
    std::function<std::string(TCustomCat* Cat, TControl* Control, const std::string& Text)> CatDialog;
    // The variables form over the catalog in its mode. Unset: the form.
    std::function<TVarKatChoice(TVarKat* Cat, TControl* Control, int Mode, const std::string& Text)> VarKatForm;
    // The export of the older tables' adapter. Unset: the spreadsheet export form.
    std::function<void(bool ShowHeader, TCustomTabData* Data)> ExportTab16;
};

TTestSeam& TestSeam();
