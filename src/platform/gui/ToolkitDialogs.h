#pragma once
// The toolkit's own modal dialogs (files, printers, page set-up) as a user meets them: the texts
// they show and their cancel button. For automation and tests.
#include <string>
#include <vector>

// The title, labels and button captions of the toolkit's modal dialog in front, then its lists'
// column titles and cells; empty when none is open.
std::vector<std::string> ToolkitDialogTexts();
// Cancels the toolkit's modal dialog in front, as its cancel button does; false when none is open.
bool CancelToolkitDialog();
