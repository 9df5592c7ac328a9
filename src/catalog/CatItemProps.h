#pragma once
// Published properties of every catalog item and of the members of a series, so that record
// fields show any item (the producer item registers its own richer table).
void RegisterCatItemProperties();
