#pragma once
// Font pickers: lists of font styles, sizes and names and an edit for the size, linked to each
// other and to a sample memo whose font they set.
#include <cstdint>
#include <string>

#include "controls/JwControls.h"
#include "datafw/LookUpKinds.h"
#include "datafw/NumEdit.h"
#include "platform/gui/Edits.h"
#include "platform/gui/FontList.h"

class TFontSizeLB;

// Style bits: bold 1, italic 2, underline 4.
class TFontStyleLB : public TJwCustomListBox {
public:
    explicit TFontStyleLB(TComponent* AOwner);
    uint8_t GetFontStyle() const { return FFontStyle; }
    void SetFontStyle(uint8_t Value);
    TControl* GetStyleEdit() const { return FStyleEdit; }
    void SetStyleEdit(TControl* Value);
    TCustomMemo* GetSampleMemo() const { return FSampleMemo; }
    void SetSampleMemo(TCustomMemo* Value);
    void Click() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    uint8_t FFontStyle = 0;
    TControl* FStyleEdit = nullptr;
    TCustomMemo* FSampleMemo = nullptr;
};

class TFontSizeEd : public TNumEdit {
public:
    explicit TFontSizeEd(TComponent* AOwner);
    int GetFontSize() const { return FFontSize; }
    void SetFontSize(int Value);
    int GetMinSize() const { return FMinSize; }
    void SetMinSize(int Value);
    int GetMaxSize() const { return FMaxSize; }
    void SetMaxSize(int Value);
    TCustomMemo* GetSampleMemo() const { return FSampleMemo; }
    void SetSampleMemo(TCustomMemo* Value);
    // An empty text or a size outside the bounds shows its error and focuses the edit.
    bool CheckFontSize();

protected:
    friend class TFontSizeLB;
    void Change() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    int FFontSize = 12;
    int FMinSize = 4;
    int FMaxSize = 72;
    TCustomMemo* FSampleMemo = nullptr;
    TFontSizeLB* FSizeList = nullptr;
    bool FSetting = false;
};

class TFontSizeLB : public TJwCustomListBox {
public:
    explicit TFontSizeLB(TComponent* AOwner);
    int GetFontSize() const { return FFontSize; }
    void SetFontSize(int Value);
    int GetMinSize() const { return FMinSize; }
    void SetMinSize(int Value);
    int GetMaxSize() const { return FMaxSize; }
    void SetMaxSize(int Value);
    TFontSizeEd* GetSizeEdit() const { return FSizeEdit; }
    // Links the edit both ways and gives it the list's bounds.
    void SetSizeEdit(TFontSizeEd* Value);
    TCustomMemo* GetSampleMemo() const { return FSampleMemo; }
    void SetSampleMemo(TCustomMemo* Value);
    void Click() override;

protected:
    friend class TFontSizeEd;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void FillItems();

private:
    int FFontSize = 12;
    int FMinSize = 4;
    int FMaxSize = 72;
    TFontSizeEd* FSizeEdit = nullptr;
    TCustomMemo* FSampleMemo = nullptr;
    bool FSetting = false;
};

class TFontLB : public TJwCustomListBox {
public:
    explicit TFontLB(TComponent* AOwner);
    const std::string& GetFontName() const { return FFontName; }
    void SetFontName(const std::string& Value);
    TFontDialogDevice GetFontDevice() const { return FFontDevice; }
    void SetFontDevice(TFontDialogDevice Value);
    TFontDialogOptions GetFontOptions() const { return FFontOptions; }
    void SetFontOptions(TFontDialogOptions Value);
    TControl* GetNameEdit() const { return FNameEdit; }
    void SetNameEdit(TControl* Value);
    TCustomMemo* GetSampleMemo() const { return FSampleMemo; }
    void SetSampleMemo(TCustomMemo* Value);
    void Click() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void FillItems();
    void Choose(const std::string& Name);
    std::string FFontName;
    TFontDialogDevice FFontDevice = fdScreen;
    TFontDialogOptions FFontOptions = 0;
    TControl* FNameEdit = nullptr;
    TCustomMemo* FSampleMemo = nullptr;
};

// The font pickers of a page, linked to each other and to the sample: the name, style and size
// lists side by side (8 pixels apart from the parent's left), each under its read-only echo field
// (the size's is its edit), and the sample memo below them across the three.
struct TFontPickers {
    TEdit* NameEcho;
    TFontLB* Names;
    TEdit* StyleEcho;
    TFontStyleLB* Styles;
    TFontSizeEd* SizeEdit;
    TFontSizeLB* Sizes;
    TMemo* Sample;
};
TFontPickers MakeFontPickers(TComponent* Owner, TWinControl* Parent, int NameWidth, int StyleWidth, int SizeWidth,
                             int SizeMaxLength, int SampleHeight, const std::string& SampleText);
