#include "app/Config.h"

TConfig& Config()
{
    static TConfig config;
    return config;
}
