#pragma once
// Lists of texts with attached objects: the abstract TStrings and the TStringList that holds them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Classes.h"

class TStream;

enum TDuplicates { dupIgnore, dupAccept, dupError };
// Text files: the ANSI code page (a UTF-8 byte-order mark switches reading to UTF-8) or UTF-8.
enum class TTextEncoding { Ansi, Utf8 };

class TStrings : public TPersistent {
public:
    ~TStrings() override = default;

    virtual std::string Get(int Index) const = 0;
    virtual int GetCount() const = 0;
    virtual TObject* GetObject(int Index) const { return nullptr; }
    // Replaces a text, keeping its object.
    virtual void Put(int Index, const std::string& S);
    virtual void PutObject(int Index, TObject* AObject) {}
    virtual void Clear() = 0;
    virtual void Delete(int Index) = 0;
    virtual void Insert(int Index, const std::string& S) = 0;
    virtual int Add(const std::string& S);
    virtual int AddObject(const std::string& S, TObject* AObject);
    virtual void InsertObject(int Index, const std::string& S, TObject* AObject);
    virtual void AddStrings(const TStrings& Strings);
    virtual void Exchange(int Index1, int Index2);
    virtual void Move(int CurIndex, int NewIndex);
    // First index whose text equals S by CompareStrings; -1 when none.
    virtual int IndexOf(std::string_view S) const;
    int IndexOfName(std::string_view Name) const;
    int IndexOfObject(const TObject* AObject) const;
    void Append(const std::string& S) { Add(S); }
    bool Equals(const TStrings& Strings) const;

    int Count() const { return GetCount(); }
    std::string operator[](int Index) const { return Get(Index); }
    TObject* Objects(int Index) const { return GetObject(Index); }

    // "Name=Value" lines.
    std::string Names(int Index) const;
    std::string Values(std::string_view Name) const;
    // An empty value deletes the line; a new name adds one.
    void SetValue(std::string_view Name, const std::string& Value);
    std::string ValueFromIndex(int Index) const;
    void SetValueFromIndex(int Index, const std::string& Value);

    // The texts joined by LineBreak, each line ended by it.
    virtual std::string GetText() const;
    // Splits at CR LF, LF or CR.
    virtual void SetText(std::string_view Text);
    // Delimited texts: a text holding a blank, a control character, the quote or the delimiter
    // is quoted (quotes doubled). Reading splits at the delimiter and at blanks outside quotes.
    std::string GetDelimitedText() const;
    void SetDelimitedText(std::string_view Value);
    std::string GetCommaText() const;
    void SetCommaText(std::string_view Value);

    void BeginUpdate();
    void EndUpdate();

    void LoadFromFile(const std::string& FileName, TTextEncoding Encoding = TTextEncoding::Ansi);
    // Replaces the file safely (written to a temporary name and renamed).
    void SaveToFile(const std::string& FileName, TTextEncoding Encoding = TTextEncoding::Ansi) const;
    void LoadFromStream(TStream& Stream, TTextEncoding Encoding = TTextEncoding::Ansi);
    void SaveToStream(TStream& Stream, TTextEncoding Encoding = TTextEncoding::Ansi) const;

    void Assign(TPersistent* Source) override;

    char Delimiter = ',';
    char QuoteChar = '"';
    char NameValueSeparator = '=';
    std::string LineBreak = "\r\n";

protected:
    // Case-insensitive by default; TStringList follows CaseSensitive.
    virtual int CompareStrings(std::string_view S1, std::string_view S2) const;
    virtual void SetUpdateState(bool Updating) {}
    int UpdateCount() const { return FUpdateCount; }
    [[noreturn]] static void Error(const char* Msg, int Data);

private:
    std::string JoinDelimited(char delimiter, char quote) const;

    int FUpdateCount = 0;
};

class TStringList;
using TStringListSortCompare = std::function<int(TStringList& List, int Index1, int Index2)>;

class TStringList : public TStrings {
public:
    TStringList() = default;
    ~TStringList() override = default;
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;

    std::string Get(int Index) const override;
    int GetCount() const override { return static_cast<int>(FList.size()); }
    TObject* GetObject(int Index) const override;
    void Put(int Index, const std::string& S) override;
    void PutObject(int Index, TObject* AObject) override;
    void Clear() override;
    void Delete(int Index) override;
    void Insert(int Index, const std::string& S) override;
    int Add(const std::string& S) override;
    int AddObject(const std::string& S, TObject* AObject) override;
    void Exchange(int Index1, int Index2) override;
    int IndexOf(std::string_view S) const override;
    // Binary search of a sorted list: true when found; Index is the match (the first one when
    // duplicates are accepted) or where S would be inserted.
    virtual bool Find(std::string_view S, int& Index) const;
    virtual void Sort();
    virtual void CustomSort(const TStringListSortCompare& Compare);

    bool GetSorted() const { return FSorted; }
    void SetSorted(bool Value);
    bool GetCaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);
    int GetCapacity() const { return static_cast<int>(FList.capacity()); }
    void SetCapacity(int Value);

    TDuplicates Duplicates = dupIgnore;
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void Changed();
    virtual void Changing();
    virtual void InsertItem(int Index, const std::string& S, TObject* AObject);
    void SetUpdateState(bool Updating) override;
    int CompareStrings(std::string_view S1, std::string_view S2) const override;

private:
    struct TStringItem {
        std::string FString;
        TObject* FObject = nullptr;
    };
    void CheckIndex(int Index) const;

    std::vector<TStringItem> FList;
    bool FSorted = false;
    bool FCaseSensitive = false;
};
