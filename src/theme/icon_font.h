#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The icon font with the platforms' brand marks (Fork Awesome, from its Debian package),
// loaded on first use. Without it every mark falls back to a drawn symbol.
class IconFont : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ familyName CONSTANT)
public:
    using QObject::QObject;

    static QString defaultPath();
    // Tests point it elsewhere (a missing file stands for a machine without the font).
    static void setPath(const QString &path);
    // Empty when the font could not be loaded.
    static QString family();
    // The font is loaded and draws this code point.
    static bool hasGlyph(char32_t codePoint);

    QString familyName() const { return family(); }
};
