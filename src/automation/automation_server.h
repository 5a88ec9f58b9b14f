#pragma once
// Test-only remote control of the running app: a local socket in a private folder, named
// by TOVIX_AUTOMATION_SOCKET, over which the end-to-end suites find items by objectName,
// tap and type like an agent, read what the window shows and switch the network link.
// Built only with the CMake option TOVIX_AUTOMATION; without the variable nothing listens.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "automation/frame_meter.h"
#include "platform/image_picker.h"
#include "platform/url_launcher.h"
#include "services/link_source.h"
#include "services/printing/printer_discovery.h"
#include "utils/json.h"

class QLocalServer;
class QLocalSocket;
class QQuickItem;
class QQuickWindow;

// The link reports the suites switch: online until told otherwise.
class SwitchableLinkSource final : public LinkSource {
    Q_OBJECT
public:
    using LinkSource::LinkSource;
    QCoro::Task<QList<LinkKind>> currentLinks() override;
    void setOnline(bool online);
    bool isOnline() const { return m_online; }

private:
    bool m_online = true;
};

// Pictures the suites hand in ahead, answered in order; with none queued, a pick is cancelled.
class ScriptedImagePicker final : public ImagePicker {
public:
    QCoro::Task<ImageResult> pickImage(ImageSource source, int jpegQuality) override;
    // As the desktop picker it stands in for: no camera.
    bool offers(ImageSource source) const override { return source == ImageSource::Gallery; }
    QList<ImageResult> answers;
    int picks = 0;
};

// Nothing leaves the app under the suites: launches are recorded, not opened.
class RecordingLauncher final : public UrlLauncher {
public:
    QCoro::Task<bool> canLaunch(QUrl url) override;
    QCoro::Task<bool> launch(QUrl url) override;
    QStringList launched;

private:
    DesktopUrlLauncher m_desktop;
};

class AutomationServer : public QObject {
    Q_OBJECT
public:
    // Nothing when TOVIX_AUTOMATION_SOCKET is unset or names a place the hook refuses (a
    // relative path, a folder others can enter, a socket that cannot be made). Call before
    // the connectivity monitor starts: it installs the switchable link source.
    static std::unique_ptr<AutomationServer> fromEnvironment();
    ~AutomationServer() override;

    // The window to drive, once the root has built it.
    void attach(QQuickWindow *window);

private:
    explicit AutomationServer(QObject *parent = nullptr);
    bool listen(const QString &path);
    void onConnection();
    void onReadable(QLocalSocket *socket);
    Json run(const Json &request);

    QList<QQuickItem *> findAll(const QString &name) const;
    QQuickItem *findShown(const QString &name) const;
    Json describe(QQuickItem *item) const;
    Json click(const Json &request);
    Json typeText(const Json &request);
    Json pressKey(const Json &request);
    Json texts(const Json &request) const;
    Json state() const;
    Json grab(const Json &request);
    // Printer discovery under the suites: the interfaces they name, never the machine's own.
    void setDiscovery(const QString &value);
    Json discovery(const Json &request);
    Json openRoute(const Json &request);

    std::unique_ptr<QLocalServer> m_server;
    SwitchableLinkSource m_links;
    ScriptedImagePicker m_picker;
    RecordingLauncher m_launcher;
    FixedInterfaceLister m_interfaces;
    QPointer<QQuickWindow> m_window;
    QStringList m_toasts;
    QPointer<FrameMeter> m_frames;
};
