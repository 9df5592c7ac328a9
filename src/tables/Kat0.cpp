#include "tables/Kat0.h"

#include <cmath>
#include <set>

#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "foundation/Collections16.h"
#include "foundation/FileRoutines.h"
#include "foundation/HvFileStream.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "foundation/StreamValues16.h"
#include "foundation/Utils16.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

constexpr int Kat0MsgSaveFailed = 50576;
constexpr int Kat0MsgNoItemInfo = 53001;
constexpr int Kat0MsgNoProducerInfo = 53000;
constexpr size_t Kat0SymbolLength = 40;
constexpr size_t Kat0ProducerLength = 20;
constexpr uint16_t Kat0Delta = 10;

std::string Kat0Trimmed(const std::string& text, size_t length) { return Trim(Utf8Left(text, length)); }

}  // namespace

std::string ReadKatSymbol16(TObjectStream16& s)
{
    std::string symbol = s.ReadStr();
    if (const size_t tab = symbol.find('\t'); tab != std::string::npos) symbol.resize(tab);
    return symbol;
}

// --- TSymbol

void v16::TSymbol::Load(TObjectStream16& s) { Text = s.ReadStr(); }

void v16::TSymbol::Store(TObjectStream16& s) { s.WriteStr(Text); }

void v16::TSymbol::GetText(int32_t, int32_t, std::string& text)
{
    text.clear();
    if (Trim(Text).empty()) return;
    std::string symbol = Utf8Left(Text, 6);
    symbol.append(6 - Utf8Length(symbol), ' ');
    text = "%P" + symbol + " ";
}

// --- TKatItem

void TKatItem::Load(TObjectStream16& s) { SetStoredTypeCode(ReadValue16<uint16_t>(s)); }

void TKatItem::Store(TObjectStream16& s)
{
    WriteValue16<uint16_t>(s, FullType != static_cast<int32_t>(0x80000001) ? static_cast<uint16_t>(FullType) : TypeCode);
}

void TKatItem::GetText(int32_t, int32_t, std::string& text) { text = GetSymbol(); }

void TKatItem::SetProducer(const std::string&) { RunErrorCode(211); }

void TKatItem::ShowInfo() { ShowErrorFmtId(Kat0MsgNoItemInfo, {GetSymbol()}); }

void TKatItem::ShowProducerInfo()
{
    if (TCatItem* producer = ProducerItem())
        producer->ShowInfo(nullptr);
    else
        ShowErrorFmtId(Kat0MsgNoProducerInfo, {GetProducer()});
}

TCatItem* TKatItem::ProducerItem() const
{
    return CatalogServices().FindProducer(GetProducer());
}

bool TKatItem::ProducerNotUpdated() const
{
    TCatItem* item = ProducerItem();
    return item && item->GetNotUpdated();
}

int32_t TKatItem::FullTypeCode() const
{
    return FullType != static_cast<int32_t>(0x80000001) ? FullType : TypeCode;
}

void TKatItem::SetStoredTypeCode(uint16_t stored)
{
    FullType = static_cast<int32_t>(0x80000001);
    TypeCode = stored;
    if (stored >= 1000 && stored != 65535) {
        FullType = stored;
        // Rounded half to even, as the older code did: the remainder may come out negative.
        const auto thousands = static_cast<int32_t>(std::nearbyint(stored / 1000.0));
        TypeCode = static_cast<uint16_t>(stored - 1000 * thousands);
    }
    if (TypeCode == KatReplacementType) Visible = false;
}

std::string TKatItem::ApplyProducerMarker(const std::string& producer, size_t maxLength)
{
    if (producer.empty()) return producer;
    switch (producer[0]) {
    case '>': Visible = false; break;
    case '-': Marker1 = true; break;
    case '~': Marker2 = true; break;
    case '^': Marker3 = true; break;
    default: return producer;
    }
    return Utf8Left(producer.substr(1), maxLength);
}

// --- items with symbol, description and producer

void TSKatItem::Load(TObjectStream16& s)
{
    TKatItem::Load(s);
    FSymbol = ReadKatSymbol16(s);
}

void TSKatItem::Store(TObjectStream16& s)
{
    TKatItem::Store(s);
    s.WriteStr(FSymbol);
}

void TSKatItem::SetSymbol(const std::string& symbol) { FSymbol = Kat0Trimmed(symbol, Kat0SymbolLength); }

