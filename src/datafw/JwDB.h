#pragma once
// Fields and records of fields. A field is a named, non-visual component standing for one value
// of the object its record is linked to; it reads and writes that value through events, its
// own storage or a published property of the object, converts it to and from text, keeps its
// bound controls up to date and stores the value in streams, XML and settings stores. A record
// holds an ordered list of fields and links them to one object at a time.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/EditTypes.h"
#include "foundation/EmptyValues.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Variants.h"

class TObjectStream;
class TObjectXMLStream;
class TStringList;
class TCustomCat;
class TVarCat;
class TReplacerCat;
class TCustomLookUp;
class TErrorItem;
class TIntSet;
struct TItemRef;
class TCustomJwDBRecord;
class TJwDBRecord0;
class TJwField0;
class TCustomJwField;

// Kind codes of fields (also the type byte of a stored value).
constexpr uint8_t fkNone = 0, fkString = 1, fkInteger = 3, fkWord = 4, fkByte = 5, fkBoolean = 6, fkFloat = 7,
                  fkCalculated = 10, fkLookUp = 11, fkBooleanExt = 12;

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TMsgLevel { msglHelp, msglWarning, msglSeriousWarning, msglFatalError };
// The alignments of TAlignment and one more: no justification.
using TAlignmentEx = int;
constexpr TAlignmentEx taNoJustify = 3;
// How a look-up-bound value names its item: by position, or by the item's id.
enum TValueMode { vmDefault, vmItemIndex, vmItemId };
enum TPullDownDisplayStyle { pdsStandard, pdsTreeList, pdsTreeListIfManyItems };
enum THelpDisplayStyle { hsStandard, hsTreeList };

enum TInherOption {
    io_Alignment, io_BackGroundColor, io_BtnStyle, io_Caption, io_CharCase, io_Cat, io_DisplayLength,
    io_DisplayStyle, io_Enabled, io_ErrorColor, io_ErrorMsg, io_FormulaProperty, io_FormulaEnabled, io_FontColor,
    io_HelpContext, io_Hint, io_MultyLine, io_LookUp, io_LookUpReturnStr, io_MaxLength, io_Required,
    io_SampleText, io_SetTextMode, io_StoreEnabled, io_TabCaption, io_TabDisplayLength, io_TabEditStretch,
    io_Units, io_Visible, io_ValueProperty, io_Calculated
};
enum TInherNumOption { io_DisplayScale, io_Increment, io_MaxValue, io_MinValue, io_NumFp };
enum TInherEventOption {
    io_OnChange, io_OnCheckText, io_OnGetGlyph, io_OnGetTabCellStyle, io_OnGetText, io_OnHelp, io_OnPullDown,
    io_OnSetText, io_OnGetValueFromFormula
};
// Sets of the options above, one bit per member.
using TInherOptions = uint32_t;
using TInherNumOptions = uint32_t;
using TInherEventOptions = uint32_t;
constexpr uint32_t InherBit(int Option) { return uint32_t(1) << Option; }

// The names of the enumerations and sets above, in order (for the published properties).
const std::vector<std::string>& InherOptionNames();
const std::vector<std::string>& InherNumOptionNames();
const std::vector<std::string>& InherEventOptionNames();

using TJwFieldNotifyEvent = std::function<void(TCustomJwField* Sender)>;
using TJwFieldControlEvent = std::function<void(TJwField0* Sender, TControl* Control)>;
using TJwFieldCehckTextEvent = std::function<void(TCustomJwField* Sender, bool ShowErrMsg, bool ValidateStric,
                                                  const std::string& Text, uint8_t& Result, bool& UseDefaultProc)>;
using TJwFieldDrawEvent =
    std::function<void(TCustomJwField* Sender, TCanvas* Canvas, const TRect& Rect, uint16_t Style, bool& UseDefaultProc)>;
using TJwFieldGetValueFromFormulaEvent = std::function<void(TCustomJwField* Sender, const std::string& Text,
                                                            double& ResValue, bool& Result, bool& UseDefaultProc,
                                                            bool& DontSetValue)>;
using TJwFieldGetTextEvent =
    std::function<void(TCustomJwField* Sender, std::string& Text, bool DisplayText, bool& UseDefaultProc)>;
using TJwFieldGetText2Event = std::function<void(TCustomJwField* Sender, std::string& Text, bool& UseDefaultProc)>;
using TJwFieldSetTextEvent =
    std::function<void(TCustomJwField* Sender, const std::string& Text, bool& UseDefaultProc)>;
using TJwFieldTextEvent = std::function<void(TCustomJwField* Sender, const std::string& Text)>;
using TJwPullDownEvent = std::function<void(TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text,
                                            int X, int Y, int W, int H)>;
using TJwHelpEvent =
    std::function<void(TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text)>;
using TJwFieldGettabCellStyleEvent = std::function<void(TCustomJwField* Sender, char& Style)>;
using TJwFieldGetGlyphEvent = std::function<void(TCustomJwField* Sender, bool OnlyID, TBitmap*& aGlyph, int64_t& Id,
                                                 bool& UseDefaultProc)>;

// What a control bound to a field does for it; the bound controls implement it.
class IJwFieldControl {
public:
    virtual ~IJwFieldControl() = default;
    // The control's field setter; nullptr drops the field (the control leaves its list).
    virtual void SetJwField(TJwField0* Field) = 0;
    // Shows the field's value again (State false) or its caption, colours and states.
    virtual void UpdateFromField(bool State) = 0;
    // Edit-type controls check their current text; the others pass.
    virtual bool CheckFieldText(bool ShowMsg) { return true; }
    // Controls that take input write their shown value into the field; the others do nothing.
    virtual void PostToField() {}
};

