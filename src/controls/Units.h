#pragma once
// Start-up and shut-down of the controls library's units.
void InitControlsUnits();
void DoneControlsUnits();
