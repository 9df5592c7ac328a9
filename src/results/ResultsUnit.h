#pragma once
// Registers the result classes of the results file with the object stream (once, however often
// called).
void InitResultsUnit();
