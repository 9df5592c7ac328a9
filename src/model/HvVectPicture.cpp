#include "model/HvVectPicture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "drawing16/Basgrobj.h"
#include "model/ShellServices.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/DrawUndo.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "foundation/HvFileStream.h"
#include "foundation/MsgBox16.h"
#include "foundation/ScopeExit.h"
#include "foundation/StreamValues16.h"
#include "foundation/Symbols16.h"
#include "foundation/TypedItems16.h"
#include "foundation/Utils16.h"
#include "model/HvUndoDelete.h"
#include "platform/gui/Graphics.h"

namespace hvlayer {
const char* const HeatSources = "Źródła ciepła";
const char* const Radiators = "Grzejniki";
const char* const FloorHeating = "Grzejniki podłogowe";
const char* const Rooms = "Pomieszczenia";
const char* const Ceilings = "Stropy";
const char* const RemoteConnections = "Połączenia odległych przewodów";
const char* const ReturnPipes = "Przewody powrót";
const char* const SupplyPipes = "Przewody zasilanie";
const char* const OnePipePipes = "Przewody jednorurowe";
const char* const Fittings = "Armatura";
const char* const ShapedFittings = "Kształtki";
const char* const OtherReceivers = "Inne odbiorniki";
const char* const MixingSystems = "Układy mieszające";
const char* const Equipment = "Urządzenia i akces.";
const char* const RoomLabels = "Etykiety pomieszczeń";
const char* const OnePipeInstallations = "Instalacje jednorurowe";
}  // namespace hvlayer

