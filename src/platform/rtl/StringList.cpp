/*
 * Keeps lists of texts with an object pointer attached to each. TStrings builds searching,
 * name/value lines, text and delimited parsing, and file or stream transfer on a small set of
 * virtual calls such as Get, Insert and Delete; TStringList implements those over one vector and
 * can keep it sorted. Loading runs from file to stream to SetText to Add, and saving starts from
 * GetText. TStringList's changes check their arguments first, then call Changing, alter the vector
 * and call Changed. BeginUpdate and EndUpdate nest by a counter, so a batch gives its listeners
 * one notification at each end.
 */
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <numeric>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The cast matters where char is signed: bytes from 0x80 up would be negative, count as blanks and
// split UTF-8 texts.
inline bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

// ---------------------------------------------------------------- TStrings

void TStrings::Error(const char* Msg, int Data) { throw EStringListError(Format(Msg, {Data})); }

void TStrings::Put(int Index, const std::string& S)
{
    // Fetched before Delete, which takes the object out together with its text.
    TObject* temp = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, temp);
}

int TStrings::Add(const std::string& S)
{
    const int result = GetCount();
    Insert(result, S);
    return result;
}

int TStrings::AddObject(const std::string& S, TObject* AObject)
{
    // Add decides the position, so the object goes to the index it returns, not to an assumed last
    // one.
    const int result = Add(S);
    PutObject(result, AObject);
    return result;
}

void TStrings::InsertObject(int Index, const std::string& S, TObject* AObject)
{
    Insert(Index, S);
    PutObject(Index, AObject);
}

