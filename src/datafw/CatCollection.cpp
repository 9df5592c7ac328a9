#include "datafw/CatCollection.h"

#include <algorithm>

#include "datafw/CustomCat.h"
#include "foundation/Compare.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileVerInfo.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStreamExt.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The largest item count of a 16-bit form body.
constexpr int32_t kMaxCount16 = 32767;
// The delta written into every body.
constexpr int32_t kDelta = 10;

}  // namespace

int32_t CompareCatSymbols(std::string_view A, std::string_view B) { return AnsiCompareStr(A, B); }

// --- TCatCollection

TCatCollection::TCatCollection(int32_t ACapacity) : TCompareObjectSortedCollection(ACapacity) {}

TCatCollection::TCatCollection(TObjectStream& S) : TCompareObjectSortedCollection(0) { ReadBody(S, TBody::Form32, true); }

TCatCollection::~TCatCollection()
{
    FStream.reset();
    DiscardItems();
}

int32_t TCatCollection::Compare(const void* Key1, const void* Key2)
{
    if (CompareObject) return CompareObject->Compare(Key1, Key2);
    auto* a = static_cast<TCatItem*>(const_cast<void*>(Key1));
    auto* b = static_cast<TCatItem*>(const_cast<void*>(Key2));
    std::string scratchA, scratchB;
    return CompareCatSymbols(a->DisplaySymbolView(scratchA), b->DisplaySymbolView(scratchB));
}

void TCatCollection::Notify(TObject* Item, uint8_t Action)
{
    ++FItemsStamp;
    TCompareObjectSortedCollection::Notify(Item, Action);
    if (Cat && (Action == cnBeforeRemove || Action == cnBeforeFree)) Cat->ItemLeaving(static_cast<TCatItem*>(Item));
}

void TCatCollection::PrepareItems(int32_t A, int32_t B, int32_t C, int32_t D)
{
    TWaitCursor wait;
    const int32_t n = Count();
    for (int32_t i = 0; i < n; ++i) {
        Items(i)->Prepare(A, B, C, D);
        if (!Progress(100.0 * (i + 1) / n)) break;
    }
    Progress(100);
}

TCatItem* TCatCollection::FindByProdSymbol(std::string_view Symbol)
{
    const int32_t n = Count();
    const auto matches = [&](int32_t i) { return i < n && AnsiSameText(Items(i)->GetProdSymbol(), Symbol); };
    if (IndexSymbols) {
        if (FIndexItemsStamp != FItemsStamp || FIndexSymbolStamp != CatSymbolStamp()) {
            FSymbolIndex.clear();
            FSymbolIndex.reserve(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i) FSymbolIndex.try_emplace(AnsiSameTextKey(Items(i)->GetProdSymbol()), i);
            FIndexItemsStamp = FItemsStamp;
            FIndexSymbolStamp = CatSymbolStamp();
        }
        const auto at = FSymbolIndex.find(AnsiSameTextKey(Symbol));
        if (at == FSymbolIndex.end()) return nullptr;
        if (matches(at->second)) return Items(at->second);
    }
    for (int32_t i = 0; i < n; ++i)
        if (matches(i)) return Items(i);
    return nullptr;
}

// --- reading

void TCatCollection::OpenStream(uint8_t& HeaderFlag, bool Whole)
{
    FStream.reset();
    auto stream = std::make_unique<TObjectStreamExt>(msgCatLoading, FileName, Signatures, fmOpenRead, HeaderFlag, EmptyInt);
    FWideStrings = HeaderFlag != 0;
    if (Whole) {
        // Read at once, the records are then read from memory, at their positions in the file.
        auto memory = std::make_unique<TObjectStreamExt>(stream->OwnLanguage());
        const int64_t data = stream->GetPosition();
        stream->SetPosition(0);
        memory->CopyFrom(stream->GetStream(), stream->GetSize());
        memory->SetPosition(data);
        stream = std::move(memory);
    }
    stream->WideStrings = FWideStrings;
    FStream = std::move(stream);
}

TObjectStreamExt& TCatCollection::GetStream()
{
    if (!FStream) {
        uint8_t headerFlag = 0;
        OpenStream(headerFlag, false);
    }
    return *FStream;
}

void TCatCollection::CloseStream()
{
    if (!KeepStreamOpen) FStream.reset();
}

TCatItem* TCatCollection::ReadEntry(TObjectStream& S, TBody Form)
{
    std::unique_ptr<TStreamableObject> obj = Form == TBody::Form16    ? S.Get16()
                                             : Form == TBody::Form32 ? S.Get()
                                                                     : S.GetVersioned();
    auto* item = dynamic_cast<TCatItem*>(obj.get());
    if (!item) throw EObjectStream("Class mismatch.");
    obj.release();
    return item;
}

