#pragma once
// The drawing data module's record of a plot page layout, as the plot-format dialog and the plot
// preview window show and keep it.
class TJwDBRecord;

// "R_PLO_Plot", made the first time it is asked for and owned by the drawing data module
// (nullptr while there is none, or before the printing module). Its fields edit the
// TPictureLayOut it is linked to: printer, paper, margins, orientation, the plot scale (shown
// only for the user's own standard scale), whole drawing or the visible fragment, colour mode,
// the preview's page numbers and breaks, the plot file name and the three plot flags.
TJwDBRecord* PlotLayoutRecord();
// The printer, paper-size and paper-source fields take the printing module's look-ups, or lose
// them again (the plot-format dialog's creation and destruction).
void BindPrinterLookUps();
void UnbindPrinterLookUps();
// The paper look-ups for the linked layout's printer, as a change of the printer refreshes them.
void RefreshPlotPaperLookUps();
