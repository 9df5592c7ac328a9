#pragma once
// Records of fields as far as the tree list and its data sources use them: entries by index,
// the object a record is linked to (with a stack of earlier links), the record's clients, and
// fields that answer their kind, texts, value, look, editor style and limits. The record
// framework completes these classes.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "controls/EditTypes.h"
#include "platform/rtl/Classes.h"

class TBitmap;
class TCanvas;
class TControl;
class TCustomLookUp;
class TCustomJwDBRecord;
class TCustomJwField;
struct TRect;

// A field value: none (null), integer, real, Boolean or text.
using TFieldValue = std::variant<std::monostate, int64_t, double, bool, std::string>;

enum TAlignmentEx { taxLeft, taxRight, taxCenter, taxCenterRight };

// Colour value meaning that no colour is set.
constexpr int32_t NoFieldColor = 536870911;

// Delivers a text chosen in a pull-down or help list: routine data, control, chosen text, prefix.
using TFieldResultRoutine =
    std::function<void(void* Data, TControl* Control, const std::string& Text, const std::string& Prefix)>;
using TFieldDrawEvent =
    std::function<void(TObject* Sender, TCanvas& Canvas, const TRect& Rect, int Style, bool& UseDefaultProc)>;

// An entry of a record: a field, or a container standing for one.
class TJwField0 : public TComponent {
public:
    using TComponent::TComponent;
    bool Visible = true;
    bool ColumnVisible = true;
    TCustomJwDBRecord* Record = nullptr; // the owning record, set when added
    virtual bool GetVisible() { return Visible; }
    virtual bool GetColumnVisible() { return ColumnVisible && GetVisible(); }
    // The field the entry stands for (a field answers itself).
    virtual TCustomJwField* EntryField() { return nullptr; }
};

class TCustomJwField : public TJwField0 {
public:
    using TJwField0::TJwField0;
    TCustomJwField* EntryField() override { return this; }

    std::string TabCaption;
    std::string Hint;
    std::string Units;
    int32_t TreeDisplayLength = 0;
    bool Enabled = true;
    bool ReadOnly = false;
    int32_t BackGroundColor = NoFieldColor;
    int32_t FontColor = NoFieldColor;
    TDisplayStyle DisplayStyle = dsCaption;
    int32_t TabPictureWidth = 0;
    TAlignmentEx Alignment = taxLeft;
    // 0 none, 1 spin for numeric kinds, 2 ellipsis, 3 to 6 drop-down.
    int32_t BtnStyle = 0;
    std::string DisplayFormat;
    std::string EditFormat;
    TFieldDrawEvent OnDraw;
    // The field's pull-down and help actions (OnPullDown, OnHelp); answer whether they ran.
    std::function<bool(TCustomJwField* Field, const std::string& Text, std::string& Chosen)> OnPullDown;
    std::function<bool(TCustomJwField* Field, const std::string& Text, std::string& Chosen)> OnHelp;
    TBitmap* Glyph = nullptr;   // not owned
    TObject* Picture = nullptr; // not owned
    TCustomLookUp* LookUp = nullptr; // not owned

    std::string GetTabCaption() const { return TabCaption; }
    std::string GetHint() const { return Hint; }
    std::string GetUnits() const { return Units; }
    int32_t GetTreeDisplayLength() const { return TreeDisplayLength; }
    bool GetEnabled() const { return Enabled; }
    bool GetReadOnly() const { return ReadOnly; }
    int32_t GetBackGroundColor() const { return BackGroundColor; }
    int32_t GetFontColor() const { return FontColor; }

