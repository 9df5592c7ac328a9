#pragma once
// The colour dialog: the chosen colour and the 16 custom colours the user keeps. Like the file
// dialogs, a runner (unattended runs, tests) can answer it instead of the system dialog.
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"

class TColorDialog : public TComponent {
public:
    static constexpr int MaxCustomColors = 16;
    explicit TColorDialog(TComponent* AOwner);

    TColor Color = 0;
    // The custom colours as texts: six hexadecimal digits of the colour value (BBGGRR).
    const std::vector<std::string>& GetCustomColors() const { return FCustomColors; }
    // Appends a custom colour; a text that is no colour, or one beyond the sixteenth, is refused
    // (false).
    bool AddCustomColor(const std::string& Text);
    void ClearCustomColors() { FCustomColors.clear(); }
    // Shows the dialog with the colour and the custom colours; true when the user chose a colour
    // (Color then holds it). The custom colours come back as the user left them.
    bool Execute();

private:
    std::vector<std::string> FCustomColors;
};

// The colour value of a custom colour text; false when it is none.
bool CustomColorValue(const std::string& Text, TColor& Color);
std::string CustomColorText(TColor Color);

using TColorDialogRunner = std::function<bool(TColorDialog& Dialog)>;
// Replaces the system dialog (an empty runner restores it).
void SetColorDialogRunner(TColorDialogRunner Runner);
