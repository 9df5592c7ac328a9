#pragma once
// A picture window that shows the catalog block picture named by a record field: by the field's
// text, its hint or its component name.
#include "datafw/JwDBCheck.h"
#include "datafw/PictureWnd.h"

enum TPictureSymbolSource { pss_Text, pss_Hint, pss_Name };

class TJwDBPictureWnd : public TPictureWnd, public TJwDBChoiceBinding, public IJwFieldControl {
public:
    explicit TJwDBPictureWnd(TComponent* AOwner);
    ~TJwDBPictureWnd() override;
    void SetJwField(TJwField0* Value) override;
    void UpdateFromField(bool State) override;
    void UpdateValue();
    void UpdateState();
    TPictureSymbolSource GetPictureSymbolSource() const { return FPictureSymbolSource; }
    void SetPictureSymbolSource(TPictureSymbolSource Value);
    bool VisibleAsField = true;
    // No picture hides the window.
    bool HideIfEmpty = false;

private:
    void LookUpPicture();
    TPictureSymbolSource FPictureSymbolSource = pss_Text;
};
