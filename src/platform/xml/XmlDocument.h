#pragma once
// A small XML document: a tree of elements with attributes and text, read from and written
// to UTF-8 files, streams or strings. Parsing and writing stay inside the platform layer.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"

class TStream;

// A document that does not parse (with line and column), or a file that cannot be read or
// written.
class EXmlError : public Exception {
public:
    explicit EXmlError(std::string msg = {}, int line = 0, int column = 0)
        : Exception(std::move(msg)), Line(line), Column(column) {}
    int Line;
    int Column;
};

class TXmlNode {
public:
    explicit TXmlNode(std::string name, TXmlNode* parent = nullptr);
    ~TXmlNode();
    TXmlNode(const TXmlNode&) = delete;
    TXmlNode& operator=(const TXmlNode&) = delete;

    const std::string& Name() const { return FName; }
    void SetName(std::string name) { FName = std::move(name); }
    TXmlNode* Parent() const { return FParent; }

    // The element's own character data.
    const std::string& Value() const { return FValue; }
    void SetValue(std::string value) { FValue = std::move(value); }

    // Attributes in the order they were first set; setting an existing one replaces its value.
    bool HasAttribute(const std::string& name) const;
    std::string AttributeByName(const std::string& name) const;  // empty when missing
    void SetAttribute(const std::string& name, std::string value);
    int AttributeCount() const { return static_cast<int>(FAttributes.size()); }
    const std::string& AttributeName(int index) const { return FAttributes.at(index).first; }
    const std::string& AttributeValue(int index) const { return FAttributes.at(index).second; }

    // Child elements, in document order.
    int ElementCount() const { return static_cast<int>(FChildren.size()); }
    TXmlNode* Elements(int index) const { return FChildren.at(index).get(); }
    TXmlNode* FirstElement() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }
    TXmlNode* NodeNew(const std::string& name);                 // appends a child
    TXmlNode* NodeByName(const std::string& name) const;        // first child of that name, or none
    TXmlNode* NodeFindOrCreate(const std::string& name);
    void NodeDelete(int index);
    void Clear();  // drops children, attributes and value
    int IndexInParent() const;
    TXmlNode* NextSibling() const;

private:
    std::string FName;
    TXmlNode* FParent;
    std::string FValue;
    std::vector<std::pair<std::string, std::string>> FAttributes;
    std::vector<std::unique_ptr<TXmlNode>> FChildren;
};

class TXmlDocument {
public:
    // Nesting deeper than this is refused when reading, so a hostile file cannot exhaust the stack.
    static constexpr int MaxDepth = 512;

    TXmlDocument();
    ~TXmlDocument();
    TXmlDocument(const TXmlDocument&) = delete;
    TXmlDocument& operator=(const TXmlDocument&) = delete;

    // Drops the content and starts a document with an empty root of that name.
    void New(const std::string& rootName);
    TXmlNode* Root() const { return FRoot.get(); }

    // Readers replace the whole document; on failure they raise EXmlError and leave it empty.
    void LoadFromString(const std::string& utf8);
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);

    std::string SaveToString() const;
    void SaveToStream(TStream& stream) const;
    // Written to a temporary name and renamed, so an old file survives a failed write.
    void SaveToFile(const std::string& fileName) const;

private:
    std::unique_ptr<TXmlNode> FRoot;
};
