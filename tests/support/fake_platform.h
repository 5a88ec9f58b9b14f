#pragma once
#include "platform/app_lifecycle.h"
#include "platform/contacts.h"
#include "platform/image_picker.h"
#include "platform/local_auth.h"
#include "platform/notification_listener.h"
#include "platform/package_info.h"
#include "platform/permissions.h"
#include "platform/url_launcher.h"
#include "utils/completion.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

// Local authentication whose answers a test scripts. With holdPrompts set, every prompt
// waits until release() so a test can see what happens while one is open.
class FakeLocalAuth : public QObject, public LocalAuth {
    Q_OBJECT
public:
    bool biometrics = true;
    bool deviceSupported = true;
    LocalAuthResult answer = LocalAuthResult::passed();
    bool holdPrompts = false;

    int prompts = 0;       // prompts started
    int openPrompts = 0;   // prompts not answered yet
    QStringList reasons;

    QCoro::Task<bool> canCheckBiometrics() override;
    QCoro::Task<bool> isDeviceSupported() override;
    QCoro::Task<LocalAuthResult> authenticate(QString reason) override;

    // Answers every held prompt with the current answer.
    void release();

    void answerPassed() { answer = LocalAuthResult::passed(); }
    void answerRefused() { answer = LocalAuthResult::refused(); }
    void answerCanceled() { answer = LocalAuthResult::error(QStringLiteral("userCanceled"), QStringLiteral("canceled by the user")); }

signals:
    void released();
};

// Records every check and launch; opens nothing.
class RecordingUrlLauncher : public UrlLauncher {
public:
    bool canOpen = true;
    QList<QUrl> checked;
    QList<QUrl> launched;
    // Set: each launch is recorded, then stays open (as a share sheet on show) until it completes.
    std::optional<Completion<bool>> held;

    QCoro::Task<bool> canLaunch(QUrl url) override;
    QCoro::Task<bool> launch(QUrl url) override;
};

// Lifecycle events sent by the test.
class FakeLifecycle : public AppLifecycle {
    Q_OBJECT
public:
    using AppLifecycle::AppLifecycle;
    int closeRequests = 0;
    void send(State state) { emit stateChanged(state); }
    void goToBackground() { send(State::Inactive); send(State::Hidden); send(State::Paused); }
    void comeBack() { send(State::Hidden); send(State::Inactive); send(State::Resumed); }
    void closeApplication() override { ++closeRequests; }
};

class FakePackageInfo : public PackageInfoSource {
public:
    std::optional<PackageInfo> info = BuildPackageInfo::buildValues();
    QCoro::Task<std::optional<PackageInfo>> read() override;
};

class FakePermissions : public Permissions {
public:
    QMap<AppPermission, bool> granted{{AppPermission::Contacts, true},
                                      {AppPermission::Camera, true},
                                      {AppPermission::Storage, true}};
    QMap<AppPermission, PermissionStatus> requestAnswers;
    bool statusFails = false;
    QList<AppPermission> requests;
    int statusQueries = 0;
    QList<AppPermission> queried; // every status query, in order
    int settingsOpened = 0;

    QCoro::Task<std::optional<bool>> isGranted(AppPermission permission) override;
    QCoro::Task<PermissionStatus> request(AppPermission permission) override;
    QCoro::Task<bool> openAppSettings() override;
};

// A notification listener whose notifications the test posts to the open streams.
class FakeNotificationListener : public NotificationListener {
public:
    bool permissionGranted = true;
    bool subscribeFails = false;
    QString accessError; // set: the access query fails with it
    int permissionQueries = 0;
    int subscriptions = 0;

    QCoro::Task<bool> isPermissionGranted() override;
    QCoro::Task<NotificationAccess> queryAccess() override;
    NotificationSubscription subscribe() override;

    // Streams whose subscriber still holds them.
    int openStreams() const;
    void post(const QString &packageName, const QString &title, const QString &text);

private:
    QList<QPointer<NotificationStream>> m_streams;
};

// A contact picker that hands back the contact the test chose (nothing: the agent cancelled).
class FakeContactPicker : public ContactPicker {
public:
    std::optional<PickedContact> contact;
    int picks = 0;
    QCoro::Task<std::optional<PickedContact>> pickContact() override;
};

// A picker and a cropper that answer what the test queued (nothing queued: cancelled) and
// record each call. They are not part of FakePlatform: install them with
// ImagePicker::setInstance / ImageCropper::setInstance (the UI library) and restore with nullptr.
class FakeImagePicker : public ImagePicker {
public:
    QList<ImageResult> answers;
    QList<QPair<ImageSource, int>> picks; // source and JPEG quality of each call
    bool camera = true;                   // the platform has a camera
    QCoro::Task<ImageResult> pickImage(ImageSource source, int jpegQuality) override;
    bool offers(ImageSource source) const override { return camera || source != ImageSource::Camera; }
};

class FakeImageCropper : public ImageCropper {
public:
    QList<ImageResult> answers;
    QList<QPair<QString, QString>> crops; // path and title of each call
    QCoro::Task<ImageResult> cropSquare(QString path, QString title) override;
};

// Installs a full set of fakes for one test and restores the desktop ones afterwards.
struct FakePlatform {
    FakeLocalAuth localAuth;
    RecordingUrlLauncher urlLauncher;
    FakeLifecycle lifecycle;
    FakePackageInfo packageInfo;
    FakePermissions permissions;
    FakeNotificationListener notifications;
    FakeContactPicker contacts;

    FakePlatform();
    ~FakePlatform();
    FakePlatform(const FakePlatform &) = delete;
    FakePlatform &operator=(const FakePlatform &) = delete;
};