namespace {

// Project files older than 3.60 keep a room's symbol as a number.
constexpr uint8_t HvPicNumericSymbolsAbove = 2;

struct THvLayerKind {
    const char* Name;
    int FontSize;
    TFontStyles FontStyle;
    int16_t PenWidth;
    TColor Pen;
    TColor Brush;
    uint16_t Mask;
    bool Results;
    bool Printable;
};

constexpr TFontStyles HvPicBoldItalic = fsBold | fsItalic;

// The typed layers in the order a new picture makes them.
const THvLayerKind HvPicLayers[] = {
    {"0", 10, 0, 1, clBlack, clWhite, 4094, false, true},
    {hvlayer::HeatSources, 11, fsItalic, 1, clBlack, clWhite, 3578, true, true},
    {hvlayer::Radiators, 11, fsItalic, 1, clBlack, clYellow, 3578, true, true},
    {hvlayer::FloorHeating, 11, fsItalic, 1, clBlack, clYellow, 3578, true, true},
    {"Grzejniki podłogowe rzuty", 12, HvPicBoldItalic, 3, clBlack, clYellow, 3578, true, true},
    {hvlayer::Rooms, 10, fsItalic, 1, clGray, clWhite, 3578, true, true},
    {hvlayer::Ceilings, 10, fsItalic, 1, clBlack, clTeal, 3578, false, true},
    {hvlayer::MixingSystems, 12, HvPicBoldItalic, 1, clGray, clWhite, 3578, true, true},
    {hvlayer::RemoteConnections, 10, fsItalic, 1, clOlive, clWhite, 3582, true, false},
    {hvlayer::ReturnPipes, 10, fsItalic, 3, clBlue, clBlue, 3578, true, true},
    {hvlayer::SupplyPipes, 10, fsItalic, 3, clRed, clRed, 3578, true, true},
    {hvlayer::OnePipePipes, 10, fsItalic, 3, clMaroon, clMaroon, 3578, true, true},
    {"Grzejniki rzuty", 12, HvPicBoldItalic, 1, clBlack, clBlack, 3578, true, true},
    {hvlayer::Fittings, 10, fsItalic, 1, clBlack, clWhite, 3578, true, true},
    {hvlayer::ShapedFittings, 10, fsItalic, 1, clBlack, clWhite, 3582, true, false},
    {hvlayer::OtherReceivers, 11, fsItalic, 1, clBlack, clWhite, 3578, true, true},
    {hvlayer::OnePipeInstallations, 12, HvPicBoldItalic, 1, clBlack, clBlack, 2048, true, true},
    {hvlayer::Equipment, 10, fsItalic, 1, clBlack, clWhite, 3578, false, true},
    {hvlayer::RoomLabels, 12, HvPicBoldItalic, 1, clBlack, clWhite, 4090, false, true},
    {"Etykiety przewodów", 10, fsItalic, 1, clBlack, clWhite, 4090, false, true},
    {"Etykiety grzejników", 10, fsItalic, 1, clBlack, clWhite, 4090, false, true},
    {"Etykiety armatury", 10, fsItalic, 1, clBlack, clWhite, 4090, false, true},
    {"Etykiety", 10, fsItalic, 1, clBlack, clWhite, 4090, false, true},
    {"Rzędne", 10, fsItalic, 0, clBlack, clWhite, 4090, false, true},
};

// fontName: the layers' font (a resource string), read once by a caller making many layers.
std::unique_ptr<TLayer16> HvPicMakeLayer(const THvLayerKind& kind, const std::string& fontName = LoadResStr16(51049))
{
    auto layer = std::make_unique<TLayer16>(nullptr);
    layer->NameStr = kind.Name;
    layer->CanRemove = false;
    TFont font;
    font.SetName(fontName);
    font.SetSize(kind.FontSize);
    font.SetStyle(kind.FontStyle);
    layer->SetFont(font);
    layer->SetPenWidth(kind.PenWidth);
    layer->SetPenColor(kind.Pen);
    layer->SetBrushColor(kind.Brush);
    layer->EditOptions = kind.Mask;
    layer->StoreAsResults = kind.Results ? 1 : 0;
    layer->Printable = kind.Printable;
    return layer;
}

// How a read picture finds its typed layers: the name, then the spelling of older files whose
// Polish names went into the file as code page 1250 bytes and read back as code page 1251, then
// the spelling without diacritics (what the file stream writes for the letters its code page
// lacks). The found layer takes the name and swallows layers found under the other spellings.
struct THvLayerSpelling {
    const char* Name;
    const char* Variant1;
    const char* Variant2;
};

const THvLayerSpelling HvPicLookupOrder[] = {
    {hvlayer::ShapedFittings, "Ksztaіtki", "Ksztaltki"},
    {hvlayer::Fittings, "", ""},
    {hvlayer::Radiators, "", ""},
    {hvlayer::HeatSources, "Џrуdіa ciepіa", "Zrodla ciepla"},
    {"0", "", ""},
    {hvlayer::OtherReceivers, "", ""},
    {"Instalacje jednorurowe", "", ""},
    {hvlayer::Equipment, "Urz№dzenia i akces.", "Urzadzenia i akces."},
    {hvlayer::Rooms, "", ""},
    {hvlayer::Ceilings, "", ""},
    {hvlayer::SupplyPipes, "", ""},
    {hvlayer::ReturnPipes, "Przewody powrуt", "Przewody powrot"},
    {hvlayer::OnePipePipes, "", ""},
    {hvlayer::RoomLabels, "Etykiety pomieszczeс", "Etykiety pomieszczen"},
    {"Etykiety przewodów", "Etykiety przewodуw", "Etykiety przewodow"},
    {"Etykiety grzejników", "Etykiety grzejnikуw", "Etykiety grzejnikow"},
    {"Etykiety armatury", "", ""},
    {"Etykiety", "", ""},
    {"Rzędne", "Rzкdne", "Rzedne"},
    {hvlayer::RemoteConnections, "Poі№czenia odlegіych przewodуw", "Polaczenia odleglych przewodow"},
    {"Grzejniki rzuty", "", ""},
    {hvlayer::FloorHeating, "Grzejniki podіogowe", "Grzejniki podlogowe"},
    {"Grzejniki podłogowe rzuty", "Grzejniki podіogowe rzuty", "Grzejniki podlogowe rzuty"},
    {hvlayer::MixingSystems, "Ukіady mieszaj№ce", "Uklady mieszajace"},
};

// Layers that older files lack, put beside the layer they belong with.
struct THvLayerPlace {
    const char* Name;
    const char* After;
    int Offset;
};

const THvLayerPlace HvPicInsertedLayers[] = {
    {hvlayer::OnePipePipes, hvlayer::SupplyPipes, 1},
    {"Instalacje jednorurowe", hvlayer::OtherReceivers, 1},
    {"Grzejniki rzuty", hvlayer::SupplyPipes, 2},
    {hvlayer::FloorHeating, "Grzejniki rzuty", 1},
    {"Grzejniki podłogowe rzuty", hvlayer::FloorHeating, 1},
    {hvlayer::MixingSystems, hvlayer::Ceilings, 1},
};

const THvLayerKind& HvPicKindOf(const char* name)
{
    const auto it = std::find_if(std::begin(HvPicLayers), std::end(HvPicLayers),
                                 [name](const THvLayerKind& k) { return std::string_view(k.Name) == name; });
    return *it;
}

}  // namespace

