/*
 * Maps glyph names to icons and hands out the bitmaps drawn from them. ResGlyphNames holds the
 * fixed list of name and icon pairs; the TFGlyphsRes constructor turns it into a lookup table, and
 * Glyph draws a bitmap when its name is first asked for and caches it. Callers go through
 * GlyphsResGlyph, which needs CreateGlyphsResForm to have run before it can give anything but
 * nullptr. The bitmaps belong to the one global object and end with FreeGlyphsResForm.
 */
#include "foundation/FGlyphs.h"

#include "platform/rtl/SysUtils.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/SvgGlyphs.h"


// Null before CreateGlyphsResForm and after FreeGlyphsResForm, which GlyphsResGlyph allows for.
TFGlyphsRes* FGlyphsRes = nullptr;

namespace {

// Both maps are keyed by the upper-case name, so case does not matter: "GL_GrzPodl" and
// "gl_grzpodl" both become "GL_GRZPODL". A lookup that skips this step misses.
std::string ResGlyphKey(std::string_view Name)
{
    return AnsiUpperCase(Name);
}

} // namespace

// The lambda runs once, on the first call; later calls answer the same vector, so the reference
// stays valid for the rest of the run. A new glyph must be entered here, or Glyph answers nullptr
// for its name.
const std::vector<TResGlyphName>& ResGlyphNames()
{
    // By topic; a name with an icon of its own has none given.
    static const std::vector<TResGlyphName> names = [] {
        std::vector<TResGlyphName> all;
        // Enters each name as its own icon: "gl_Pompa" becomes the pair "gl_Pompa", "gl_Pompa".
        // Names that borrow another icon are pushed as explicit pairs instead.
        const auto own = [&all](std::initializer_list<const char*> list) {
            for (const char* n : list) all.push_back({n, n});
        };
        // Radiators
        own({"gl_Grz", "gl_GrzCzlonowy", "gl_GrzPlytowy", "gl_GrzPlytowyVK", "gl_GrzKonwektorowy", "gl_GrzKonwektorowyVK",
             "gl_GrzKLazienkowy", "gl_GrzRuraOzebr1", "gl_GrzRuraOzebr2", "gl_GrzRuraOzebr3", "gl_GrzRuraOzebr4",
             "gl_GrzRuraGlad1", "gl_GrzRuraGlad2", "gl_GrzRuraGlad3", "gl_GrzRuraGlad4", "gl_GrzPlytowyVKDol",
             "gl_GrzKonwektorowyVKDol", "gl_GrzKLazienkowyVKDol", "gl_Sciana", "gl_GrzCzlonowyVk", "gl_GrzCzlonowyVkDol"});
        // Floor heating
        own({"GL_GrzPodl"});
        // Fittings
        own({"gl_Dzt", "gl_DztZawor", "gl_DztZaworSkosny", "gl_DztZaworKulowy", "gl_DztRozdz2Boczny", "gl_DztRozdz2DolnyGora",
             "gl_DztRozdz2DolnyGoraDol", "gl_DztKompM", "gl_DztZaworKol", "gl_DztZaworSkosnyKol", "gl_DztZaworKulowyKoln",
             "gl_DztRdP", "gl_DztRdPKol", "gl_DztRG", "gl_DztRGKol", "gl_DztPrzepluwom", "gl_DztZaworZwr", "gl_DztZaworZwrKoln",
             "gl_DztZaworTermost", "gl_DztZaworGrzZas", "gl_DztZaworGrzPow", "gl_DztZaworTermZesp", "gl_DztZaworGrzZesp",
             "gl_DztFiltr", "gl_DztOdmulacz", "gl_DztKolano90", "gl_DztLuk90", "gl_DztKolano45", "gl_DztLuk45", "gl_DztKompU",
             "gl_DztRed", "gl_DztRoz", "gl_DztObejscie", "gl_DztOdsadzka", "gl_DztRozdz", "gl_DztRozdzZaw", "gl_DztRozdzRur",
             "gl_DztZaworGrzZespDol", "gl_DztDystrGrzTerm", "gl_DztDystrGrzTermS", "gl_DZTZaworGrzVK", "gl_DztZawor3D",
             "gl_DztZawor3DKoln", "gl_DztZawor4D", "gl_DztZawor4DKoln", "gl_DztZawor2D", "gl_DztZawor2DKoln",
             "gl_DztZaworTermost1Rur", "gl_DztZaworGrzZas1Rur", "gl_DztZaworGrzPow1Rur", "gl_DztZaworTermZesp1Rur",
             "gl_DztZaworGrzZesp1Rur", "gl_DztZaworGrzZespDol1Rur", "gl_DztDystrGrzTerm1Rur", "gl_DztDystrGrzTermS1Rur",
             "gl_DZTZaworGrzVK1Rur", "gl_DztZaworTerm3D1Rur", "gl_DZTModulPomp", "gl_DztModulPompByp", "gl_DztModulPomp3D",
             "gl_DztModulPomp3DByp", "gl_DztModulPomp4D", "gl_DztModulPomp4DByp", "gl_DZTRozdzGrzCU", "gl_DZTRozdzGrz"});
        // Pumps
        own({"gl_Pompa", "gl_PompaBliz"});
        // Pipes and their connections
        own({"gl_PrzewPow", "gl_Przew1Rur", "gl_PrzewZas", "gl_RuryStal", "gl_RuryMiedz", "gl_RuryPlast", "gl_ConnGW",
             "gl_ConnGZ", "gl_ConnMW", "gl_ConnMZ", "gl_ConnF10", "gl_ConnF16", "gl_ConnF20", "gl_ConnCUW", "gl_ConnCUZ",
             "gl_ConnP", "gl_ConnS", "gl_ConnDW", "gl_ConnDZ"});
        // Catalog lists
        own({"gl_All", "gl_ProdAll", "gl_ProdOther", "gl_Producer", "gl_CatTab", "gl_ListLeft", "gl_ListTop", "gl_ListAll",
             "gl_ListEdit"});
        // The drawing tool bar: mode and view buttons, then the tools without a glyph above
        own({"SBtn_PicEdit", "SBtn_TabEdit", "SBtn_Select", "PullDBtn_ScaleR", "SBtn_Repaint", "Btn_Pan", "SB_ZoomPrev",
             "SB_ZoomDynamic"});
        own({"PSBtn_RuryCon", "PSBtn_GrzUser1", "PSBtn_GrzUser2", "PSBtn_OdbNagrzew", "PSBtn_OdbPogrzCWU",
             "PSBtn_OdbGrzPodl", "PSBtn_OdbPetla1Rur", "PSBtn_DztUser1", "PSBtn_DztUser2", "SBtn_DztKryza", "SBtn_DztSetKv",
             "SBtn_Sygcis", "SBtn_ManifoldBox", "SBtn_BypasV", "SBtn_BypasH", "SBtn_KociolStojacy", "SBtn_KociolWiszacy",
             "SBtn_Wymiennik", "SBtn_WymiennikPlyt", "SBtn_PunktZasilania", "Sbtn_Zmiesz2", "Sbtn_Zmiesz1", "Sbtn_Zmiesz4",
             "Sbtn_Zmiesz6", "Sbtn_Zmiesz7", "Sbtn_Zmiesz8", "Sbtn_Zmiesz9", "Sbtn_Zmiesz10", "Sbtn_Zmiesz11",
             "Sbtn_LowLossHeader", "Sbtn_LowLossHeaderPump", "Sbtn_HeatBuffer", "Sbtn_HeatBufferPump", "PSbtn_FlatStation",
             "SBtn_Odpow", "SBtn_Termom", "SBtn_Manom", "SBtn_ZawBezp", "SBtn_NWDol", "SBtn_NWGora", "SBtn_RaiserCir",
             "SBtn_RaiserCirTop", "SBtn_Pomieszczenie", "SBtn_Stropy", "SBtn_Kota0", "SBtn_Kota", "SBtn_ItemLabel",
             "SBtn_DimH", "SBtn_DimV", "SBtn_WizFlors", "SBtn_Point", "SBtn_Line", "SBtn_FillRect", "SBtn_Rect",
             "SBtn_Circle1", "SBtn_FillCircle", "SBtn_Arc", "SBtn_TextLabel", "Sbtn_Text", "Sbtn_TextRect", "SBtn_FillArc",
             "SBtn_FillTriangle", "SBtn_WinPict", "SBtn_LayEdit", "SpeedButton20", "SBtn_WizNextFlor", "SBtn_WizNextRight",
             "SBtn_WizNextLeft", "SBtn_WizPionoP", "SBtn_WizSysMieszk", "SBtn_WizSysRozdz", "SBtn_WizUser1", "SBtn_WizUser2",
             "SBtn_WizUser3", "SBtn_WizUser4", "SBtn_WizUser5", "SBtn_WizUser6", "SBtn_WizUser7", "SBtn_NewBlock",
             "Sbtn_Synchro", "SBtn_PrzewZasRzut", "SBtn_PrzewPowRzut", "SBtn_Przew1RurRzut", "SBtn_GrzRzut", "SBtn_PodlRzut",
             "SBtn_ArmRzut", "SBtn_UrzLabelRzut", "SBtn_PomLabelRzut"});
        // This name has no icon of its own and is drawn with that of "SBtn_ItemLabel".
        all.push_back({"SBtn_ItemLabelRzut", "SBtn_ItemLabel"});
        // The main window's commands, by menu item; the program tool bar shows them too
        own({"File_New", "File_Open", "File_Save", "File_SaveAs", "File_SaveDXF", "File_SaveWMF", "File_Print",
             "File_PrintPreviev", "File_PrintFormat", "File_PlotPicture", "File_PlotPreview", "File_PlotFormat", "File_Exit",
             "Edit_Undo", "Edit_Cut", "Edit_Copy", "Edit_Paste", "Edit_Delete", "Edit_Group", "Edit_UnGroup",
             "Edit_MirrorL", "Edit_MirrorR", "ViewToolBars", "RotateViews", "PicProp", "ViewZoomIn", "ViewZoomOut",
             "ViewZoomRange", "ViewZoomAll", "ViewZoomWindow", "ViewMagnifier", "DatOglne", "DatPom", "DatRozw",
             "DataMaterialy", "DataGrzPodlKat", "DatFormEtyk", "DataEditPictures", "DataKatRur", "DataKatArm", "DataKatGrz",
             "DataKatProd", "M_CatPump", "M_CatPumpModule", "M_CatFlatStation", "M_CatHeatBuffer", "M_CatLowLossHeader",
             "Calc", "ResOglne", "ResPom", "ResPrz", "ResGrz", "ResDKGrzPodl", "ResGrzPodl", "ResInneOdb", "Pompy1", "ResObj",
             "ResNast", "M_ResFlatStation", "M_ResHeatBuffer", "M_ResLowLossHeader", "M_ResPumpModule", "M_ResEquipment",
             "ResRozw", "ResErrorsList", "ResMarRury", "ResnMatGrz", "ResMatArm", "M_AddEquipment", "M_ResToData", "ResSort",
             "ResFormat", "ParamParam", "ParamOpen", "ParmSave", "ParamSaveAs", "WindowTile", "WindowCascade",
             "WindowArrangeIcons", "WindowCloseAll", "HelpIndex", "HelpHelp", "M_Messages", "M_AutoUpdate", "HelpAbout"});
        // Menu commands that share the icon of a tool button or of another command, such as
        // "ViewPan" with "Btn_Pan". The second name goes straight to the icon loader and is not
        // looked up in this list again, so it must name an icon itself and not another alias.
        for (const TResGlyphName& alias : std::initializer_list<TResGlyphName>{
                 {"Edit_ChangeLayer", "SpeedButton20"}, {"Edit_MakeBlock", "SBtn_NewBlock"},
                 {"Edit_NextFlor", "SBtn_WizNextFlor"}, {"Edit_NextLeft", "SBtn_WizNextLeft"},
                 {"Edit_NextRight", "SBtn_WizNextRight"}, {"ViewZoomDynamic", "SB_ZoomDynamic"},
                 {"ViewZoomPrev", "SB_ZoomPrev"}, {"ViewPan", "Btn_Pan"}, {"ViewRepaint", "SBtn_Repaint"},
                 {"DatWarstwy", "SBtn_LayEdit"}, {"ResWarstwy", "SBtn_LayEdit"}, {"ResFormEtyk", "DatFormEtyk"}})
            all.push_back(alias);
        return all;
    }();
    return names;
}

