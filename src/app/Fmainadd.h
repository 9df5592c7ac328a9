#pragma once
// The main window's whole-project procedures that work on the results of the last calculation.
#include <string>

// Stops the main window's autosave timer for its life; the timer runs again whatever way the
// command ends.
struct TAutosavePause {
    TAutosavePause();
    ~TAutosavePause();
    TAutosavePause(const TAutosavePause&) = delete;
    TAutosavePause& operator=(const TAutosavePause&) = delete;
};

// Reads the open project's results once, with the progress display, and runs the steps that
// follow a successful read; a file that cannot be read leaves no results. True while results
// are loaded.
bool LoadResults();
// Frees the results (before a calculation, another project or a new one).
void FreeResults();
// The error box of a command that needs results the project has none of, naming the results
// file: 60176 when there is none, 50810 when the last read found it damaged or unreadable.
void ReportNoResultsFile();
class TCalcReporter;
// The calculation command: the shown results go, the project runs its calculation with the errors
// written to its errors file (calc/CalcCommand.h), the windows come back with the results read
// anew and the error list is offered by the outcome. The reporter shows the run's progress; nil:
// the calculation dialog.
void RunCalculation(TCalcReporter* reporter = nullptr);
// Opens the error list of the project's errors file (to the front when it is open).
void OpenErrorList();
// Opens the data drawings window (to the front when it is open).
void OpenDataDrawings();
// Opens the results drawings window once results are loaded; without them 60176.
void OpenResultDrawings();
class TErrorItem16;
// Takes the user to the element of an error entry by its place code; entries of 100000000 and
// more name the element by the remainder.
void ShowErrorElement(TErrorItem16& item);
class TObject;
// The error list's row entered: its object marked on the drawings (numbers reduced as above).
void ErrorListRowEntered(TObject* Sender, TErrorItem16& item);
class TVectPicture16;
// The picture's entities as a DXF file; a ".dwg" name is refused with a message and a read-only
// target with 50661, both leaving the file as it was. True when the file was written.
bool WritePictureDxf(TVectPicture16& picture, const std::string& fileName);
// The export command: the focused drawing's picture, else the results picture, else the
// installation picture, to the DXF file chosen.
void ExportDxfDwg();
// The layer manager on the current picture's layers; the layers box follows.
void LayersDialog();
// Moves the selected objects of the data drawing to a layer the user picks; 52050 when none of
// them may leave its layer. True when an object moved.
bool ChangeLayerOfSelection();
// "Свойства рисунка": the view properties of the focused drawing window, else of the one last entered.
void EditFocusedPictureProperties();
class TF_MainForm;
// The main window's menu items of the drawing and calculation commands run them (items the menu
// does not hold are left alone).
void BindDrawingCommands(TF_MainForm& form);
class TPullDownSBtn16;
// One tool pull-down button takes the caption, hint and tag of another.
void CopyPullDownButton(const TPullDownSBtn16& source, TPullDownSBtn16& target);
