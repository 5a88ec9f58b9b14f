#include "services/session_bus.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

namespace SessionBus {

namespace {
// A D-Bus address value: every byte outside the optionally-escaped set as %XX.
QByteArray escaped(const QByteArray &path)
{
    static const QByteArray plain = "-_/.\\*";
    QByteArray out;
    for (const char c : path) {
        const bool keep = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || plain.contains(c);
        if (keep)
            out += c;
        else
            out += '%' + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
    }
    return out;
}

// The user's own bus socket, as a login session's bus manager leaves it.
bool isUserBus(const QByteArray &path)
{
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}
} // namespace

bool preventAutolaunch()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isUserBus(runtime + "/bus")) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + escaped(runtime + "/bus"));
        return true;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", noBus);
    return false;
}

} // namespace SessionBus
