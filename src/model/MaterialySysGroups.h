#pragma once
// The placed system symbols in the bill of materials.
class TMaterialy;
class TVectPicture16;

// One line for every system group of the picture's groups layer that has its catalog item.
void AddSysGroups(TMaterialy& Materials, TVectPicture16& Picture);
