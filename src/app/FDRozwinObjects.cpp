// The object factory of the data drawings window: what a drawing tool creates, where it snaps
// and on which layer it goes.
#include <algorithm>

#include "app/FDRozwin.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/BasgrobjLevels.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/BasgrobjText.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GrobjDim.h"
#include "drawing16/GrobjPicture.h"
#include "drawing16/GrobjShapes.h"
#include "drawing16/Layer16.h"
#include "foundation/MsgBox.h"
#include "model/ArmAkces.h"
#include "model/Armakce2.h"
#include "model/FlatStation.h"
#include "model/GrHvobj.h"
#include "model/GrzPodl.h"
#include "model/GrzRzut.h"
#include "model/Grzejnik.h"
#include "model/HotWaterTank.h"
#include "model/HvVectPicture.h"
#include "model/OdbInny.h"
#include "model/Pipe1.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "model/PrzewCon.h"
#include "model/PrzewRzut.h"
#include "model/PullDownPickers.h"
#include "model/PullDownSBtnRes.h"
#include "model/ZCObject.h"
#include "model/Zmiesz.h"

namespace {

constexpr uint32_t NotOnPlanMsg = 54002;
constexpr uint32_t NotOnDiagramMsg = 54001;
constexpr int32_t PictureObjectMaxSize = 128000;

// The tools that draw shapes by dragging: ortho would only get in their way.
bool SwitchesOrthoOff(int32_t mode)
{
    switch (mode) {
    case 4: case 5: case 6: case 7: case 8: case 10: case 11: case 20: case 21: case 24: case 25: case 63: case 65:
    case 67: case 102:
        return true;
    default:
        return false;
    }
}

// Headers and buffers are drawn as vessels: their width follows the kind, the height is common.
constexpr int32_t EquipmentHeight = 70;
constexpr int32_t PumpModuleWidth = 35;

int32_t EquipmentWidthByKind(uint8_t kind, int32_t otherwise)
{
    switch (kind) {
    case 5: return 45;
    case 12: return 70;
    case 13: return 70;
    case 14: return 45;
    case 15: return 40;
    default: return otherwise;
    }
}

// Fittings of these kinds are shaped parts and live on their own layer.
bool IsShapedFittingKind(uint8_t kind) { return (kind >= 21 && kind <= 30) || kind == 54 || kind == 55; }

// The point moves onto the anchor of the object found there for the tool.
void SnapTo(TGraphObject16* found, int32_t mode, int32_t& X, int32_t& Y)
{
    if (!found) return;
    int32_t ax = X, ay = Y;
    const bool ok = mode == 10 ? found->GetLabelPoint(ax, ay, static_cast<int16_t>(mode))
                               : found->GetAnchorPoint(ax, ay, static_cast<int16_t>(mode));
    if (ok) {
        X = ax;
        Y = ay;
    }
}

TGraphObject16* FindForOnePipe(THvVectPicture& p, int32_t X, int32_t Y, int32_t tol)
{
    if (auto* o = p.FindOnePipeConnectableAt(X, Y, tol)) return o;
    if (auto* o = p.FindSupplyPipeAt(X, Y, tol)) return o;
    if (auto* o = p.FindReturnPipeAt(X, Y, tol)) return o;
    // Receivers and radiators are among the objects a supply pipe connects to.
    return p.FindSupplyConnectableAt(X, Y, tol);
}

}  // namespace

