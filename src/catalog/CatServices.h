#pragma once
// The catalog units' windows and producers module, put in place for the catalogs below them.
// They ask the producers module as it is at each call, so they stay in place to the end.
void InstallCatalogServices();
