#pragma once
// The search-and-replace engine of the tables: one instance keeps the texts and options of the
// last search for the whole run and finds the search text in one table line. Its dialogs come
// with the application shell; until then a replaceable routine answers them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/FindRepl.h"

class TCustomJwField;
class TSearchReplaceEngin;

// Shows the search (Replace false) or replace dialog with the proposed text and the record field
// of the searched cell (may be nil), leaves the texts and options in the engine and answers the
// modal result (1 OK or Replace, 2 Cancel, 8 All).
using TSearchReplaceDialog =
    std::function<int(TSearchReplaceEngin& Engine, bool Replace, const std::string& Proposed, TCustomJwField* Field)>;

class TSearchReplaceEngin : public TSearchEngineState {
public:
    TSearchReplaceEngin() : TSearchEngineState(true) {}
    int Search(const std::string& Text);
    int Replace(const std::string& Text, TCustomJwField* Field);
    // The index of the search text in the line from Start (a "%" code at Start is skipped),
    // forwards with SearchDown, else backwards within the backward allowance; -1 when none.
    int32_t Find(const std::u32string& LineText, int32_t Start) const;

    // Searching up, an occurrence counts when its index + 1 is below the start + this.
    int32_t BackwardAllowance = 0;

private:
    int Execute(bool replace, const std::string& text, TCustomJwField* field);
};

// The one engine of the program.
TSearchReplaceEngin& SearchReplaceEngin();
// The routine that stands in for the dialogs (nil: every dialog answers Cancel).
void SetSearchReplaceDialog(TSearchReplaceDialog Dialog);
