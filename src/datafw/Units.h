#pragma once
// Start-up and shut-down of the record and look-up framework's units.
void InitDatafwUnits();
void DoneDatafwUnits();
