#pragma once
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Shadows as pictures: a rounded box blurred once on the CPU, as an address for the nine-patch
// of SoftShadow.qml. Every renderer draws it, and a still page costs nothing for it; the same
// shadow over a box of another size is the same picture, stretched.
class SoftShadows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // How far a blur of `sigma` reaches beyond the box, in pixels.
    Q_INVOKABLE int reach(double sigma) const { return reachOf(sigma); }
    static int reachOf(double sigma);
    // The picture of a `width` x `height` box with corners of `radius`, blurred by `sigma` and
    // filled with `color`, with `reach(sigma)` pixels of margin on every side. Boxes wider or
    // taller than the corners and the blur need give a picture of the smallest size that
    // still stretches well.
    Q_INVOKABLE QString source(int width, int height, double radius, double sigma, const QColor &color) const
    {
        return picture(width, height, radius, sigma, color);
    }
    static QString picture(int width, int height, double radius, double sigma, const QColor &color);
    // The box side the picture is drawn for, once clamped.
    static int pictureSide(int side, double radius, double sigma);
};
