#pragma once
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The app's drawn pictures as SVG addresses for an Image: the icons (24 x 24 path data, no icon
// font), the spinner's arc and a few shapes. A picture is a texture the renderer batches with
// every other small picture, where a drawn shape needs a multisampled layer of its own to be
// smooth; each address stands for one picture, so icons of one name and colour share it.
class IconGlyphs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    struct Glyph {
        const char *path;
        bool stroke = false;    // drawn as a line of `width` (in 24ths) rather than filled
        double width = 1.8;
    };
    // Null for a name without an icon.
    static const Glyph *glyph(const QString &name);

    // Icon `name` in `color`; empty for a name without an icon.
    Q_INVOKABLE QString source(const QString &name, const QColor &color) const;
    // An arc of `sweep` degrees clockwise from three o'clock, with round ends, inside a square
    // of `size`: the spinner.
    Q_INVOKABLE QString arc(const QColor &color, double size, double lineWidth, double sweep) const;
    // `path` filled in `color` over a width x height box; `evenOdd` for the even-odd rule.
    Q_INVOKABLE QString shape(const QString &path, const QColor &color, double width, double height,
                              bool evenOdd) const;
    // A box with rounded lower corners of `radius`, filled with a gradient from `start` at the
    // top left to `end` at the bottom right.
    Q_INVOKABLE QString band(double width, double height, double radius, const QColor &start,
                             const QColor &end) const;
};
