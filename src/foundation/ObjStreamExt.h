#pragma once
// The object stream that carries a language: its strings are in that language's code page.
// The catalog files are read and written through it.
#include <cstdint>
#include <string>

#include "foundation/ObjStream.h"

class TObjectStreamExt : public TObjectStream {
public:
    // Over a new memory stream, in the language at the index (the empty integer: inherited).
    explicit TObjectStreamExt(int32_t Language);
    // Opens the file as TObjectStream does. A file read takes its language from its header;
    // a file written records the given language (the empty integer: the program's).
    TObjectStreamExt(int32_t CaptionId, const std::string& FileName, TFileVerInfo* Signatures, uint16_t Mode,
                     uint8_t& HeaderFlag, int32_t Language);

    // The stream's own language, or the inherited one when its own is the empty integer.
    int32_t GetLanguageIndex() override;
    void SetLanguageIndex(int32_t Index) override { FLanguage = Index; }
    // The language's name; the program's for an inherited language.
    std::string GetLanguage() override;
    // The language of that name (the empty integer for a name not known).
    void SetLanguage(const std::string& Name) override;
    std::string LanguageName() { return GetLanguage(); }
    void SetLanguageByName(const std::string& Name) { SetLanguage(Name); }
    // Switches the stream's single-byte strings to the code page of its own language.
    void UseLanguageCodePage();
    // The language the stream was given or read (the empty integer when none).
    int32_t OwnLanguage() const { return FLanguage; }

    std::string Text;

private:
    int32_t FLanguage;
};

// The single-byte code page of a language (1251 for the empty index or one of another page).
TCodePage LanguageCodePage(int32_t LanguageIndex);
