#include "results/DMHv16_32Server.h"

#include "tables/Tab16Interface.h"

namespace {

std::function<void(bool, TCustomTabData*)>& Hv16ServerExportHandler()
{
    static std::function<void(bool, TCustomTabData*)> handler;
    return handler;
}

} // namespace

TDM_Hv16_32Server::TDM_Hv16_32Server() : FTab16Excel(std::make_unique<TTabData16Interface>(nullptr)) {}

TDM_Hv16_32Server::~TDM_Hv16_32Server() = default;

TDM_Hv16_32Server& DM_Hv16_32Server()
{
    static TDM_Hv16_32Server server;
    return server;
}

void SetExportTab16Handler(std::function<void(bool, TCustomTabData*)> Handler)
{
    Hv16ServerExportHandler() = std::move(Handler);
}

void TDM_Hv16_32Server::ExportTab16(bool Showheader, TTabData16* Data)
{
    if (!Data) return;
    FTab16Excel->SetTabData16(Data);
    FTab16Excel->SetShowheader(Showheader);
    try {
        if (Hv16ServerExportHandler()) Hv16ServerExportHandler()(Showheader, FTab16Excel.get());
    } catch (...) {
        FTab16Excel->SetTabData16(nullptr);
        throw;
    }
    FTab16Excel->SetTabData16(nullptr);
}
