#pragma once
// The program's hint window: hint texts with mark-up, and a catalog item's or a picture's
// image beside the text when the hint names one ("¤" name, optionally "%S" and a scale).
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Forms.h"

class TCatItem;
class TCustomVectPicture;
class TGraphic;
class TPictureBlock;

class TCustomJwHint : public TComponent {
public:
    explicit TCustomJwHint(TComponent* AOwner);

    double GetScale() const { return FScale; }
    // Not a number >= 0: 1; below 0.001: 0.001; above 1000: 1000.
    void SetScale(double x);
    int PictureWidth() const;
    int PictureHeight() const;

    virtual void Paint(TCanvas& Canvas, const TRect& Rect, const std::string& Text) {}
    virtual void CalcHintRect(TCanvas& Canvas, int MaxWidth, TRect& Rect, const std::string& Text) {}

private:
    double FScale = 1;
};

class TCatItemJwHint : public TCustomJwHint {
public:
    explicit TCatItemJwHint(TComponent* AOwner);
    ~TCatItemJwHint() override;

    TCatItem* GetCatItem() const { return FCatItem; }
    void SetCatItem(TCatItem* Item);
    TObject* GetPictureObject() const { return FPicture; }
    // A picture shown instead of an item; Owned (may be empty) keeps a loaded picture alive.
    void SetPictureObject(TObject* Picture, std::unique_ptr<TGraphic> Owned = nullptr);

    // The text as shown: resolved, links expanded.
    std::string HintText(const std::string& Text) const;
    TPictureBlock* BlockItem() const;
    TCustomVectPicture* VectPicture() const;
    TGraphic* Graphic() const;
    void SetTextWidthLimit(int MaxWidth);
    int TextWidthLimit() const { return FTextWidthLimit; }
    int TextWidth() const;
    bool HasPicture() const { return BlockItem() || VectPicture() || Graphic(); }

    void Paint(TCanvas& Canvas, const TRect& Rect, const std::string& Text) override;
    void CalcHintRect(TCanvas& Canvas, int MaxWidth, TRect& Rect, const std::string& Text) override;

private:
    TCatItem* FCatItem = nullptr;
    TObject* FPicture = nullptr;
    std::unique_ptr<TGraphic> FOwnedPicture;
    int FTextWidthLimit = 0;
};

// The one item hint that every picture hint uses (alive between the unit's start-up and end).
extern TCatItemJwHint* SharedCatItemHint;
void InitJwHintUnit();
void DoneJwHintUnit();

// The shared hint set up for the text's reference, or nullptr when it names nothing.
TCustomJwHint* HintObjectForText(const std::string& Text);
// The rich hint of a text that names a catalog item or picture (HintObjectForText), nil for
// other texts: the controls of the data layer ask it before they show a hint.
TCustomJwHint* RichHintForText(const std::string& Text);
// Splits the reference part, which opens the text up to the next "¤" or ends it: the name and
// the scale factor (EmptyReal when none is given or it is no number); true when the name
// contains "." (a file name).
bool ParseHintReference(const std::string& Text, std::string& Name, double& Factor);
// The graphic or vector picture the reference names by its live number ("@" removed).
bool ParseHintPicture(const std::string& Text, TObject*& Picture, double& Factor);
// What hints ask of the drawing module: the catalog item a hint reference's name stands for (a
// block reference), while the module lives; nothing is found otherwise.
class TItemReferenceServices {
public:
    virtual ~TItemReferenceServices() = default;
    virtual TCatItem* FindReferencedItem(const std::string& Name);
};
TItemReferenceServices* SetItemReferenceServices(TItemReferenceServices* Services);
TItemReferenceServices& ItemReferenceServices();
// A hint reference ("¤", a name, optionally "%S" and a factor) to a catalog item; the factor is
// 1 when it is no number.
bool ParseItemWithFactor(const std::string& Text, TCatItem*& Item, double& Factor);
// A hint reference to a picture: a file name (with ".") is loaded into Loaded; other names are
// looked up as named pictures. The factor is 1 when empty.
bool ParsePictureWithFactor(const std::string& Text, std::unique_ptr<TGraphic>& Loaded, TObject*& Picture,
                            double& Factor);
// The vector picture of the block item referred to between two "¤" in a text, and its factor.
bool FindTextDrawing(const std::string& Text, TCustomVectPicture*& Picture, double& Factor);

class TJwHintWindow : public THintWindow {
public:
    explicit TJwHintWindow(TComponent* AOwner);
    TRect CalcHintRect(int MaxWidth, const std::string& AHint, void* AData) override;
    void Dispatch(TMessage& Message) override;
    TCustomJwHint* HintObject() const { return FHintObject; }

protected:
    void Paint() override;

private:
    TCustomJwHint* FHintObject = nullptr;
};

// The hint window class the shell installs at start-up.
THintWindow* CreateJwHintWindow(TComponent* owner);
