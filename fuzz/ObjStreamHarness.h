#pragma once
// The newer binary object stream with collections: the first byte picks the record form
// (binary, 16-bit code, versioned) or an indexed store read into held items; the rest is the
// stream. Each object read is copied, written and read again in its form, and written to
// and read from the XML form. Shared with the test that replays the inputs found.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ObjCollection.h"
#include "foundation/ObjXmlStream.h"
#include "foundation/SortedColl.h"
#include "platform/rtl/SysUtils.h"
#include "platform/xml/XmlDocument.h"

namespace fuzzobj {

// A line item with a symbol and a number.
class TFuzzLine : public TLinesItem {
public:
    static int32_t GetRegistrationCode() { return 0x7A01; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    uint32_t GetVersionOffset() const override { return 0; }

    TFuzzLine() = default;
    explicit TFuzzLine(TObjectStream& s) : TLinesItem(s) { Read(s); }
    TFuzzLine(TObjectStream& s, TLoad16 t) : TLinesItem(s, t) { Read(s); }
    TFuzzLine(TObjectStream& s, TLoadVersioned t) : TLinesItem(s, t) { Read(s); }
    explicit TFuzzLine(TObjectXMLStream& s) : TLinesItem(s)
    {
        Sym = s.ReadString("Sym");
        Number = static_cast<uint32_t>(StrToIntDef(s.ReadString("Number"), 0));
    }
    void Store(TObjectStream& s) override
    {
        TLinesItem::Store(s);
        Write(s);
    }
    void Store16(TObjectStream& s) override
    {
        TLinesItem::Store16(s);
        Write(s);
    }
    void StoreVersioned(TObjectStream& s) override
    {
        TLinesItem::StoreVersioned(s);
        Write(s);
    }
    void StoreXML(TObjectXMLStream& s) override
    {
        TLinesItem::StoreXML(s);
        s.WriteString("Sym", Sym);
        s.WriteInteger("Number", static_cast<int32_t>(Number));
    }
    std::string GetProdSymbol() override { return Sym; }
    uint32_t GetSymbolHash() override { return Number; }
    void GetCopy(TStreamableObject*& Target) const override
    {
        if (!Target) Target = new TFuzzLine;
        TLinesItem::GetCopy(Target);
        auto& t = static_cast<TFuzzLine&>(*Target);
        t.Sym = Sym;
        t.Number = Number;
    }

    std::string Sym;
    uint32_t Number = 0;

private:
    void Read(TObjectStream& s)
    {
        Sym = s.ReadStr();
        Number = s.ReadLongWord();
    }
    void Write(TObjectStream& s)
    {
        s.WriteStr(Sym);
        s.WriteLongWord(Number);
    }
};

// A by-symbol collection registered as descendants are, without a copier of its own.
class TFuzzBySymbol : public TCustomSortedBySymbolCollection {
public:
    static int32_t GetRegistrationCode() { return 0x7A02; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    uint32_t GetVersionOffset() const override { return 0; }
    using TCustomSortedBySymbolCollection::TCustomSortedBySymbolCollection;
};

// A record that is not a line item.
class TFuzzPlain : public TStreamableObject {
public:
    static int32_t GetRegistrationCode() { return 0x7A03; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    uint32_t GetVersionOffset() const override { return 0; }
    TFuzzPlain() = default;
    explicit TFuzzPlain(TObjectStream& s) : TStreamableObject(s) { Value = s.ReadInteger(); }
    TFuzzPlain(TObjectStream& s, TLoad16 t) : TStreamableObject(s, t) { Value = s.ReadInteger(); }
    TFuzzPlain(TObjectStream& s, TLoadVersioned t) : TStreamableObject(s, t) { Value = s.ReadInteger(); }
    explicit TFuzzPlain(TObjectXMLStream& s) { Value = StrToIntDef(s.ReadString("Value"), 0); }
    void Store(TObjectStream& s) override { s.WriteInteger(Value); }
    void Store16(TObjectStream& s) override { s.WriteInteger(Value); }
    void StoreVersioned(TObjectStream& s) override { s.WriteInteger(Value); }
    void StoreXML(TObjectXMLStream& s) override { s.WriteInteger("Value", Value); }
    int32_t Value = 0;
};

inline void Setup(const std::string&)
{
    RegisterStreamClass<TFuzzLine>();
    RegisterStreamClass<TFuzzBySymbol>();
    RegisterStreamClass<TFuzzPlain>();
}

enum class TForm : uint8_t { Binary, Code16, Versioned };

inline std::unique_ptr<TStreamableObject> ReadRecord(TObjectStream& s, TForm form)
{
    switch (form) {
    case TForm::Code16: return s.Get16();
    case TForm::Versioned: return s.GetVersioned();
    default: return s.Get();
    }
}

inline void WriteRecord(TObjectStream& s, TStreamableObject& obj, TForm form)
{
    switch (form) {
    case TForm::Code16: s.Put16(obj); break;
    case TForm::Versioned: s.PutVersioned(obj); break;
    default: s.Put(obj); break;
    }
}

// Copies, writes and reads again; each step may refuse what the object holds.
inline void Exercise(TStreamableObject& obj, TForm form)
{
    // A copier that raises leaves what it made with the caller.
    TStreamableObject* copy = nullptr;
    try {
        obj.GetCopy(copy);
    } catch (const Exception&) {
    }
    delete copy;
    try {
        TObjectStream out;
        WriteRecord(out, obj, form);
        out.SetPosition(0);
        ReadRecord(out, form);
    } catch (const Exception&) {
    }
    try {
        TObjectXMLStream x;
        x.PutXML(obj);
        TXmlDocument doc;
        doc.LoadFromString(x.Document->SaveToString());
        x.Document->LoadFromString(doc.SaveToString());
        x.Current = x.Document->Root()->FirstElement();
        if (x.Current) x.GetXML();
    } catch (const Exception&) {
    }
    if (auto* lines = dynamic_cast<TLinesItem*>(&obj)) {
        lines->GetProdSymbol();
        lines->GetDisplaySymbol();
    }
    if (auto* c = dynamic_cast<TCustomSortedBySymbolCollection*>(&obj)) {
        c->FindBySymbol("A");
        c->FindByNumber(1);
    }
}

inline void RunInput(const uint8_t* data, size_t size)
{
    if (size < 1) return;
    const uint8_t mode = data[0];
    TObjectStream s;
    if (size > 1) s.Write(data + 1, static_cast<int32_t>(size - 1));
    s.SetPosition(0);
    try {
        if (mode % 4 == 3) {
            // An indexed store read into held items.
            TFuzzBySymbol held(0, nullptr, (mode & 0x80) != 0);
            for (const char* sym : {"A", "B", "C"}) {
                auto* item = new TFuzzLine;
                item->Sym = sym;
                item->Number = static_cast<uint32_t>(sym[0]);
                if (held.Insert(item) < 0) delete item;
            }
            held.ReloadItems(s, (mode & 0x80) != 0);
            Exercise(held, TForm::Binary);
            return;
        }
        const auto form = static_cast<TForm>(mode % 4);
        for (int guard = 0; guard < 16 && s.GetPosition() < s.GetSize(); ++guard) {
            auto obj = ReadRecord(s, form);
            if (obj) Exercise(*obj, form);
        }
    } catch (const Exception&) {
    }
}

}  // namespace fuzzobj
