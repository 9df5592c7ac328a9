#include "platform/xml/XmlDocument.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "platform/rtl/Files.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/Streams.h"

namespace {

std::string ToStd(QStringView s)
{
    return s.toString().toStdString();
}

QString ToQ(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

void WriteNode(QXmlStreamWriter& w, const TXmlNode& node)
{
    w.writeStartElement(ToQ(node.Name()));
    for (int i = 0; i < node.AttributeCount(); ++i)
        w.writeAttribute(ToQ(node.AttributeName(i)), ToQ(node.AttributeValue(i)));
    if (!node.Value().empty()) w.writeCharacters(ToQ(node.Value()));
    for (int i = 0; i < node.ElementCount(); ++i) WriteNode(w, *node.Elements(i));
    w.writeEndElement();
}

} // namespace

// ---------------------------------------------------------------- TXmlNode

TXmlNode::TXmlNode(std::string name, TXmlNode* parent) : FName(std::move(name)), FParent(parent) {}

TXmlNode::~TXmlNode() = default;

bool TXmlNode::HasAttribute(const std::string& name) const
{
    for (const auto& a : FAttributes)
        if (a.first == name) return true;
    return false;
}

std::string TXmlNode::AttributeByName(const std::string& name) const
{
    for (const auto& a : FAttributes)
        if (a.first == name) return a.second;
    return {};
}

void TXmlNode::SetAttribute(const std::string& name, std::string value)
{
    for (auto& a : FAttributes)
        if (a.first == name) {
            a.second = std::move(value);
            return;
        }
    FAttributes.emplace_back(name, std::move(value));
}

TXmlNode* TXmlNode::NodeNew(const std::string& name)
{
    FChildren.push_back(std::make_unique<TXmlNode>(name, this));
    return FChildren.back().get();
}

TXmlNode* TXmlNode::NodeByName(const std::string& name) const
{
    for (const auto& c : FChildren)
        if (c->FName == name) return c.get();
    return nullptr;
}

TXmlNode* TXmlNode::NodeFindOrCreate(const std::string& name)
{
    TXmlNode* n = NodeByName(name);
    return n ? n : NodeNew(name);
}

void TXmlNode::NodeDelete(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= FChildren.size())
        throw EListError(FmtLoadStr(SListIndexError, {index}));
    FChildren.erase(FChildren.begin() + index);
}

void TXmlNode::Clear()
{
    FChildren.clear();
    FAttributes.clear();
    FValue.clear();
}

int TXmlNode::IndexInParent() const
{
    if (!FParent) return -1;
    for (size_t i = 0; i < FParent->FChildren.size(); ++i)
        if (FParent->FChildren[i].get() == this) return static_cast<int>(i);
    return -1;
}

TXmlNode* TXmlNode::NextSibling() const
{
    const int i = IndexInParent();
    if (i < 0 || i + 1 >= FParent->ElementCount()) return nullptr;
    return FParent->Elements(i + 1);
}

// ---------------------------------------------------------------- TXmlDocument

TXmlDocument::TXmlDocument() = default;
TXmlDocument::~TXmlDocument() = default;

void TXmlDocument::New(const std::string& rootName)
{
    FRoot = std::make_unique<TXmlNode>(rootName);
}

void TXmlDocument::LoadFromString(const std::string& utf8)
{
    FRoot.reset();
    QXmlStreamReader r(QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size())));
    std::unique_ptr<TXmlNode> root;
    TXmlNode* cur = nullptr;
    int depth = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (++depth > MaxDepth)
                throw EXmlError(LoadStr(SXmlTooDeep), static_cast<int>(r.lineNumber()),
                                static_cast<int>(r.columnNumber()));
            // Names keep their prefixes and the namespace declarations stay attributes, so a
            // document read and saved reads again as it was.
            const std::string name = ToStd(r.qualifiedName());
            TXmlNode* n;
            if (!cur) {
                root = std::make_unique<TXmlNode>(name);
                n = root.get();
            } else {
                n = cur->NodeNew(name);
            }
            for (const QXmlStreamNamespaceDeclaration& d : r.namespaceDeclarations()) {
                const std::string prefix = ToStd(d.prefix());
                n->SetAttribute(prefix.empty() ? "xmlns" : "xmlns:" + prefix, ToStd(d.namespaceUri()));
            }
            for (const QXmlStreamAttribute& a : r.attributes())
                n->SetAttribute(ToStd(a.qualifiedName()), ToStd(a.value()));
            cur = n;
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            cur = cur->Parent();
            break;
        case QXmlStreamReader::Characters:
            if (cur && !r.isWhitespace()) cur->SetValue(cur->Value() + ToStd(r.text()));
            break;
        default:
            break;
        }
    }
    if (r.hasError())
        throw EXmlError(FmtLoadStr(SXmlError, {r.errorString().toStdString()}), static_cast<int>(r.lineNumber()),
                        static_cast<int>(r.columnNumber()));
    if (!root) throw EXmlError(LoadStr(SXmlNoRoot));
    FRoot = std::move(root);
}

void TXmlDocument::LoadFromStream(TStream& stream)
{
    std::string data;
    const int64_t left = stream.Remaining();
    if (left > 0) {
        data.resize(static_cast<size_t>(left));
        data.resize(static_cast<size_t>(stream.Read(data.data(), static_cast<int32_t>(left))));
    }
    LoadFromString(data);
}

void TXmlDocument::LoadFromFile(const std::string& fileName)
{
    std::ifstream f(fileName, std::ios::binary);
    if (!f) {
        const int err = errno ? errno : EIO;
        FRoot.reset();
        throw EXmlError(FileErrorText(SFOpenErrorEx, fileName, err));
    }
    std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    LoadFromString(data);
}

std::string TXmlDocument::SaveToString() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    if (FRoot) WriteNode(w, *FRoot);
    w.writeEndDocument();
    return std::string(out.constData(), static_cast<size_t>(out.size()));
}

void TXmlDocument::SaveToStream(TStream& stream) const
{
    const std::string s = SaveToString();
    stream.WriteBuffer(s.data(), static_cast<int32_t>(s.size()));
}

void TXmlDocument::SaveToFile(const std::string& fileName) const
{
    try {
        WriteFileAtomic(fileName, SaveToString());
    } catch (const EFileReplaceError& e) {
        throw EXmlError(e.Message);
    }
}
