#pragma once
// Document entries of catalog items: catalog cards, videos and headings, or references
// ("<symbol>") to items of the documentation catalog; and the tables that name their kinds.
#include <cstdint>
#include <string>

#include "foundation/EmptyValues.h"
#include "foundation/LinesItem.h"

// The folder of the product documentation: the user's data folder, "Vorplan/Documentation/".
const std::string& GetDocumentationFolder();
void SetDocumentationFolder(const std::string& Folder);

// A row of the document tables: caption, symbol, id and image index (-1: none).
struct TDocTableRow {
    const char* Caption;
    const char* Symbol;
    int32_t Id;
    int32_t Image;
};
// Caption types, file types, file states (the rows as the documents window shows them).
const TDocTableRow* DocCaptionTypes(int32_t& Count);
const TDocTableRow* DocFileTypes(int32_t& Count);
const TDocTableRow* DocFileStates(int32_t& Count);
// The row of an id, or nullptr.
const TDocTableRow* FindDocRow(const TDocTableRow* Rows, int32_t Count, int32_t Id);

class TDocItem0 : public TLinesItem {
public:
    TDocItem0() = default;
    explicit TDocItem0(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    // The caption (own or of the caption type) is empty.
    bool IsEmpty() const override;

    // Negative levels read as 0.
    int32_t GetLevel() const { return FLevel < 0 ? 0 : FLevel; }
    void SetLevel(int32_t Value) { FLevel = Value; }
    uint16_t GetTreeLevel() override { return static_cast<uint16_t>(GetLevel()); }
    // The own caption, else the caption type's.
    std::string GetCaption() override;
    void SetCaption(const std::string& Value) override { FCaption = Value; }
    std::string GetHint() override { return FHint; }
    void SetHint(const std::string& Value) override { FHint = Value; }
    // Names stored as ":" and the rest stand inside the documentation folder.
    std::string GetFileName() const;
    // Trimmed; a name inside the documentation folder is stored as ":" and the rest; Polish
    // letters become plain letters.
    void SetFileName(const std::string& Value);
    const std::string& GetStoredFileName() const { return FFileName; }
    bool Visible = true;
    std::string GetPages() const { return FPages; }
    void SetPages(const std::string& Value);
    std::string GetDestination() const { return FDestination; }
    void SetDestination(const std::string& Value);
    int32_t CaptionTyp = EmptyInt;
    int32_t GetTyp() override { return FTyp; }
    void SetTyp(int32_t Value) override { FTyp = Value; }

    // The caption refers to a documentation catalog item: "<", at least one character, ">".
    bool IsDocItem() const;
    bool IsParentRelatedDocItem() const { return CaptionTyp == 250; }
    // 0 PDF, 1 SWF, 2 WMV, 255 anything else (by the extension, any case).
    uint8_t GetDocFileType() const;
    int32_t GetFileState() const { return 0; }
    // Visible with a caption.
    bool IsShownEntry();
    // The page to open: 1 for no pages, the leading number of the pages text otherwise.
    int32_t FirstPage() const;
    // The caption type row's image; -1 without a row.
    int32_t GetCaptionTypImage() const;

protected:
    std::string FCaption;

private:
    int32_t FLevel = 0;
    std::string FHint;
    std::string FFileName;
    std::string FPages;
    std::string FDestination;
    int32_t FTyp = EmptyInt;
    std::string OwnOrTypeCaption() const;
};
