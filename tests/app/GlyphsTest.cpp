// The program's icons: every glyph the program asks for is drawn, is a picture (not a filled
// square) and looks unlike every glyph of another meaning. Writes the contact sheet
// screenshots/glyphs.png and the main window with its tool bars at the screen's scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "app/DMAction.h"
#include "foundation/DMGlyphs.h"
#include "app/DrawToolBar.h"
#include "foundation/FGlyphs.h"
#include "app/ProgramToolBar.h"
#include "catalog/DMCatProducers.h"
#include "catalog/DMDocItem.h"
#include "catalog16/DKGrz.h"
#include "catalog16/Dzt0.h"
#include "tables/Flibres.h"
#include "foundation/DrawRoutines.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/SvgGlyphs.h"

namespace {

struct TAskedGlyph {
    std::string Name;  // as the program asks for it
    std::string Icon;  // the meaning it shows
    std::shared_ptr<TBitmap> Glyph = std::make_shared<TBitmap>();
};

// The pixels of a glyph as text, for comparing two glyphs.
std::string PixelKey(const TBitmap& b)
{
    std::string key = std::to_string(b.GetWidth()) + "x" + std::to_string(b.GetHeight()) + ":";
    const TColor transparent = ColorToRGB(b.GetPixel(0, b.GetHeight() - 1));
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x) {
            const TColor c = ColorToRGB(b.GetPixel(x, y));
            key += c == transparent ? std::string("-") : std::to_string(c);
            key += ',';
        }
    return key;
}