// ------------------------------------------------------------------------------------- fields

class TJwField0 : public TComponent {
public:
    explicit TJwField0(TComponent* AOwner);
    ~TJwField0() override;

    virtual TCustomJwField* GetField();
    virtual std::string GetCaption() const { return {}; }
    virtual void SetCaption(const std::string&) {}
    virtual bool IsCaptionStored() const { return false; }
    // Place in the owning record's list, -1 without record; setting it moves the field there.
    virtual int GetIndex() const;
    virtual void SetIndex(int Value);
    virtual void SetVisible(bool Value);
    virtual void SetVisibleFlag(bool Value) { FVisible = Value; }
    virtual bool GetVisible() const;
    virtual void SetColumnVisible(bool Value);
    virtual bool GetColumnVisible() const;
    virtual TObject* GetFieldObject() { return this; }
    // The object linked to the owning record (nullptr without record).
    virtual TObject* GetLinkedObject() const;
    virtual void SetHiddenOverride(bool Value);
    virtual void SetShownOverride(bool Value);
    virtual std::string GetText() { return {}; }
    virtual std::string GetDisplayText() { return {}; }
    virtual std::string GetTabPrintText() { return {}; }
    virtual std::string GetTabText() { return {}; }
    virtual std::string GetTreeText() { return {}; }
    virtual std::string GetTabEditText() { return {}; }
    // The long help text the hints of the bound controls show.
    virtual std::string GetHint() { return {}; }

    TJwDBRecord0* GetRecord() const { return FRecord; }
    // Leaves the old record and joins the new one (which refuses a second field of one name).
    void SetRecord(TJwDBRecord0* Value);

    void AddControl(TControl* Control);
    void RemoveControl(TControl* Control);
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int Index) const { return FControls.at(static_cast<size_t>(Index)); }
    void DoControlEnter(TControl* Control);
    void DoControlExit(TControl* Control);
    // Refreshes the bound controls: their state (ValueOrState) or their value; with SendMessage
    // window controls recreate their windows first. Nothing while records are locked, unless
    // forced.
    void UpdateControls(bool ValueOrState, bool SendMessage, bool Force);
    bool CheckControls(bool ShowMsg);
    void PostControls();
    TWinControl* GetFirstWinControl() const;
    bool FocusControl();

    bool IsHiddenOverride() const { return FHiddenOverride; }
    bool IsShownOverride() const { return FShownOverride; }
    bool GetVisibleFlag() const { return FVisible; }
    bool GetColumnVisibleFlag() const { return FColumnVisible; }

    TJwField0* LinkedJwField = nullptr;
    void SetLinkedJwField(TJwField0* Value);
    TJwFieldControlEvent OnControlEnter;
    TJwFieldControlEvent OnControlExit;

    // The number that names this field in hints ("@$" and the number) and references.
    uint32_t GetLiveId() const { return FLiveId; }
    std::string GetHintToken() const;
    // Owner's name, "." and the field's name.
    std::string GetFullName() const;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Tells every bound control to drop the field.
    void ReleaseControls();

    TJwDBRecord0* FRecord = nullptr;
    bool FVisible = true;
    bool FColumnVisible = true;
    bool FHiddenOverride = false;
    bool FShownOverride = false;

private:
    friend class TJwDBRecord0;
    std::vector<TControl*> FControls;
    uint32_t FLiveId = 0;
};

// Stands in a record for a field of another record.
class TJwFieldContainer : public TJwField0 {
public:
    explicit TJwFieldContainer(TComponent* AOwner);
    ~TJwFieldContainer() override;

    TCustomJwField* GetField() override;
    TJwField0* GetJwField() const { return FJwField; }
    void SetJwField(TJwField0* Value);
    bool ParentVisibility = true;
    bool ParentColumnVisibility = true;
    void SetParentVisibility(bool Value);
    void SetParentColumnVisibility(bool Value);

    std::string GetCaption() const override;
    void SetVisible(bool Value) override;
    bool GetVisible() const override;
    void SetColumnVisible(bool Value) override;
    bool GetColumnVisible() const override;
    std::string GetText() override;
    std::string GetDisplayText() override;
    std::string GetTabPrintText() override;
    std::string GetTabText() override;
    std::string GetTreeText() override;
    std::string GetTabEditText() override;
    std::string GetHint() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TJwField0* FJwField = nullptr;
};

// The cache one error check keeps, so that it reads each value of the linked object once.
struct TValidatingData {
    bool InUse = false;
    bool HasIsDefault = false;
    bool IsDefaultValue = false;
    bool HasValueText = false;
    std::string ValueText;
    bool HasDefaultText = false;
    std::string DefaultText;
    // Real fields keep their value and default as numbers.
    bool HasValueReal = false;
    double ValueReal = 0;
    bool HasDefaultReal = false;
    double DefaultReal = 0;
    // Whether the cached value came from the default.
    bool ValueFromDefault = false;
};

class TCustomJwField : public TJwField0 {
public:
    explicit TCustomJwField(TComponent* AOwner);
    ~TCustomJwField() override;

