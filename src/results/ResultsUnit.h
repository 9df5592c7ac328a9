#pragma once
// Registers the result classes of the results file with the object stream and installs the
// server's services that the older tables and catalogs call (once, however often called).
void InitResultsUnit();
