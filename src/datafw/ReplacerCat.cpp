/*
 * Rewrites text by a catalog of symbol and new-symbol pairs, and stores and copies those pairs.
 * ReplaceByCat runs ReplacerPass over the whole text and, if the result holds tabs, again over
 * each part between them. The entries run in catalog order, each on the result of the one before.
 */
#include "datafw/ReplacerCat.h"

#include "platform/rtl/SysUtils.h"

TReplacerItem::TReplacerItem(TObjectStream& S) : TSDCatItem(S), NewSymbol(S.ReadStr()) {}

TReplacerItem::TReplacerItem(TObjectStream& S, TLoad16 t) : TSDCatItem(S, t), NewSymbol(S.ReadStr()) {}

void TReplacerItem::Store(TObjectStream& S)
{
    // The base part comes first and NewSymbol last, the order in which the stream constructor
    // reads them.
    TSDCatItem::Store(S);
    S.WriteStr(NewSymbol);
}

void TReplacerItem::Store16(TObjectStream& S)
{
    TSDCatItem::Store16(S);
    S.WriteStr(NewSymbol);
}

void TReplacerItem::GetCopy(TStreamableObject*& Target) const
{
    // Made before the base call so that a new copy has this class; a target passed in must already
    // be a TReplacerItem for the cast below.
    if (!Target) Target = new TReplacerItem;
    TSDCatItem::GetCopy(Target);
    static_cast<TReplacerItem&>(*Target).NewSymbol = NewSymbol;
}

bool TReplacerItem::IsEmpty() const { return TSDCatItem::IsEmpty() && NewSymbol.empty(); }

TReplacerCat::TReplacerCat(TComponent* AOwner) : TCustomCat(AOwner) { SetSortMode(0); }

TCustomCat* TReplacerCat::CreateEmpty(TComponent* AOwner, int32_t) const { return new TReplacerCat(AOwner); }

TReplacerItem& TReplacerCat::AddItem(const std::string& Symbol, const std::string& NewSymbol, bool WholeWords)
{
    auto* item = new TReplacerItem;
    item->SetSymbol(Symbol);
    item->NewSymbol = NewSymbol;
    item->SetWholeWords(WholeWords);
    AddItem(item, false);
    return *item;
}

namespace {
std::string ReplacerPass(TCustomCat& Cat, std::string Text)
{
    // Order matters: with a to b followed by b to c, the text "a" ends as "c".
    for (int32_t i = 0; i < Cat.GetCount(); ++i) {
        auto* e = dynamic_cast<TReplacerItem*>(Cat.GetItem(i));
        if (!e) continue;
        const std::string symbol = e->GetProdSymbol();
        if (e->GetWholeWords()) {
            if (Trim(Text) == Trim(symbol)) Text = e->NewSymbol;
        } else if (!e->GetDisabled() && !symbol.empty() && AnsiUpperCase(symbol) != AnsiUpperCase(e->NewSymbol)) {
            Text = StringReplace(Text, symbol, e->NewSymbol, rfReplaceAll | rfIgnoreCase);
        }
    }
    return Text;
}
}  // namespace

void ReplaceByCat(TCustomCat* Cat, const std::string& Text, std::string& Result)
{
    Result = Text;
    if (!Cat || Trim(Text).empty()) return;
    Result = StringReplace(ReplacerPass(*Cat, Result), "|", "\t", rfReplaceAll);
    if (Result.find('\t') == std::string::npos) return;
    std::string joined;
    size_t start = 0;
    for (;;) {
        const size_t tab = Result.find('\t', start);
        // Lets whole-words entries match single parts: with x to 1 and y to 2, "x|y" matches
        // neither as a whole, but its parts give "1", a tab and "2".
        joined += ReplacerPass(*Cat, Result.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        joined += '\t';
        start = tab + 1;
    }
    Result = joined;
}