    // ---- virtual operations
    std::string GetCaption() const override;
    void SetCaption(const std::string& Value) override;
    bool IsCaptionStored() const override;
    std::string GetText() override;
    std::string GetDisplayText() override;
    std::string GetTabText() override;
    std::string GetTreeText() override;
    std::string GetTabPrintText() override;
    std::string GetTabEditText() override;
    std::string GetHint() override;
    virtual bool IsPropertyField() const { return false; }
    virtual void SetLookUp(TCustomLookUp* Value);
    virtual uint8_t GetKind() const { return fkNone; }
    virtual void SetStoreEnabled(bool Value);
    virtual void SetStoreForResEnabled(bool Value);
    virtual bool GetStoreEnabled() const { return FStoreEnabled; }
    virtual bool GetStoreForResEnabled() const { return FStoreForResEnabled; }
    virtual void SetCat(TCustomCat* Value);
    virtual Variant GetAsVariant();
    virtual Variant GetOwnAsVariant() { return GetAsVariant(); }
    virtual void SetAsBoolean(bool Value);
    virtual void SetAsBooleanExt(uint8_t Value);
    virtual void SetAsFloat(double Value);
    virtual void SetAsInteger(int32_t Value);
    virtual void SetAsWord(uint16_t Value);
    virtual void SetAsByte(uint8_t Value);
    virtual void SetAsString(const std::string& Value);
    virtual bool ApplyFormulaText(const std::string& Text);
    // Null clears; a value the kind cannot take is reported with message 1577.
    virtual void SetAsVariant(const Variant& Value);
    virtual void SetAsVariantValue(const Variant& Value);
    virtual bool IsEmpty() { return true; }
    virtual bool IsEmptyOrDefault() { return IsEmpty() || IsDefault(); }
    // Whether the effective value came from the default (cached while validating).
    virtual bool IsDefault();
    // The limits as texts (empty without limits).
    virtual std::string GetMinValueText() { return {}; }
    virtual std::string GetMaxValueText() { return {}; }
    // "%U", "%C" and "%T" (any case) become the units, the caption and the display text, each
    // followed by "!=".
    std::string ReplaceFieldMacros(const std::string& Text);
    virtual double GetMinValue() { return -1.1e17; }
    virtual double GetMaxValue() { return 1.1e17; }
    virtual double GetIncrement() { return EmptyReal; }
    virtual int GetDecimals() { return 0; }
    virtual bool GetAsBoolean();
    virtual uint8_t GetAsBooleanExt();
    virtual double GetAsFloat();
    virtual int32_t GetAsInteger();
    virtual uint16_t GetAsWord();
    virtual uint8_t GetAsByte();
    virtual std::string GetAsString();
    virtual bool GetOwnAsBoolean() { return GetAsBoolean(); }
    virtual uint8_t GetOwnAsBooleanExt() { return GetAsBooleanExt(); }
    virtual double GetOwnAsFloat() { return GetAsFloat(); }
    virtual int32_t GetOwnAsInteger() { return GetAsInteger(); }
    virtual uint16_t GetOwnAsWord() { return GetAsWord(); }
    virtual uint8_t GetOwnAsByte() { return GetAsByte(); }
    virtual std::string GetOwnAsString() { return GetAsString(); }
    virtual bool IsValueAvailable() { return true; }
    virtual void Clear();
    virtual bool SetValueFromFormula(const std::string& Text) { return true; }
    virtual void Recalculate() {}
    // The field's value check of a record's check pass: CheckForErrors under the error code Level
    // with the entry number Extra; with a heading message (Options) the entry's text is that
    // message formatted with the record's check heading and the field's caption.
    virtual bool CheckValue(int Level, uint32_t Options, int32_t Extra);
    // Checks of a typed text: 0 when it is acceptable, else the check code it also leaves in
    // the program-wide check result (a handler's code + 64); messages only with ShowMsg.
    virtual uint8_t CheckText(const std::string& Text, bool Required, bool ShowMsg);
    virtual uint8_t CheckTextValue(const std::string& Text, bool Required, bool ShowMsg);
    // A blank text fails with code 1, whatever Required says.
    virtual uint8_t CheckTextRequired(const std::string& Text, bool ShowMsg);
    // The test of the current value.
    virtual bool CheckValue(bool ShowMsg);
    bool IsValueValid() { return CheckValue(false); }
    // CheckText of the edit text: with Required, and (IsTextValid) never for a read-only field
    // and without messages.
    bool CheckOwnText(bool ShowMsg);
    bool IsTextValid();
    // The check result's box type from RequiredMsgLevel, for check codes 1 to 10.
    void SetCheckMessageLevel();
    // The caption followed by "!_".
    std::string GetCaptionText() { return GetCaption() + "!_"; }
    // The checks that report a failure as an error item through the current errors writer,
    // with the message code, the number, the field's error id and: the element and the caption
    // text; the arguments; the arguments, one element and the caption text; the arguments, two
    // elements and the caption text. True when the check passed.
    virtual bool CheckForErrors(int32_t Code, int32_t Number, const TItemRef* Element);
    virtual bool CheckForErrors1(int32_t Code, int32_t Number, const TFormatArgs& Args);
    virtual bool CheckForErrors2(int32_t Code, int32_t Number, const TFormatArgs& Args, const TItemRef& Element);
    virtual bool CheckForErrors3(int32_t Code, int32_t Number, const TFormatArgs& Args, const TItemRef& Element1,
                                 const TItemRef& Element2);
    // The pull-down of a control's button: the OnPullDown handler, else the default one.
    bool PullDownAt(TControl* Control, const std::string& Text, const TSetTextEvent& OnSetText, int X, int Y, int W,
                    int H);
    bool DefaultPullDown(TControl* Control, const std::string& Text, const TSetTextEvent& OnSetText);
    // Help on the field; False when all it had to show is a blank hint.
    bool PullDown(TControl* Control, const std::string& Text, const TSetTextEvent& OnSetText);
    bool CanPullDown();
    bool UsesTreeList() const;
    // The OnGetValueHint handler's text, else the edit text, else (blank) the display text.
    std::string GetValueHint();
    // The object that draws the value: the block item of the catalog item, else the look-up
    // item's picture, else the block item of the record's linked catalog item.
    virtual TObject* GetGlyphObject();
    // The item types a catalog look-up's sub-look-up admits; nullptr without one.
    TIntSet* GetSubSet() const;
    // The producers a catalog look-up with a sub-look-up admits; nullptr otherwise.
    const std::vector<std::string>* GetOnlyProducers() const;
    // Whether a check of a text is running on the field (checks nest).
    bool IsChecking() const { return FCheckNesting > 0; }
    // A tree of the catalog: a tree list without look-up, or with a catalog look-up of no items.
    bool UsesCatalogTree() const;
    bool HelpAsTreeList() const { return HelpDisplayStyle == hsTreeList; }
    // Cell alignment in trees and tables: 0 left, 1 right, 2 centre; headers are centred.
    int GetFieldCellAlignment() const
    {
        return FAlignment == taRightJustify ? 1 : FAlignment == taCenter || FAlignment == taNoJustify ? 2 : 0;
    }
    int GetFieldHeaderAlignment() const { return 2; }
    virtual void SetTextFromPullDown(TObject* Sender, const std::string& NewText, const std::string& TextPrefix);
    // The effective value as text (Display: the display form), formatted and fitted.
    virtual void ValueToText(std::string& Text, bool Display);
    virtual std::string GetDisplayFormat() const { return FDisplayFormat; }
    virtual void SetDisplayFormat(const std::string& Value);
    virtual std::string GetEditFormat() const;
    virtual void SetEditFormat(const std::string& Value);
    virtual void LoadValue(TObjectStream& S);
    virtual void StoreValue(TObjectStream& S);
    virtual void StoreValueXml(TObjectXMLStream& S);
    virtual void StoreValueForRes(TObjectStream& S);
    virtual void LoadFromSettings(const std::string& Key, uint8_t Store);
    virtual void SaveToSettings(const std::string& Key, uint8_t Store);
    // Own flag (the record has no read-only state of its own).
    virtual bool GetReadOnly() const { return FReadOnly; }

