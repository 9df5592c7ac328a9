#pragma once
// The catalog units' windows and producers module, for the catalogs below them (installed by the
// shell). They ask the producers module as it is at each call, so they stay in place to the end.
class TCatalogServices;
TCatalogServices& CatalogUnitServices();
