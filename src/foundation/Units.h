#pragma once
// Start-up and shut-down of the foundation's units.
void InitFoundationUnits();
void DoneFoundationUnits();
