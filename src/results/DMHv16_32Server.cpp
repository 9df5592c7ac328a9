#include "results/DMHv16_32Server.h"

namespace {

std::function<void(bool, TTabData16*)>& Hv16ServerExportHandler()
{
    static std::function<void(bool, TTabData16*)> handler;
    return handler;
}

} // namespace

TDM_Hv16_32Server& DM_Hv16_32Server()
{
    static TDM_Hv16_32Server server;
    return server;
}

void SetExportTab16Handler(std::function<void(bool, TTabData16*)> Handler) { Hv16ServerExportHandler() = std::move(Handler); }

void TDM_Hv16_32Server::ExportTab16(bool Showheader, TTabData16* Data)
{
    if (Data && Hv16ServerExportHandler()) Hv16ServerExportHandler()(Showheader, Data);
}
