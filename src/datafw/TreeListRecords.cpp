/*
 * Supplies the shared behaviour of fields and of the record that holds them. Fields turn their
 * values into text and pass pull-down and help requests to their handlers, handing an accepted
 * choice to the caller's result routine. The record keeps its entries, a stack of linked objects
 * and a list of clients that it tells of its destruction. Sort-key and column-mask editing goes
 * through two replaceable hooks.
 */
#include "datafw/TreeListRecords.h"

#include <algorithm>

#include "foundation/SharedUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TEditSortKeyHook SortKeyDialog;
TEditColumnMaskHook ColumnMaskDialog;

void TCustomJwField::GetText(std::string& Text)
{
    // A value of none of the four types below gives an empty text.
    const TFieldValue v = GetValue();
    if (const auto* s = std::get_if<std::string>(&v))
        Text = *s;
    else if (const auto* i = std::get_if<int64_t>(&v))
        Text = std::to_string(*i);
    else if (const auto* d = std::get_if<double>(&v))
        Text = FloatToStr(*d);
    else if (const auto* b = std::get_if<bool>(&v))
        Text = *b ? "1" : "0";
    else
        Text.clear();
}

void TCustomJwField::GetEditFormat(std::string& Text) const
{
    Text = EditFormat.empty() ? StripTextMarkup(DisplayFormat) : EditFormat;
}

void TCustomJwField::GetValueHint(std::string& Text)
{
    GetText(Text);
    // A blank value text falls back on the display text, so the hint can still say something.
    if (Trim(Text).empty()) GetDisplayText(Text);
}

bool TCustomJwField::PullDownAt(TControl* Control, const std::string& Text, int, int, int, int,
                                const TFieldResultRoutine& Result, void* Data)
{
    std::string chosen;
    // False means that there is no handler or that it declined, and Result is then not called. An
    // accepted choice returns true even without a Result routine.
    if (!OnPullDown || !OnPullDown(this, Text, chosen)) return false;
    if (Result) Result(Data, Control, chosen, {});
    return true;
}

bool TCustomJwField::Help(TControl* Control, const std::string& Text, const TFieldResultRoutine& Result, void* Data)
{
    std::string chosen;
    if (!OnHelp || !OnHelp(this, Text, chosen)) return false;
    if (Result) Result(Data, Control, chosen, {});
    return true;
}

int32_t EditTreeListSortKey(TObject* Source, TCustomJwDBRecord* Record, const std::string& Caption, int32_t Key)
{
    // Without a hook the key comes back unchanged, as if the user had altered nothing.
    return SortKeyDialog ? SortKeyDialog(Source, Record, Caption, Key) : Key;
}

int64_t EditTreeListColumnMask(TObject* Source, TCustomJwDBRecord* Record, const std::string& Caption, int64_t Mask)
{
    return ColumnMaskDialog ? ColumnMaskDialog(Source, Record, Caption, Mask) : Mask;
}

TCustomJwDBRecord::~TCustomJwDBRecord()
{
    // Clients forget the record before it goes.
    while (!FClients.empty()) {
        // Takes the front anew each time because a client may call RemoveClient from
        // RecordDestroying, which would invalidate an iterator. The erase afterwards makes sure
        // that the loop ends if it did not.
        TJwDBRecordClient* c = FClients.front();
        c->RecordDestroying(this);
        std::erase(FClients, c);
    }
}

void TCustomJwDBRecord::AddEntry(TJwField0* Entry)
{
    InsertComponent(Entry);
    Entry->Record = this;
    FEntries.push_back(Entry);
}

// Saves the linked object without unlinking it; a later PopLinkedObject links it again through
// LinkObject.
void TCustomJwDBRecord::PushLinkedObject() { FStack.push_back(FLinked); }

void TCustomJwDBRecord::PopLinkedObject()
{
    // Popping an empty stack links nullptr.
    TObject* o = nullptr;
    if (!FStack.empty()) {
        o = FStack.back();
        FStack.pop_back();
    }
    LinkObject(o);
}

int32_t TCustomJwDBRecord::AddClient(TJwDBRecordClient* Client)
{
    const auto it = std::find(FClients.begin(), FClients.end(), Client);
    if (it != FClients.end()) return static_cast<int32_t>(it - FClients.begin()) + 1;
    FClients.push_back(Client);
    return static_cast<int32_t>(FClients.size()) - 1;
}

void TCustomJwDBRecord::RemoveClient(TJwDBRecordClient* Client) { std::erase(FClients, Client); }

int GetFieldCellAlignment(TCustomJwField* Field)
{
    // A missing field counts as left-aligned and gives 0.
    switch (Field ? Field->Alignment : taxLeft) {
    case taxRight: return 1;
    case taxCenter: case taxCenterRight: return 2;
    default: return 0;
    }
}

// Passes 1 and 2 through and turns other values into 0, so 3 gives 0.
int FieldAlignmentToAlignment(int Alignment) { return Alignment == 1 ? 1 : Alignment == 2 ? 2 : 0; }
