/*
 * Makes values of catalog items, series members, documentation items and document entries
 * reachable by property name. Each entry pairs a name with a reader and a writer lambda, which
 * mostly forward to the object's own getter and setter. One list is filled per class and then
 * handed to RegisterPublishedProperties under that class. The names are plain strings the compiler
 * cannot check, so renaming one breaks whatever looks it up by the old text.
 */
#include "catalog/CatItemProps.h"

#include <algorithm>

#include "catalog/CatExtraItems.h"
#include "catalog/CatDocItems.h"
#include "datafw/CatItems.h"
#include "catalog/CatSeriesItems.h"
#include "platform/rtl/TypInfo.h"

void RegisterCatItemProperties()
{
    using C = TCatItem;
    std::vector<TPropInfo> props;
    // The empty writer makes the property read-only: a write is accepted and dropped without an
    // error. The const_cast lets the reader, which receives a const item, call a getter that is
    // not const.
    props.push_back(MakeProp<C>(
        "DisplaySymbol", [](const C& c) { return const_cast<C&>(c).GetDisplaySymbol(); },
        [](C&, const std::string&) {}));
    // Unlike DisplaySymbol, this one takes writes and passes them to its own setter.
    props.push_back(MakeProp<C>(
        "D_DisplaySymbol", [](const C& c) { return const_cast<C&>(c).GetD_DisplaySymbol(); },
        [](C& c, const std::string& v) { c.SetD_DisplaySymbol(v); }));
    // Reading and writing are not a plain pair: the reader asks GetProdSymbol while the writer
    // calls SetSymbol, so a value read back depends on what GetProdSymbol makes of the stored
    // symbol.
    props.push_back(MakeProp<C>(
        "Symbol", [](const C& c) { return const_cast<C&>(c).GetProdSymbol(); },
        [](C& c, const std::string& v) { c.SetSymbol(v); }));
    // This is the writable way to the description: its writer calls SetDescription, while the
    // property named Description ignores writes.
    props.push_back(MakeProp<C>(
        "D_Description", [](const C& c) { return const_cast<C&>(c).GetD_Description(); },
        [](C& c, const std::string& v) { c.SetDescription(v); }));
    // Writing the shown description does nothing in the base.
    props.push_back(MakeProp<C>(
        "Description", [](const C& c) { return const_cast<C&>(c).GetDescription(); }, [](C&, const std::string&) {}));
    props.push_back(MakeProp<C>(
        "Producer", [](const C& c) { return const_cast<C&>(c).GetProducer(); },
        [](C& c, const std::string& v) { c.SetProducer(v); }));
    props.push_back(MakeProp<C>(
        "DisplayProducer", [](const C& c) { return const_cast<C&>(c).GetDisplayProducer(); },
        [](C& c, const std::string& v) { c.SetDisplayProducer(v); }));
    props.push_back(MakeProp<C>(
        "PictureSymbol", [](const C& c) { return const_cast<C&>(c).GetPictureSymbol(); },
        [](C& c, const std::string& v) { c.SetPictureSymbol(v); }));
    // The type of the writer's parameter sets the kind of value: int32_t here, bool for the flags
    // below, a string for the texts.
    props.push_back(MakeProp<C>(
        "Typ", [](const C& c) { return const_cast<C&>(c).GetTyp(); }, [](C& c, int32_t v) { c.SetTyp(v); }));
    props.push_back(MakeProp<C>(
        "Visible", [](const C& c) { return c.GetVisible(); }, [](C& c, bool v) { c.SetVisible(v); }));
    props.push_back(MakeProp<C>(
        "DocVisible", [](const C& c) { return c.GetDocVisible(); }, [](C& c, bool v) { c.SetDocVisible(v); }));
    props.push_back(MakeProp<C>(
        "In16BitCat2", [](const C& c) { return c.GetIn16BitCat2(); }, [](C& c, bool v) { c.SetIn16BitCat2(v); }));
    props.push_back(MakeProp<C>(
        "LastUpdateDateStr", [](const C& c) { return c.GetLastUpdateDateStr(); },
        [](C& c, const std::string& v) { c.SetLastUpdateDateStr(v); }));
    // NotUpdated and IsSeries can only be read; their writers discard the value.
    props.push_back(MakeProp<C>(
        "NotUpdated", [](const C& c) { return const_cast<C&>(c).GetNotUpdated(); }, [](C&, bool) {}));
    props.push_back(MakeProp<C>(
        "IsSeries", [](const C& c) { return const_cast<C&>(c).GetIsSeries(); }, [](C&, bool) {}));
    RegisterPublishedProperties<C>(std::move(props));

    // A member of a series shows the symbol it names.
    using M = TSeriesItem;
    std::vector<TPropInfo> member;
    // Uses the name Symbol again, but registers it for TSeriesItem, so both calls are made through
    // that type instead of TCatItem.
    member.push_back(MakeProp<M>(
        "Symbol", [](const M& m) { return const_cast<M&>(m).GetProdSymbol(); },
        [](M& m, const std::string& v) { m.SetSymbol(v); }));
    RegisterPublishedProperties<M>(std::move(member));

    // The indent of a documentation item in its catalog's tree.
    using D = TCatDocItem;
    std::vector<TPropInfo> doc;
    doc.push_back(MakeProp<D>(
        "TreeLevel", [](const D& d) { return static_cast<int32_t>(d.TreeLevel); },
        [](D& d, int32_t v) { d.TreeLevel = static_cast<uint16_t>(std::clamp(v, 0, 65535)); }));
    RegisterPublishedProperties<D>(std::move(doc));

    // A document entry of an item.
    using E = TDocItem0;
    std::vector<TPropInfo> entry;
    // The file state is reported by the entry itself; a written value is ignored.
    entry.push_back(MakeProp<E>(
        "FileState", [](const E& e) { return e.GetFileState(); }, [](E&, int32_t) {}));
    entry.push_back(MakeProp<E>(
        "Level", [](const E& e) { return e.GetLevel(); }, [](E& e, int32_t v) { e.SetLevel(v); }));
    // Visible and CaptionTyp are read and written straight in the entry's fields, so no setter
    // runs and the value is not checked here. Caption, FileName, Pages, Destination and Hint go
    // through setters.
    entry.push_back(MakeProp<E>(
        "Visible", [](const E& e) { return e.Visible; }, [](E& e, bool v) { e.Visible = v; }));
    entry.push_back(MakeProp<E>(
        "CaptionTyp", [](const E& e) { return e.CaptionTyp; }, [](E& e, int32_t v) { e.CaptionTyp = v; }));
    entry.push_back(MakeProp<E>(
        "Caption", [](const E& e) { return const_cast<E&>(e).GetCaption(); },
        [](E& e, const std::string& v) { e.SetCaption(v); }));
    entry.push_back(MakeProp<E>(
        "FileName", [](const E& e) { return e.GetFileName(); }, [](E& e, const std::string& v) { e.SetFileName(v); }));
    entry.push_back(MakeProp<E>(
        "Pages", [](const E& e) { return e.GetPages(); }, [](E& e, const std::string& v) { e.SetPages(v); }));
    entry.push_back(MakeProp<E>(
        "Destination", [](const E& e) { return e.GetDestination(); },
        [](E& e, const std::string& v) { e.SetDestination(v); }));
    entry.push_back(MakeProp<E>(
        "Hint", [](const E& e) { return const_cast<E&>(e).GetHint(); },
        [](E& e, const std::string& v) { e.SetHint(v); }));
    // Read-only, as the answer comes from the entry's IsDocItem method and has no setter here.
    entry.push_back(MakeProp<E>(
        "IsDocItem", [](const E& e) { return e.IsDocItem(); }, [](E&, bool) {}));
    // The move gives the filled list away, so further entries have to be added above this call.
    RegisterPublishedProperties<E>(std::move(entry));
}