// ---------------------------------------------------------------- room

void TPom::Load(TObjectStream16& s)
{
    Id = ReadValue16<int32_t>(s);
    Imported = ReadValue16<uint8_t>(s) ? 1 : 0;
    if (ProjectFileTable16.VersionIndex > HvPicNumericSymbolsAbove)
        Symbol = IntToSymbol16(ReadValue16<int32_t>(s), 0);
    else
        Symbol = s.ReadShortStr();
    DesignTemperature = ReadValue16<int16_t>(s);
    HeatLoss = ReadValue16<int32_t>(s);
    HeatGains = ReadValue16<int32_t>(s);
    Description = s.ReadStr();
}

void TPom::Store(TObjectStream16& s)
{
    TRecordWriter16<4 + 1 + 2 + 4 + 4> w(s);
    w.Value<int32_t>(Id);
    w.Value<uint8_t>(Imported);
    w.ShortStr(Symbol);
    w.Value<int16_t>(DesignTemperature);
    w.Value<int32_t>(HeatLoss);
    w.Value<int32_t>(HeatGains);
    w.Str(Description);
    w.Done();
}

bool TPom::IsEmpty()
{
    return Symbol.empty() && DesignTemperature == -32768 && HeatLoss == EmptyInt && HeatGains == EmptyInt &&
           IsBlankStr(Description) && Rectangles.empty();
}

int32_t TPom::FirstElementNumber() const { return Rectangles.empty() ? EmptyInt : Rectangles.front()->ObjectNumber; }

// ---------------------------------------------------------------- picture

namespace {

// Set while a picture is made to be read from a file: its layers come from the file, so the
// typed layers a new picture gets are not made only to be dropped.
thread_local bool HvPicMadeForReading = false;

}  // namespace

THvVectPicture::THvVectPicture(TComponent* AOwner)
    : TVectPicture16(AOwner), RoomList(std::make_unique<TLinesColl16>(10, nullptr))
{
    if (!HvPicMadeForReading) CreateTypedLayers();
}

THvVectPicture::~THvVectPicture() { Undo = nullptr; }

void THvVectPicture::CreateUndo()
{
    FUndo = std::make_unique<draw16::TDrawUndo>(this);
    Undo = FUndo.get();
}

void THvVectPicture::CreateTypedLayers()
{
    // A new picture has no layers and no windows yet, and the typed layers' names differ under
    // either spelling: they go in without the checks a layer added later passes.
    const std::string fontName = LoadResStr16(51049);
    for (const THvLayerKind& kind : HvPicLayers) {
        Layers.push_back(HvPicMakeLayer(kind, fontName));
        Layers.back()->Picture = this;
    }
    CurLayer = Layers.empty() ? nullptr : Layers.front().get();
}

