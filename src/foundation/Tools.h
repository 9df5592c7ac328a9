#pragma once
// Start-up and shut-down of the foundation's process-wide globals.
void InitTools();
void DoneTools();
