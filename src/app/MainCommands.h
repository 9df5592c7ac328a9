#pragma once
// Menu commands of the main window whose work lives outside the main window itself.

// Writes the picture of the drawing window that last had the focus, else the first results
// picture when there are results, else the project's installation picture, to a metafile whose
// name the user chooses (remembered for the next time).
void SaveDrawingAsMetafile();
