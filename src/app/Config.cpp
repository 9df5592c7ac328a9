#include "app/Config.h"

#include "drawing16/GraphCon.h"

void TConfig::SetConnectionHelp(bool on)
{
    FConnectionHelp = on;
    ConnectionCatchDistance = on ? 6 : 0;
}

void TConfig::SetDefaults()
{
    *this = TConfig();
    SetConnectionHelp(true);
}

TConfig& Config()
{
    static TConfig config;
    return config;
}