void CreateNewDrawingObject(THvVectPicture& picture, int32_t mode, int32_t X, int32_t Y, int32_t tolerance,
                            const TToolBarSelections& sel, const std::string& currentLayerName, TLayer16*& layer,
                            TGraphObject16*& obj)
{
    TLayer16* current = currentLayerName.empty() ? nullptr : picture.FindLayer(currentLayerName);
    const auto typed = [&](const char* name) { return picture.TypedLayer(name); };
    const auto snap = [&](TGraphObject16* found) { SnapTo(found, mode, X, Y); };
    const std::string pipeLetter(1, static_cast<char>(sel.PipeType));
    obj = nullptr;
    switch (mode) {
    case 2: obj = new v16::TPointObject(X, Y); layer = current; break;
    case 3: obj = new v16::TLineObject(X, Y, X, Y); layer = current; break;
    case 4: obj = new v16::TFillRectangleObject(X, Y, X, Y); layer = current; break;
    case 5: obj = new v16::TRectangleObject(X, Y, X, Y); layer = current; break;
    case 6: obj = new v16::TEllipseObject(X, 0, Y); layer = current; break;
    case 7: obj = new v16::TFillEllipseObject(X, 0, Y); layer = current; break;
    case 8: obj = new v16::TArcObject(X, Y, X, Y); layer = current; break;
    case 10:
        snap(picture.FindObjectAt(X, Y, tolerance));
        obj = new v16::TLabelObject(X, Y, X, Y);
        layer = typed("Etykiety");
        break;
    case 11: obj = new v16::TTextLabelObject(X, Y, X, Y); layer = current; break;
    case 12: obj = new v16::TTextObject(X, Y); layer = current; break;
    case 13: {
        auto* text = new v16::TTextObject(X, Y);
        text->SetFramed(1);
        obj = text;
        layer = current;
        break;
    }
    case 14:
    case 15: {
        snap(picture.FindCeilingAt(X, Y, tolerance));
        obj = mode == 14 ? new v16::TKotaObject(X, Y) : new v16::TKota0Object(X, Y);
        layer = typed("Rzędne");
        if (mode == 15 && layer && !obj->CanAddToLayer(layer)) {
            // A second zero mark on the layer is simply not made.
            delete obj;
            obj = nullptr;
            return;
        }
        break;
    }
    case 17:
        picture.PasteAt(X, Y);
        return;
    case 20:
    case 21: obj = new v16::TDimObject(X, Y, X, Y, static_cast<uint8_t>(mode)); layer = current; break;
    case 23: {
        // A copy of the picture the picture tool prepared, else an empty frame.
        v16::TWinPictureObject* pic = nullptr;
        if (v16::TWinPictureObject* pending = PendingPicture()) {
            TGraphObject16* copy = nullptr;
            pending->CopyTo(nullptr, nullptr, copy);
            pic = dynamic_cast<v16::TWinPictureObject*>(copy);
            if (!pic) delete copy;
        }
        if (!pic) pic = new v16::TWinPictureObject(X, Y, X + 100, Y + 100);
        pic->DX = std::min(pic->DX, PictureObjectMaxSize);
        pic->DY = std::min(pic->DY, PictureObjectMaxSize);
        pic->X = X;
        pic->Y = Y;
        if (pic->X + pic->DX >= picture.XLimit) pic->X = picture.XLimit - pic->DX - 1;
        if (pic->Y + pic->DY >= picture.YLimit) pic->Y = picture.YLimit - pic->DY - 1;
        obj = pic;
        layer = current;
        break;
    }
    case 24: obj = new v16::TFillArcObject(X, Y, X, Y); layer = current; break;
    case 25: obj = new v16::TFillTraingleObject(X, Y); layer = current; break;
    case 51: {
        snap(picture.FindPipeAt(X, Y, tolerance));
        auto* akc = new TAkcesObject(X, Y);
        akc->SetStyle(sel.AccessoryKind);
        obj = akc;
        layer = typed(hvlayer::Equipment);
        break;
    }
    case 52: {
        snap(picture.FindPipeAt(X, Y, tolerance));
        auto* arm = new TArmObject(X, Y);
        arm->SetStyle(sel.FittingKind);
        arm->SetSymbol(sel.FittingSymbol);
        obj = arm;
        layer = typed(IsShapedFittingKind(sel.FittingKind) ? hvlayer::ShapedFittings : hvlayer::Fittings);
        break;
    }
    case 53:
    case 54: {
        auto* man = new TRozdzielaczObject(mode == 53 ? sel.FittingKind : 33, X, Y);
        man->SetStyle(sel.FittingKind);
        man->SetSymbol(sel.FittingSymbol);
        obj = man;
        layer = typed(hvlayer::Fittings);
        break;
    }
    case 55:
    case 56: {
        TArmObject* set = mode == 55 ? static_cast<TArmObject*>(new TZawZespObject(X, Y))
                                     : static_cast<TArmObject*>(new TZawZespDolObject(X, Y));
        set->SetStyle(sel.FittingKind);
        set->SetSymbol(sel.FittingSymbol);
        obj = set;
        layer = typed(hvlayer::Fittings);
        break;
    }
    case 58:
    case 59: {
        snap(mode == 58 ? picture.FindSupplyConnectableAt(X, Y, tolerance)
                        : picture.FindReturnConnectableAt(X, Y, tolerance));
        TPrzewodZ* pipe = mode == 58 ? new TPrzewodZ(X, Y, X, Y) : new TPrzewodP(X, Y, X, Y);
        pipe->TypeLetter = pipeLetter[0];
        obj = pipe;
        layer = typed(mode == 58 ? hvlayer::SupplyPipes : hvlayer::ReturnPipes);
        break;
    }
    case 60: {
        auto* grz = new TGrzejnik(X, Y);
        grz->SetStyle(sel.RadiatorKind);
        grz->SetCatSymbol(sel.RadiatorSymbol);
        obj = grz;
        layer = typed(hvlayer::Radiators);
        break;
    }
    case 61: {
        auto* odb = new TOdbInny(X, Y);
        odb->SetStyle(sel.OtherReceiverKind);
        obj = odb;
        layer = typed(hvlayer::OtherReceivers);
        break;
    }
    case 62: {
        auto* zc = new TZCObject(X, Y);
        zc->SetStyle(sel.HeatSourceKind);
        // Placed by a click: the kind's size gives the symbol and its connections their places.
        zc->SetDefaultSize();
        zc->SetSymbolText(sel.HeatSourceSymbol);
        obj = zc;
        layer = typed(hvlayer::HeatSources);
        break;
    }
    case 63: obj = new TPomObject(X, Y, X, Y); layer = typed(hvlayer::Rooms); break;
    case 65: obj = new TStropObject(X, Y, X, Y); layer = typed(hvlayer::Ceilings); break;
    case 67: obj = new TPrzewCONObject(X, Y, X, Y); layer = typed(hvlayer::RemoteConnections); break;
    case 68: {
        auto* gp = new TGrzPodl(X, Y);
        gp->SetConstructionSymbol(sel.FloorHeatingSymbol);
        obj = gp;
        layer = typed(hvlayer::FloorHeating);
        break;
    }
    case 69: {
        auto* zm = new TZmieszObject(X, Y);
        zm->SetStyle(sel.MixingSystemKind);
        // Off any layer SetStyle leaves the valves alone: the new object gets those of its variant.
        zm->SetupFittings(false, EmptyInt);
        obj = zm;
        layer = typed(hvlayer::MixingSystems);
        break;
    }
    case 72: {
        snap(FindForOnePipe(picture, X, Y, tolerance));
        auto* pipe = new TPipe1Pipe(X, Y, X, Y);
        pipe->TypeLetter = pipeLetter[0];
        obj = pipe;
        layer = typed(hvlayer::OnePipePipes);
        break;
    }
    case 73: {
        auto* fs = new TFlatStation(X, Y);
        fs->SetSymbol(sel.FlatStationSymbol);
        fs->SetStyle(static_cast<uint8_t>(sel.FlatStationKind));
        obj = fs;
        layer = typed(hvlayer::OtherReceivers);
        break;
    }
    case 74: {
        auto* tank = new THotWaterTank(X, Y);
        tank->SetStyle(static_cast<uint8_t>(sel.HotWaterTankKind));
        obj = tank;
        layer = typed(hvlayer::OtherReceivers);
        break;
    }
    case 75:
    case 76: {
        TByPass1PipeV* bypass = mode == 75 ? new TByPass1PipeV(X, Y, X, Y) : new TByPass1PipeH(X, Y, X, Y);
        bypass->TypeLetter = pipeLetter[0];
        obj = bypass;
        layer = typed(hvlayer::OnePipePipes);
        break;
    }
    case 78: {
        auto* group = new TRozdzielaczGroupObject(X, Y, true);
        group->SetGroupStyle(sel.FittingKind);
        group->SetGroupSymbol(sel.FittingSymbol);
        obj = group;
        layer = typed("Grupy");
        break;
    }
    case 79: {
        auto* header = new TLowLossHeaderObject(X, Y);
        header->SetSymbol(sel.LowLossHeaderSymbol);
        header->SetStyle(static_cast<uint8_t>(sel.LowLossHeaderKind));
        header->DX = EquipmentWidthByKind(header->ObjectSubtype, header->DX);
        header->DY = EquipmentHeight;
        header->SetupFittings(false, EmptyInt);
        obj = header;
        layer = typed(hvlayer::MixingSystems);
        break;
    }
    case 80: {
        auto* buffer = new THeatBufferObject(X, Y);
        buffer->SetSymbol(sel.HeatBufferSymbol);
        buffer->SetStyle(static_cast<uint8_t>(sel.HeatBufferKind));
        buffer->DX = EquipmentWidthByKind(buffer->ObjectSubtype, buffer->DX);
        buffer->DY = EquipmentHeight;
        buffer->SetupFittings(false, EmptyInt);
        obj = buffer;
        layer = typed(hvlayer::MixingSystems);
        break;
    }
    case 81: {
        auto* module = new TPumpModuleObject(X, Y);
        module->SetSymbol(sel.PumpModuleSymbol);
        module->SetStyle(static_cast<uint8_t>(sel.PumpModuleKind));
        module->SetupFittings(false, PumpModuleWidth);
        obj = module;
        layer = typed(hvlayer::MixingSystems);
        break;
    }
    case 100: obj = new TObjectLabel(X, Y); layer = typed("Etykiety"); break;
    case 102: obj = new TGrzPodlRzut(X, Y, X, Y); layer = typed("Grzejniki podłogowe rzuty"); break;
    case 106: obj = new TPomLabelObjectRzut(X, Y); layer = typed(hvlayer::RoomLabels); break;
    case 107: {
        snap(FindForOnePipe(picture, X, Y, tolerance));
        obj = new TPipe1PipeView(X, Y, X, Y);
        layer = typed(hvlayer::OnePipePipes);
        break;
    }
    case 101: obj = new TGrzRzut(X, Y); layer = typed("Grzejniki rzuty"); break;
    case 103: obj = new TArmObjectRzut(X, Y); layer = typed(hvlayer::Fittings); break;
    case 104:
    case 105: {
        snap(mode == 104 ? picture.FindSupplyPipeAt(X, Y, tolerance) : picture.FindReturnPipeAt(X, Y, tolerance));
        obj = mode == 104 ? new TPrzewodZRzut(X, Y, X, Y) : new TPrzewodPRzut(X, Y, X, Y);
        layer = typed(mode == 104 ? hvlayer::SupplyPipes : hvlayer::ReturnPipes);
        break;
    }
    default:
        return;
    }
    if (SwitchesOrthoOff(mode)) OrthoMode = false;
    if (!layer) layer = picture.FindLayer("0");
    if (obj && !picture.CanPaint(obj)) {
        delete obj;
        obj = nullptr;
        ShowErrorById(picture.IsPlanPicture() ? NotOnPlanMsg : NotOnDiagramMsg);
    }
}