    // ---- the text cycle and the change event
    void SetText(const std::string& Text);
    void SetFromText(const std::string& Text);
    bool SetTextAndFormula(const std::string& Text);
    void Change();
    bool RecalcFormula();

    // ---- inheritance
    bool InheritsOption(TInherOption Option) const;
    void ApplyInheritance();
    TCustomJwField* GetSourceField() const { return FSourceField; }
    void SetSourceField(TCustomJwField* Value);
    TInherOptions GetInherOptions() const { return FInherOptions; }
    void SetInherOptions(TInherOptions Value);
    TInherNumOptions GetInherNumOptions() const { return FInherNumOptions; }
    void SetInherNumOptions(TInherNumOptions Value);
    TInherEventOptions GetInherEventOptions() const { return FInherEventOptions; }
    void SetInherEventOptions(TInherEventOptions Value);

    // ---- identity
    uint32_t GetFieldId();
    int32_t GetFieldId16() const;
    // CRC-32 of the owner's class name followed by the field's name.
    uint32_t GetErrorId();
    void SetName(const std::string& NewName) override;

    void BeginValidate();
    void EndValidate();
    TValidatingData* GetValidatingData() const { return FValidating; }

    TCustomCat* GetCat() const;
    TVarCat* GetVarCat() const;
    // ---- the look-up item of the value and the texts and pictures taken from it
    TValueMode GetValueMode() const { return FValueMode; }
    // Look-up fields have no default mode.
    void SetValueMode(TValueMode Value);
    // -1 without a look-up or item.
    int GetLookUpIndex();
    std::string GetLookUpCaption();
    std::string GetLookUpText();
    // The empty integer without an item.
    int32_t GetLookUpId();
    // The text of a display style: the display text for caption styles, else the look-up
    // item's caption, id text or id (a glyph leaves Text as it is).
    void GetStyleText(TDisplayStyle Style, std::string& Text);
    // The picture of the value: the handler's, the catalog item's or the look-up item's.
    virtual TBitmap* GetGlyph();
    // The same as an id; -1 when none.
    int64_t GetGlyphId();
    // The id of the catalog item's block item, or of the look-up item's picture; -1 when none.
    int64_t GetGlyphId2();
    TReplacerCat* GetReplacerCat() const { return FReplacerCat; }
    void SetReplacerCat(TReplacerCat* Value);
    // The text as the replacer catalog maps it; unchanged without one.
    void ApplyReplacerCat(const std::string& Text, std::string& Result) const;
    TCustomCat* GetPictureCat() const { return GetCat(); }
    TCustomLookUp* GetLookUp() const { return FLookUp; }
    void UpdateCatLookUp(int SubSet);
    int GetTabWidth() const;
    void LoadValueFor(TObjectStream& S, TObject* Object);
    void StoreValueFor(TObjectStream& S, TObject* Object);

