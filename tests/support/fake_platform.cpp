/*
 * Scriptable platform fakes: each records its calls in public fields and answers from fields the
 * test sets. FakePlatform installs its members through the Platform setters on construction and
 * clears them on destruction. The local-auth fake can park prompts until release(), and the
 * notification fake keeps only weak pointers to the streams it hands out.
 */
#include "support/fake_platform.h"

#include "platform/platform.h"

#include <QCoro/QCoroSignal>

QCoro::Task<bool> FakeLocalAuth::canCheckBiometrics()
{
    co_return biometrics;
}

QCoro::Task<bool> FakeLocalAuth::isDeviceSupported()
{
    co_return deviceSupported;
}

QCoro::Task<LocalAuthResult> FakeLocalAuth::authenticate(QString reason)
{
    ++prompts;
    ++openPrompts;
    reasons << reason;
    // Every parked prompt waits on the same released signal, so one release() wakes them all; the
    // answer is read after waking, so a test may change it while prompts are held.
    if (holdPrompts)
        co_await qCoro(this, &FakeLocalAuth::released);
    --openPrompts;
    // A copy: QCoro moves from a non-const lvalue given to co_return, which would empty the member.
    const LocalAuthResult result = answer;
    co_return result;
}

void FakeLocalAuth::release()
{
    emit released();
}

QCoro::Task<bool> RecordingUrlLauncher::canLaunch(QUrl url)
{
    checked << url;
    co_return canOpen;
}

QCoro::Task<bool> RecordingUrlLauncher::launch(QUrl url)
{
    launched << url;
    if (held) {
        const Completion<bool> gate = *held; // the test may reset `held` meanwhile
        co_return co_await gate;
    }
    co_return true;
}

QCoro::Task<std::optional<PackageInfo>> FakePackageInfo::read()
{
    const std::optional<PackageInfo> copy = info; // co_return would move from the member
    co_return copy;
}

QCoro::Task<std::optional<bool>> FakePermissions::isGranted(AppPermission permission)
{
    ++statusQueries;
    queried << permission;
    // A failing query is still counted and recorded; a permission missing from granted reads as
    // not granted.
    if (statusFails)
        co_return std::nullopt;
    co_return granted.value(permission, false);
}

QCoro::Task<PermissionStatus> FakePermissions::request(AppPermission permission)
{
    requests << permission;
    // With no scripted answer a request is granted, and a grant is written back so later isGranted
    // calls return true; other statuses leave granted as it was.
    const PermissionStatus status = requestAnswers.value(permission, PermissionStatus::Granted);
    if (status == PermissionStatus::Granted)
        granted[permission] = true;
    co_return status;
}

QCoro::Task<bool> FakePermissions::openAppSettings()
{
    ++settingsOpened;
    co_return true;
}

QCoro::Task<bool> FakeNotificationListener::isPermissionGranted()
{
    ++permissionQueries;
    co_return permissionGranted;
}

QCoro::Task<NotificationAccess> FakeNotificationListener::queryAccess()
{
    ++permissionQueries;
    // Access is granted only when no error is set and permission is granted; this query also
    // counts towards permissionQueries.
    co_return NotificationAccess{accessError.isEmpty() && permissionGranted, accessError};
}

NotificationSubscription FakeNotificationListener::subscribe()
{
    ++subscriptions;
    if (subscribeFails)
        return {nullptr, QStringLiteral("no listener service")};
    // The subscriber owns the stream; the fake's QPointer becomes null once the subscriber
    // destroys it, so openStreams counts only live ones.
    auto stream = std::make_unique<NotificationStream>();
    m_streams << stream.get();
    return {std::move(stream), {}};
}

int FakeNotificationListener::openStreams() const
{
    int open = 0;
    for (const auto &stream : m_streams)
        open += stream ? 1 : 0;
    return open;
}

void FakeNotificationListener::post(const QString &packageName, const QString &title, const QString &text)
{
    // Walks a copy, so a subscription made by a receiver during the emit does not change the list
    // being iterated.
    const auto streams = m_streams;
    for (const auto &stream : streams) {
        if (stream)
            emit stream->received({packageName, title, text});
    }
}

QCoro::Task<std::optional<PickedContact>> FakeContactPicker::pickContact()
{
    ++picks;
    const std::optional<PickedContact> copy = contact;
    co_return copy;
}

QCoro::Task<ImageResult> FakeImagePicker::pickImage(ImageSource source, int jpegQuality)
{
    picks.append({source, jpegQuality});
    // Queued answers are used first in, first out; with none left the pick is cancelled.
    const ImageResult answer = answers.isEmpty() ? ImageResult::cancelled() : answers.takeFirst();
    co_return answer;
}

QCoro::Task<ImageResult> FakeImageCropper::cropSquare(QString path, QString title)
{
    crops.append({path, title});
    const ImageResult answer = answers.isEmpty() ? ImageResult::cancelled() : answers.takeFirst();
    co_return answer;
}

FakePlatform::FakePlatform()
{
    Platform::setLocalAuth(&localAuth);
    Platform::setUrlLauncher(&urlLauncher);
    Platform::setLifecycle(&lifecycle);
    Platform::setPackageInfo(&packageInfo);
    Platform::setPermissions(&permissions);
    Platform::setNotificationListener(&notifications);
    Platform::setContacts(&contacts);
}

FakePlatform::~FakePlatform()
{
    // The destructor body runs before the members are destroyed, so every setter is cleared while
    // the fakes still exist.
    Platform::setLocalAuth(nullptr);
    Platform::setUrlLauncher(nullptr);
    Platform::setLifecycle(nullptr);
    Platform::setPackageInfo(nullptr);
    Platform::setPermissions(nullptr);
    Platform::setNotificationListener(nullptr);
    Platform::setContacts(nullptr);
}