void TSOKatItem::Load(TObjectStream16& s)
{
    TSKatItem::Load(s);
    FDescription = s.ReadStr();
}

void TSOKatItem::Store(TObjectStream16& s)
{
    TSKatItem::Store(s);
    s.WriteStr(FDescription);
}

void TSOPKatItem::Load(TObjectStream16& s)
{
    TSOKatItem::Load(s);
    FProducer = ApplyProducerMarker(s.ReadStr(), Kat0ProducerLength);
}

void TSOPKatItem::Store(TObjectStream16& s)
{
    TSOKatItem::Store(s);
    s.WriteStr(FProducer);
}

void TSOPKatItem::SetProducer(const std::string& producer) { FProducer = Kat0Trimmed(producer, Kat0ProducerLength); }

void v16::TCatReplaceItem::Load(TObjectStream16& s)
{
    TSOPKatItem::Load(s);
    Value = ReadValue16<uint16_t>(s);
    Visible = false;
}

void v16::TCatReplaceItem::Store(TObjectStream16& s)
{
    TSOPKatItem::Store(s);
    WriteValue16<uint16_t>(s, Value);
}

// --- TIndKatItem

TIndKatItem::TIndKatItem(TKat0* catalog, TObjectStream16& s) : FCatalog(catalog)
{
    Flags = 1;
    FilePosition = static_cast<int32_t>(s.GetPosition());
    ReadValue16<uint16_t>(s);
    SetStoredTypeCode(ReadValue16<uint16_t>(s));
    FSymbol = ReadKatSymbol16(s);
    const uint16_t descriptionLength = ReadValue16<uint16_t>(s);
    if (descriptionLength > s.Remaining()) s.RaiseCorrupt();
    s.Seek(descriptionLength, soCurrent);
    FProducer = ApplyProducerMarker(s.ReadStr(), Kat0ProducerLength);
}

std::string TIndKatItem::GetTypeName() const
{
    return FCatalog && FCatalog->OnTypeName ? FCatalog->OnTypeName(FullTypeCode()) : std::string();
}

const TBitmap* TIndKatItem::GetBitmap() const
{
    return FCatalog && FCatalog->OnTypeGlyph ? FCatalog->OnTypeGlyph(FullTypeCode()) : nullptr;
}

std::string TIndKatItem::GetDescription()
{
    if (!FCatalog) return {};
    TObjectStream16& s = FCatalog->GetStream();
    std::string description;
    try {
        s.SetPosition(FilePosition + 4);
        s.ReadStr();
        description = s.ReadStr();
    } catch (...) {
        FCatalog->CloseStream();
        throw;
    }
    FCatalog->CloseStream();
    return description;
}

std::unique_ptr<TStreamableObject16> TIndKatItem::ReadFullItem()
{
    if (!FCatalog) return nullptr;
    TObjectStream16& s = FCatalog->GetStream();
    std::unique_ptr<TStreamableObject16> item;
    try {
        s.SetPosition(FilePosition);
        item = s.Get();
    } catch (...) {
        FCatalog->CloseStream();
        throw;
    }
    FCatalog->CloseStream();
    return item;
}

void TIndKatItem::ShowInfo()
{
    std::unique_ptr<TStreamableObject16> full = ReadFullItem();
    auto* item = dynamic_cast<TKatItem*>(full.get());
    if (!item) {
        TKatItem::ShowInfo();
        return;
    }
    item->AttachToCatalog(FCatalog);
    item->ShowInfo();
}

void RaiseCatalogDamaged() { throw EReadError(LoadStr(SDataDamaged)); }

// --- TKat0

TKat0::TKat0(int32_t capacity, uint8_t itemType, TCompare16* tableData) : TLinesColl16(capacity, tableData), ItemType(itemType) {}

TKat0::~TKat0() = default;

std::unique_ptr<TKatItem> TKat0::NewItem() { RunErrorCode(211); }

std::unique_ptr<TStreamableObject16> TKat0::ReadItem(TObjectStream16& s) { return s.Get(); }

void TKat0::ReadHeader(TObjectStream16& s, int32_t& count, int32_t& capacity)
{
    count = ReadValue16<uint16_t>(s);
    capacity = ReadValue16<uint16_t>(s);
    ReadValue16<uint16_t>(s);
}

