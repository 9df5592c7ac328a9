#pragma once
// Start-up and close-down of the project and network model.
void InitModelUnits();
void DoneModelUnits();