int32_t TCatCollection::ReadBodyHeader(TObjectStream& S, TBody Form)
{
    int32_t count, limit;
    if (Form == TBody::Form16 && !SkipsDamagedEntries()) {
        // The index reads the older count and limit as unsigned words.
        count = S.ReadWord();
        limit = S.ReadWord();
        S.ReadSmallIntEx();
    } else if (Form == TBody::Form16) {
        count = S.ReadSmallIntEx();
        limit = S.ReadSmallIntEx();
        S.ReadSmallIntEx();
    } else {
        count = S.ReadInteger();
        limit = S.ReadInteger();
        S.ReadInteger();
    }
    if (count < 0) throw EReadError(LoadStr(SDataDamaged));
    // The capacity is a number only: it allocates nothing.
    SetCapacity(std::clamp(std::max(limit, Count()), 0, MaxCollectionSize));
    return count;
}

void TCatCollection::ReadEntries(TObjectStream& S, TBody Form, int32_t Count, bool Skip)
{
    const int64_t size = S.GetSize();
    for (int32_t i = 0; i < Count; ++i) {
        const int64_t start = S.GetPosition();
        // Fewer records than the header counts: the file was cut.
        if (start + 4 > size) throw EReadError(LoadStr(SDataDamaged));
        const int32_t end = S.ReadInteger();
        // The end position decides where the next entry starts: it must lie after this one's
        // start and within the file, so a damaged entry can never send the read back or beyond.
        if (end <= start || end > size) throw EReadError(LoadStr(SDataDamaged));
        std::unique_ptr<TCatItem> item;
        try {
            item.reset(ReadEntry(S, Form));
            if (Insert(item.get()) >= 0) item.release();
            // Index items read only the head of a record: the rest of an older record (a
            // producer's addresses ...) is passed over by its end position too.
            if (Form != TBody::Form16 || !Skip) S.SetPosition(end);
        } catch (const Exception&) {
            if (!Skip) throw;
            S.SetPosition(end);
        }
    }
}

void TCatCollection::ReadBody(TObjectStream& S, TBody Form, bool Skip) { ReadEntries(S, Form, ReadBodyHeader(S, Form), Skip); }

void TCatCollection::ReadFrom(TObjectStream& S)
{
    FreeAll();
    ReadBody(S, TBody::Form32, true);
}

void TCatCollection::ReadFrom16(TObjectStream& S)
{
    FreeAll();
    ReadBody(S, TBody::Form16, false);
}

void TCatCollection::ReadVersionedFrom(TObjectStream& S)
{
    FreeAll();
    ReadBody(S, TBody::Versioned, false);
}

bool TCatCollection::ReadFile(const std::string& AFileName, bool Form16, bool ShowMessages, TFileVerInfo* ASignatures)
{
    ReadFailed = false;
    FStream.reset();
    FreeAll();
    auto empty = [this] {
        FreeAll();
        SetCapacity(20);
    };
    if (Trim(AFileName).empty()) {
        empty();
        return false;
    }
    FileName = AFileName;
    Signatures = ASignatures;
    TWaitCursor wait;
    const bool full = SkipsDamagedEntries();
    try {
        uint8_t headerFlag = 0;
        OpenStream(headerFlag, true);
        // Full items read their texts in the code page of the file's language; the index
        // keeps the program's.
        if (full && !FWideStrings && (!Form16 || FStream->GetLanguageIndex() != 0)) FStream->UseLanguageCodePage();
        const TBody form = Form16 ? TBody::Form16 : TBody::Form32;
        const int32_t count = ReadBodyHeader(*FStream, form);
        ReadEntries(*FStream, form, count, full);
    } catch (const Exception& e) {
        FStream.reset();
        // A file cut or damaged past its header is refused whole: a part of a catalog would
        // pass for the catalog.
        empty();
        ReadFailed = true;
        if (ShowMessages) ShowErrorFmtById(msgCatLoadFailed, {AFileName, e.Message});
        return false;
    }
    CloseStream();
    return true;
}

// --- writing

void TCatCollection::StoreEntries(TObjectStream& S, void (TObjectStream::*Put)(TStreamableObject&))
{
    for (int32_t i = 0; i < Count(); ++i) {
        // The end position goes in front of the record, written once the record's end is known.
        const int64_t at = S.GetPosition();
        S.WriteInteger(static_cast<int32_t>(at));
        (S.*Put)(*Items(i));
        const int64_t end = S.GetPosition();
        S.SetPosition(at);
        S.WriteInteger(static_cast<int32_t>(end));
        S.SetPosition(end);
    }
}