bool TKat0::ReadOneItem(TObjectStream16& s, bool skipBad)
{
    const int64_t start = s.GetPosition();
    // A file that ends before its last record, or a record that ends before it starts or past
    // the end, is cut or damaged: no later record can be found, so the file is refused.
    if (skipBad && s.Remaining() < 4) RaiseCatalogDamaged();
    const int64_t next = ReadValue16<int32_t>(s);
    // The end of the record must lie after its start and inside the stream.
    if (next < start + 4 || next > s.GetSize()) {
        if (skipBad) RaiseCatalogDamaged();
        s.RaiseCorrupt();
    }
    try {
        const int64_t codePos = s.GetPosition();
        std::unique_ptr<TStreamableObject16> obj = ReadItem(s);
        auto* item = dynamic_cast<TKatItem*>(obj.get());
        if (!item) s.RaiseCorrupt();
        item->FilePosition = static_cast<int32_t>(codePos);
        if (Insert(item)) obj.release();
    } catch (const Exception&) {
        if (!skipBad) throw;
    }
    s.SetPosition(next);
    return true;
}

void TKat0::LoadFromFile(const std::string& fileName, bool reportErrors, FileSignatureTable16* table)
{
    Modified = false;
    LoadFailed = false;
    OnTypeName = nullptr;
    OnTypeGlyph = nullptr;
    FreeAll();
    FileName = fileName;
    Signatures = table;
    if (Trim(fileName).empty() || !table) {
        SetCapacity(20);
        return;
    }
    try {
        THvFileStream s(MsgReadingCatalogs, fmOpenRead, *table, fileName);
        int32_t count = 0;
        int32_t capacity = 0;
        ReadHeader(s, count, capacity);
        SetCapacity(std::max(capacity, 0));
        for (int32_t i = 0; i < count; ++i) ReadOneItem(s, true);
    } catch (const Exception& e) {
        FreeAll();
        LoadFailed = true;
        if (CatUsageDataMode) return;
        SetCapacity(20);
        if (reportErrors) ShowErrorCaption(MsgReadingCatalogs, FileMessage(fileName, e.Message));
    }
}

void TKat0::Load(TObjectStream16& s)
{
    Modified = false;
    FreeAll();
    int32_t count = 0;
    int32_t capacity = 0;
    ReadHeader(s, count, capacity);
    count = static_cast<int16_t>(count);
    for (int32_t i = 0; i < count; ++i) ReadOneItem(s, false);
}

void TKat0::LoadSkipping(TObjectStream16& s)
{
    FreeAll();
    int32_t count = 0;
    int32_t capacity = 0;
    ReadHeader(s, count, capacity);
    count = static_cast<int16_t>(count);
    for (int32_t i = 0; i < count; ++i) {
        const int64_t start = s.GetPosition();
        const int64_t next = ReadValue16<int32_t>(s);
        if (next < start + 4 || next > s.GetSize()) s.RaiseCorrupt();
        s.SetPosition(next);
    }
}

void TKat0::StoreBody(TObjectStream16& s, uint32_t mask, bool results, bool countAsCapacity)
{
    Modified = false;
    std::vector<TKatItem*> items;
    for (int32_t i = 0; i < GetCount(); ++i)
        if ((Item(i)->Flags & mask) == mask) items.push_back(Item(i));
    if (items.size() > static_cast<size_t>(MaxStoredCount)) Error("Too many catalog items: %d", static_cast<int32_t>(items.size()));
    const auto count = static_cast<uint16_t>(items.size());
    WriteValue16<uint16_t>(s, count);
    WriteValue16<uint16_t>(s, mask || countAsCapacity ? count : static_cast<uint16_t>(std::min(GetCapacity(), 65535)));
    WriteValue16<uint16_t>(s, Kat0Delta);
    for (TKatItem* item : items) {
        const int64_t p = s.GetPosition();
        WriteValue16<int32_t>(s, 0);
        if (results)
            s.PutResults(*item);
        else
            s.Put(*item);
        const int64_t e = s.GetPosition();
        s.SetPosition(p);
        WriteValue16<int32_t>(s, static_cast<int32_t>(e));
        s.SetPosition(e);
    }
}

void TKat0::Store(TObjectStream16& s) { StoreBody(s, 0, false); }

void TKat0::StoreResults(TObjectStream16& s) { StoreBody(s, 0, true); }

void TKat0::StoreMarked(TObjectStream16& s, uint32_t mask) { StoreBody(s, mask, false); }

void TKat0::StoreFlaggedBody(TObjectStream16& s, uint32_t mask) { StoreBody(s, mask, false, true); }

