#pragma once
// The XML counterpart of the binary object stream: a document with a cursor on one element,
// into which objects write themselves as nested elements and typed value elements, and from
// which objects are re-created by their registration code.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ObjStream.h"

class TXmlDocument;
class TXmlNode;

class TObjectXMLStream : public TObject {
public:
    // An empty document with the root "Root", which is current.
    TObjectXMLStream();
    ~TObjectXMLStream() override;
    TObjectXMLStream(const TObjectXMLStream&) = delete;
    TObjectXMLStream& operator=(const TObjectXMLStream&) = delete;

    std::unique_ptr<TXmlDocument> Document;
    // Where writes add children and reads look.
    TXmlNode* Current = nullptr;

    // Loads the document; the root's first child element becomes current (the root when it has
    // none). A file that does not parse raises EXmlError.
    void LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName) const;

    // An element named after the object's class with the attribute "RegCode", holding what the
    // object writes. EObjectStream -9 for a class that is not registered.
    void PutXML(TStreamableObject& Obj);
    // The object whose element is current. A "RegCode" that is not a number raises
    // EConvertError, one no class holds EObjectStream -6.
    std::unique_ptr<TStreamableObject> GetXML();

    // Value elements: a child of that name (replaced when present) with the attribute "Typ".
    void WriteString(const std::string& Name, const std::string& Text);
    void WriteDouble(const std::string& Name, double Value);
    void WriteInteger(const std::string& Name, int32_t Value);
    void WriteShortInt(const std::string& Name, int8_t Value);
    void WriteWord(const std::string& Name, uint16_t Value);
    void WriteByte(const std::string& Name, uint8_t Value);
    void WriteBoolean(const std::string& Name, bool Value);
    // Where writes go: Current, else the root; EObjectStream when the document has neither
    // (after a file that did not load).
    TXmlNode* WriteTarget() const;

    // The text of the child of that name; empty when there is none.
    std::string ReadString(const std::string& Name) const;

private:
    void WriteValue(const std::string& Name, const std::string& Text, const char* Typ);
};

// The next element in document order that is not inside the given one: its next sibling, else
// its parent's next sibling, and so on; none after the last.
TXmlNode* NextXmlElement(TXmlNode* Element);