    // ---- properties with work in their setters
    std::string GetTabCaption() const;
    void SetTabCaption(const std::string& Value);
    // The handler's hint, else the source's or the own hint text.
    std::string GetOwnHint() const;
    // The text as a table cell shows it: the compositions of TTextExtDisplayStyle (0: the
    // field's own TabTextDisplayStyle), fitted to TabDisplayLength for display texts.
    void BuildExtText(bool Display, int Composition, std::string& Text, const std::string& Sep);
    void BuildTabText(bool Display, int Composition, std::string& Text, const std::string& Sep);
    // The text fitted to a width by the alignment.
    std::string FitToWidth(const std::string& Text, int Width) const;
    void SetHint(const std::string& Value);
    std::string GetUnits() const;
    void SetUnits(const std::string& Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    void SetReadOnly(bool Value);
    bool GetRequired() const { return FRequired; }
    void SetRequired(bool Value);
    bool GetCalculated() const { return FCalculated; }
    void SetCalculated(bool Value);
    std::string GetErrorMsg() const { return FErrorMsg; }
    void SetErrorMsg(const std::string& Value);
    TColor GetErrorColor() const { return FErrorColor; }
    void SetErrorColor(TColor Value);
    // The record's colour when the field has a record that sets one, else the field's own
    // background, or its current text colour (design colour or default-value colour).
    TColor GetBackGroundColor() const;
    TColor GetFontColor() const;
    // The published colours as set on the field.
    TColor GetOwnBackGroundColor() const { return FBackGroundColor; }
    TColor GetOwnFontColor() const { return FFontColor; }
    // At run time clNone brings back the design colour.
    void SetBackGroundColor(TColor Value);
    void SetFontColor(TColor Value);
    void RestoreBackGroundColor();
    // The colours of bound editing controls: the field's or record's colours when set, else
    // those of the styles for calculated, default, required and not required values.
    TColor GetEditColor() const;
    TColor GetEditFontColor() const;
    TColor GetDesignBackColor() const { return FDesignBackGroundColor == clNone ? clWindow : FDesignBackGroundColor; }
    TColor GetDesignFontColor() const { return FDesignFontColor == clNone ? clWindowText : FDesignFontColor; }
    TBtnStyle GetBtnStyle() const { return FBtnStyle; }
    void SetBtnStyle(TBtnStyle Value);
    TAlignmentEx GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignmentEx Value);
    int GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value);
    TEditCharCase GetCharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    int GetDisplayLength() const { return FDisplayLength; }
    void SetDisplayLength(int Value);
    int GetTabDisplayLength() const;
    void SetTabDisplayLength(int Value);
    int GetTreeDisplayLength() const;
    void SetTreeDisplayLength(int Value);
    int GetTabPictureWidth() const { return FTabPictureWidth; }
    void SetTabPictureWidth(int Value);
    TDisplayStyle GetDisplayStyle() const { return FDisplayStyle; }
    void SetDisplayStyle(TDisplayStyle Value);
    int GetTabTextDisplayStyle() const { return FTabTextDisplayStyle; }
    void SetTabTextDisplayStyle(int Value);
    void SetPullDownDisplayStyle(TPullDownDisplayStyle Value);
    void SetHelpDisplayStyle(THelpDisplayStyle Value);
    void SetHideContrtolsIfEmpty(bool Value);
    void SetHideContrtolsIfDefaultValue(bool Value);
    bool GetHideContrtolsIfEmpty() const { return FHideContrtolsIfEmpty; }
    bool GetHideContrtolsIfDefaultValue() const { return FHideContrtolsIfDefaultValue; }

    // Plain published properties.
    bool TabEditStretch = false;
    bool DontCheckIsEmpty = false;
    TMsgLevel RequiredMsgLevel = msglFatalError;
    TSetTextMode SetTextMode = stmReplace;
    std::string SampleText;
    int32_t HelpContext = 0;
    TPullDownDisplayStyle PullDownDisplayStyle = pdsStandard;
    THelpDisplayStyle HelpDisplayStyle = hsStandard;
    TReturnStr LookUpReturnStr = rsCaption;
    bool DontExitControlIfWrongData = false;
    bool LenCompare = false;
    bool BuildingItemNoCompare = false;
    bool StoreDefaultValue = false;
    bool UseDisplayFormatWhenEditing = false;
    bool SetDefaultValueAfterClear = false;

    // Events.
    TJwFieldNotifyEvent OnChange;
    TJwFieldCehckTextEvent OnCheckText;
    TJwFieldDrawEvent OnDraw;
    TJwFieldGetValueFromFormulaEvent OnGetValueFromFormula;
    TJwFieldGetTextEvent OnGetText;
    TJwFieldGetText2Event OnGetHint;
    TJwFieldGetText2Event OnGetValueHint;
    TJwFieldSetTextEvent OnSetText;
    TJwFieldTextEvent OnBeforePullDown;
    TJwFieldTextEvent OnBeforeHelp;
    TJwPullDownEvent OnPullDown;
    TJwHelpEvent OnHelp;
    TJwFieldGettabCellStyleEvent OnGetTabCellStyle;
    TJwFieldGetGlyphEvent OnGetGlyph;

    // The text colour the value is shown in: the design colour, or the default-value colour
    // while the value shown is the default.
    TColor CurrentTextColor = clNone;
    // Set by the loading of a value (and by a record clearing its values): no change event.
    bool LoadingValue = false;
    // Set by a read of the effective value that came from the default.
    bool ValueIsDefault = false;
    // Guards the default getters against re-entry.
    bool DefaultGetterBusy = false;

    // Reads a published property of the linked object (Which: 0 the value, 1 the default,
    // 2 the formula). A missing object or property answers Empty silently; a failing access is
    // reported with the property's message and answers Empty.
    Variant ReadLinkedProperty(const std::string& PropName, int Which);
    // Writes one; false when nothing was written.
    bool WriteLinkedProperty(const std::string& PropName, int Which, const Variant& Value);

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Runs a default getter once at a time (a getter that asks for the default again gets
    // none); Read answers whether it found a value. A found default shows in the default-value
    // colour and, with MarkDefault, counts as the value's source; none brings back the design
    // colour.
    bool ReadDefaultGuarded(const std::function<bool()>& Read, bool MarkDefault);
    // The OnGetGlyph handler's glyph (or id); false when there is no handler or it asks for
    // the default processing.
    bool GlyphFromHandler(bool OnlyId, TBitmap*& Glyph, int64_t& Id);
    // The hint as the running program shows it: with the range and formula of numbers, the
    // value, or a reference to the catalog item the value names.
    std::string RuntimeHint(std::string Hint);
    // The test of the error-writing checks; Report posts the error item of a failure.
    bool RunErrorCheck(const std::function<void()>& Report);
    // Code 1 (no value) into the check result, shown with ShowMsg.
    void ReportMissingValue(bool ShowMsg);
    // Puts the field's details into the check result after a failed check of Text.
    virtual void FillCheckFailure(const std::string& Text);
    // The code an OnCheckText handler reported goes into the check result (unless already there).
    virtual void SetHandlerCheckCode(uint8_t Code);
    // Message 1578 for a type the kind does not hold.
    void ReportNoType(const std::string& TypeName) const;
    // The set text with CharCase applied.
    std::string ApplyCharCase(const std::string& Text) const;
    bool IsLoadingOrDesigning() const { return HasState(csLoading | csReading | csDesigning); }
    // The symbol a catalog item of the value has: the edit text, or the display text when blank.
    std::string ValueSymbol();
    // A caption as shown at run time: "%U" (any case) becomes the units followed by "!=".
    std::string RuntimeCaption(const std::string& Caption) const;
    // Raises the check-nesting counter while it lives.
    class TCheckNesting {
    public:
        explicit TCheckNesting(TCustomJwField& Field) : FField(Field) { ++FField.FCheckNesting; }
        ~TCheckNesting() { --FField.FCheckNesting; }
        TCheckNesting(const TCheckNesting&) = delete;
        TCheckNesting& operator=(const TCheckNesting&) = delete;

    private:
        TCustomJwField& FField;
    };
    // The catalog look-up is bound to the field's catalog when it shows another one.
    void BindCatLookUp();

    bool FReadOnly = false;

private:
    // Puts its bracketed currency text into the units as it stands, past SetUnits' bracket removal.
    friend void SetUnitsBracketText(TCustomJwField* Field);
    std::string FCaption, FTabCaption, FHint, FUnits, FErrorMsg, FDisplayFormat, FEditFormat;
    bool FEnabled = true;
    bool FRequired = true;
    bool FCalculated = false;
    bool FStoreEnabled = true;
    bool FStoreForResEnabled = true;
    bool FHideContrtolsIfEmpty = false;
    bool FHideContrtolsIfDefaultValue = false;
    TColor FErrorColor = clRed;
    TColor FBackGroundColor = clNone;
    TColor FFontColor = clNone;
    TColor FDesignFontColor = clNone;
    TColor FDesignBackGroundColor = clNone;
    TBtnStyle FBtnStyle = btnsNo;
    TAlignmentEx FAlignment = taLeftJustify;
    int FMaxLength = 0;
    TEditCharCase FCharCase = ecNormal;
    int FDisplayLength = 0;
    int FTabDisplayLength = 0;
    int FTabWidth = 0;
    int FTreeDisplayLength = 0;
    int FTabPictureWidth = 0;
    TDisplayStyle FDisplayStyle = dsCaption;
    int FTabTextDisplayStyle = 1;
    TInherOptions FInherOptions = 0;
    TInherNumOptions FInherNumOptions = 0;
    TInherEventOptions FInherEventOptions = 0;
    TCustomJwField* FSourceField = nullptr;
    TCustomCat* FCat = nullptr;
    TCustomLookUp* FLookUp = nullptr;
    TReplacerCat* FReplacerCat = nullptr;
    TValueMode FValueMode = vmDefault;
    bool FHasFieldId = false;
    uint32_t FFieldId = 0;
    bool FHasErrorId = false;
    uint32_t FErrorId = 0;
    TValidatingData* FValidating = nullptr;
    std::unique_ptr<TValidatingData> FOwnValidating;
    int FValidateNesting = 0;
    int FCheckNesting = 0;

    void SetFieldCatRef(TCustomCat* Value);
};

