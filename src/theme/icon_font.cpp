#include "theme/icon_font.h"

#include <QDebug>
#include <QFontDatabase>
#include <QRawFont>

#include <optional>

namespace {
struct Loaded {
    QString path = IconFont::defaultPath();
    std::optional<QString> family; // nothing: not tried yet
    QRawFont raw;
};

Loaded &loaded()
{
    static Loaded l;
    return l;
}

const QString &ensure()
{
    Loaded &l = loaded();
    if (!l.family) {
        l.family = QString();
        const int id = QFontDatabase::addApplicationFont(l.path);
        if (id >= 0) {
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty()) {
                l.family = families.constFirst();
                l.raw = QRawFont(l.path, 20);
            }
        }
        if (l.family->isEmpty())
            qWarning().noquote() << "DEBUG: icon font not found at" << l.path << "- brand marks fall back to symbols";
    }
    return *l.family;
}
} // namespace

QString IconFont::defaultPath()
{
    return QStringLiteral("/usr/share/fonts/truetype/fork-awesome/forkawesome-webfont.ttf");
}

void IconFont::setPath(const QString &path)
{
    Loaded &l = loaded();
    l.path = path;
    l.family.reset();
    l.raw = QRawFont();
}

QString IconFont::family()
{
    return ensure();
}

bool IconFont::hasGlyph(char32_t codePoint)
{
    if (ensure().isEmpty())
        return false;
    const QRawFont &raw = loaded().raw;
    return raw.isValid() && raw.supportsCharacter(uint(codePoint));
}