void THvVectPicture::MatchTypedLayers()
{
    for (const THvLayerSpelling& spelling : HvPicLookupOrder) {
        TLayer16* found = RenameFixedLayer(spelling.Name, spelling.Variant1, spelling.Variant2);
        if (std::string_view(spelling.Name) != hvlayer::ShapedFittings) continue;
        for (size_t i = 0; i < Layers.size();) {
            TLayer16* other = Layers[i].get();
            if (other != found && !other->GetCanRemove() && other->NameStr == spelling.Variant2) RemoveLayer(other);
            else ++i;
        }
        if (!found) {
            AddLayer(HvPicMakeLayer(HvPicKindOf(spelling.Name)));
            found = Layers.back().get();
        }
        // Connectors have no place among the shaped fittings.
        for (int32_t i = found->Count() - 1; i >= 0; --i) {
            TGraphObject16* obj = found->At(i);
            if (obj->ObjectKind == okConnector16) FreeGraphObject(obj);
        }
    }
    for (const THvLayerPlace& place : HvPicInsertedLayers) {
        if (TypedLayer(place.Name)) continue;
        TLayer16* after = TypedLayer(place.After);
        const auto it = std::find_if(Layers.begin(), Layers.end(), [after](const auto& l) { return l.get() == after; });
        const int32_t index = after ? static_cast<int32_t>(it - Layers.begin()) : -1;
        InsertLayer(std::clamp(index + place.Offset, 0, LayerCount()), HvPicMakeLayer(HvPicKindOf(place.Name)));
    }
    // A project whose layers carry the names the program shows is matched by those.
    for (const THvLayerKind& kind : HvPicLayers) {
        const std::string_view name = kind.Name;
        if (name == "0" || name == hvlayer::OnePipePipes || TypedLayer(kind.Name)) continue;
        const std::string shownName = GetLayerDisplayName(kind.Name);
        if (shownName.empty() || shownName == name) continue;
        if (TLayer16* shown = FindLayer(shownName)) shown->NameStr = kind.Name;
    }
}

void THvVectPicture::AddMissingTypedLayers()
{
    for (const THvLayerKind& kind : HvPicLayers)
        if (!FindLayer(kind.Name)) AddLayer(HvPicMakeLayer(kind));
    if (!CurLayer && !Layers.empty()) CurLayer = Layers.front().get();
}

std::unique_ptr<THvVectPicture> THvVectPicture::Load(TComponent* AOwner, TObjectStream16& s)
{
    HvPicMadeForReading = true;
    std::unique_ptr<THvVectPicture> picture;
    {
        const TScopeExit madeForReading([] { HvPicMadeForReading = false; });
        picture = std::make_unique<THvVectPicture>(AOwner);
    }
    picture->RoomList->Load(s);
    RequireItemsOf16<TPom>(*picture->RoomList, s);
    picture->LoadRecord(s);
    picture->MatchTypedLayers();
    picture->AddMissingTypedLayers();
    picture->Modified = false;
    return picture;
}

void THvVectPicture::NumberRooms()
{
    // Objects outside the picture's space go before anything is counted or written, so that
    // neither a layer's room nor a room that loses its last rectangle keeps a trace of them.
    const int32_t firstId = NextObjectId;
    Renumber(firstId);
    NextObjectId = firstId;
    RemoveEmptyRooms();
    for (int32_t i = 0; i < RoomList->GetCount(); ++i) static_cast<TPom*>(RoomList->At(i))->Id = NextObjectId++;
}

void THvVectPicture::NumberObjects()
{
    NumberRooms();
    NumberForStore();
}

std::unique_ptr<draw16::TUndoDelete> THvVectPicture::CreateDeleteUndo() { return std::make_unique<THvUndoDelete>(); }

void THvVectPicture::Store(TObjectStream16& s)
{
    if (TLayer16* onePipe = TypedLayer(hvlayer::OnePipeInstallations))
        while (onePipe->Count() > 0) FreeGraphObject(onePipe->At(onePipe->Count() - 1));
    NumberRooms();
    // The room list too: a read list's room is bounded by the bytes its file had left.
    RoomList->SetCapacity(RoomList->GetCount());
    RoomList->Store(s);
    TVectPicture16::Store(s);
}

TPom* THvVectPicture::FindRoom(const std::string& symbol) const
{
    if (IsBlankStr(symbol)) return nullptr;
    for (int32_t i = 0; i < RoomList->GetCount(); ++i) {
        auto* room = static_cast<TPom*>(RoomList->At(i));
        if (room->Symbol == symbol) return room;
    }
    return nullptr;
}

