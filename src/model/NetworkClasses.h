#pragma once
// Start-up registration of the network classes beyond the supply and return pipes: remote
// connections, plan-view pipes, heat sources and the one-pipe classes.

void RegisterNetworkClasses();