// Publishes the properties; adds no behaviour.
class TJwField : public TCustomJwField {
public:
    using TCustomJwField::TCustomJwField;
};

// ------------------------------------------------------------------------------------ records

using TJwDBRecordNotifyEvent = std::function<void(TCustomJwDBRecord* Sender)>;
using TGetLinesCountEvent = std::function<void(TCustomJwDBRecord* Sender, int32_t& aCount)>;
using TJwDBRecordVarCatModifyEvent = std::function<void(TCustomJwDBRecord* Sender, TVarCat* VarCat)>;

class TCustomJwDBRecord : public TComponent {
public:
    explicit TCustomJwDBRecord(TComponent* AOwner);
    ~TCustomJwDBRecord() override;

    virtual TCustomJwField* GetField(int Index) const = 0;
    virtual int GetFieldCount() const = 0;
    virtual TJwField0* GetFieldComponent(int Index) const = 0;
    virtual void LinkObjectAndUpdate(TObject* Object);
    virtual void LinkObject(TObject* Object);
    virtual void LinkObjectQuiet(TObject* Object);
    virtual int32_t GetShownLinesCount();
    virtual int32_t GetLinesCount();
    virtual void SetVisible(bool Value);
    virtual void AttachView(TComponent* View);
    virtual void DetachView(TComponent* View);
    virtual TCustomJwField* FindField(const std::string& Name) const;
    virtual TCustomJwField* FieldByName(const std::string& Name);
    virtual TCustomJwField* FieldById(uint32_t Id) const;
    virtual TCustomJwField* FieldByShortId(int32_t Id) const;
    virtual TCustomJwField* FieldByKey(uint32_t Key) const;
    virtual TCustomJwField* FieldByPath(const std::string& Path) const;
    virtual bool FocusField(uint32_t Key);
    virtual bool HasField(const TJwField0* Field) const;
    virtual bool GetShownRecordAt(int& Index, TCustomJwDBRecord*& Record);

