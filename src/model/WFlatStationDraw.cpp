// The result station's valve settings and chosen pump, written beside its symbol on the screen
// and in DXF while the radiator labels are shown.
#include <cmath>

#include "catalog16/Dzt0.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/Layer16.h"
#include "foundation/Utils16.h"
#include "model/ArmAkces.h"
#include "model/HvVectPicture.h"
#include "model/WFlatStation.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Graphics.h"

namespace {

constexpr const char* WFlatLabelLayer = "Etykiety grzejników";
constexpr int WFlatPumpFontSize = 4;

int32_t WFlatRound(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

TLayer16* WFlatLabels(const TWFlatStation& station)
{
    auto* picture = dynamic_cast<THvVectPicture*>(station.GetPicture());
    TLayer16* layer = picture ? picture->TypedLayer(WFlatLabelLayer) : nullptr;
    return layer && layer->GetVisible() ? layer : nullptr;
}

bool WFlatPreset(const TArmObject* valve) { return valve && (valve->ObjectSubtype == 7 || valve->ObjectSubtype == 8); }

// What the valve's results line shows after its symbol column.
std::string WFlatSettingText(const TArmObject* valve)
{
    if (!valve || !valve->AssignedItem) return {};
    std::string line;
    valve->AssignedItem->DescriptionLine2(line);
    const std::string bar = "¦";
    const size_t at = line.find(bar);
    return at == std::string::npos ? std::string() : CopyTrimmed(std::string_view(line).substr(at + bar.size()));
}

} // namespace

std::vector<TWFlatStation::TResultLabel> TWFlatStation::ResultLabels(int32_t textHeight) const
{
    std::vector<TResultLabel> out;
    const TSymbolPoints points = SymbolPoints();
    const auto* zone = dynamic_cast<const TArmObject*>(Links[ZoneValveLink]);
    const auto* zoneAdd = dynamic_cast<const TArmObject*>(Links[ZoneValveAddLink]);
    const int32_t half = WFlatRound(textHeight / 2.0);
    if (HasZoneValve()) {
        std::string text;
        if (!WFlatPreset(zone))
            text = WFlatSettingText(zone);
        else if (!HasMixModule())
            text = WFlatSettingText(zoneAdd);
        out.push_back({text, points.ZoneValve.Y - half, false});
    }
    if (HasPresetZoneValve())
        out.push_back({WFlatSettingText(WFlatPreset(zone) ? zone : zoneAdd), points.PresetValve.Y - half, false});
    if (HasMixModule() || HasPumpModule()) out.push_back({D_SymbolPumpHv, points.Pump.Y + 9, true});
    return out;
}

int32_t TWFlatStation::ResultLabelX(const TResultLabel& label, int32_t width) const
{
    if (label.Pump) return Mirrored ? X + 4 : X + DX - width - 4;
    return Mirrored ? X + 23 : X + DX - width - 20;
}

void TWFlatStation::Draw(TCanvas& dc, TCanvas* target, double scale)
{
    TFlatStation::Draw(dc, target, scale);
    TLayer16* labels = WFlatLabels(*this);
    if (DrawState == dsDragged16 || std::fabs(scale) >= 19 || !labels) return;
    TCanvas& measure = target ? *target : dc;
    TFont saved, savedMeasure;
    saved.Assign(*dc.Font);
    savedMeasure.Assign(*measure.Font);
    const TColor color = dc.Font->GetColor();
    for (TCanvas* c : {&dc, &measure}) {
        c->Font->Assign(labels->GetFont());
        if (DrawState != dsNormal16) c->Font->SetColor(color);
    }
    SetBkMode(dc, TRANSPARENT);
    const int32_t h = TextHeight16(measure, "W");
    for (const TResultLabel& label : ResultLabels(h)) {
        if (label.Pump) {
            dc.Font->SetSize(WFlatPumpFontSize);
            measure.Font->SetSize(WFlatPumpFontSize);
        }
        if (label.Text.empty()) continue;
        TextOut16(dc, ResultLabelX(label, TextWidth16(measure, label.Text)), label.Y, label.Text);
    }
    dc.Font->Assign(saved);
    measure.Font->Assign(savedMeasure);
}

void TWFlatStation::ExportDXF(TDXFCanvas& canvas, TCanvas* target)
{
    TFlatStation::ExportDXF(canvas, target);
    TLayer16* labels = WFlatLabels(*this);
    if (!labels || !target) return;
    const std::string own = Layer ? Layer->GetNameStr() : std::string();
    TFont saved;
    saved.Assign(*target->Font);
    target->Font->Assign(labels->GetFont());
    const bool italic = labels->IsFontItalic();
    const int32_t h = TextHeight16(*target, "W");
    for (const TResultLabel& label : ResultLabels(h)) {
        if (label.Pump) target->Font->SetSize(WFlatPumpFontSize);
        if (label.Text.empty()) continue;
        const int32_t w = TextWidth16(*target, label.Text);
        canvas.Text(own, 0, label.Text, italic, target->Font->GetSize(), ResultLabelX(label, w) + w / 2.0,
                    label.Y + h / 2.0);
    }
    target->Font->Assign(saved);
}