    // 0 base or label, 1 string, 3 integer, 4 word, 5 byte, 6 Boolean, 7 float, 10 calculated,
    // 11 look-up, 12 Boolean with an extra state.
    virtual uint8_t GetKind() const = 0;
    virtual void GetText(std::string& Text);
    virtual void GetDisplayText(std::string& Text) { GetText(Text); }
    // The value of the linked object.
    virtual TFieldValue GetValue() = 0;
    // A null value clears the field.
    virtual void SetValue(const TFieldValue& Value) = 0;
    virtual bool IsEmpty() { return true; }
    virtual TBitmap* GetGlyph() { return Glyph; }
    virtual TObject* GetPicture() { return Picture; }
    void GetDisplayFormat(std::string& Text) const { Text = DisplayFormat; }
    void GetEditFormat(std::string& Text) const;
    virtual double GetMinValue() { return -1.1e17; }
    virtual double GetMaxValue() { return 1.1e17; }
    virtual double GetIncrement() { return -1e17; }
    // The value's index among the look-up's items, -1 without a look-up or a match.
    virtual int32_t GetLookUpItemIndex() { return -1; }
    void GetValueHint(std::string& Text);
    bool PullDownAt(TControl* Control, const std::string& Text, int Left, int Top, int Width, int Height,
                    const TFieldResultRoutine& Result, void* Data);
    bool Help(TControl* Control, const std::string& Text, const TFieldResultRoutine& Result, void* Data);
    // Nothing when read-only.
    virtual void SetText(const std::string& Text) {}
    virtual int32_t CheckText(const std::string& Text, uint32_t Flags) { return 0; }
};

class TLabelField : public TCustomJwField {
public:
    using TCustomJwField::TCustomJwField;
    uint8_t GetKind() const override { return 0; }
    TFieldValue GetValue() override { return {}; }
    void SetValue(const TFieldValue&) override {}
};

class TCustomLookUpField : public TCustomJwField {
public:
    using TCustomJwField::TCustomJwField;
    uint8_t GetKind() const override { return 11; }
};

// Sort and column dialogs of the tree list; the record framework gives them their forms.
using TEditSortKeyHook = std::function<int32_t(TObject* Source, TCustomJwDBRecord* Record, const std::string& Caption,
                                               int32_t Key)>;
using TEditColumnMaskHook = std::function<int64_t(TObject* Source, TCustomJwDBRecord* Record,
                                                  const std::string& Caption, int64_t Mask)>;
extern TEditSortKeyHook SortKeyDialog;
extern TEditColumnMaskHook ColumnMaskDialog;
// Without a dialog the key and the mask stay.
int32_t EditTreeListSortKey(TObject* Source, TCustomJwDBRecord* Record, const std::string& Caption, int32_t Key);
int64_t EditTreeListColumnMask(TObject* Source, TCustomJwDBRecord* Record, const std::string& Caption, int64_t Mask);

// A client of a record that must forget the record when the record goes.
class TJwDBRecordClient {
public:
    virtual ~TJwDBRecordClient() = default;
    virtual void RecordDestroying(TCustomJwDBRecord* Record) = 0;
};

class TCustomJwDBRecord : public TComponent {
public:
    using TComponent::TComponent;
    ~TCustomJwDBRecord() override;

    // Appends an entry (the record owns it).
    void AddEntry(TJwField0* Entry);
    virtual int32_t GetFieldCount() const { return static_cast<int32_t>(FEntries.size()); }
    virtual TJwField0* GetItem(int32_t Index) const { return FEntries[static_cast<size_t>(Index)]; }
    virtual TCustomJwField* GetField(int32_t Index) const { return GetItem(Index)->EntryField(); }

    virtual void LinkObject(TObject* Object) { FLinked = Object; }
    TObject* LinkedObject() const { return FLinked; }
    void PushLinkedObject();
    void PopLinkedObject();
    int32_t LinkDepth() const { return static_cast<int32_t>(FStack.size()); }

    virtual int32_t AddClient(TJwDBRecordClient* Client);
    virtual void RemoveClient(TJwDBRecordClient* Client);
    int32_t ClientCount() const { return static_cast<int32_t>(FClients.size()); }

private:
    std::vector<TJwField0*> FEntries;
    std::vector<TJwDBRecordClient*> FClients;
    std::vector<TObject*> FStack;
    TObject* FLinked = nullptr;
};

// 1 right, 2 and 3 centre, else left.
int GetFieldCellAlignment(TCustomJwField* Field);
// 1 right, 2 centre, else left.
int FieldAlignmentToAlignment(int Alignment);
