#pragma once

class AppLifecycle;
class DisplayMode;
class ContactPicker;
class LocalAuth;
class NotificationListener;
class PackageInfoSource;
class Permissions;
class UrlLauncher;

// The phone facilities the app uses, each behind its interface. By default the desktop
// implementations; tests install their own (not owned here) and pass nullptr to restore.
class Platform {
public:
    static LocalAuth &localAuth();
    static UrlLauncher &urlLauncher();
    static AppLifecycle &lifecycle();
    static PackageInfoSource &packageInfo();
    static Permissions &permissions();
    static NotificationListener &notificationListener();
    static DisplayMode &displayMode();
    static ContactPicker &contacts();

    static void setLocalAuth(LocalAuth *impl);
    static void setUrlLauncher(UrlLauncher *impl);
    static void setLifecycle(AppLifecycle *impl);
    static void setPackageInfo(PackageInfoSource *impl);
    static void setPermissions(Permissions *impl);
    static void setNotificationListener(NotificationListener *impl);
    static void setDisplayMode(DisplayMode *impl);
    static void setContacts(ContactPicker *impl);
};
