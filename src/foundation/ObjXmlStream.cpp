#include "foundation/ObjXmlStream.h"

#include <charconv>

#include "foundation/ScopeExit.h"
#include "foundation/SortedColl.h"
#include "platform/rtl/SysUtils.h"
#include "platform/xml/XmlDocument.h"

TObjectXMLStream::TObjectXMLStream() : Document(std::make_unique<TXmlDocument>())
{
    Document->New("Root");
    Current = Document->Root();
}

TObjectXMLStream::~TObjectXMLStream() = default;

void TObjectXMLStream::LoadFromFile(const std::string& FileName)
{
    Current = nullptr;
    Document->LoadFromFile(FileName);
    TXmlNode* root = Document->Root();
    Current = root->ElementCount() > 0 ? root->Elements(0) : root;
}

void TObjectXMLStream::SaveToFile(const std::string& FileName) const
{
    Document->SaveToFile(FileName);
}

void TObjectXMLStream::PutXML(TStreamableObject& Obj)
{
    const int32_t code = Obj.RegistrationCode();
    TStreamRec* rec = nullptr;
    if (!StreamRecords() || !StreamRecords()->Find(code, rec)) throw EObjectStream(-9, {Obj.ClassName()});
    TXmlNode* saved = Current;
    TXmlNode* parent = WriteTarget();
    TXmlNode* element = parent->NodeNew(Obj.GetClassText());
    element->SetAttribute("RegCode", std::to_string(code));
    Current = element;
    const TScopeExit finally([&] { Current = saved; });
    Obj.StoreXML(*this);
}

std::unique_ptr<TStreamableObject> TObjectXMLStream::GetXML()
{
    const std::string text = Current ? Current->AttributeByName("RegCode") : std::string();
    const int32_t code = StrToInt(text);
    TStreamRec* rec = nullptr;
    if (!StreamRecords() || !StreamRecords()->Find(code, rec) || !rec->ObjClass.LoadXML)
        throw EObjectStream(-6, {code});
    return rec->ObjClass.LoadXML(*this);
}

TXmlNode* TObjectXMLStream::WriteTarget() const
{
    TXmlNode* node = Current ? Current : Document->Root();
    // After a document that did not load there is no element to write into.
    if (!node) throw EObjectStream("No XML element to write into.");
    return node;
}

void TObjectXMLStream::WriteValue(const std::string& Name, const std::string& Text, const char* Typ)
{
    TXmlNode* v = WriteTarget()->NodeFindOrCreate(Name);
    v->SetValue(Text);
    v->SetAttribute("Typ", Typ);
}

void TObjectXMLStream::WriteString(const std::string& Name, const std::string& Text)
{
    WriteValue(Name, Text, "String");
}

void TObjectXMLStream::WriteDouble(const std::string& Name, double Value)
{
    // The shortest text that reads back as the same double.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, Value);
    WriteValue(Name, std::string(buf, r.ptr), "Double");
}

void TObjectXMLStream::WriteInteger(const std::string& Name, int32_t Value)
{
    WriteValue(Name, std::to_string(Value), "Integer");
}

void TObjectXMLStream::WriteShortInt(const std::string& Name, int8_t Value)
{
    WriteValue(Name, std::to_string(Value), "ShortInt");
}

void TObjectXMLStream::WriteWord(const std::string& Name, uint16_t Value)
{
    WriteValue(Name, std::to_string(Value), "Word");
}

void TObjectXMLStream::WriteByte(const std::string& Name, uint8_t Value)
{
    WriteValue(Name, std::to_string(Value), "Byte");
}

void TObjectXMLStream::WriteBoolean(const std::string& Name, bool Value)
{
    WriteValue(Name, Value ? "True" : "False", "Boolean");
}

std::string TObjectXMLStream::ReadString(const std::string& Name) const
{
    const TXmlNode* parent = Current ? Current : Document->Root();
    const TXmlNode* v = parent ? parent->NodeByName(Name) : nullptr;
    return v ? v->Value() : std::string();
}

TXmlNode* NextXmlElement(TXmlNode* Element)
{
    for (TXmlNode* e = Element; e; e = e->Parent())
        if (TXmlNode* next = e->NextSibling()) return next;
    return nullptr;
}
