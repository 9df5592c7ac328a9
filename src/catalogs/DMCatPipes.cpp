#include "catalogs/DMCatPipes.h"

#include <string_view>

#include "app/FGlyphs.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"

TDM_CatPipes* DM_CatPipes = nullptr;

namespace {

struct TConnTypeRow {
    std::string_view Caption, Description, Code, Glyph;
    int32_t Id;
};

// In list order; the captions mix scripts as the users type them (Latin M, CU, F and D).
constexpr TConnTypeRow kConnTypeRows[] = {
    {"", "Brak połączenia", "", "", EmptyInt},
    {"РВ", "Резьба внутренняя дюймовая.", "GW", "gl_ConnGW", 105},
    {"РН", "Резьба наружная дюймовая.", "GZ", "gl_ConnGZ", 100},
    {"MВ", "Резьба внутренняя метрическая.", "MW", "gl_ConnMW", 205},
    {"MН", "Резьба наружная метрическая.", "MZ", "gl_ConnMZ", 200},
    {"F10", "Соединение фланцевое PN 10.", "F10", "gl_ConnF10", 120},
    {"F16", "Соединение фланцевое PN 16.", "F16", "gl_ConnF16", 125},
    {"F20", "Соединение фланцевое PN 20.", "F20", "gl_ConnF20", 130},
    {"CUВ", "Диаметр трубопровода Cu, соединение внутреннее паяное.", "CUW", "gl_ConnCUW", 225},
    {"CUН", "Диаметр трубопровода Cu, соединение наружное паяное.", "CUZ", "gl_ConnCUZ", 220},
    {"П", "Пресс-соединение зажимное ", "P", "gl_ConnP", 10},
    {"С", "Соединение зажимное свинчиваемое.", "S", "gl_ConnS", 15},
    {"Флан.", "Соединение фланцевое", "DW", "gl_ConnDW", 5},
    {"D - нар.", "Диаметр трубопровода, соединение наружное ", "DZ", "gl_ConnDZ", 0},
};

}  // namespace

TDM_CatPipes::TDM_CatPipes() : FConnTypes(std::make_unique<TLookUp>())
{
    for (const TConnTypeRow& row : kConnTypeRows) {
        TCustomLookUpItem& item =
            FConnTypes->Add(std::string(row.Caption), std::string(row.Description), row.Id, std::string(row.Code));
        if (!row.Glyph.empty())
            if (const TBitmap* glyph = GlyphsResGlyph(row.Glyph)) item.SetGlyph(glyph);
    }
    DM_CatPipes = this;
}

TDM_CatPipes::~TDM_CatPipes()
{
    if (DM_CatPipes == this) DM_CatPipes = nullptr;
}
