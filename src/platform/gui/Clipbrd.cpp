#include "platform/gui/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <map>

#include "platform/gui/GuiInternal.h"

namespace {

std::map<uint32_t, std::string>& Formats()
{
    static std::map<uint32_t, std::string> m;
    return m;
}

QString MimeOf(uint32_t format)
{
    auto it = Formats().find(format);
    if (it == Formats().end()) return {};
    return QStringLiteral("application/x-hv-") + QString::fromStdString(it->second);
}

QClipboard* Board()
{
    EnsureQtApplication();
    return QGuiApplication::clipboard();
}

} // namespace

TClipboard* Clipboard()
{
    static TClipboard c;
    return &c;
}

uint32_t RegisterClipboardFormat(const std::string& name)
{
    for (const auto& [id, n] : Formats())
        if (n == name) return id;
    const uint32_t id = 0xC000 + static_cast<uint32_t>(Formats().size());
    Formats()[id] = name;
    return id;
}

std::string TClipboard::GetAsText() const { return FromQString(Board()->text()); }

void TClipboard::SetAsText(const std::string& text) { Board()->setText(ToQString(text)); }

bool TClipboard::HasFormat(uint32_t format) const
{
    const QMimeData* d = Board()->mimeData();
    if (!d) return false;
    if (format == CF_TEXT || format == CF_UNICODETEXT) return d->hasText();
    const QString mime = MimeOf(format);
    return !mime.isEmpty() && d->hasFormat(mime);
}

void TClipboard::Clear() { Board()->clear(); }

void TClipboard::SetAsBytes(uint32_t format, const std::vector<uint8_t>& data)
{
    const QString mime = MimeOf(format);
    if (mime.isEmpty()) return;
    auto* d = new QMimeData();
    d->setData(mime, QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));
    Board()->setMimeData(d);
}

std::vector<uint8_t> TClipboard::GetAsBytes(uint32_t format) const
{
    const QMimeData* d = Board()->mimeData();
    const QString mime = MimeOf(format);
    if (!d || mime.isEmpty() || !d->hasFormat(mime)) return {};
    const QByteArray b = d->data(mime);
    return {b.begin(), b.end()};
}

std::vector<std::string> SplitClipboardRows(std::string_view text)
{
    std::vector<std::string> rows;
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            rows.emplace_back(text.substr(start));
            break;
        }
        size_t end = lf;
        if (end > start && text[end - 1] == '\r') --end;
        rows.emplace_back(text.substr(start, end - start));
        start = lf + 1;
    }
    return rows;
}
