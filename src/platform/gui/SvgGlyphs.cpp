#include "platform/gui/SvgGlyphs.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/gui/GuiInternal.h"
#include "platform/rtl/Files.h"

namespace {

// Below this opacity an edge pixel counts as empty: blended, it would only show as a fringe.
constexpr int kEdgeAlpha = 80;

}  // namespace

int ScreenGlyphSize(int Base)
{
    EnsureQtApplication();
    return std::max(1, (Base * ScreenLogPixels() + 48) / 96);
}

std::string IconsFolder() { return IncludeTrailingPathDelimiter(ExecutableFolder()) + "icons"; }

bool RenderSvgGlyph(std::string_view Svg, int Size, TColor Key, TBitmap& Glyph)
{
    EnsureQtApplication();
    QSvgRenderer renderer(QByteArray(Svg.data(), static_cast<qsizetype>(Svg.size())));
    if (!renderer.isValid() || Size <= 0) return false;
    QImage drawn(Size, Size, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    {
        QPainter p(&drawn);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(0, 0, Size, Size));
    }
    const QRgb key = ToQRgb(Key), face = ToQRgb(clBtnFace);
    Glyph.SetSize(Size, Size);
    TPaintBuffer& buf = Glyph.Buffer();
    buf.EndPaint();
    QImage& out = *buf.Image;
    const auto mix = [](int over, int under, int alpha) { return (over * alpha + under * (255 - alpha) + 127) / 255; };
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            const QRgb c = drawn.pixel(x, y);
            const int a = qAlpha(c);
            if (a < kEdgeAlpha || (x == 0 && y == Size - 1)) {
                out.setPixel(x, y, key);
                continue;
            }
            out.setPixel(x, y, qRgb(mix(qRed(c), qRed(face), a), mix(qGreen(c), qGreen(face), a), mix(qBlue(c), qBlue(face), a)));
        }
    return true;
}

bool LoadIconGlyph(std::string_view Name, int Size, TColor Key, TBitmap& Glyph)
{
    const std::string path = IncludeTrailingPathDelimiter(IconsFolder()) + std::string(Name) + ".svg";
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    return RenderSvgGlyph(text.str(), Size, Key, Glyph);
}
