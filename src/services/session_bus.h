#pragma once
#include <QString>

// The session bus the keychain (and the accessibility bridge) would reach for. Without
// one, D-Bus libraries start a bus daemon of their own ("autolaunch") that outlives the
// app; this check runs first, before anything touches D-Bus.
namespace SessionBus {

// The address that tells every D-Bus library there is no session bus to reach or start.
inline const char *const noBus = "disabled:";

// A session bus named in DBUS_SESSION_BUS_ADDRESS, or the user's bus socket in
// XDG_RUNTIME_DIR (then named there), gives true. Otherwise the address becomes `noBus`,
// so connections fail at once and the keychain reports itself unavailable, and the
// result is false.
bool preventAutolaunch();

} // namespace SessionBus
