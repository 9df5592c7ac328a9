#include "model/ShellServices.h"

#include "foundation/Services.h"

bool TShellServices::EditGeneralData(TComponent*, TDOgol&, TErrorItem16*) { return false; }
bool TShellServices::EditRooms(TComponent*, TDane&, TErrorItem16*) { return false; }
bool TShellServices::EditPictureList(TComponent*, TDane&) { return false; }
std::optional<std::string> TShellServices::EditFloorConstructions(TComponent*, TDane&, bool, TErrorItem16*,
                                                                  const std::string&)
{
    return std::nullopt;
}
void TShellServices::ShowDataTables(TComponent*, TDane&) {}
void TShellServices::LayersChanged() {}
void TShellServices::MarkCurrentObject(TGraphObject16*) {}
void TShellServices::ResultObjectSelected(int32_t, TGraphObject16&) {}

TShellServices* SetShellServices(TShellServices* services) { return ServiceSlot<TShellServices>().Set(services); }
TShellServices& ShellServices() { return ServiceSlot<TShellServices>().Get(); }
