#include "catalog/ReplacerCat.h"

#include "platform/rtl/SysUtils.h"

TReplacerItem& TReplacerCat::AddItem(const std::string& Symbol, const std::string& NewSymbol, bool WholeWords)
{
    auto item = std::make_unique<TReplacerItem>();
    item->Symbol = Symbol;
    item->NewSymbol = NewSymbol;
    item->WholeWords = WholeWords;
    FItems.push_back(std::move(item));
    return *FItems.back();
}

namespace {
std::string ReplacerPass(const TReplacerCat& Cat, std::string Text)
{
    for (int i = 0; i < Cat.GetCount(); ++i) {
        const TReplacerItem& e = *Cat.Items(i);
        if (e.WholeWords) {
            if (Trim(Text) == Trim(e.Symbol)) Text = e.NewSymbol;
        } else if (!e.Disabled && !e.Symbol.empty() && AnsiUpperCase(e.Symbol) != AnsiUpperCase(e.NewSymbol)) {
            Text = StringReplace(Text, e.Symbol, e.NewSymbol, rfReplaceAll | rfIgnoreCase);
        }
    }
    return Text;
}
}  // namespace

void TReplacerCat::ReplaceText(const TReplacerCat* Cat, const std::string& Text, std::string& Result)
{
    Result = Text;
    if (!Cat || Trim(Text).empty()) return;
    Result = StringReplace(ReplacerPass(*Cat, Result), "|", "\t", rfReplaceAll);
    if (Result.find('\t') == std::string::npos) return;
    std::string joined;
    size_t start = 0;
    for (;;) {
        const size_t tab = Result.find('\t', start);
        joined += ReplacerPass(*Cat, Result.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        joined += '\t';
        start = tab + 1;
    }
    Result = joined;
}
