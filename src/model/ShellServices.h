#pragma once
// The forms the project document's commands open. The model does not build windows itself: the
// shell installs its runner at start-up, and a test may put its own in place.
#include <memory>
#include <optional>
#include <string>

class TComponent;
class TDOgol;
class TDane;
class TErrorItem16;

class TDocumentForms {
public:
    virtual ~TDocumentForms() = default;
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
};

// The runner in use; one that opens nothing until the shell installs its own.
TDocumentForms& DocumentForms();
// Puts a runner in place and answers the one it replaces (nil for the built-in one).
std::unique_ptr<TDocumentForms> SetDocumentForms(std::unique_ptr<TDocumentForms> runner);
