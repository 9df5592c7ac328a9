#pragma once
// The outer-surface materials of the shared materials module, by id (the index).

struct TSurfaceMat {
    const char* Caption;
    const char* IdText;
};
extern const TSurfaceMat BCMatSurfaces[173];