    // ---- linking
    TObject* GetLinkedObject() const { return FLinkedObject; }
    void SetLinkedObject(TObject* Object);
    void PushLinkedObject();
    void PopLinkedObject();
    void PushLinkedObjectQuiet();
    void PopLinkedObjectQuiet();
    void AddChildRecord(TCustomJwDBRecord* Record);
    void RemoveChildRecord(TCustomJwDBRecord* Record);
    int ChildRecordCount() const { return static_cast<int>(FChildren.size()); }
    bool Modified = false;
    int32_t CurrentLine = 0;
    bool Comparing() const { return FComparing; }
    // Forgets the field name index (a field was renamed); the next look-up builds it again.
    void DropNameIndex() { FNameIndex.reset(); }

    // ---- values
    void ClearValues(bool Update, bool FireEvents);
    void ClearValuesFor(TObject* Object, bool Update, bool FireEvents);
    void NotifyValuesChanged(bool Update, bool FireEvents);
    bool AreValuesEmpty(bool IncludeBooleans, bool IncludeHidden);
    bool AreValuesEmptyFor(TObject* Object, bool IncludeBooleans, bool IncludeHidden);
    void CopyValues(TObject* Source, TObject* Target, bool IncludeReadOnly);
    // Each field's value check (every field runs, also after a failure): Level is the error code
    // a failure is posted under, Options the heading message (0: the field's caption is the
    // entry's text), Extra the entry's number.
    bool CheckValues(int Level, uint32_t Options, bool IncludeReadOnly, bool SkipHidden, int32_t Extra);
    bool CheckObject(TObject* Object, bool FireEventsFirst, int Level, uint32_t Options, bool IncludeReadOnly,
                     bool SkipHidden, int32_t Extra);
    // CheckObject of the visible fields (every field when not VisibleOnly) under the error code,
    // each failing field posted with the heading message formatted with HeadingText and the
    // field's caption (HeadingMsg 0: the caption alone).
    bool CheckObject(TObject* Object, int32_t Code, bool IncludeReadOnly, bool VisibleOnly,
                     const std::string& HeadingText, uint32_t HeadingMsg);
    // The heading text of the check that runs (empty outside one).
    const std::string& GetCheckHeadingText() const { return FCheckHeadingText; }
    // The value stream by field id. A truncated stream, a count beyond it or a value of a type
    // that cannot be skipped raises the stream error.
    void LoadValues(TObjectStream& S, bool Update, bool FireEvents, bool Recalculate);
    void LoadValuesFor(TObjectStream& S, TObject* Object, bool Update, bool FireEvents, bool Recalculate);
    void StoreValues(TObjectStream& S);
    void StoreValuesFor(TObjectStream& S, TObject* Object);
    void LoadValuesByName(TObjectStream& S);
    void LoadValuesByNameFor(TObjectStream& S, TObject* Object);
    void StoreValuesByName(TObjectStream& S);
    void StoreValuesByNameFor(TObjectStream& S, TObject* Object);
    void StoreResValues(TObjectStream& S);
    // The children of the XML stream's current element, one value each.
    void LoadValuesFromXML(TObjectXMLStream& S);
    void LoadValuesFromXMLFor(TObjectXMLStream& S, TObject* Object);
    void RecalculateFormulas();
    void RecalculateAllFormulas();
    void RecalculateFor(TObject* Object);
    void SetFieldsReadOnly(bool ReadOnly, bool Refresh);
    void DoVarCatModify(TVarCat* VarCat);

    // ---- settings stores
    void LoadFromRegistry(const std::string& Path, uint8_t Store);
    void SaveToRegistry(const std::string& Path, uint8_t Store);
    void LoadFromRegistryFor(TObject* Object, const std::string& Path, uint8_t Store);
    void SaveToRegistryFor(TObject* Object, const std::string& Path, uint8_t Store);
    void LoadFromRegistryForComponent(TComponent* Component, uint8_t Store);
    void SaveToRegistryForComponent(TComponent* Component, uint8_t Store);

    // ---- controls
    void UpdateControls(int FieldIndex, bool Force);
    bool CheckControls(bool ShowErrors);
    bool ValidateControls(bool ShowErrors) { return CheckControls(ShowErrors); }
    void PostControls();
    bool IsShown() const { return FVisible; }
    bool IsShownInMode(int) const { return FVisible; }
    bool IsAppLevelShown() const { return true; }
    int GetViewMode() const { return 2; }
    // Without view formats every field is shown.
    int GetViewFieldCount() const { return GetFieldCount(); }
    TCustomJwField* GetViewField(int Index) const { return GetField(Index); }
    int IndexOfViewField(const TJwField0* Field) const;
    int IndexOfColumnByValueProperty(const std::string& Name);
    // Focuses the field the error item names (its table row is shown by the record's tables).
    bool SelectObjectInTab(const TErrorItem& Item);
    void GetFieldDescriptions(TStringList& List);

    // ---- comparison by a field (table sorting)
    int CompareItemsByField(TObject* Item1, TObject* Item2, bool ByView, int Index);
    int CompareObjectsByField(TObject* Obj1, TObject* Obj2, bool ByView, int Index);
    int CompareObjectsByDisplayText(TObject* Obj1, TObject* Obj2, bool ByView, int Index);

