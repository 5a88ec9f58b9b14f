/*
 * Keeps one process-wide slot per platform facility and hands out its implementation: the
 * installed override when one is set, else a desktop implementation made on first use and then
 * kept. Each getter and setter touches only its own slot, so overrides can be installed and
 * cleared in any order. Clearing with nullptr brings back the desktop object, which survives while
 * an override is in place. Every slot is a function-local static, built on first access rather
 * than during static initialization.
 */
#include "platform/platform.h"

#include "platform/app_lifecycle.h"
#include "platform/display_mode.h"
#include "platform/contacts.h"
#include "platform/local_auth.h"
#include "platform/notification_listener.h"
#include "platform/package_info.h"
#include "platform/permissions.h"
#include "platform/url_launcher.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace {
// One slot per facility: the installed override, else the lazily made desktop one.
template <typename Interface, typename Desktop>
struct Slot {
    // Not owned: the caller keeps it alive for as long as it is installed.
    Interface *override = nullptr;
    std::unique_ptr<Interface> desktop;

    Interface &get()
    {
        if (override)
            return *override;
        // Made once on demand and owned by the slot; a later override hides it without destroying
        // it.
        if (!desktop)
            desktop = std::make_unique<Desktop>();
        return *desktop;
    }
};

Slot<LocalAuth, DesktopLocalAuth> &localAuthSlot()
{
    static Slot<LocalAuth, DesktopLocalAuth> s;
    return s;
}
Slot<UrlLauncher, DesktopUrlLauncher> &urlLauncherSlot()
{
    static Slot<UrlLauncher, DesktopUrlLauncher> s;
    return s;
}
// The desktop lifecycle is a QObject: it belongs to the application object, not to static
// destruction.
struct LifecycleSlot {
    AppLifecycle *override = nullptr;
    QPointer<DesktopLifecycle> desktop;

    AppLifecycle &get()
    {
        if (override)
            return *override;
        // The QPointer turns null if the application object has deleted the lifecycle, so the next
        // call makes a new one instead of returning a dangling reference.
        if (!desktop)
            desktop = new DesktopLifecycle(QCoreApplication::instance());
        return *desktop;
    }
};

LifecycleSlot &lifecycleSlot()
{
    static LifecycleSlot s;
    return s;
}
Slot<PackageInfoSource, BuildPackageInfo> &packageInfoSlot()
{
    static Slot<PackageInfoSource, BuildPackageInfo> s;
    return s;
}
Slot<Permissions, DesktopPermissions> &permissionsSlot()
{
    static Slot<Permissions, DesktopPermissions> s;
    return s;
}
Slot<NotificationListener, DesktopNotificationListener> &notificationListenerSlot()
{
    static Slot<NotificationListener, DesktopNotificationListener> s;
    return s;
}
Slot<DisplayMode, DesktopDisplayMode> &displayModeSlot()
{
    static Slot<DisplayMode, DesktopDisplayMode> s;
    return s;
}
Slot<ContactPicker, DesktopContactPicker> &contactsSlot()
{
    static Slot<ContactPicker, DesktopContactPicker> s;
    return s;
}
} // namespace

// A returned reference points at whichever object was chosen at call time; installing an override
// later does not redirect it.
LocalAuth &Platform::localAuth() { return localAuthSlot().get(); }
UrlLauncher &Platform::urlLauncher() { return urlLauncherSlot().get(); }
AppLifecycle &Platform::lifecycle() { return lifecycleSlot().get(); }
PackageInfoSource &Platform::packageInfo() { return packageInfoSlot().get(); }
Permissions &Platform::permissions() { return permissionsSlot().get(); }
NotificationListener &Platform::notificationListener() { return notificationListenerSlot().get(); }
ContactPicker &Platform::contacts() { return contactsSlot().get(); }

// Setters only replace the override pointer; after nullptr the next get falls back to the desktop
// object.
void Platform::setLocalAuth(LocalAuth *impl) { localAuthSlot().override = impl; }
void Platform::setUrlLauncher(UrlLauncher *impl) { urlLauncherSlot().override = impl; }
void Platform::setLifecycle(AppLifecycle *impl) { lifecycleSlot().override = impl; }
void Platform::setPackageInfo(PackageInfoSource *impl) { packageInfoSlot().override = impl; }
void Platform::setPermissions(Permissions *impl) { permissionsSlot().override = impl; }
void Platform::setNotificationListener(NotificationListener *impl)
{
    notificationListenerSlot().override = impl;
}

DisplayMode &Platform::displayMode() { return displayModeSlot().get(); }
void Platform::setDisplayMode(DisplayMode *impl) { displayModeSlot().override = impl; }
void Platform::setContacts(ContactPicker *impl) { contactsSlot().override = impl; }
