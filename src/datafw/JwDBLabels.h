#pragma once
// Display-only controls bound to a record field: a label and an image whose visibility follows
// the field, and labels that show the field's caption, units, both, or its value in a display
// style with glyph or picture. They never write into the field.
#include <string>

#include "controls/JwControls.h"
#include "datafw/JwDBCheck.h"

// While designing, or unbound, visible exactly while designing; otherwise as the field says.
void ShowAsDesignedOrByField(TControl* Control, TCustomJwField* Field);

class TJwDBLabel : public TCustomJwLabel, public TJwDBChoiceBinding, public IJwFieldControl {
public:
    explicit TJwDBLabel(TComponent* AOwner);
    ~TJwDBLabel() override;
    void SetJwField(TJwField0* Value) override;
    // Only the visibility follows the field; the caption stays the label's own.
    void UpdateFromField(bool State) override;
};

class TCustomDBCaptionLabel : public TCustomJwLabel, public TJwDBChoiceBinding, public IJwFieldControl {
public:
    explicit TCustomDBCaptionLabel(TComponent* AOwner);
    ~TCustomDBCaptionLabel() override;
    void SetJwField(TJwField0* Value) override;
    // Visibility and enabled state, then the size and the picture again.
    void UpdateFromField(bool State) override;
    // The text: a blank one shows "??" while designing; unbound, nothing at run time.
    std::string GetLabelText() const override;

protected:
    // The text of the bound field.
    virtual std::string FieldText(TCustomJwField* Field) const = 0;
};

class TJwDBCaptionLabel : public TCustomDBCaptionLabel {
public:
    using TCustomDBCaptionLabel::TCustomDBCaptionLabel;

protected:
    std::string FieldText(TCustomJwField* Field) const override;
};

class TJwDBUnitsLabel : public TCustomDBCaptionLabel {
public:
    using TCustomDBCaptionLabel::TCustomDBCaptionLabel;

protected:
    std::string FieldText(TCustomJwField* Field) const override;
};

class TJwDBCaptionUnitsLabel : public TCustomDBCaptionLabel {
public:
    using TCustomDBCaptionLabel::TCustomDBCaptionLabel;
    const std::string& GetUnitsSeparator() const { return FUnitsSeparator; }
    void SetUnitsSeparator(const std::string& Value);

protected:
    // The caption; with units, the size-reset mark-up, the separator and the units after it.
    std::string FieldText(TCustomJwField* Field) const override;

private:
    std::string FUnitsSeparator = " ";
};

class TJwDBTextLabel : public TCustomDBCaptionLabel {
public:
    using TCustomDBCaptionLabel::TCustomDBCaptionLabel;
    void UpdateFromField(bool State) override;
    void AdjustBounds() override;

    TDisplayStyle GetDisplayStyle() const { return FDisplayStyle; }
    void SetDisplayStyle(TDisplayStyle Value);
    // Take the display style and the colours from the field.
    bool GetFieldDisplayStyle() const { return FFieldDisplayStyle; }
    void SetFieldDisplayStyle(bool Value);
    // Take the alignment from the field.
    bool GetFieldAlignment() const { return FFieldAlignment; }
    void SetFieldAlignment(bool Value);
    int PictureWidth = 0;

protected:
    std::string FieldText(TCustomJwField* Field) const override;
    void Paint() override;

private:
    // Pixels between a glyph or picture and the text.
    int Spacing() const;
    // The look-up that paints the field's items itself, or nullptr.
    TCustomLookUp* DrawingLookUp(TCustomJwField* Field) const;
    void TakeFieldAlignment(TCustomJwField* Field);
    TDisplayStyle FDisplayStyle = dsCaption;
    bool FFieldDisplayStyle = true;
    bool FFieldAlignment = true;
};

class TJwDBImage : public TImage, public TJwDBChoiceBinding, public IJwFieldControl {
public:
    explicit TJwDBImage(TComponent* AOwner);
    ~TJwDBImage() override;
    void Dispatch(TMessage& Message) override;
    void SetJwField(TJwField0* Value) override;
    // Only the visibility follows the field; the picture stays the image's own.
    void UpdateFromField(bool State) override;
};
