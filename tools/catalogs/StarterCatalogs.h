// The starter catalogs a fresh install ships: generic items written from tables of public
// standard data (tools/catalogs/data), through the program's own catalog classes and writers.
#pragma once

#include <string>

struct TStarterCatalogs {
    // Folder of the text tables, one file per catalog; each names its source in its header.
    std::string DataFolder;
    // Folder the catalogs are written to (the program's catalog data folder).
    std::string CatalogFolder;
};

// One topic's writer: writes its catalog files into CatalogFolder and raises an Exception (with
// the file or table that failed in its Message) when it cannot.
using TStarterCatalogWriter = void (*)(const TStarterCatalogs& Out);

struct TStarterCatalogTopic {
    const char* Name;
    TStarterCatalogWriter Write;
};

// The topics in the order they are written (a later one may read what an earlier one wrote).
const TStarterCatalogTopic* StarterCatalogTopics(int& Count);