    bool GetVisible() const { return FVisible; }
    std::string Caption;
    std::string GetHint() const { return FHint.empty() ? Caption : FHint; }
    void SetHint(const std::string& Value);
    bool IsHintStored() const { return !FHint.empty() && FHint != Caption; }
    TColor GetBackGroundColor() const { return FBackGroundColor; }
    void SetBackGroundColor(TColor Value);
    TColor GetFontColor() const { return FFontColor; }
    void SetFontColor(TColor Value);

    TJwDBRecordNotifyEvent OnLinkObject;
    TJwDBRecordNotifyEvent OnFLinkObject;
    TGetLinesCountEvent OnGetLinesCount;
    TJwDBRecordVarCatModifyEvent OnVarCatModify;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The name index: upper-cased names to fields, built on first use.
    std::map<std::string, TCustomJwField*>* NameIndex();
    std::unique_ptr<std::map<std::string, TCustomJwField*>> FNameIndex;

private:
    enum TLinkFlavour { lfUpdate, lfPlain, lfQuiet, lfSet };
    void DoLink(TObject* Object, TLinkFlavour Flavour);
    int CompareByField(TObject* Obj1, TObject* Obj2, bool ByView, int Index, bool DisplayText, bool LowerBound);
    TCustomJwField* LoadTarget(int Index, uint32_t Id);
    // The value stream's entries keyed by field id or by field name; ForRes: the results form.
    void StoreEntries(TObjectStream& S, bool ByName, bool ForRes);
    void LoadEntries(TObjectStream& S, bool ByName);
    std::string RegistryKey(const std::string& Path) const;

    bool FComparing = false;
    std::string FCheckHeadingText;
    bool FVisible = true;
    bool FLinking = false;
    TObject* FLinkedObject = nullptr;
    std::string FHint;
    // Unset (the stored default 536870911): the fields' own colours apply.
    TColor FBackGroundColor = clNone;
    TColor FFontColor = clNone;
    std::vector<TComponent*> FViews;
    std::vector<TCustomJwDBRecord*> FChildren;
    std::unique_ptr<std::vector<TObject*>> FLinkStack;
};

class TJwDBRecord0 : public TCustomJwDBRecord {
public:
    explicit TJwDBRecord0(TComponent* AOwner) : TCustomJwDBRecord(AOwner) {}
    ~TJwDBRecord0() override;

    TCustomJwField* GetField(int Index) const override;
    int GetFieldCount() const override { return static_cast<int>(FFields.size()); }
    TJwField0* GetFieldComponent(int Index) const override;

    // Called by the field when its record is set: a second field of one name is refused with
    // message 1579.
    void AddField(TJwField0* Entry);
    void RemoveField(TJwField0* Entry);
    int IndexOfEntry(const TJwField0* Entry) const;
    void MoveEntry(int CurIndex, int NewIndex);
    // The field names, in field order.
    std::vector<std::string> GetFieldNameList();

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void ClearFieldList();
    void AddContainerRecord(TJwField0* Entry);
    std::vector<TJwField0*> FFields;
};

class TJwDBRecord : public TJwDBRecord0 {
public:
    using TJwDBRecord0::TJwDBRecord0;
};

// ------------------------------------------------------------------------------ unit routines

void LockRecordsUpdate();
// Never goes below zero.
void UnlockRecordsUpdate();
bool IsRecordsUpdateLocked();
// 0 full refresh of the record tables, 1 repaint only, 2 none.
extern uint8_t TableRefreshMode;

void StoreEmptyData(TObjectStream& S);
void SkipEmptyData(TObjectStream& S);
// Skips one tagged value. A type whose width is unknown (0, 2, 10, above 12) raises
// EObjectStream: what follows cannot be found.
void SkipValue(TObjectStream& S);
TAlignment FieldAlignmentToAlignment(TAlignmentEx Alignment);
// Puts the currency text into the field's units, inside the "[...]" when there is one.
void SetUnitsBracketText(TCustomJwField* Field);
// Units as stored: the designer's units without their first "[" and first "]", replaced by the
// units table's form when the table knows them ("[[x]]" keeps one pair: "[x]").
std::string TranslateFieldUnits(const std::string& Units);
// "@$" and the number of a live field: that field's hint; any other text unchanged.
void ResolveFieldHint(const std::string& Text, std::string& Result);

// What the record views ask of the tables: the sort and column form over a record's field
// descriptions (Mode 1: the sort key, 0: the column mask); whether it closed with OK, the chosen
// value in Value. Until installed no form opens and the views keep the current value.
class TSortFormatServices {
public:
    virtual ~TSortFormatServices() = default;
    virtual bool ChooseSortFormat(TComponent* Data, const TStringList& Titles, uint8_t Mode, const std::string& Caption,
                                  int64_t& Value);
};
TSortFormatServices* SetSortFormatServices(TSortFormatServices* Services);
TSortFormatServices& SortFormatServices();
// The sort-key and column dialogs of a tree list's data over a record: the chosen value on OK,
// else the current one.
int32_t ChooseCompareKey(TComponent* TreeListData, TCustomJwDBRecord* Record, const std::string& Caption,
                         int32_t Key);
int64_t ChooseColumnMask(TComponent* TreeListData, TCustomJwDBRecord* Record, const std::string& Caption,
                         int64_t Mask);

// The value text put into a format as its one string argument; a format that does not take
// it leaves the text as it was.
std::string JwApplyFormat(const std::string& Fmt, const std::string& Text);

// The shared cache of error checks.
extern TValidatingData* ValidatingData;

// Unit start-up and shut-down.
void InitJwDBUnit();
void DoneJwDBUnit();
