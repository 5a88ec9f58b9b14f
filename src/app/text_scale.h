#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The system text scale as pages see it: clamped to 1.0 to 1.15 so layouts keep their shape.
// Page text multiplies its point sizes by TextScale.factor.
class TextScale : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double system READ system WRITE setSystem NOTIFY changed)
    Q_PROPERTY(double factor READ factor NOTIFY changed)
public:
    explicit TextScale(QObject *parent = nullptr);

    static double clamp(double systemFactor);

    double system() const { return m_system; }
    void setSystem(double factor);
    double factor() const { return clamp(m_system); }

signals:
    void changed();

private:
    double m_system = 1.0;
};
