/*
 * Builds, on first request, the record of fields through which a linked picture's properties are
 * shown and edited. PicturePropRecord looks the record up by name in the drawing data module and
 * runs MakeRecord only when it is not found, so the module itself serves as the cache. MakeRecord
 * registers the properties of TPictureObject first, because its fields refer to them by name, then
 * attaches look-ups and event handlers. Linking a picture decides which conditional fields are
 * visible, and a change of colour mode decides it again for the mono colour.
 */
#include "graph/PicturePropRecord.h"

#include <memory>
#include <string>

#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/TextToValue.h"
#include "graph/DMGraph.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/PictureObject.h"
#include "platform/gui/ColorDialog.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

namespace {

constexpr uint32_t msgDefault = 3053;
// Dates at or below this stand for none (as does 0, a picture never dated).
constexpr double NoDate = EmptyReal;

void RegisterPictureObjectProperties()
{
    // The flag outlives any one record, so a record built later for another data module does not
    // register the properties a second time.
    static bool done = false;
    if (done) return;
    done = true;
    using P = TPictureObject;
    // These names must match the ValueProperty strings set in MakeRecord. PicFormatName and
    // FileName have empty setters, so a value written to them is dropped.
    RegisterPublishedProperties<P>({
        MakeProp<P>("ColorModeF", [](const P& p) { return p.GetColorModeF(); },
                    [](P& p, int32_t v) { p.SetColorMode(v); }),
        MakeProp<P>("MonoColorF", [](const P& p) { return p.GetMonoColorF(); },
                    [](P& p, int32_t v) { p.SetMonoColor(v); }),
        MakeProp<P>("RipPaintModeF", [](const P& p) { return p.GetRipPaintModeF(); },
                    [](P& p, int32_t v) { p.SetRipPaintMode(v); }),
        MakeProp<P>("PicFormatName", [](const P& p) { return p.GetPicFormatName(); }, [](P&, const std::string&) {}),
        MakeProp<P>("FileName", [](const P& p) { return p.GetFileName(); }, [](P&, const std::string&) {}),
        MakeProp<P>("Filled", [](const P& p) { return p.GetFilled(); }, [](P& p, bool v) { p.SetFilled(v); }),
    });
}

// A missing field, a missing record and a linked object of another class all give nullptr, so the
// caller needs a single test.
TPictureObject* LinkedPicture(TCustomJwField* Field)
{
    return Field && Field->GetRecord() ? dynamic_cast<TPictureObject*>(Field->GetRecord()->GetLinkedObject()) : nullptr;
}

// The mono colour is shown only for the monochrome modes.
void ShowMonoColorFor(TCustomJwDBRecord* Record)
{
    auto* picture = dynamic_cast<TPictureObject*>(Record->GetLinkedObject());
    // Without a picture the mode counts as 0, which hides the field; 7 shows it and 8 hides it
    // again.
    const int32_t mode = picture ? picture->GetColorMode() : 0;
    Record->FieldByName("PF_MonoColor")->SetVisible(mode == 7 || mode == 9);
}

// Value 0 ("По умолчанию") shows the glyph (and glyph id) of the look-up item of the engine's
// default, Default; any other value its own item's.
void ShowDefaultGlyphAtZero(TCustomJwField* Field, int32_t (*Default)())
{
    // Default is called each time a glyph is wanted, so a changed engine default shows without
    // rebuilding the record. With value 0 and a default of 2, the glyph of item 2 is shown; with
    // value 1 the handler leaves the work to the field.
    Field->OnGetGlyph = [Default](TCustomJwField* Sender, bool, TBitmap*& Glyph, int64_t& Id, bool& UseDefaultProc) {
        UseDefaultProc = Sender->GetAsInteger() != 0;
        if (UseDefaultProc) return;
        const TCustomLookUp* lookUp = Sender->GetLookUp();
        // No look-up, or no item with the default's id, ends in an empty glyph and id -1.
        const int index = lookUp ? lookUp->IndexOfId(Default()) : -1;
        Glyph = index < 0 ? nullptr : lookUp->GetItem(index)->GetGlyph();
        Id = index < 0 ? -1 : lookUp->GetItem(index)->GetId();
    };
}

void MakeRecord(TDM_Graph* Module)
{
    RegisterPictureObjectProperties();
    auto* record = new TJwDBRecord(Module);
    // PicturePropRecord searches for exactly this name. If the two differed, each call would build
    // another record and still return nullptr.
    record->SetName("R_PictureProp");
    auto place = [record](TCustomJwField* f, const char* Name, const char* Caption) {
        f->SetName(Name);
        f->SetCaption(Caption);
        f->SetRecord(record);
    };
    auto* colorMode = new TPropertyIntegerField(record);
    place(colorMode, "PF_PictureColorMode", "Представление цветов");
    colorMode->ValueProperty = "ColorModeF";
    colorMode->SetLookUp(Module->LUp_ColorMode.get());
    colorMode->SetValueMode(vmItemId);
    ShowDefaultGlyphAtZero(colorMode, [] { return GlobalDrawConfig ? GlobalDrawConfig->DefColorMode : 0; });

    auto* mono = new TPropertyIntegerField(record);
    place(mono, "PF_MonoColor", "Монохромный цвет рисунка");
    mono->ValueProperty = "MonoColorF";
    mono->SetMinValue(0);
    mono->SetMaxValue(16777215);
    // Hidden until a picture is linked or the colour mode changes; both handlers call
    // ShowMonoColorFor.
    mono->SetVisible(false);
    // No colour of its own: the default one, named so for display and a space for editing.
    mono->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool DisplayText, bool& UseDefaultProc) {
        UseDefaultProc = Sender->GetAsInteger() != EmptyInt;
        if (!UseDefaultProc) Text = DisplayText ? LoadStr(msgDefault) : std::string(" ");
    };
    // The reverse of OnGetText: blank text and the default's caption both become EmptyInt, while
    // "255" takes the field's usual route.
    mono->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefaultProc) {
        const std::string t = Trim(Text);
        UseDefaultProc = !t.empty() && t != LoadStr(msgDefault);
        if (!UseDefaultProc) Sender->SetAsInteger(EmptyInt);
    };
    // Uses the same test as OnSetText, so that the texts standing for no colour are not put
    // through the usual number check.
    mono->OnCheckText = [](TCustomJwField*, bool, bool, const std::string& Text, uint8_t&, bool& UseDefaultProc) {
        const std::string t = Trim(Text);
        UseDefaultProc = !t.empty() && t != LoadStr(msgDefault);
    };
    mono->OnPullDown = [Module](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text, int, int,
                                int, int) {
        int32_t value = 0;
        // Text that is no number, such as the default's caption, leaves the dialog on the colour
        // it had before.
        if (TryStrToInt(Trim(Text), value)) Module->ColorDialog->Color = value;
        if (Module->ColorDialog->Execute() && OnSetText)
            OnSetText(Sender, IntToStr(Module->ColorDialog->Color), std::string());
    };
    colorMode->OnChange = [](TCustomJwField* Sender) { ShowMonoColorFor(Sender->GetRecord()); };

    auto* ripMode = new TPropertyIntegerField(record);
    place(ripMode, "PF_RipPaintMode", "Рисование битовой карты");
    ripMode->ValueProperty = "RipPaintModeF";
    ripMode->SetLookUp(RipPaintModeLookUp());
    ripMode->SetValueMode(vmItemId);
    ShowDefaultGlyphAtZero(ripMode, [] { return GlobalDrawConfig ? GlobalDrawConfig->DefRipPaintMode : 0; });

    // Captures by reference, which holds because it is called only within MakeRecord and is not
    // kept as a handler.
    auto text = [&](const char* Name, const char* Caption, const char* Property) {
        auto* f = new TPropertyStringField(record);
        place(f, Name, Caption);
        f->ValueProperty = Property;
        f->SetReadOnly(true);
    };
    text("PF_PicFormatName", "Тип рисунка", "PicFormatName");
    text("PF_PictureFileName", "Загруженный из файла", "FileName");
    auto* date = new TEventStringField(record);
    place(date, "PF_DateTime", "Время создания рисунка");
    date->SetReadOnly(true);
    date->SetStoreEnabled(false);
    date->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefaultProc) {
        UseDefaultProc = false;
        const TPictureObject* picture = LinkedPicture(Sender);
        // Zero is tested apart from NoDate because it also means undated; either one gives an
        // empty text instead of a formatted date.
        Text = picture && picture->DateTime > NoDate && picture->DateTime != 0 ? FormatDateTime("ddddd tt", picture->DateTime) : std::string();
    };
    auto* filled = new TPropertyBooleanField(record);
    place(filled, "PF_PctureFilled", "Заливка");
    filled->ValueProperty = "Filled";

    // Runs for the newly linked object. With no picture linked, both conditional fields are
    // hidden.
    record->OnLinkObject = [](TCustomJwDBRecord* Sender) {
        auto* picture = dynamic_cast<TPictureObject*>(Sender->GetLinkedObject());
        Sender->FieldByName("PF_RipPaintMode")->SetVisible(picture && picture->IsRasterImage());
        ShowMonoColorFor(Sender);
    };
}

}  // namespace

TCustomLookUp* RipPaintModeLookUp()
{
    static std::unique_ptr<TCustomLookUp> lookUp;
    // Built on the first call and kept by the static pointer, so callers must not delete what they
    // receive.
    if (!lookUp) {
        lookUp = std::make_unique<TCustomLookUp>();
        lookUp->SetName("LUp_RipPaintMode");
        const std::pair<const char*, int32_t> modes[] = {
            {"По умолчанию", 0}, {"Стандартный (быстрый)", 1}, {"Жирный", 2}, {"Со сглаживанием", 3}};
        for (auto [caption, id] : modes) lookUp->Add(std::make_unique<TCustomLookUpItem>(caption, id));
    }
    return lookUp.get();
}

TJwDBRecord* PicturePropRecord()
{
    if (!DM_Graph) return nullptr;
    if (auto* r = dynamic_cast<TJwDBRecord*>(DM_Graph->FindComponent("R_PictureProp"))) return r;
    MakeRecord(DM_Graph);
    // MakeRecord returns nothing, so the new record is fetched by the name it was given.
    return dynamic_cast<TJwDBRecord*>(DM_Graph->FindComponent("R_PictureProp"));
}
