// What a pipe says of itself: its type, description, text lines and label texts, and the
// numbering of its section and room.
#include <cmath>
#include <cstdlib>

#include "catalog16/DaneKat.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox16.h"
#include "foundation/Symbols16.h"
#include "foundation/Utils16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/EquipmentData.h"
#include "model/Przew.h"
#include "platform/rtl/StrTables.h"

// Chooses the step by which RoundSize raises a room number: 100 when set, otherwise 1000.
bool SmallRoomNumberingSteps = false;

namespace {

// Marks a section without a number; the negated value means the same.
constexpr int32_t PipeTextNoNumber = 0x7FFFFFFF;

// Strips blanks only, not tabs; a text of nothing but blanks becomes empty.
std::string PipeTextTrim(const std::string& s)
{
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Coordinates and lengths are divided by 100 for display, so 1250 is passed on as 12.5.
std::string PipeTextHundredths(double v) { return FloatToStrWidth(0, 2, v / 100.0); }

// Answers 0 for a kind without a text; callers must test for that before loading the string.
int PipeTextKindMessage(uint8_t kind)
{
    switch (kind) {
    case 58: case 104: return 54140;
    case 59: case 105: return 54141;
    case 72: case 107: return 54143;
    case 75: case 76: return 54144;
    default: return 0;
    }
}

bool PipeTextHasNumber(int32_t n) { return n != PipeTextNoNumber && n != -PipeTextNoNumber; }

// Circuit and section as "circuit/section", each trimmed; a number that is none stays blank.
std::string PipeTextNumbers(const TSectionId16& id)
{
    // The sign is dropped, so -7 and 7 read the same. The slash is written even when the section
    // is blank.
    const std::string section = PipeTextHasNumber(id.Number) ? IntToSymbol16(std::abs(id.Number), 5) : std::string();
    return PipeTextTrim(WordToSymbol16(static_cast<uint16_t>(id.Prefix), 3)) + "/" + PipeTextTrim(section);
}

} // namespace

void TPrzewod::GetFittingLocationText(std::string& text)
{
    const int role = PipeTextKindMessage(ObjectKind);
    text = role ? LoadStr(role) + " " : std::string();
    text += PipeTextNumbers(Designation) + LoadStr(56008);
    // An index of 254 or more never reaches the catalogue, and the size is then left out.
    if (DaneKat && DiameterIndex < 254) text += DaneKat->PipeSizeText(SeriesIndex, DiameterIndex, false);
}

char TPrzewod::EffectiveTypeLetter() const { return IsLocked() ? 'R' : TypeLetter; }

// Turns the letter into a zero-based index, 'C' into 2, and answers 255 for a letter outside the
// project's types. A locked pipe is looked up as 'R' whatever its own letter is.
uint8_t TPrzewod::SeriesFromTypeLetter() const
{
    const char letter = EffectiveTypeLetter();
    if (letter < 'A' || letter >= 'A' + TDOgol::PipeTypeCount) return 255;
    return static_cast<uint8_t>(letter - 'A');
}

// Uses the pipe's own letter, not the effective one, so a locked pipe keeps the name of its stored
// type. The range test comes first because the letter indexes PipeTypes directly.
std::string TPrzewod::GetTypeName() const
{
    if (TypeLetter < 'A' || TypeLetter >= 'A' + TDOgol::PipeTypeCount) return {};
    if (!ProjectDocument || !ProjectDocument->General) return {};
    return ProjectDocument->General->PipeTypes[static_cast<size_t>(TypeLetter - 'A')].Symbol;
}

int16_t TPrzewod::DefaultInsulationSoundness() const
{
    // The project's default, which the flat-station settings keep; a value that is no percentage
    // leaves the pipe without one.
    const int32_t fallback = EquipmentData().FlatStations.Settings.DefaultInsulation;
    // A default of 80 is returned as it is; 101 or -1 gives the pipe's own InsulationSoundness.
    // Within 0 to 100 the narrowing cast loses nothing.
    return fallback >= 0 && fallback <= 100 ? static_cast<int16_t>(fallback) : InsulationSoundness;
}

void TPrzewod::GetDescription(std::string& text)
{
    const int message = PipeTextKindMessage(ObjectKind);
    text = message ? LoadResStr16(message) : std::string();
    // A blank letter means no type, and the whole clause is dropped.
    if (TypeLetter != ' ') text += ": " + LoadResStr16(56002) + TypeLetter + " - " + GetTypeName();
    // X and Y are relative to the layer, so they are converted to picture coordinates when there
    // is a layer; the extents need no conversion.
    const int32_t px = Layer ? Layer->ToPictureX(X) : X, py = Layer ? Layer->ToPictureY(Y) : Y;
    // The squares are taken in double because an int32_t product could overflow. DX 300 and DY 400
    // give 500, passed on as 5.0.
    text += "  X=" + PipeTextHundredths(px) + "  Y=" + PipeTextHundredths(py) + "  dX=" + PipeTextHundredths(DX) +
            "  dY=" + PipeTextHundredths(DY) + "  " + LoadResStr16(56010) +
            PipeTextHundredths(std::sqrt(double(DX) * DX + double(DY) * DY));
}

int32_t TPrzewod::GetTextLineCount()
{
    // The cast makes a prefix of -1 and one of 0xFFFF compare alike.
    const bool circuit = static_cast<uint16_t>(Designation.Prefix) != 0xFFFF;
    return circuit || PipeTextHasNumber(Designation.Number) ? 2 : 1;
}

void TPrzewod::GetTextLine(int32_t index, std::string& text)
{
    // The numbers come first only when there are two lines; with a single line, index 0 already
    // means the size.
    if (index != 0 || GetTextLineCount() != 2) {
        text = LoadResStr16(56007) + SmallIntToStrWidth(Dn, 0) + " " + TypeLetter;
        return;
    }
    text = "%B" + PipeTextNumbers(Designation);
}

void TPrzewod::GetLabelTexts(std::string& number, std::string& type, std::string& flow)
{
    number.clear();
    type.clear();
    flow.clear();
    // Each bit switches on one piece of the label, and results and entered data have separate
    // masks. Without a project all five bits are set.
    const int32_t mask = ProjectDocument ? ProjectDocument->LabelMasks[IsResult ? PipeResultLabelMask : PipeDataLabelMask]
                                         : 0x1F;
    if (mask & 1) number = PipeTextNumbers(Designation);
    if (mask & 2) {
        // A result variant shows the size of the row the calculation chose.
        if (IsResult)
            type = LoadResStr16(56007) + (DaneKat ? DaneKat->PipeSizeText(SeriesIndex, DiameterIndex, true) : std::string());
        else
            type = LoadResStr16(56007) + SmallIntToStrWidth(Dn, 0);
    }
    // The letter is appended to the size text, so with bit 2 off the text starts with a blank;
    // GetLabelText trims it. Only entered data replaces the letter by Q for subtypes 1 to 3.
    if (mask & 4) type += (!IsResult && ObjectSubtype >= 1 && ObjectSubtype <= 3) ? std::string(" Q ") : std::string(" ") + TypeLetter;
    if (IsResult) {
        if (mask & 8) flow = " Q " + FloatToStrWidth(0, 0, DesignHeat);
        if (mask & 16) flow += "  G " + FloatToStrWidth(0, 3, Flow);
    } else {
        if (mask & 8) flow = "L " + FloatToStrWidth(0, 2, EnteredLength);
        if (mask & 16) flow += " " + SmallIntToStrWidth(GetInsulationSoundness(), 0) + "%";
    }
}

void TPrzewod::GetLabelText(std::string& text)
{
    std::string number, type, flow;
    GetLabelTexts(number, type, flow);
    text.clear();
    // Empty parts are skipped and the others joined by one blank: "1/2", "" and " Q 500" give "1/2
    // Q 500".
    for (const std::string& part : {number, type, flow}) {
        const std::string t = PipeTextTrim(part);
        if (t.empty()) continue;
        if (!text.empty()) text += ' ';
        text += t;
    }
}

// ---------------------------------------------------------------- numbering

void TPrzewod::RoundSize()
{
    TPrzewod0::RoundSize();
    std::string raised;
    // The new symbol is built in a separate string, so RoomSymbol stays as it was when it has more
    // than 8 characters or cannot be raised.
    if (RoomSymbol.size() <= 8 && IncSymbolNumber(RoomSymbol, raised, SmallRoomNumberingSteps ? 100 : 1000))
        RoomSymbol = raised;
}

void TPrzewod::GrowBy(int16_t kind, int32_t amount)
{
    TPrzewod0::GrowBy(kind, amount);
    std::string raised;
    // Only kind 3 reaches the room number; the base class has already handled the call for every
    // kind.
    if (kind == 3 && RoomSymbol.size() <= 8 && IncSymbolNumber(RoomSymbol, raised, amount)) RoomSymbol = raised;
}

void TPrzewod::ShrinkBy(int16_t kind, int32_t amount)
{
    TPrzewod0::ShrinkBy(kind, amount);
    std::string raised;
    // Shrinking is raising by the negated amount, so 5 is passed as -5.
    if (kind == 3 && RoomSymbol.size() <= 8 && IncSymbolNumber(RoomSymbol, raised, -amount)) RoomSymbol = raised;
}

// ---------------------------------------------------------------- selection

void TPrzewod::OnSelect()
{
    if (TVectPicture16* picture = GetPicture()) picture->DoObjectSelChange(this, true);
}

void TPrzewod::DoUnselect()
{
    if (TVectPicture16* picture = GetPicture()) picture->DoObjectSelChange(this, false);
}

void TPrzewod::AttachedSelected(TGraphObject16* obj)
{
    // Selecting fires the selection event.
    if (dynamic_cast<v16::TLabelObject*>(obj) && DrawState != dsSelected16) Select();
}

void TPrzewod::AttachedUnselected(TGraphObject16* obj)
{
    // Only a label's unselection is reported; the pipe's own DrawState is not changed here.
    if (!dynamic_cast<v16::TLabelObject*>(obj)) return;
    if (TVectPicture16* picture = GetPicture()) picture->DoObjectSelChange(this, false);
}