// Why a glyph is no picture: empty, or a plain filled square (its drawn pixels fill their
// bounding box, and inside the box's edge they are all of one colour). Empty text: a picture.
std::string NoPicture(const TBitmap& b)
{
    if (b.GetEmpty()) return "missing";
    const TColor transparent = ColorToRGB(b.GetPixel(0, b.GetHeight() - 1));
    int left = b.GetWidth(), top = b.GetHeight(), right = -1, bottom = -1, drawn = 0;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            if (ColorToRGB(b.GetPixel(x, y)) != transparent) {
                ++drawn;
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (drawn == 0) return "empty";
    if (drawn < (right - left + 1) * (bottom - top + 1)) return {};
    std::set<TColor> inner;
    for (int y = top + 1; y < bottom; ++y)
        for (int x = left + 1; x < right; ++x) inner.insert(ColorToRGB(b.GetPixel(x, y)));
    return inner.size() <= 1 ? "a plain filled square" : std::string();
}

// Every glyph the program asks for, with the icon it shows.
std::vector<TAskedGlyph> AskedGlyphs()
{
    std::vector<TAskedGlyph> asked;
    const auto add = [&](const std::string& name, const std::string& icon, const TBitmap* glyph) {
        TAskedGlyph& a = asked.emplace_back();
        a.Name = name;
        a.Icon = icon;
        if (glyph) a.Glyph->Assign(*glyph);
    };
    std::map<std::string, std::string> iconOf;
    for (const TResGlyphName& n : ResGlyphNames()) iconOf[AnsiUpperCase(n.Name)] = n.Icon;
    const auto fromForm = [&](const std::string& name) {
        const auto it = iconOf.find(AnsiUpperCase(name));
        add(name, it == iconOf.end() ? "(not in the glyph form) " + name : it->second, GlyphsResGlyph(name));
    };
    for (const TResGlyphName& n : ResGlyphNames()) fromForm(n.Name);
    // What the catalogs and the drawing tools ask the form for.
    for (int kind = 0; kind <= 84; ++kind) fromForm(FittingKindGlyphName(kind));
    for (int kind : {181, 182, 183, 184, 188}) fromForm(FittingKindGlyphName(kind));
    for (int type = 0; type <= 24; ++type) fromForm(RadiatorTypeGlyphName(type));
    for (const TDrawToolDef& def : DrawToolDefs()) fromForm(def.Glyph ? def.Glyph : def.Name);
    // The numbered images of the lists.
    for (const auto& [index, icon] : GlyphModuleImages())
        add("DM_Glyphs " + std::to_string(index), icon, ImageListBitmap(DM_Glyphs->ImageList, index));
    const char* const docIcons[] = {"doc_ClosedSet", "doc_OpenSet", "doc_Document", nullptr, "doc_PriceList",
                                    "doc_Deleted", "doc_Missing", "doc_Ok", "doc_Internal", "doc_WrongPlace",
                                    "doc_OldCatalog", "doc_Related", "doc_Video"};
    for (int i = 0; i < 13; ++i)
        if (docIcons[i]) add("DM_DocItem " + std::to_string(i), docIcons[i], ImageListBitmap(DM_DocItem->Glyphs, i));
    const char* const producerIcons[] = {"gl_ProdAll", "gl_ProdOther", "gl_Producer", "prod_Catalog", "prod_Substitute"};
    for (int i = 0; i < 5; ++i)
        add("DM_CatProducers " + std::to_string(i), producerIcons[i], ImageListBitmap(DM_CatProducers->Glyphs, i));
    add("F_LibRes gl_ListEdit", "gl_ListEdit", F_LibRes->gl_ListEdit->GetGlyph());
    // The shared actions of the pop-up menus.
    for (const auto& [name, icon] : SharedActionIcons()) {
        const TCustomAction* action = DM_Actions()->FindAction(name);
        add(name, icon, action ? ActionGlyph(action) : nullptr);
    }
    return asked;
}

// The picture of each icon once, in the order first asked.
std::vector<const TAskedGlyph*> OnePerIcon(const std::vector<TAskedGlyph>& asked)
{
    std::vector<const TAskedGlyph*> one;
    std::set<std::string> seen;
    for (const TAskedGlyph& a : asked)
        if (seen.insert(a.Icon).second) one.push_back(&a);
    return one;
}

// Icons on a sheet: each drawn as it is and twice as large, its name below.
void WriteContactSheet(const std::vector<const TAskedGlyph*>& icons, const std::string& file)
{
    const int size = ScreenGlyphSize(), cellW = ScreenGlyphSize(150), cellH = 3 * size + ScreenGlyphSize(18), columns = 8;
    const int rows = (static_cast<int>(icons.size()) + columns - 1) / columns;
    TBitmap sheet(columns * cellW, rows * cellH);
    TCanvas& c = *sheet.GetCanvas();
    c.Brush->SetColor(clBtnFace);
    c.FillRect(Rect(0, 0, sheet.GetWidth(), sheet.GetHeight()));
    c.Font->SetName("DejaVu Sans");
    c.Font->SetSize(7);
    for (size_t i = 0; i < icons.size(); ++i) {
        const int x = static_cast<int>(i % columns) * cellW, y = static_cast<int>(i / columns) * cellH;
        const TBitmap& g = *icons[i]->Glyph;
        const TColor key = g.GetPixel(0, g.GetHeight() - 1);
        c.DrawTransparent(x + cellW / 2 - 2 * size, y + size / 2, g, key);
        TBitmap twice(2 * size, 2 * size);
        twice.GetCanvas()->StretchDraw(Rect(0, 0, 2 * size, 2 * size), g);
        c.DrawTransparent(x + cellW / 2, y + size / 4, twice, key);
        c.Brush->SetStyle(bsClear);
        c.TextOut(x + (cellW - c.TextWidth(icons[i]->Icon)) / 2, y + 2 * size + size / 2, icons[i]->Icon);
        c.Brush->SetStyle(bsSolid);
    }
    sheet.SaveToFile(ScreenshotPath(file));
}

std::string ScalePercent() { return std::to_string(ScreenGlyphSize(100)); }

TEST(Glyphs, EveryAskedGlyphIsAPictureOfItsOwnMeaning)
{
    const std::vector<TAskedGlyph> asked = AskedGlyphs();
    const int size = ScreenGlyphSize();
    std::map<std::string, std::string> iconOfPixels;
    for (const TAskedGlyph& a : asked) {
        SCOPED_TRACE(a.Name + " (" + a.Icon + ")");
        const std::string fault = NoPicture(*a.Glyph);
        EXPECT_EQ(fault, "");
        if (!fault.empty()) continue;
        EXPECT_EQ(a.Glyph->GetWidth(), size);
        EXPECT_EQ(a.Glyph->GetHeight(), size);
        // Two names of one meaning show one picture; two meanings never do.
        const auto [it, added] = iconOfPixels.emplace(PixelKey(*a.Glyph), a.Icon);
        if (!added) { EXPECT_EQ(it->second, a.Icon) << "looks the same as " << it->second; }
    }
    WriteContactSheet(OnePerIcon(asked), ScalePercent() == "100" ? "glyphs.png" : "glyphs-" + ScalePercent() + ".png");
}

// The icons keep to the one style: the 16-unit grid and the five colours.
TEST(Glyphs, IconFilesKeepToTheStyle)
{
    std::set<std::string> icons;
    for (const TAskedGlyph& a : AskedGlyphs()) icons.insert(a.Icon);
    const std::set<std::string> palette = {"#2b2b2b", "#ffffff", "#f2b300", "#d7261e", "#1f5fd1"};
    for (const std::string& icon : icons) {
        SCOPED_TRACE(icon);
        const std::string svg = ReadAll(IncludeTrailingPathDelimiter(IconsFolder()) + icon + ".svg");
        ASSERT_FALSE(svg.empty());
        EXPECT_NE(svg.find("viewBox=\"0 0 16 16\""), std::string::npos);
        for (size_t at = svg.find('#'); at != std::string::npos; at = svg.find('#', at + 1))
            EXPECT_EQ(palette.count(svg.substr(at, 7)), 1u) << svg.substr(at, 7);
    }
}

// A missing or broken icon gives no glyph rather than a stand-in, and SVG text is drawn at the
// size asked with its empty parts transparent.
TEST(Glyphs, RenderingAndMissingIcons)
{
    TBitmap glyph;
    EXPECT_FALSE(LoadIconGlyph("no such icon", 16, clFuchsia, glyph));
    EXPECT_TRUE(glyph.GetEmpty());
    EXPECT_FALSE(RenderSvgGlyph("<svg", 16, clFuchsia, glyph));
    ASSERT_TRUE(RenderSvgGlyph(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">)"
                               R"(<rect x="4" y="4" width="8" height="8" fill="#d7261e"/></svg>)",
                               32, clFuchsia, glyph));
    EXPECT_EQ(glyph.GetWidth(), 32);
    EXPECT_EQ(ColorToRGB(glyph.GetPixel(16, 16)), 0x1E26D7);
    EXPECT_EQ(ColorToRGB(glyph.GetPixel(4, 4)), ColorToRGB(clFuchsia));
    EXPECT_EQ(ColorToRGB(glyph.GetPixel(0, 31)), ColorToRGB(clFuchsia));
    EXPECT_EQ(GlyphsResGlyph("gl_NoSuchButton"), nullptr);
}

// A disabled button shows its glyph greyed (no colour left, the shape still there); a pressed
// one shows it one pixel down and to the right.
TEST(Glyphs, ButtonStatesDeriveFromTheGlyph)
{
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 40, 40);
    panel.SetBevelOuter(bvNone);
    TSpeedButton button(nullptr);
    button.SetParent(&panel);
    button.SetBounds(0, 0, 40, 40);
    button.SetGlyph(*GlyphsResGlyph("gl_PrzewZas"));
    const auto shot = [&] {
        auto b = std::make_unique<TBitmap>();
        panel.PaintTo(*b);
        return b;
    };
    const auto colourful = [](const TBitmap& b) {
        int n = 0;
        for (int y = 0; y < b.GetHeight(); ++y)
            for (int x = 0; x < b.GetWidth(); ++x) {
                const TColor c = ColorToRGB(b.GetPixel(x, y));
                const int r = c & 0xFF, g = (c >> 8) & 0xFF, bl = (c >> 16) & 0xFF;
                n += std::max({r, g, bl}) - std::min({r, g, bl}) > 60;
            }
        return n;
    };
    const auto upShot = shot();
    const TBitmap& up = *upShot;
    EXPECT_GT(colourful(up), 10);
    button.SetGroupIndex(1);
    button.SetDown(true);
    const auto downShot = shot();
    const TBitmap& down = *downShot;
    // The glyph's pixels moved by one: the pressed picture at (x+1, y+1) is the released one at (x, y).
    int same = 0, moved = 0;
    for (int y = 12; y < 28; ++y)
        for (int x = 12; x < 28; ++x)
            if (ColorToRGB(up.GetPixel(x, y)) != ColorToRGB(clBtnFace)) {
                ++moved;
                same += ColorToRGB(up.GetPixel(x, y)) == ColorToRGB(down.GetPixel(x + 1, y + 1));
            }
    EXPECT_GT(moved, 10);
    EXPECT_GT(same, moved * 9 / 10);
    button.SetDown(false);
    button.SetEnabled(false);
    const auto greyedShot = shot();
    const TBitmap& greyed = *greyedShot;
    EXPECT_EQ(colourful(greyed), 0);
    EXPECT_GT(CountColor(greyed, Rect(0, 0, 40, 40), ColorToRGB(clBtnShadow)), 10);
}

