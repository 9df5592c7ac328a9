// The mixing system's valves and pump symbol: which ones its variant carries, where they sit and
// which fitting kinds may stand in it.
#include "drawing16/Layer16.h"
#include "model/ArmAkces.h"
#include "model/HvVectPicture.h"
#include "model/Zmiesz.h"

namespace {

// Frees a fitting of the system; it leaves its layer and the system on its way out.
void ZmFitFree(TGraphObject16*& fitting)
{
    TGraphObject16* f = fitting;
    fitting = nullptr;
    delete f;
}

} // namespace

bool TZmieszObject::IsMixing() const
{
    const uint8_t v = ObjectSubtype;
    return !(v == 5 || v == 7 || v == 8 || (v >= 12 && v <= 16));
}

bool TZmieszObject::IsValidValveKind(uint8_t kind) const
{
    switch (ObjectSubtype) {
    case 0: case 3:
        return kind <= 6 || kind == 9 || kind == 10 || (kind >= 12 && kind <= 16) || kind == 60 || kind == 61 ||
               kind == 106;
    case 1: case 9: case 16: return kind == 0 || kind == 56 || kind == 57 || kind == 74 || kind == 75 || kind == 106;
    case 2: case 10: return kind == 0 || kind == 58 || kind == 59 || kind == 76 || kind == 77 || kind == 106;
    case 6: case 11: return kind == 0 || kind == 56 || kind == 57 || kind == 106;
    case 7: case 8: return kind == 0 || kind == 72 || kind == 73 || kind == 106;
    default: return true;
    }
}

void TZmieszObject::AssignDefaultValveKinds(bool afterRun)
{
    const auto unset = [](const TGraphObject16* v) { return v && (v->ObjectSubtype == 0 || v->ObjectSubtype == 106); };
    if (unset(Valve)) {
        switch (ObjectSubtype) {
        case 0: case 3: Valve->SetStyle(61); break;
        case 2: case 10: Valve->SetStyle(59); break;
        case 7: case 8: Valve->SetStyle(0); break;
        case 5: case 12: case 13: case 14: case 15: break;
        case 16: Valve->SetStyle(56); break;
        default: Valve->SetStyle(afterRun ? 57 : 56); break;
        }
    }
    if (unset(SecondValve)) SecondValve->SetStyle(2);
}

void TZmieszObject::SetupFittings(bool repair, int32_t width)
{
    UpdateVesselLength();
    const uint8_t v = ObjectSubtype;
    if (ZmieszHasVessel(v)) {
        SupplyOffset = 20;
        ReturnOffset = 20;
    } else if (!repair) {
        DX = width == EmptyInt ? 75 : width;
        DY = 75;
        SupplyOffset = 10;
        ReturnOffset = 0;
    }
    const auto place = [this](TGraphObject16& f, int32_t point, double angle) {
        const TZmieszPoint p = SymbolPoint(point);
        f.X = p.X;
        f.Y = p.Y;
        if (!IsResult)
            if (auto* on = dynamic_cast<TOnPrzewObject*>(&f)) on->Rotation = angle;
    };
    const auto newValve = [&](TGraphObject16*& slot, uint8_t kind, int32_t point, double angle) {
        auto* valve = new TArmObject(0, 0);
        valve->SetStyle(kind);
        place(*valve, point, angle);
        AttachObject(valve);
        slot = valve;
    };
    const auto atPoint = [this](int32_t point) { return GetSymbolPointAngle(point); };
    bool created = false;
    switch (v) {
    case 0: case 3:
        if (!Valve) newValve(Valve, 61, 5, atPoint(5));
        if (!SecondValve) newValve(SecondValve, 2, 11, atPoint(11));
        break;
    case 1: case 4: case 9: case 6: case 11: {
        const int32_t point = (v == 6 || v == 11) ? 10 : 6;
        if (!Valve) newValve(Valve, 57, point, atPoint(point)), created = true;
        if (created) ZmFitFree(SecondValve);
        break;
    }
    case 2: case 10:
        if (!Valve) {
            // A new four-way set is lower than the others.
            if (!repair) DY = 40;
            newValve(Valve, 59, 11, 3.14159265358979323846 / 4);
            created = true;
        }
        if (created) ZmFitFree(SecondValve);
        break;
    case 7: case 8:
        if (Valve && (Valve->ObjectSubtype != 0 || ObjectKind == okPumpModule)) ZmFitFree(Valve);
        if (!Valve && ObjectKind != okPumpModule) newValve(Valve, 0, 6, atPoint(6));
        ZmFitFree(SecondValve);
        break;
    case 16:
        if (Valve)
            Valve->SetStyle(56);
        else
            newValve(Valve, 56, 10, atPoint(10));
        ZmFitFree(SecondValve);
        break;
    default: break;
    }
    if (!Accessory && !(v == 5 || v == 14 || v == 15)) {
        int32_t point = 7;
        double angle = 0;
        switch (v) {
        case 3: point = 9; break;
        case 4: point = 11; break;
        case 6: point = 13; break;
        case 16: point = 17; break;
        default: break;
        }
        angle = v == 4 ? atPoint(9) : atPoint(point);
        auto* pump = new TAkcesObject(0, 0);
        place(*pump, point, angle);
        AttachObject(pump);
        Accessory = pump;
    }
    if (!repair) return;
    PutFittingsOnLayers(dynamic_cast<THvVectPicture*>(GetPicture()));
}

void TZmieszObject::PutFittingsOnLayers(THvVectPicture* picture)
{
    const auto putOnLayer = [&](TGraphObject16* f, const char* layer) {
        if (!f || f->Layer) return;
        if (TLayer16* l = picture ? picture->TypedLayer(layer) : nullptr) l->AddObject(f);
        f->ObjectNumber = ObjectNumber;
        ++ObjectNumber;
    };
    putOnLayer(Valve, hvlayer::Fittings);
    putOnLayer(SecondValve, hvlayer::Fittings);
    putOnLayer(Accessory, hvlayer::Equipment);
}
