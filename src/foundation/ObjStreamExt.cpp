#include "foundation/ObjStreamExt.h"

#include "foundation/DMLanguages.h"
#include "foundation/EmptyValues.h"

TObjectStreamExt::TObjectStreamExt(int32_t Language) : TObjectStream(), FLanguage(Language) {}

TObjectStreamExt::TObjectStreamExt(int32_t CaptionId, const std::string& FileName, TFileVerInfo* Signatures,
                                   uint16_t Mode, uint8_t& HeaderFlag, int32_t Language)
    : TObjectStream(TDeferOpen{}), FLanguage(Language)
{
    OpenFile(CaptionId, FileName, Signatures, Mode, HeaderFlag, false);
}

int32_t TObjectStreamExt::GetLanguageIndex()
{
    return FLanguage == EmptyInt ? TObjectStream::GetLanguageIndex() : FLanguage;
}

std::string TObjectStreamExt::GetLanguage()
{
    return FLanguage == EmptyInt ? TObjectStream::GetLanguage() : TDM_Languages::LanguageName(FLanguage);
}

void TObjectStreamExt::SetLanguage(const std::string& Name) { FLanguage = TDM_Languages::FindLanguageByName(Name); }

// A stream without a language of its own (no version-info block) keeps the program's page.
void TObjectStreamExt::UseLanguageCodePage() { SetCodePage(LanguageCodePage(FLanguage)); }

TCodePage LanguageCodePage(int32_t LanguageIndex)
{
    switch (TDM_Languages::GetCodePage(LanguageIndex)) {
    case 1250: return TCodePage::Cp1250;
    case 1252: return TCodePage::Cp1252;
    default: return TCodePage::Cp1251;
    }
}
