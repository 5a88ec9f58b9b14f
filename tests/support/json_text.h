#pragma once
// JSON written as text in a test, and back.
#include <QString>

#include "utils/json.h"

// Test data written by hand: text that does not parse is a fault of the test itself.
inline Json json(const QString &text)
{
    const Json value = Json::parse(text.toStdString(), nullptr, false);
    if (value.is_discarded())
        qFatal("bad fixture: %s", qPrintable(text));
    return value;
}

inline QString dump(const Json &value)
{
    return QString::fromStdString(value.dump());
}

// The string under `key`; empty when there is none or it is no string.
inline QString stringAt(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}
