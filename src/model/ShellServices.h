#pragma once
// What the model asks of the shell: the forms the project document's commands open, and telling
// the drawings windows which object a table row or a result drawing picked. The model does not
// build windows itself; the shell installs its services at start-up, and a test may put its own
// in place. Every answer here does nothing until then.
#include <cstdint>
#include <optional>
#include <string>

class TComponent;
class TDOgol;
class TDane;
class TErrorItem16;
class TGraphObject16;

class TShellServices {
public:
    virtual ~TShellServices() = default;
    // The general data form; true when it closed with OK and something was changed.
    virtual bool EditGeneralData(TComponent* owner, TDOgol& data, TErrorItem16* error);
    // The rooms form; true when its rooms table was modified.
    virtual bool EditRooms(TComponent* owner, TDane& document, TErrorItem16* error);
    // The list of pictures; true when it reports a change.
    virtual bool EditPictureList(TComponent* owner, TDane& document);
    // The floor-heating constructions form on the project's catalog, on the given symbol; the
    // chosen symbol after OK.
    virtual std::optional<std::string> EditFloorConstructions(TComponent* owner, TDane& document, bool readOnly,
                                                              TErrorItem16* error, const std::string& symbol);
    // Opens the data tables window.
    virtual void ShowDataTables(TComponent* owner, TDane& document);
    // The layers of the pictures changed: the main window's tools follow.
    virtual void LayersChanged();
    // Marks the drawing object, and its counterpart in the other drawing, as the current one, while
    // the data drawings window is open. Entering a cell of the stations', headers', buffers' or
    // pump modules' table marks the row's object.
    virtual void MarkCurrentObject(TGraphObject16* object);
    // A result object that stands for a row of the results window's equipment tables was selected:
    // while the results drawings window is open it shows the tab of that table and puts the
    // table's cursor on the object's row.
    virtual void ResultObjectSelected(int32_t tab, TGraphObject16& object);
};

TShellServices* SetShellServices(TShellServices* services);
TShellServices& ShellServices();
