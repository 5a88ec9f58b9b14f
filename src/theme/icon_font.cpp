/*
 * Loads each icon font set into the application font database the first time its family or glyphs
 * are asked for, and caches the outcome per set in a function-local static. family and hasGlyph
 * both go through ensure, which tries the load once; setPath clears the cache so the next call
 * loads from the new path.
 */
#include "theme/icon_font.h"

#include <QDebug>
#include <QFontDatabase>
#include <QRawFont>

#include <optional>
#include "utils/log.h"

namespace {
struct Loaded {
    QString path;
    std::optional<QString> family; // nothing: not tried yet
    QRawFont raw;
};

Loaded &loaded(IconFont::Set set)
{
    static Loaded fork{IconFont::defaultPath(IconFont::Set::Fork), {}, {}};
    static Loaded brands{IconFont::defaultPath(IconFont::Set::Brands), {}, {}};
    // Any set other than Fork gets the brands entry.
    return set == IconFont::Set::Fork ? fork : brands;
}

const QString &ensure(IconFont::Set set)
{
    Loaded &l = loaded(set);
    if (!l.family) {
        // Marked as tried before loading, so a failed load is neither retried nor warned about
        // again on later calls, only after setPath.
        l.family = QString();
        const int id = QFontDatabase::addApplicationFont(l.path);
        if (id >= 0) {
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty()) {
                l.family = families.constFirst();
                // The raw font is kept only for hasGlyph's supportsCharacter check.
                l.raw = QRawFont(l.path, 20);
            }
        }
        if (l.family->isEmpty())
            qCWarning(lcTheme).noquote() << "DEBUG: icon font not found at" << l.path << "- its brand marks fall back to symbols";
    }
    return *l.family;
}
} // namespace

QString IconFont::defaultPath(Set set)
{
    if (set == Set::Brands)
        return QStringLiteral(":/tovix/icons/fa-brands-400.ttf");
    return QStringLiteral("/usr/share/fonts/truetype/fork-awesome/forkawesome-webfont.ttf");
}

void IconFont::setPath(const QString &path, Set set)
{
    Loaded &l = loaded(set);
    l.path = path;
    l.family.reset();
    l.raw = QRawFont();
}

QString IconFont::family(Set set)
{
    return ensure(set);
}

bool IconFont::hasGlyph(char32_t codePoint, Set set)
{
    if (ensure(set).isEmpty())
        return false;
    const QRawFont &raw = loaded(set).raw;
    return raw.isValid() && raw.supportsCharacter(uint(codePoint));
}
