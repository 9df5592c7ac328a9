/*
 * Saves and loads colours through one shared record whose fields fetch their values from the
 * colour at hand, and fills colour catalogues from files. CreateJwColorRecord has to run before a
 * TJwColor is read or stored, and the record must not be freed while that still happens. Three of
 * its fields reach the colour by property name, and RegisterJwColorProperties provides the one
 * called Color.
 */
#include "graph/JwColor.h"

#include <memory>

#include "datafw/CustomCat.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBString.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/TypInfo.h"

namespace {

std::unique_ptr<TJwDBRecord> TheColorRecord;

// Turns a missing record into a stream error; JwColorRecord returns null in that case.
TJwDBRecord& ColorRecord()
{
    if (!TheColorRecord) throw EObjectStream("No colour record to read the colour by.");
    return *TheColorRecord;
}

}  // namespace

TJwDBRecord* JwColorRecord() { return TheColorRecord.get(); }

void FreeJwColorRecord() { TheColorRecord.reset(); }

void CreateJwColorRecord()
{
    // A repeated call keeps the existing record, so pointers handed out by JwColorRecord stay
    // valid.
    if (TheColorRecord) return;
    TheColorRecord = std::make_unique<TJwDBRecord>(nullptr);
    TJwDBRecord* r = TheColorRecord.get();
    r->SetName("R_JwColor");
    auto* lp = new TEventIntegerField(r);
    lp->SetName("PF_LP");
    lp->SetCaption("LP");
    lp->SetRecord(r);
    // LP is a colour's position in its catalogue and is given out anew by LoadColorsCatalog, so it
    // is not stored.
    lp->SetStoreEnabled(false);
    lp->OnGetValue = [](TCustomJwField* Sender, int32_t& Value) {
        auto* color = dynamic_cast<TCustomJwColor*>(Sender->GetLinkedObject());
        // A linked object that is no colour, or none at all, yields the empty value.
        Value = color ? color->LP : EmptyInt;
    };
    auto* symbol = new TPropertyStringField(r);
    symbol->SetName("PF_ColorSymbol");
    symbol->SetRecord(r);
    symbol->ValueProperty = "Symbol";
    auto* color = new TPropertyIntegerField(r);
    color->SetName("PF_Color");
    color->SetRecord(r);
    color->ValueProperty = "Color";
    auto* description = new TPropertyStringField(r);
    description->SetName("PF_ColorDescription");
    description->SetRecord(r);
    // The shown description has no writer; the stored one has.
    description->ValueProperty = "D_Description";
}

TJwColor::TJwColor(TObjectStream& S)
{
    ColorRecord().LoadValuesFor(S, this, false, false, false);
}

void TJwColor::Store(TObjectStream& S) { ColorRecord().StoreValuesFor(S, this); }

// Makes a new colour when Target is null, otherwise fills the one given. A target of another kind
// gets only what the base copy gives it.
void TJwColor::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TJwColor;
    TSDCatItem::GetCopy(Target);
    if (auto* color = dynamic_cast<TJwColor*>(Target)) {
        color->SetDescription(FDescription);
        color->FColor = FColor;
        color->LP = LP;
    }
}

void RegisterJwColorProperties()
{
    using C = TCustomJwColor;
    RegisterPublishedProperties<C>({MakeProp<C>(
        "Color", [](const C& c) { return static_cast<int32_t>(c.GetColor()); },
        [](C& c, int32_t v) { c.SetColor(static_cast<TColor>(v)); })});
}

// Leaves at least 256 entries whatever the file held; a longer catalogue is kept whole. A sound
// file of 200 colours gains 56 default ones, and a rejected file leaves 256 default ones.
void LoadColorsCatalog(TCustomCat& Cat, const std::string& FileName, TFileVerInfo* Signatures)
{
    // A file read only in part is a damaged one, and entries of another kind make it a foreign
    // one: either leaves nothing of it.
    bool sound = Cat.LoadFromFile(FileName, Signatures, 0, false);
    for (int32_t i = 0; sound && i < Cat.GetCount(); ++i) sound = dynamic_cast<TCustomJwColor*>(Cat.GetItem(i));
    if (!sound) Cat.FreeItems();
    while (Cat.GetCount() < 256) Cat.AddItem(new TJwColor, false);
    Cat.AttachItems();
    // Numbering comes after the filling up so that the added colours get their positions too, 200
    // to 255 in that example.
    for (int32_t i = 0; i < Cat.GetCount(); ++i)
        if (auto* color = dynamic_cast<TCustomJwColor*>(Cat.GetItem(i))) color->LP = i;
}
