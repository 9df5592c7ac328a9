#pragma once
// Start-up and shut-down of the older drawing engine's units.
void InitDrawing16Units();
void DoneDrawing16Units();
