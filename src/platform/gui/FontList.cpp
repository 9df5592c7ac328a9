#include "platform/gui/FontList.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QList>
#include <QStringList>

#include <algorithm>

#include "platform/gui/GuiInternal.h"

std::vector<TFontFamilyInfo> InstalledFontFamilies()
{
    EnsureQtApplication();
    std::vector<TFontFamilyInfo> out;
    for (const QString& family : QFontDatabase::families()) {
        // Foundry variants ("Family [Foundry]") are the same family for the user.
        QString name = family;
        if (const qsizetype b = name.indexOf(" ["); b > 0) name.truncate(b);
        TFontFamilyInfo info;
        info.Name = FromQString(name);
        if (std::any_of(out.begin(), out.end(), [&](const TFontFamilyInfo& f) { return f.Name == info.Name; }))
            continue;
        info.TrueType = QFontDatabase::isScalable(family);
        info.FixedPitch = QFontDatabase::isFixedPitch(family);
        const auto systems = QFontDatabase::writingSystems(family);
        info.Symbol = systems.contains(QFontDatabase::Symbol) && !systems.contains(QFontDatabase::Latin);
        out.push_back(std::move(info));
    }
    std::sort(out.begin(), out.end(), [](const TFontFamilyInfo& a, const TFontFamilyInfo& b) { return a.Name < b.Name; });
    return out;
}

std::vector<TRasterFontSize> RasterFontSizes(const std::string& Family)
{
    EnsureQtApplication();
    const QString family = QString::fromStdString(Family);
    std::vector<TRasterFontSize> out;
    if (!QFontDatabase::families().contains(family) || QFontDatabase::isScalable(family)) return out;
    QList<int> sizes = QFontDatabase::pointSizes(family);
    std::sort(sizes.begin(), sizes.end());
    for (int points : sizes) {
        QFont font(family);
        font.setPointSize(points);
        const QFontMetrics metrics(font);
        const int em = QFontInfo(font).pixelSize();
        out.push_back({metrics.height(), std::max(0, metrics.height() - em)});
    }
    return out;
}
