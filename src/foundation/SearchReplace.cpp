#include "foundation/SearchReplace.h"

#include "platform/rtl/SysUtils.h"

namespace {
TSearchReplaceDialog& SearchReplaceDialogRoutine()
{
    static TSearchReplaceDialog dialog;
    return dialog;
}
}  // namespace

TSearchReplaceEngin& SearchReplaceEngin()
{
    static TSearchReplaceEngin engine;
    return engine;
}

void SetSearchReplaceDialog(TSearchReplaceDialog Dialog) { SearchReplaceDialogRoutine() = std::move(Dialog); }

int TSearchReplaceEngin::Execute(bool replace, const std::string& text, TCustomJwField* field)
{
    const std::string proposed = Trim(text).empty() ? SearchText : text;
    const TSearchReplaceDialog& dialog = SearchReplaceDialogRoutine();
    const int result = dialog ? dialog(*this, replace, proposed, field) : 2;
    if (result != 2) TakeDialogResult(replace, result);
    return result;
}

int TSearchReplaceEngin::Search(const std::string& Text) { return Execute(false, Text, nullptr); }

int TSearchReplaceEngin::Replace(const std::string& Text, TCustomJwField* Field) { return Execute(true, Text, Field); }

int32_t TSearchReplaceEngin::Find(const std::u32string& LineText, int32_t Start) const
{
    return FindTextInLine(LineText, Start, SearchText, CASESens, WordsOnly, SearchDown, BackwardAllowance - 1);
}
