#pragma once
// The foundation's process-wide globals: default fonts, the locale's decimal separator, the
// formula evaluator and check result, the settings stores, file signatures and a few switches.
// InitTools creates and sets them once, before any form; DoneTools releases them.
#include <cstdint>
#include <string>

class TFont;
class TFileVerInfo;
class TImageList;

// Hints: reading speed in characters per second and the least time a hint stays.
extern int32_t HintReadSpeed;
extern int32_t HintMinHidePause;
// The name of the file of exports to a spreadsheet, shared by the export dialogs (empty at start).
extern std::string ExcelFileName;
// Signatures of the system-block libraries, newest first.
extern TFileVerInfo* SystemBlockSignatures;
// The user locale's decimal separator ("." when the locale gives none).
extern std::string LocaleDecimalSeparator;
// "Courier New" 10 points bold, and its copies for text windows, printing and export.
extern TFont* TableFont;
extern TFont* WindowFont;
extern TFont* PrintFont;
extern TFont* ExportFont;
// Makes the font the program's default one: "Courier New", 10 points, bold.
void AssignDefaultFont(TFont& Font);
// An image list shared by controls, empty at start; its users set its size before filling it.
extern TImageList* SharedImageList;
// Delay before a pull-down button opens its list, in ms.
extern int32_t PullDownDelay;
// List and combo boxes are drawn in the light selection style.
extern bool LightSelectionStyle;
// What the program is busy with: 0 at start, 3 while a print job or a plot run goes on (each
// puts back the value it found).
extern uint8_t ActivityMode;
// Set while the print format dialog applies a format to a preview.
extern bool ApplyingFormat;
// The component whose pop-up menu opened last (nil at start-up).
class TComponent;
extern TComponent* PopupComponent;

void InitTools();
void DoneTools();