void THvVectPicture::RemoveEmptyRooms()
{
    for (int32_t i = RoomList->GetCount() - 1; i >= 0; --i)
        if (static_cast<TPom*>(RoomList->At(i))->IsEmpty()) RoomList->AtFree(i);
}

TLayer16* THvVectPicture::TypedLayer(const char* name) const
{
    // A read picture has given its typed layers the program's names: no other spelling is looked
    // for (the searches ask for typed layers many times a connection).
    const std::string_view wanted(name);
    for (const auto& layer : Layers)
        if (layer->NameStr == wanted) return layer.get();
    return nullptr;
}

TGraphObject16* THvVectPicture::FindInLayers(std::initializer_list<const char*> names, int32_t X, int32_t Y,
                                             int32_t tolerance)
{
    for (const char* name : names) {
        TLayer16* layer = TypedLayer(name);
        if (!layer) continue;
        if (TGraphObject16* found = layer->FindGraphObject(X, Y, tolerance, nullptr)) return found;
    }
    return nullptr;
}

TGraphObject16* THvVectPicture::FindObjectAt(int32_t X, int32_t Y, int32_t tolerance)
{
    using namespace hvlayer;
    return FindInLayers({Fittings, Equipment, SupplyPipes, ReturnPipes, OnePipePipes, Radiators, FloorHeating,
                         OtherReceivers, HeatSources, MixingSystems},
                        X, Y, tolerance);
}

TGraphObject16* THvVectPicture::FindCeilingAt(int32_t X, int32_t Y, int32_t tolerance)
{
    return FindInLayers({hvlayer::Ceilings}, X, Y, tolerance);
}

TGraphObject16* THvVectPicture::FindPipeAt(int32_t X, int32_t Y, int32_t tolerance)
{
    return FindInLayers({hvlayer::SupplyPipes, hvlayer::ReturnPipes}, X, Y, tolerance);
}

TGraphObject16* THvVectPicture::FindSupplyPipeAt(int32_t X, int32_t Y, int32_t tolerance)
{
    return FindInLayers({hvlayer::SupplyPipes}, X, Y, tolerance);
}

TGraphObject16* THvVectPicture::FindReturnPipeAt(int32_t X, int32_t Y, int32_t tolerance)
{
    return FindInLayers({hvlayer::ReturnPipes}, X, Y, tolerance);
}

TGraphObject16* THvVectPicture::FindConnectableAt(const char* pipes, int32_t X, int32_t Y, int32_t tolerance)
{
    using namespace hvlayer;
    if (TGraphObject16* found = FindInLayers({Radiators, FloorHeating, OtherReceivers, HeatSources}, X, Y, tolerance))
        return found;
    if (TGraphObject16* found = NearestValveSet(X, Y, tolerance)) return found;
    if (TGraphObject16* found = NearestManifold(X, Y, tolerance)) return found;
    return FindInLayers({pipes, OnePipePipes}, X, Y, tolerance);
}

TGraphObject16* THvVectPicture::FindSupplyConnectableAt(int32_t X, int32_t Y, int32_t tolerance)
{
    return FindConnectableAt(hvlayer::SupplyPipes, X, Y, tolerance);
}

TGraphObject16* THvVectPicture::FindReturnConnectableAt(int32_t X, int32_t Y, int32_t tolerance)
{
    return FindConnectableAt(hvlayer::ReturnPipes, X, Y, tolerance);
}

TGraphObject16* THvVectPicture::FindOnePipeConnectableAt(int32_t X, int32_t Y, int32_t tolerance)
{
    using namespace hvlayer;
    if (TGraphObject16* found = FindInLayers({OnePipePipes, SupplyPipes, ReturnPipes}, X, Y, tolerance)) return found;
    if (TGraphObject16* found = NearestValveSet(X, Y, tolerance)) return found;
    return FindInLayers({Radiators}, X, Y, tolerance);
}

