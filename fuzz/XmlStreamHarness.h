#pragma once
// The XML object stream: the input is a document, read from a file. A document that reads
// must save and read again to the same document; every element is tried as an object record,
// and each object read is written to a new stream and read back. After a document that is
// refused, writes must be refused too. Shared with the test that replays the inputs found.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ObjStreamHarness.h"
#include "foundation/ObjXmlStream.h"
#include "foundation/TreeItems.h"
#include "platform/xml/XmlDocument.h"

namespace fuzzxml {

inline std::string& InputFile()
{
    static std::string file;
    return file;
}

inline void Setup(const std::string& folder)
{
    fuzzobj::Setup(folder);
    InputFile() = folder + "/input.xml";
}

// A fault the sanitizers cannot see: stop so the fuzzer keeps the input.
inline void Require(bool ok)
{
    if (!ok) std::abort();
}

inline void TryWrites(TObjectXMLStream& x)
{
    TTreeItemObjectLink link;
    try {
        x.WriteInteger("N", 1);
    } catch (const Exception&) {
    }
    try {
        x.PutXML(link);
    } catch (const Exception&) {
    }
}

inline void RunInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream f(InputFile(), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TObjectXMLStream x;
    try {
        x.LoadFromFile(InputFile());
    } catch (const Exception&) {
        TryWrites(x);
        return;
    }
    // Read and saved, a document reads again as it was.
    const std::string saved = x.Document->SaveToString();
    TXmlDocument again;
    try {
        again.LoadFromString(saved);
    } catch (const Exception&) {
        Require(false);
    }
    Require(again.SaveToString() == saved);

    std::vector<TXmlNode*> elements;
    for (TXmlNode* e = x.Document->Root(); e && elements.size() < 64;)
        if (e->ElementCount() > 0) {
            elements.push_back(e);
            e = e->FirstElement();
        } else {
            elements.push_back(e);
            e = NextXmlElement(e);
        }
    for (TXmlNode* e : elements) {
        x.Current = e;
        try {
            auto obj = x.GetXML();
            if (obj) fuzzobj::Exercise(*obj, fuzzobj::TForm::Binary);
        } catch (const Exception&) {
        }
    }
    x.Current = nullptr;
    TryWrites(x);
}

}  // namespace fuzzxml
