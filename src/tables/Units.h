#pragma once
// Start-up and shut-down of the tables library's units.
void InitTablesUnits();
void DoneTablesUnits();
