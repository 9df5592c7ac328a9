/*
 * Declares a bounded list of integer keys and the component that orders items by it. TCompare
 * alone owns its history, which appears with the first recorded key and goes when CompareHistory
 * is switched off. The setters for key and format raise an event only when the value changes,
 * whereas writing the public fields directly skips both event and history. The caption and hint
 * methods store nothing here: a descendant supplies the texts.
 */
#pragma once
// The sort state of a list view: the current compare key, a history of earlier keys that break
// ties, and a display format. The comparison itself is asked of the OnCompare event, key by key.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"

class TObjectStream;

using TCompareEvent = std::function<void(const void* Key1, const void* Key2, int32_t CompareKey, int32_t& Result)>;
using TCompareKeyChangeEvent = std::function<void(TObject* Sender, int32_t NweCompareKey)>;
using TCompareKeyEditEvent = std::function<void(TObject* Sender, int32_t& CompareKey)>;
using TFormatEditEvent = std::function<void(TObject* Sender, bool& FirstLineOnly, int32_t& RowMask, int64_t& ColMask)>;
using TFormatChangeEvent = std::function<void(TObject* Sender, bool NewFirstLineOnly, int32_t NewRowMask,
                                              int64_t NewColMask, uint8_t ChangeType)>;

// Holds the limit and the count only; the keys live in the descendant, which must keep Count in
// step with them.
class TCustomHistory : public TComponent {
public:
    explicit TCustomHistory(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

    int32_t MaxCount = 10;
    int32_t Count = 0;
    // When false, adding a key removes its earlier entry, so that it is not asked twice.
    bool KeepDuplicates = false;

    virtual void SetMaxCount(int32_t n);
    virtual void Clear();
};

// Integer keys, most recent first.
class TIntHistory : public TCustomHistory {
public:
    explicit TIntHistory(TComponent* AOwner = nullptr) : TCustomHistory(AOwner) {}

    // Kept at Count entries by the methods below.
    std::vector<int32_t> Items;

    void SetMaxCount(int32_t n) override;
    void Clear() override;
    // No index check: callers stay below Count.
    int32_t Get(int32_t index) const { return Items[static_cast<size_t>(index)]; }
    int32_t IndexOf(int32_t key) const;
    void Remove(int32_t key);
    void Add(int32_t key);
};

class TCompare : public TComponent {
public:
    explicit TCompare(TComponent* AOwner = nullptr);
    ~TCompare() override;

    bool CompareHistory = true;
    int32_t CompareKey = 0;
    TCompareEvent OnCompare;
    TCompareKeyChangeEvent OnCompareKeyChange;
    TCompareKeyEditEvent OnCompareKeyEdit;
    TFormatEditEvent OnFormatEdit;
    TFormatChangeEvent OnFormatChange;
    bool FirstLineOnly = false;
    int32_t RowMask = 0;
    int64_t ColMask = 0;
    // Null until a key is recorded; Compare then goes by CompareKey.
    std::unique_ptr<TIntHistory> History;

    virtual void SetCompareKey(int32_t key);
    virtual void SetFirstLineOnly(bool flag);
    virtual void SetRowMask(int32_t value);
    virtual void SetColMask(int64_t value);
    virtual std::string GetCaption() const { return {}; }
    virtual void SetCaption(const std::string&) {}
    virtual bool IsCaptionStored() const { return !GetCaption().empty(); }
    virtual std::string GetHint() const { return GetCaption(); }
    virtual void SetHint(const std::string&) {}
    // False by default, as GetHint answers the caption until a descendant overrides it.
    virtual bool IsHintStored() const;
    virtual int32_t Compare(const void* item1, const void* item2);
    virtual void EditCompareKey();
    virtual void EditFormat();
    virtual void LoadKey(TObjectStream& stream);
    virtual void StoreKey(TObjectStream& stream);
    virtual void ResetCompareKey() { CompareKey = 0; }
    virtual void DoFormatChange(uint8_t changeType);

    // Unlike SetCompareKey it raises no event, and it records a negative key too.
    void SetCompareKeyQuiet(int32_t key);
    void SetCompareHistory(bool flag);

private:
    void RecordKey(int32_t key);
};