void TStrings::AddStrings(const TStrings& Strings)
{
    // BeginUpdate stands outside the try: if it raises, the count has not gone up and no EndUpdate
    // is owed. Once it succeeds, both ways out must call EndUpdate or the list stays silent for
    // good.
    BeginUpdate();
    try {
        for (int i = 0; i < Strings.GetCount(); ++i) AddObject(Strings.Get(i), Strings.GetObject(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::Exchange(int Index1, int Index2)
{
    BeginUpdate();
    try {
        TObject* tempObject = GetObject(Index1);
        const std::string tempString = Get(Index1);
        // Put keeps the object already at the index, so texts and objects are swapped in separate
        // steps.
        Put(Index1, Get(Index2));
        PutObject(Index1, GetObject(Index2));
        Put(Index2, tempString);
        PutObject(Index2, tempObject);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex) return;
    BeginUpdate();
    try {
        const std::string tempString = Get(CurIndex);
        TObject* tempObject = GetObject(CurIndex);
        Delete(CurIndex);
        // NewIndex counts positions after the deletion, so the item ends up exactly there: moving
        // 0 to 2 in A, B, C leaves B, C, then gives B, C, A.
        InsertObject(NewIndex, tempString, tempObject);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TStrings::IndexOf(std::string_view S) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (CompareStrings(Get(i), S) == 0) return i;
    return -1;
}

int TStrings::IndexOfName(std::string_view Name) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const std::string s = Get(i);
        // The first separator ends the name, so "a=b=c" has the name "a". Lines without a
        // separator never match.
        const size_t p = s.find(NameValueSeparator);
        if (p != std::string::npos && CompareStrings(std::string_view(s).substr(0, p), Name) == 0) return i;
    }
    return -1;
}

// Compares pointers, not contents; nullptr finds the first line that has no object.
int TStrings::IndexOfObject(const TObject* AObject) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetObject(i) == AObject) return i;
    return -1;
}

bool TStrings::Equals(const TStrings& Strings) const
{
    if (GetCount() != Strings.GetCount()) return false;
    // Texts must match exactly here, case included, whatever CompareStrings says; objects are not
    // compared.
    for (int i = 0; i < GetCount(); ++i)
        if (Get(i) != Strings.Get(i)) return false;
    return true;
}

std::string TStrings::Names(int Index) const
{
    const std::string s = Get(Index);
    const size_t p = s.find(NameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStrings::Values(std::string_view Name) const
{
    const int i = IndexOfName(Name);
    // A missing name and a line such as "a=" both give an empty text; IndexOfName tells them
    // apart.
    return i >= 0 ? ValueFromIndex(i) : std::string();
}

void TStrings::SetValue(std::string_view Name, const std::string& Value)
{
    int i = IndexOfName(Name);
    if (!Value.empty()) {
        // A new name first gets an empty line, so that Put below has an index to fill in either
        // case.
        if (i < 0) i = Add(std::string());
        Put(i, std::string(Name) + NameValueSeparator + Value);
    } else if (i >= 0) {
        Delete(i);
    }
}

std::string TStrings::ValueFromIndex(int Index) const
{
    // A line without the separator has no value (not its text less the first character).
    const std::string s = Get(Index);
    const size_t p = s.find(NameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

void TStrings::SetValueFromIndex(int Index, const std::string& Value)
{
    if (!Value.empty()) {
        // A negative index appends a line; its name is empty, so the result is "=" followed by the
        // value.
        if (Index < 0) Index = Add(std::string());
        Put(Index, Names(Index) + NameValueSeparator + Value);
    } else if (Index >= 0) {
        Delete(Index);
    }
}

std::string TStrings::GetText() const
{
    std::string r;
    for (int i = 0; i < GetCount(); ++i) {
        r += Get(i);
        // The last line is ended too, so a list with one empty text differs from an empty list,
        // which gives no text at all.
        r += LineBreak;
    }
    return r;
}

void TStrings::SetText(std::string_view Text)
{
    BeginUpdate();
    try {
        Clear();
        size_t p = 0;
        // A break ends a line rather than starting one: "a\r\n" gives one line, and "a\r\n\r\nb"
        // gives "a", "" and "b". LineBreak plays no part in reading.
        while (p < Text.size()) {
            const size_t start = p;
            while (p < Text.size() && Text[p] != '\n' && Text[p] != '\r') ++p;
            Add(std::string(Text.substr(start, p - start)));
            // CR is tested before LF so that the pair counts as one break; LF followed by CR
            // counts as two.
            if (p < Text.size() && Text[p] == '\r') ++p;
            if (p < Text.size() && Text[p] == '\n') ++p;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TStrings::GetDelimitedText() const { return JoinDelimited(Delimiter, QuoteChar); }

std::string TStrings::JoinDelimited(char delimiter, char quote) const
{
    const int count = GetCount();
    // A lone empty text is written as two quotes, since no characters at all would read back as an
    // empty list. Among several items an empty text needs no quotes: "a,,b" reads back as three.
    if (count == 1 && Get(0).empty()) return std::string(2, quote);
    std::string r;
    for (int i = 0; i < count; ++i) {
        std::string s = Get(i);
        const bool needsQuotes = std::any_of(s.begin(), s.end(),
                                             [&](char c) { return IsBlankOrControl(c) || c == quote || c == delimiter; });
        // With the double quote as quote character, say "hi" becomes "say ""hi""": the blank and
        // the quotes call for quoting, and each inner quote is doubled.
        if (needsQuotes) {
            std::string q(1, quote);
            for (char c : s) {
                q += c;
                if (c == quote) q += c;
            }
            q += quote;
            s = std::move(q);
        }
        if (i) r += delimiter;
        r += s;
    }
    return r;
}

void TStrings::SetDelimitedText(std::string_view Value)
{
    BeginUpdate();
    try {
        Clear();
        const size_t n = Value.size();
        size_t p = 0;
        // Stops at a NUL as well as at visible characters, because a NUL outside quotes ends the
        // whole text.
        auto skipBlanks = [&] {
            while (p < n && Value[p] != '\0' && IsBlankOrControl(Value[p])) ++p;
        };
        skipBlanks();
        while (p < n && Value[p] != '\0') {
            std::string s;
            if (Value[p] == QuoteChar) {
                ++p;
                while (p < n) {
                    if (Value[p] == QuoteChar) {
                        // Two quotes in a row stand for one and the item goes on; a single one
                        // closes it. Without a closing quote the item runs to the end of the
                        // value.
                        if (p + 1 < n && Value[p + 1] == QuoteChar) { s += QuoteChar; p += 2; continue; }
                        ++p;
                        break;
                    }
                    s += Value[p++];
                }
            } else {
                // A quote counts as special only at the start of an item, so a"b is read as it
                // stands.
                const size_t start = p;
                while (p < n && !IsBlankOrControl(Value[p]) && Value[p] != Delimiter) ++p;
                s = std::string(Value.substr(start, p - start));
            }
            Add(s);
            skipBlanks();
            // The delimiter is optional after an item: "a b" and "a,b" both give two items, and
            // blanks around a delimiter are dropped.
            if (p < n && Value[p] == Delimiter) {
                // A delimiter at the very end announces one more, empty item that the outer loop
                // would not reach: "a," gives "a" and "".
                if (p + 1 >= n || Value[p + 1] == '\0') Add(std::string());
                ++p;
                skipBlanks();
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TStrings::GetCommaText() const
{
    return JoinDelimited(',', '"');
}

void TStrings::SetCommaText(std::string_view Value)
{
    // SetDelimitedText reads the two fields, so they are swapped for the call and put back on both
    // ways out. GetCommaText passes its characters as arguments and leaves the fields alone.
    const char delimiter = Delimiter, quote = QuoteChar;
    Delimiter = ',';
    QuoteChar = '"';
    try {
        SetDelimitedText(Value);
    } catch (...) {
        Delimiter = delimiter;
        QuoteChar = quote;
        throw;
    }
    Delimiter = delimiter;
    QuoteChar = quote;
}

void TStrings::BeginUpdate()
{
    // Called while the count is still 0, because Changing notifies only then. EndUpdate lowers the
    // count before its own call for the same reason.
    if (FUpdateCount == 0) SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate()
{
    // A call without a matching BeginUpdate does nothing, so the count never goes negative.
    if (FUpdateCount <= 0) return;
    --FUpdateCount;
    if (FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::LoadFromFile(const std::string& FileName, TTextEncoding Encoding)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream, Encoding);
}

void TStrings::SaveToFile(const std::string& FileName, TTextEncoding Encoding) const
{
    // The text is built and converted in full before WriteFileAtomic is called, so a failure in
    // either step leaves the file untouched.
    const std::string text = GetText();
    WriteFileAtomic(FileName, Encoding == TTextEncoding::Ansi ? Utf8ToAnsi(text) : text);
}

void TStrings::LoadFromStream(TStream& Stream, TTextEncoding Encoding)
{
    // Loading starts at the stream's current position, not at its beginning. A position past the
    // end gives a negative remainder, taken as 0.
    const int64_t size = Stream.Remaining();
    std::string bytes(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
    bytes.resize(static_cast<size_t>(Stream.Read(bytes.data(), static_cast<int32_t>(bytes.size()))));
    // The mark overrides the encoding asked for, and is removed so that it does not become part of
    // the first line.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bytes.erase(0, 3);
        Encoding = TTextEncoding::Utf8;
    }
    SetText(Encoding == TTextEncoding::Ansi ? AnsiToUtf8(bytes) : bytes);
}

void TStrings::SaveToStream(TStream& Stream, TTextEncoding Encoding) const
{
    const std::string text = GetText();
    const std::string bytes = Encoding == TTextEncoding::Ansi ? Utf8ToAnsi(text) : text;
    // No byte-order mark is written, so UTF-8 output must be loaded with Utf8 passed explicitly.
    Stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void TStrings::Assign(TPersistent* Source)
{
    if (auto* src = dynamic_cast<TStrings*>(Source)) {
        // Without this test Clear would empty the source before it is copied.
        if (src == this) return;
        BeginUpdate();
        try {
            Clear();
            // Only texts and objects are copied. The target keeps its own settings, so a sorted
            // TStringList places the lines and applies Duplicates as usual.
            AddStrings(*src);
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
        return;
    }
    TPersistent::Assign(Source);
}

int TStrings::CompareStrings(std::string_view S1, std::string_view S2) const { return AnsiCompareText(S1, S2); }

// ---------------------------------------------------------------- TStringList

void TStringList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= GetCount()) Error(LoadStr(SListIndexError).c_str(), Index);
}

std::string TStringList::Get(int Index) const
{
    CheckIndex(Index);
    return FList[static_cast<size_t>(Index)].FString;
}

TObject* TStringList::GetObject(int Index) const
{
    CheckIndex(Index);
    return FList[static_cast<size_t>(Index)].FObject;
}

void TStringList::Put(int Index, const std::string& S)
{
    // A new text could break the sort order, so it is refused. PutObject has no such test because
    // objects do not affect the order.
    if (FSorted) Error(LoadStr(SSortedListError).c_str(), 0);
    CheckIndex(Index);
    Changing();
    FList[static_cast<size_t>(Index)].FString = S;
    Changed();
}

void TStringList::PutObject(int Index, TObject* AObject)
{
    CheckIndex(Index);
    Changing();
    FList[static_cast<size_t>(Index)].FObject = AObject;
    Changed();
}

void TStringList::Clear()
{
    // Clearing an empty list fires no events.
    if (FList.empty()) return;
    Changing();
    FList.clear();
    FList.shrink_to_fit();
    Changed();
}

void TStringList::Delete(int Index)
{
    CheckIndex(Index);
    Changing();
    FList.erase(FList.begin() + Index);
    Changed();
}

void TStringList::Insert(int Index, const std::string& S)
{
    if (FSorted) Error(LoadStr(SSortedListError).c_str(), 0);
    // Index may equal the count, which appends.
    if (Index < 0 || Index > GetCount()) Error(LoadStr(SListIndexError).c_str(), Index);
    InsertItem(Index, S, nullptr);
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const std::string& S, TObject* AObject)
{
    int result = GetCount();
    // Find overwrites result even when it fails, with the place where S belongs. An unsorted list
    // skips the call, keeps the count as index and ignores Duplicates.
    if (FSorted && Find(S, result)) {
        // The existing item keeps its own object; AObject is not stored.
        if (Duplicates == dupIgnore) return result;
        if (Duplicates == dupError) Error(LoadStr(SDuplicateString).c_str(), 0);
    }
    // Goes straight to InsertItem, since Insert refuses sorted lists. With dupAccept the new item
    // lands before its equals.
    InsertItem(result, S, AObject);
    return result;
}

void TStringList::InsertItem(int Index, const std::string& S, TObject* AObject)
{
    Changing();
    FList.insert(FList.begin() + Index, TStringItem{S, AObject});
    Changed();
}

void TStringList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
    Changed();
}

int TStringList::IndexOf(std::string_view S) const
{
    if (!FSorted) return TStrings::IndexOf(S);
    int index;
    return Find(S, index) ? index : -1;
}

// Relies on the items being in CompareStrings order and does not check FSorted itself.
bool TStringList::Find(std::string_view S, int& Index) const
{
    bool result = false;
    int l = 0, h = GetCount() - 1;
    while (l <= h) {
        const int i = (l + h) >> 1;
        const int c = CompareStrings(FList[static_cast<size_t>(i)].FString, S);
        if (c < 0) {
            l = i + 1;
        } else {
            h = i - 1;
            if (c == 0) {
                result = true;
                // Setting l to i ends the loop at once, as h is already i - 1. With dupAccept the
                // search goes on to the left: for "c" in a, c, c, e it hits 1, then tries 0 and
                // ends with Index 1.
                if (Duplicates != dupAccept) l = i;
            }
        }
    }
    Index = l;
    return result;
}

void TStringList::Sort()
{
    CustomSort([](TStringList& list, int a, int b) {
        return list.CompareStrings(list.FList[static_cast<size_t>(a)].FString, list.FList[static_cast<size_t>(b)].FString);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare)
{
    // A sorted list is left alone, so callers that need a new order must have FSorted off while
    // they sort.
    if (FSorted || GetCount() <= 1) return;
    Changing();
    // The compare function sees the items where they were before the sort began.
    std::vector<int> order(FList.size());
    std::iota(order.begin(), order.end(), 0);
    // Only indexes are sorted: c, a, b gives the order 1, 2, 0. Equal items keep their sequence.
    // Compare must be consistent and must not change the list.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(*this, a, b) < 0; });
    std::vector<TStringItem> sorted;
    sorted.reserve(FList.size());
    for (int i : order) sorted.push_back(std::move(FList[static_cast<size_t>(i)]));
    FList = std::move(sorted);
    Changed();
}

void TStringList::SetSorted(bool Value)
{
    if (FSorted == Value) return;
    // Sorting comes before the flag, because CustomSort returns at once when FSorted is set.
    // Duplicates already in the list stay.
    if (Value) Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value)
{
    if (FCaseSensitive == Value) return;
    // Set before sorting, since CompareStrings reads it.
    FCaseSensitive = Value;
    if (FSorted) {
        // A sorted list must stay in the order its searches assume.
        FSorted = false;
        Sort();
        FSorted = true;
    }
}

void TStringList::SetCapacity(int Value)
{
    if (Value < GetCount()) TList::Error(LoadStr(SListCapacityError), Value);
    // reserve never shrinks, so a value between the count and the present capacity changes
    // nothing.
    FList.reserve(static_cast<size_t>(Value));
}

void TStringList::Changed()
{
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing()
{
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating)
{
    // Opens and closes a batch; both calls arrive with the update count at 0, so the events get
    // through.
    if (Updating) Changing();
    else Changed();
}

int TStringList::CompareStrings(std::string_view S1, std::string_view S2) const
{
    return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}
