/*
 * Hands out the installed channel or a desktop one made on first call. The desktop invoke always
 * returns a non-empty text naming the method and the channel, so every settings call fails there.
 */
#include "platform/settings_channel.h"

namespace {
SettingsChannel *installed = nullptr;
}

SettingsChannel &SettingsChannel::instance()
{
    static DesktopSettingsChannel desktop;
    return installed ? *installed : desktop;
}

void SettingsChannel::setInstance(SettingsChannel *channel)
{
    installed = channel;
}

QCoro::Task<QString> DesktopSettingsChannel::invoke(QString method)
{
    co_return QStringLiteral("%1 is not available on this platform (channel %2)").arg(method, name);
}