TFGlyphsRes::TFGlyphsRes()
{
    // emplace keeps the first entry of a key, so a later name that differs from an earlier one
    // only in case would be ignored together with its icon.
    for (const TResGlyphName& n : ResGlyphNames()) FIcons.emplace(ResGlyphKey(n.Name), n.Icon);
}

// Destroys the cached bitmaps through their unique_ptrs, so pointers handed out by Glyph end here.
TFGlyphsRes::~TFGlyphsRes() = default;

// Answers the bitmap of a name, or nullptr when the name is not listed or its icon cannot be
// loaded. The cache keeps ownership, so callers must not delete the result. The method is const
// for its callers although it may add to the cache.
const TBitmap* TFGlyphsRes::Glyph(std::string_view Name) const
{
    const std::string key = ResGlyphKey(Name);
    // A cached entry may hold a null pointer from an earlier failed load; it is answered as it is,
    // so the load is not tried again.
    if (const auto drawn = FGlyphs.find(key); drawn != FGlyphs.end()) return drawn->second.get();
    const auto icon = FIcons.find(key);
    // Unknown names are not cached, so the cache holds only names from the list.
    if (icon == FIcons.end()) return nullptr;
    // Drawn on first use: most glyphs are never shown in a run.
    auto glyph = std::make_unique<TBitmap>();
    // The size is read at the first drawing and the bitmap is then kept, so a later change of
    // ScreenGlyphSize does not affect glyphs already cached. After a failed load the bitmap is
    // dropped, and the null pointer is stored in its place.
    if (!LoadIconGlyph(icon->second, ScreenGlyphSize(), clFuchsia, *glyph)) glyph.reset();
    // The cache is keyed by the name and not by the icon: "DatWarstwy" and "ResWarstwy" share
    // "SBtn_LayEdit" but get a bitmap each. The answer points to the bitmap itself, so it stays
    // valid when the map grows.
    return FGlyphs.emplace(key, std::move(glyph)).first->second.get();
}

bool TFGlyphsRes::HasGlyph(std::string_view Name) const
{
    // Asking draws and caches the glyph if that has not happened yet, so true means that its icon
    // did load, not merely that the name is listed.
    return Glyph(Name) != nullptr;
}

void CreateGlyphsResForm()
{
    // A repeated call keeps the existing object, and with it the bitmaps that callers may still
    // hold.
    if (!FGlyphsRes) FGlyphsRes = new TFGlyphsRes();
}

void FreeGlyphsResForm()
{
    delete FGlyphsRes;
    // Cleared so that later lookups give nullptr instead of reaching the deleted object, and so
    // that CreateGlyphsResForm can build a new one. Controls must have let go of their glyph
    // pointers before this call.
    FGlyphsRes = nullptr;
}

const TBitmap* GlyphsResGlyph(std::string_view Name)
{
    // Before creation and after release this gives the same nullptr as an unknown name, so callers
    // need a single check.
    return FGlyphsRes ? FGlyphsRes->Glyph(Name) : nullptr;
}