void TCatCollection::Store(TObjectStream& S)
{
    Modified = 0;
    S.WriteInteger(Count());
    S.WriteInteger(Capacity());
    S.WriteInteger(kDelta);
    StoreEntries(S, &TObjectStream::Put);
}

void TCatCollection::Store16(TObjectStream& S)
{
    // The count must fit its 16-bit field: a larger body would read back as another catalog.
    if (Count() > kMaxCount16)
        throw EObjectStream("A 16-bit catalog holds at most 32767 items; this one has " + std::to_string(Count()) + ".");
    Modified = 0;
    S.WriteSmallIntEx(Count());
    S.WriteSmallIntEx(std::min(Capacity(), kMaxCount16));
    S.WriteSmallIntEx(kDelta);
    StoreEntries(S, &TObjectStream::Put16);
}

void TCatCollection::StoreVersioned(TObjectStream& S)
{
    S.WriteInteger(Count());
    S.WriteInteger(Capacity());
    S.WriteInteger(kDelta);
    StoreEntries(S, &TObjectStream::PutVersioned);
}

void TCatCollection::WriteEmpty16(TObjectStream& S)
{
    for (int i = 0; i < 3; ++i) S.WriteSmallIntEx(0);
}

// --- the index

TCatItem* TIndCatCollection::ReadEntry(TObjectStream& S, TBody Form)
{
    return new TIndCatItem(S, Form == TBody::Form16, WideStrings());
}

TIndCatItem::TIndCatItem(TObjectStream& S, bool Form16, bool WideStrings)
{
    FRecordPos = static_cast<int32_t>(S.GetPosition());
    const int64_t size = S.GetSize();
    auto skipString = [&] {
        const int64_t n = int64_t{S.ReadWord()} * (WideStrings ? 2 : 1);
        if (n > size - S.GetPosition()) throw EReadError(LoadStr(SReadError));
        S.SetPosition(S.GetPosition() + n);
    };
    Flags |= 1;
    if (Form16) {
        FClassCode = static_cast<int16_t>(S.ReadWord());
        ReadHeader(S, true);
        // The symbol line as the full record reads it: the symbol, then after a tab the second.
        ReadSymbolLine(S);
        skipString();
        FProducer = Trim(S.ReadStr());
        DecodeProducerMarks();
        FTypExt = ConvertOldItemType(FTypExt);
    } else {
        FClassCode = S.ReadInteger();
        ReadHeader(S, false);
        ReadSymbolLine(S);
        skipString();
        FProducer = Trim(S.ReadStr());
    }
}

void TIndCatItem::SetProdSymbol(const std::string& Value)
{
    FSymbol = Trim(Value);
    CatSymbolChanged();
}

void TIndCatItem::SetProducer(const std::string& Value) { FProducer = Trim(Value); }

std::string TIndCatItem::GetD_Description()
{
    TCustomCat* cat = GetCat();
    if (!cat) return {};
    TCatCollection& items = *cat->GetCollection();
    std::string description;
    try {
        TObjectStreamExt& s = items.GetStream();
        if (cat->Form16) {
            s.SetPosition(FRecordPos + 4);
            s.ReadStr();
            description = s.ReadStr();
        } else {
            s.SetPosition(FRecordPos + 18);
            s.ReadStr();
            std::string add;
            ReadDescriptions(s, description, add);
        }
    } catch (const Exception&) {
        // A file that changed or went since the index was read has no description to give.
        description.clear();
    }
    items.CloseStream();
    return description;
}

std::unique_ptr<TCatItem> TIndCatItem::ReadFullItem()
{
    TCustomCat* cat = GetCat();
    if (!cat) return nullptr;
    TCatCollection& items = *cat->GetCollection();
    std::unique_ptr<TStreamableObject> obj;
    try {
        TObjectStreamExt& s = items.GetStream();
        s.SetPosition(FRecordPos);
        obj = cat->Form16 ? s.Get16() : s.Get();
    } catch (...) {
        items.CloseStream();
        throw;
    }
    items.CloseStream();
    auto* item = dynamic_cast<TCatItem*>(obj.get());
    if (!item) throw EObjectStream("Class mismatch.");
    obj.release();
    return std::unique_ptr<TCatItem>(item);
}

TCatItem* TIndCatItem::GetBlockItem()
{
    std::unique_ptr<TCatItem> full = ReadFullItem();
    if (!full) return nullptr;
    full->SetCat(GetCat());
    return full->GetBlockItem();
}

void TIndCatItem::ShowInfo(TComponent* Owner)
{
    std::unique_ptr<TCatItem> full = ReadFullItem();
    if (!full) return;
    full->SetCat(GetCat());
    full->ShowInfo(Owner);
}