// The main window's tool bars: every button and every menu command shows its icon; pictures of
// the window at the screen's scale.
TEST(GlyphScreens, MainWindowToolBars)
{
    TMainWindow w({});
    TF_MainForm& f = *w.form;
    ASSERT_NE(f.ProgramBar, nullptr);
    EXPECT_GE(f.ProgramBar->Entries().size(), 20u);
    for (const auto& e : f.ProgramBar->Entries()) {
        SCOPED_TRACE(e.Button->GetName());
        EXPECT_EQ(NoPicture(*e.Button->GetGlyph()), "");
        // The button runs its menu item and is enabled as the item is.
        ASSERT_NE(f.MenuItem(e.Command), nullptr);
        EXPECT_EQ(e.Button->GetEnabled(), f.MenuItem(e.Command)->Enabled && f.MenuItemReachable(e.Command) &&
                                              static_cast<bool>(f.MenuItem(e.Command)->OnClick));
    }
    for (TSpeedButton* b : f.DrawBar->Buttons()) {
        SCOPED_TRACE(b->GetName());
        EXPECT_EQ(NoPicture(*b->GetGlyph()), "");
    }
    int commands = 0;
    for (int i = 0; i < f.ComponentCount(); ++i) {
        auto* item = dynamic_cast<TdxBarButton*>(f.Components(i));
        if (!item || item->DropDownMenu || f.MenuItem(item->GetName()) != item) continue;
        SCOPED_TRACE(item->GetName());
        ++commands;
        EXPECT_EQ(NoPicture(*item->GetGlyph()), "");
    }
    EXPECT_GT(commands, 80);

    f.DrawBar->P_ToolB_Picture->SetVisible(true);
    f.SetBounds(0, 0, ScreenGlyphSize(1000), ScreenGlyphSize(420));
    Pause(50);
    TBitmap shot;
    f.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("main-window-tool-bars-" + ScalePercent() + ".png"));
}

}  // namespace
