#pragma once
// The main window's update command and the hand-over to the downloaded setup.
class TF_MainForm;

// Enables the Help menu's "Обновление": the update options with their check-now button and,
// when the user accepted a downloaded setup, closes the main window (CloseForUpdate).
void BindUpdateCommands(TF_MainForm& form);
// Closes the main window when the user accepted a downloaded setup.
void CloseForUpdate(TF_MainForm& form);
// After the main window is gone: starts the accepted setup; a failure is reported.
void StartAcceptedSetup();
