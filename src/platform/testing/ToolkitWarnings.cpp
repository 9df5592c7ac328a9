#include "platform/testing/ToolkitWarnings.h"

#include <QString>
#include <QtGlobal>

namespace {
std::vector<std::string>* Heard = nullptr;
}  // namespace

std::vector<std::string> ToolkitWarnings(const std::function<void()>& Run)
{
    std::vector<std::string> heard;
    Heard = &heard;
    const QtMessageHandler old = qInstallMessageHandler([](QtMsgType t, const QMessageLogContext&, const QString& m) {
        if (Heard && t != QtDebugMsg && t != QtInfoMsg) Heard->push_back(m.toStdString());
    });
    try {
        Run();
    } catch (...) {
        qInstallMessageHandler(old);
        Heard = nullptr;
        throw;
    }
    qInstallMessageHandler(old);
    Heard = nullptr;
    return heard;
}
