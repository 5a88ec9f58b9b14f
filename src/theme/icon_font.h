#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The icon fonts that draw the platforms' brand marks, each loaded on first use: Fork Awesome
// (its Debian package), and Font Awesome Free's brands font for the marks Fork Awesome lacks
// (fetched by scripts/setup, built into the app's resources when present). A mark whose font
// is missing, or that its font does not draw, falls back to a drawn symbol.
class IconFont : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ familyName CONSTANT)
    Q_PROPERTY(QString brandFamily READ brandFamilyName CONSTANT)
public:
    enum class Set { Fork, Brands };

    using QObject::QObject;

    static QString defaultPath(Set set = Set::Fork);
    // Tests point it elsewhere (a missing file stands for a machine without the font).
    static void setPath(const QString &path, Set set = Set::Fork);
    // Empty when the font could not be loaded.
    static QString family(Set set = Set::Fork);
    // The font is loaded and draws this code point.
    static bool hasGlyph(char32_t codePoint, Set set = Set::Fork);

    QString familyName() const { return family(Set::Fork); }
    QString brandFamilyName() const { return family(Set::Brands); }
};
