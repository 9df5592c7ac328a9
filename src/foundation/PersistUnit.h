#pragma once
// Start-up and shut-down of the collections' unit: registers the collection and link classes
// that streams can re-create.
void InitPersistUnit();
void DonePersistUnit();
