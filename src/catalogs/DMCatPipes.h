#pragma once
// The pipe catalog data module. The least the connection codes ask of it: the look-up of
// connection types with their captions, descriptions, codes and glyphs; the pipe catalog issue
// adds the catalogs, records and forms.
#include <memory>

class TLookUp;

class TDM_CatPipes {
public:
    // Fills the look-up and becomes DM_CatPipes while it lives.
    TDM_CatPipes();
    ~TDM_CatPipes();
    TDM_CatPipes(const TDM_CatPipes&) = delete;
    TDM_CatPipes& operator=(const TDM_CatPipes&) = delete;

    // Captions, descriptions as hints, codes as id texts, the type as the id.
    TLookUp* LUp_ConnTypes() const { return FConnTypes.get(); }

private:
    std::unique_ptr<TLookUp> FConnTypes;
};

// The program-wide module; nil while none exists.
extern TDM_CatPipes* DM_CatPipes;
