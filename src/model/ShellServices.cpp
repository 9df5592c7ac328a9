#include "model/DocumentForms.h"

namespace {
TDocumentForms DocumentFormsNone;
std::unique_ptr<TDocumentForms> DocumentFormsInstalled;
}  // namespace

bool TDocumentForms::EditGeneralData(TComponent*, TDOgol&, TErrorItem16*) { return false; }
bool TDocumentForms::EditRooms(TComponent*, TDane&, TErrorItem16*) { return false; }
bool TDocumentForms::EditPictureList(TComponent*, TDane&) { return false; }
std::optional<std::string> TDocumentForms::EditFloorConstructions(TComponent*, TDane&, bool, TErrorItem16*,
                                                                  const std::string&)
{
    return std::nullopt;
}
void TDocumentForms::ShowDataTables(TComponent*, TDane&) {}
void TDocumentForms::LayersChanged() {}

TDocumentForms& DocumentForms() { return DocumentFormsInstalled ? *DocumentFormsInstalled : DocumentFormsNone; }

std::unique_ptr<TDocumentForms> SetDocumentForms(std::unique_ptr<TDocumentForms> runner)
{
    std::swap(runner, DocumentFormsInstalled);
    return runner;
}