bool THvVectPicture::FindObjectFor(TGraphObject16* obj, int32_t X, int32_t Y, TGraphObject16*& found)
{
    if (!obj) return false;
    TDrawWnd16* window = FirstWindow();
    const int32_t tolerance = window ? window->HitTolerance() : ConnectionCatchDistance;
    switch (obj->ObjectKind) {
    case okLabel16: found = FindObjectAt(X, Y, tolerance); return true;
    case okLevelMark16: case okZeroLevelMark16: found = FindCeilingAt(X, Y, tolerance); return true;
    case okAccessory: case okFitting: found = FindPipeAt(X, Y, tolerance); return true;
    case okSupplyPipe: found = FindSupplyConnectableAt(X, Y, tolerance); return true;
    case okReturnPipe: found = FindReturnConnectableAt(X, Y, tolerance); return true;
    default: return false;
    }
}

TGraphObject16* THvVectPicture::FindByElementNumber(int32_t number) const
{
    if (number < 0) return FindConnector(number);
    using namespace hvlayer;
    for (const char* name : {HeatSources, Radiators, FloorHeating, OtherReceivers, SupplyPipes, ReturnPipes,
                             OnePipePipes, MixingSystems, RemoteConnections, Rooms, Fittings, ShapedFittings,
                             Equipment}) {
        TLayer16* layer = TypedLayer(name);
        for (int32_t i = 0; layer && i < layer->Count(); ++i)
            if (layer->At(i)->ObjectNumber == number) return layer->At(i);
    }
    return nullptr;
}

bool THvVectPicture::CanPaint(const TGraphObject16* obj) const
{
    const uint8_t kind = obj->ObjectKind;
    return IsPlanPicture() ? kind < okFitting || kind >= okObjectLabel : kind < okObjectLabel;
}

// ---------------------------------------------------------------- cursor codes of the placing tools

int32_t HeatSourceCursorCode(int32_t tag) { return tag + 186; }
int32_t MixingSystemCursorCode(int32_t tag) { return tag + 231; }
int32_t RadiatorCursorCode(int32_t tag) { return tag + 76; }
int32_t OtherReceiverCursorCode(int32_t tag) { return tag + 36; }
int32_t AccessoryCursorCode(int32_t tag) { return tag + 40; }

int32_t FittingCursorCode(int32_t tag)
{
    if (tag == 162) tag = 1;
    if (tag >= 0 && tag <= 31) return tag + 116;
    if (tag >= 56 && tag <= 61) return tag + 94;
    if (tag >= 62 && tag <= 66) return tag + 68;
    switch (tag) {
    case 32: return 148;
    case 33: return 149;
    case 39: return 50;
    case 40: case 67: return 158;
    case 41: case 68: return 159;
    case 42: case 69: return 160;
    case 43: case 70: return 161;
    case 54: return 156;
    case 55: return 157;
    case 71: return 162;
    case 105: return 48;
    case 106: return 49;
    default: return 116;
    }
}

void RegisterHvVectPictureClasses() { RegisterStreamClass16(StreamClass16<TPom>()); }

void ReportLabelSelChange(TGraphObject16& owner, TGraphObject16* obj, bool selected)
{
    if (!dynamic_cast<v16::TLabelObject*>(obj) || (selected && owner.DrawState == dsSelected16)) return;
    if (TVectPicture16* picture = owner.GetPicture()) picture->DoObjectSelChange(&owner, selected);
}

void TellResultObjectSelected(int32_t tab, TGraphObject16& object)
{
    ShellServices().ResultObjectSelected(tab, object);
}

void TellResultObjectSelectedByLabel(int32_t tab, TGraphObject16& object, TGraphObject16* label)
{
    if (dynamic_cast<v16::TLabelObject*>(label)) TellResultObjectSelected(tab, object);
}

void SelectResultObject(TGraphObject16& object, int32_t tab)
{
    TellResultObjectSelected(tab, object);
    for (int32_t i = 0; i < object.AttachedCount(); ++i)
        if (auto* label = dynamic_cast<v16::TLabelObject*>(object.GetAttached(i))) {
            label->Highlight();
            break;
        }
}

void SelectResultObjectByLabel(TGraphObject16& object, TGraphObject16* label, int32_t tab)
{
    if (dynamic_cast<v16::TLabelObject*>(label)) SelectResultObject(object, tab);
}
