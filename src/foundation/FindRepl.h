#pragma once
// The older find-and-replace engine: one instance keeps the texts and options of the last
// search for every older table and finds the search text in one line text. Its dialogs come
// with the application shell; until then a replaceable routine answers them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TFindRepl;

// Shows the find (Replace false) or replace dialog with the proposed search text, leaves the
// texts and options in the engine and answers the modal result (1 OK or Replace, 2 Cancel,
// 8 Replace all).
using TFindReplDialog = std::function<int(TFindRepl& Engine, bool Replace, const std::string& Proposed)>;

// What both search engines keep for the whole run: texts, histories, options and the last find.
class TSearchEngineState {
public:
    std::string SearchText;
    std::string ReplaceText;
    std::vector<std::string> SearchHistory;
    std::vector<std::string> ReplaceHistory;
    bool CASESens = false;
    bool WordsOnly = false;
    bool Global = true;
    bool Selection = false;
    bool Column = false;
    bool SearchUp = false;
    bool SearchDown = true;
    bool FromCaret;
    bool FromStart;
    bool Question = true;
    // The last replace dialog ended with "all".
    bool ReplaceAll = false;
    // The last dialog was the replace dialog.
    bool ReplaceMode = false;
    // Written by the tables: where the last match is.
    int32_t FoundRow = 0;
    int32_t FoundCol = 0;
    int32_t FoundOffset = 0;

protected:
    explicit TSearchEngineState(bool fromCaret) : FromCaret(fromCaret), FromStart(!fromCaret) {}
    // After a dialog that was not cancelled: the histories, "all" and the mode.
    void TakeDialogResult(bool replace, int result);
};

class TFindRepl : public TSearchEngineState {
public:
    TFindRepl() : TSearchEngineState(false) {}
    // Answers the dialog; the replace dialog's "all" sets ReplaceAll.
    int ExecuteFind(const std::string& Text);
    int ExecuteReplace(const std::string& Text);
    // The position of the search text in the line from Position on (a "%" code at Position is
    // skipped), forwards with SearchDown, else backwards; -1 when none or no search text.
    int32_t SearchIn(const std::u32string& LineText, int32_t Position) const;

private:
    int Execute(bool replace, const std::string& text);
};

// Where a search text occurs in a table line from Position (a "%" code at Position is skipped),
// with the case and whole-word rules of the search engines; searching up, the last occurrence
// whose index is below Position + UpOffset. -1 when none or no search text.
int32_t FindTextInLine(const std::u32string& LineText, int32_t Position, const std::string& SearchText, bool CaseSens,
                       bool WordsOnly, bool Down, int32_t UpOffset);

// The one engine of the program.
TFindRepl& FindRepl();
// The routine that stands in for the dialogs (nil: every dialog answers Cancel).
void SetFindReplDialog(TFindReplDialog Dialog);
