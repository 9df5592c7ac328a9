#include "platform/gui/FontList.h"

#include <QFontDatabase>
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

std::vector<int> RasterFontPointSizes(const std::string& Family)
{
    EnsureQtApplication();
    const QString family = QString::fromStdString(Family);
    std::vector<int> out;
    if (!QFontDatabase::families().contains(family) || QFontDatabase::isScalable(family)) return out;
    for (int size : QFontDatabase::pointSizes(family)) out.push_back(size);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}
