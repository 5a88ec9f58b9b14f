#include "app/text_scale.h"

#include <QtGlobal>

TextScale::TextScale(QObject *parent) : QObject(parent)
{
    // A desktop has no system text scale; TOVIX_TEXT_SCALE stands in for it.
    bool ok = false;
    const double fromEnv = qEnvironmentVariable("TOVIX_TEXT_SCALE").toDouble(&ok);
    if (ok && fromEnv > 0)
        m_system = fromEnv;
}

double TextScale::clamp(double systemFactor)
{
    return qBound(1.0, systemFactor, 1.15);
}

void TextScale::setSystem(double factor)
{
    if (qFuzzyCompare(m_system, factor))
        return;
    m_system = factor;
    emit changed();
}
