#pragma once
// The control that shows a vector picture: the least the message panel asks of it until the
// drawing engine is built.
#include "platform/gui/Controls.h"

class TVectPicture;

class TPictureWnd : public TCustomControl {
public:
    explicit TPictureWnd(TComponent* AOwner);
    TColor BorderColor = clGray;
    TVectPicture* GetPicture() const { return FPicture; }
    void SetPicture(TVectPicture* Picture);

protected:
    void Paint() override;

private:
    TVectPicture* FPicture = nullptr;
};