void TKat0::ClearFlags(uint32_t mask)
{
    for (int32_t i = 0; i < GetCount(); ++i) Item(i)->Flags &= ~mask;
}

bool TKat0::SaveToFile(TKat0& catalog, const std::string& fileName, FileSignatureTable16& table)
{
    return WriteFileSafely(fileName, table, [&](TObjectStream16& s) { catalog.Store(s); });
}

bool TKat0::WriteFileSafely(const std::string& fileName, FileSignatureTable16& table,
                            const std::function<void(TObjectStream16&)>& write)
{
    if (ReportReadOnlyFile(fileName) || CatUsageDataMode) return false;
    std::string temp;
    TempFileNameFor(fileName, temp);
    try {
        THvFileStream s(MsgReadingCatalogs, fmCreate, table, temp);
        write(s);
    } catch (const Exception& e) {
        DeleteFile(temp);
        ShowErrorCaption(Kat0MsgSaveFailed, e.Message);
        return false;
    }
    // The old file stays in place until the complete new one is moved over it.
    if (!KeepBackupCopy(fileName) || !MoveFileOver(temp, fileName)) {
        DeleteFile(temp);
        return false;
    }
    return true;
}

TKatItem* TKat0::FindOwn(const std::string& symbol) const
{
    for (int32_t i = 0; i < GetCount(); ++i)
        if (Item(i)->GetSymbol() == symbol) return Item(i);
    return nullptr;
}

TKatItem* TKat0::FindBySymbol(const std::string& symbol)
{
    std::string key = Kat0Trimmed(symbol, Kat0SymbolLength);
    // Only a replacement chain needs the symbols it went through.
    std::set<std::string> followed;
    TKatItem* found = nullptr;
    for (;;) {
        if (key.empty()) return nullptr;
        found = nullptr;
        for (TKat0* cat = this; cat && !found; cat = cat->Chained) found = cat->FindOwn(key);
        if (!found || found->GetTypeCode() != KatReplacementType) break;
        const std::string producer = found->GetProducer();
        const bool follows = dynamic_cast<TIndKatItem*>(found) || dynamic_cast<TSOPKatItem*>(found);
        if (!follows || producer == key) break;
        // A chain that comes back to a symbol already followed would never end.
        followed.insert(key);
        if (followed.count(producer)) return nullptr;
        key = producer;
    }
    if (found && found->GetTypeCode() == KatReplacementType) return nullptr;
    return found;
}

int32_t TKat0::IndexOf(TObject* item) const
{
    const int32_t own = TLinesColl16::IndexOf(item);
    if (own >= 0 || !Chained) return own;
    const int32_t chained = Chained->IndexOf(item);
    return chained >= 0 ? chained + GetCount() : -1;
}

TKatItem* TKat0::ItemAt(int32_t index) const
{
    if (index >= GetCount() && Chained) return Chained->ItemAt(index - GetCount());
    return Item(index);
}

void TKat0::Unchain()
{
    if (Chained) Chained->Unchain();
    Chained = nullptr;
}

void TKat0::ForEachAttach(TKat0* catalog)
{
    for (int32_t i = 0; i < GetCount(); ++i) Item(i)->AttachToCatalog(catalog);
}

TObjectStream16& TKat0::GetStream()
{
    if (!FStream) {
        if (!Signatures) throw EReadError("The catalog has no file");
        FStream = std::make_unique<THvFileStream>(MsgReadingCatalogs, fmOpenRead, *Signatures, FileName);
    }
    return *FStream;
}

void TKat0::CloseStream() { FStream.reset(); }

void RegisterKat0Classes()
{
    RegisterStreamClass16(StreamClass16<v16::TSymbol>());
    RegisterStreamClass16(StreamClass16<v16::TCatReplaceItem>());
}

std::vector<std::string> ReadSymbolTexts(TObjectStream16& s)
{
    TCollection16 symbols;
    symbols.Load(s);
    std::vector<std::string> texts;
    for (int32_t i = 0; i < symbols.GetCount(); ++i)
        if (auto* symbol = dynamic_cast<v16::TSymbol*>(symbols.At(i))) texts.push_back(symbol->Text);
    return texts;
}

void WriteSymbolTexts(TObjectStream16& s, const std::vector<std::string>& texts)
{
    TCollection16 symbols;
    for (const std::string& text : texts) {
        auto* symbol = new v16::TSymbol;
        symbol->Text = text;
        symbols.Insert(symbol);
    }
    symbols.Store(s);
}
