/*
 * Keeps one copied data object for use inside the program, plus a sorted registry that gives each
 * data-type code a caption and a hint. FindClipboardFormat is the common lookup: registration uses
 * it to detect a taken code, the caption and hint getters to fetch texts, and CheckDataType to
 * name both sides of a mismatch. InitJwClipboardUnit must run before a code is registered, because
 * it creates the registry, the clipboard and the record used as search key.
 */
#include "controls/JwClipboard.h"

#include "foundation/MsgBox.h"
#include "foundation/ObjCollection.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TCustomClipboard* TheClipboard = nullptr;

namespace {
int ClipboardUnitInits = 0;
TClipboardFormatRecordsColl* ClipboardFormats = nullptr;
TClipboardFormatRec* ClipboardSearchRec = nullptr;

// Turns the null result of the lookup into an exception, so callers can use the reference without
// a test.
TClipboardFormatRec& RegisteredClipboardFormat(int32_t code)
{
    TClipboardFormatRec* rec = FindClipboardFormat(code);
    if (!rec) throw EObjectStream(Format("Not register clipbord data type %D", {code}));
    return *rec;
}
} // namespace

// ---------------------------------------------------------------- registry

TClipboardFormatRecordsColl::TClipboardFormatRecordsColl() : TCustomSortedCollection(32)
{
    Duplicates = 0;
}

int32_t TClipboardFormatRecordsColl::Compare(const void* Key1, const void* Key2)
{
    // The keys travel as void pointers made from TObject pointers, so they must go back through
    // TObject before the downcast.
    const int32_t a = static_cast<const TClipboardFormatRec*>(static_cast<const TObject*>(Key1))->Code;
    const int32_t b = static_cast<const TClipboardFormatRec*>(static_cast<const TObject*>(Key2))->Code;
    return a > b ? 1 : a < b ? -1 : 0;
}

void RegisterClipboardFormat(int32_t Code, const std::string& Caption, const std::string& Hint)
{
    if (TClipboardFormatRec* rec = FindClipboardFormat(Code)) {
        // Registering the same pair again is harmless and keeps the first hint.
        if (rec->Caption == Caption) return;
        throw EObjectStream(Format("Attempt to register %s and %s under the same clipboard format registration code %D",
                                   {rec->Caption, Caption, Code}));
    }
    ClipboardFormats->Insert(new TClipboardFormatRec(Code, Caption, Hint));
}

TClipboardFormatRec* FindClipboardFormat(int32_t Code)
{
    if (!ClipboardFormats) return nullptr;
    // One shared record serves as the key, which saves an allocation per lookup. Only its Code is
    // compared. Because it is shared, two threads must not search at the same time.
    ClipboardSearchRec->Code = Code;
    int32_t index = 0;
    if (!ClipboardFormats->Search(static_cast<TObject*>(ClipboardSearchRec), index)) return nullptr;
    return static_cast<TClipboardFormatRec*>(ClipboardFormats->At(index));
}

std::string GetClipboardFormatCaption(int32_t Code) { return RegisteredClipboardFormat(Code).Caption; }

std::string GetClipboardFormatHint(int32_t Code)
{
    const TClipboardFormatRec& rec = RegisteredClipboardFormat(Code);
    return Trim(rec.Hint).empty() ? rec.Caption : rec.Hint;
}

// ---------------------------------------------------------------- data

std::string TCustomClipboardData::GetCaption()
{
    if (DataType == 0) throw EObjectStream(std::string("No data type assigned"));
    return GetClipboardFormatCaption(DataType);
}

std::string TCustomClipboardData::GetHint()
{
    if (DataType == 0) throw EObjectStream(std::string("No data type assigned"));
    return GetClipboardFormatHint(DataType);
}

TCollectionClipboardData::TCollectionClipboardData(int32_t Code)
    : TCustomClipboardData(Code), FItems(std::make_unique<TObjectCollection>())
{
}

// Defined here because the header only forward-declares TObjectCollection, and unique_ptr needs
// the full type to delete it.
TCollectionClipboardData::~TCollectionClipboardData() = default;

void TCollectionClipboardData::Add(TObject* Item) { FItems->Insert(Item); }

int32_t TCollectionClipboardData::IndexOf(TObject* Item) const { return FItems->IndexOf(Item); }

// ---------------------------------------------------------------- clipboard

TCustomClipboard::~TCustomClipboard() { TCustomClipboard::Clear(); }

void TCustomClipboard::Clear()
{
    TCustomClipboardData* data = FData;
    // The field is emptied before the delete, so code run by the data's destructor already finds
    // an empty clipboard.
    FData = nullptr;
    delete data;
}

void TCustomClipboard::SetData(TCustomClipboardData* Data)
{
    // Without this test, setting the object already held would free it and then store the dead
    // pointer.
    if (Data == FData) return;
    Clear();
    FData = Data;
}

int32_t TCustomClipboard::DataType() const { return FData ? FData->DataType : 0; }

bool TCustomClipboard::CheckDataType(int32_t Code, bool Report)
{
    // An empty clipboard counts as type 0, so asking it for code 5 is a mismatch.
    if (Code == DataType()) return true;
    if (Report) {
        // A type without a registered caption is named by nothing rather than failing the paste.
        const auto captionOf = [](int32_t code) {
            const TClipboardFormatRec* rec = FindClipboardFormat(code);
            return rec ? rec->Caption : std::string();
        };
        ShowErrorFmtById(68531, {captionOf(DataType()), captionOf(Code)});
    }
    return false;
}

// ---------------------------------------------------------------- unit

void InitJwClipboardUnit()
{
    // Calls are counted: after two calls here, the first DoneJwClipboardUnit frees nothing and the
    // second frees everything.
    if (ClipboardUnitInits++ != 0) return;
    TheClipboard = new TCustomClipboard();
    ClipboardSearchRec = new TClipboardFormatRec(0, {}, {});
    ClipboardFormats = new TClipboardFormatRecordsColl();
}

void DoneJwClipboardUnit()
{
    if (--ClipboardUnitInits != 0) return;
    // The clipboard goes first, so the data it holds is destroyed while captions can still be
    // looked up.
    delete TheClipboard;
    TheClipboard = nullptr;
    delete ClipboardFormats;
    ClipboardFormats = nullptr;
    delete ClipboardSearchRec;
    ClipboardSearchRec = nullptr;
}
