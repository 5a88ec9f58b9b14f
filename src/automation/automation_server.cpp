#include "automation/automation_server.h"
#include "automation/shown_items.h"

#include "platform/platform.h"

#include <QClipboard>
#include <QGuiApplication>

#include "app/root_navigator.h"
#include "app/screen_context.h"
#include "app/tovix_app.h"
#include "services/api_service.h"
#include "services/connectivity_service.h"
#include "utils/dialog_host.h"
#include "utils/toast_hub.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QImage>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {
constexpr qsizetype maxRequestBytes = 64 * 1024;

Json failure(const QString &message)
{
    return {{"ok", false}, {"error", message.toStdString()}};
}

QString textOf(const Json &request, const char *key)
{
    const auto it = request.find(key);
    return it != request.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The item behind a grabber: the grabber itself, or the item a pointer handler sits in.
QQuickItem *itemOf(QObject *grabber)
{
    if (!grabber)
        return nullptr;
    if (auto *item = qobject_cast<QQuickItem *>(grabber))
        return item;
    return qobject_cast<QQuickItem *>(grabber->parent());
}

bool holds(const QQuickItem *ancestor, const QQuickItem *item)
{
    for (const QQuickItem *i = item; i; i = i->parentItem())
        if (i == ancestor)
            return true;
    return false;
}

// A press taken for the item: by the item, by what it holds, by what holds it (a button
// around its label), or by a sibling laid over it (the mouse area filling a card).
bool takesFor(const QQuickItem *taker, const QQuickItem *item)
{
    if (holds(item, taker) || holds(taker, item))
        return true;
    const QQuickItem *parent = item->parentItem();
    return parent && holds(parent, taker);
}

// An item as the driver reads it: its objectName, or its nearest named holder's.
QString nameOf(const QQuickItem *item)
{
    QString path = QString::fromLatin1(item->metaObject()->className());
    for (const QQuickItem *i = item; i; i = i->parentItem())
        if (!i->objectName().isEmpty())
            return i == item ? i->objectName() : path + " in " + i->objectName();
    return path;
}

// Why an item is not shown: the outermost holder that is hidden or faded, or the item's size.
QString hiddenBy(const QQuickItem *item)
{
    QString reason;
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        const QQuickItem *parent = i->parentItem();
        if (!i->isVisible() && (!parent || parent->isVisible()))
            reason = "hidden: " + nameOf(i);
        else if (i->opacity() <= 0)
            reason = "faded: " + nameOf(i) + " at " + QString::number(i->opacity());
    }
    if (reason.isEmpty() && (item->width() <= 0 || item->height() <= 0))
        reason = "no size";
    return reason;
}

std::optional<Qt::Key> keyNamed(const QString &name)
{
    static const QHash<QString, Qt::Key> keys{
        {"Escape", Qt::Key_Escape}, {"Back", Qt::Key_Back}, {"Return", Qt::Key_Return},
        {"Enter", Qt::Key_Enter}, {"Backspace", Qt::Key_Backspace}, {"Tab", Qt::Key_Tab},
        {"Delete", Qt::Key_Delete}, {"End", Qt::Key_End}, {"Home", Qt::Key_Home},
    };
    const auto it = keys.constFind(name);
    if (it == keys.constEnd())
        return std::nullopt;
    return *it;
}
} // namespace

QCoro::Task<QList<LinkKind>> SwitchableLinkSource::currentLinks()
{
    co_return m_online ? QList<LinkKind>{LinkKind::Other} : QList<LinkKind>{LinkKind::None};
}

void SwitchableLinkSource::setOnline(bool online)
{
    m_online = online;
    emit linksChanged(online ? QList<LinkKind>{LinkKind::Other} : QList<LinkKind>{LinkKind::None});
}

AutomationServer::AutomationServer(QObject *parent) : QObject(parent) {}

AutomationServer::~AutomationServer()
{
    TovixApp::connectivityService()->setLinkSource(nullptr);
    PrinterDiscovery::setLister(nullptr);
}

QCoro::Task<ImageResult> ScriptedImagePicker::pickImage(ImageSource, int)
{
    ++picks;
    co_return answers.isEmpty() ? ImageResult::cancelled() : answers.takeFirst();
}

QCoro::Task<bool> RecordingLauncher::canLaunch(QUrl url)
{
    co_return co_await m_desktop.canLaunch(url);
}

QCoro::Task<bool> RecordingLauncher::launch(QUrl url)
{
    launched << url.toString();
    co_return true;
}

std::unique_ptr<AutomationServer> AutomationServer::fromEnvironment()
{
    const QString path = qEnvironmentVariable("TOVIX_AUTOMATION_SOCKET");
    if (path.isEmpty())
        return nullptr;
    // Only a folder of this user that nobody else may enter: the hook drives the whole app.
    const QFileInfo socket(path);
    const QFileInfo folder(socket.absolutePath());
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!socket.isAbsolute() || !folder.isDir() || folder.ownerId() != uint(::getuid())
        || (folder.permissions() & others)) {
        std::fprintf(stderr, "tovix: automation refused: the socket's folder must be private\n");
        return nullptr;
    }
    std::unique_ptr<AutomationServer> server(new AutomationServer);
    if (!server->listen(path)) {
        std::fprintf(stderr, "tovix: automation refused: cannot listen\n");
        return nullptr;
    }
    TovixApp::connectivityService()->setLinkSource(&server->m_links);
    ImagePicker::setInstance(&server->m_picker);
    Platform::setUrlLauncher(&server->m_launcher);
    // The sweep never probes the machine's network under the hook: no interface until the
    // suite (or TOVIX_AUTOMATION_DISCOVERY, "127.0.0.23" or "127.0.0.23:PORT") names one.
    PrinterDiscovery::setLister(&server->m_interfaces);
    server->setDiscovery(qEnvironmentVariable("TOVIX_AUTOMATION_DISCOVERY"));
    // Fault suites wait out the request limit in seconds instead of half a minute.
    bool ok = false;
    const int deadlineMs = qEnvironmentVariableIntValue("TOVIX_AUTOMATION_REQUEST_TIMEOUT_MS", &ok);
    if (ok && deadlineMs > 0)
        TovixApp::rootContext()->api()->setDeadline(std::chrono::milliseconds(deadlineMs));
    connect(TovixApp::rootContext()->toasts(), &ToastHub::toastRequested, server.get(),
            [s = server.get()](const Toast &toast) { s->m_toasts.append(toast.message); });
    return server;
}

bool AutomationServer::listen(const QString &path)
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!m_server->listen(path))
        return false;
    connect(m_server.get(), &QLocalServer::newConnection, this, &AutomationServer::onConnection);
    return true;
}

void AutomationServer::attach(QQuickWindow *window)
{
    m_window = window;
    // Frames drawn since start and the time they took, for the idle-cost benchmark.
    m_frames = new FrameMeter(window);
}

void AutomationServer::onConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadable(socket); });
    }
}

// One JSON object a line each way.
void AutomationServer::onReadable(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine();
        const Json request = Json::parse(line.constData(), nullptr, false);
        Json reply = request.is_object() ? run(request) : failure("not a JSON object");
        if (!reply.contains("ok"))
            reply["ok"] = true;
        // The driver's number for the command, so an answer it gave up on is never taken
        // for the next one's.
        if (request.is_object())
            if (const auto id = request.find("id"); id != request.end())
                reply["id"] = *id;
        socket->write(QByteArray::fromStdString(reply.dump()) + '\n');
        socket->flush();
    }
    if (socket->bytesAvailable() > maxRequestBytes)
        socket->abort();
}

Json AutomationServer::run(const Json &request)
{
    const QString command = textOf(request, "cmd");
    if (command == "ping")
        return Json::object();
    if (command == "quit") {
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return Json::object();
    }
    if (command == "link") {
        const auto online = request.find("online");
        if (online == request.end() || !online->is_boolean())
            return failure("online must be true or false");
        m_links.setOnline(online->get<bool>());
        return Json::object();
    }
    if (command == "pictures") {
        // {"answers": [{"path": P} | {"cancel": true} | {"error": E}, ...]}, queued in order.
        const auto answers = request.find("answers");
        if (answers == request.end() || !answers->is_array())
            return failure("answers must be a list");
        for (const Json &a : *answers) {
            if (!a.is_object())
                return failure("each answer is an object");
            if (const QString path = textOf(a, "path"); !path.isEmpty())
                m_picker.answers << ImageResult::picked(path);
            else if (const QString error = textOf(a, "error"); !error.isEmpty())
                m_picker.answers << ImageResult::failed(error);
            else
                m_picker.answers << ImageResult::cancelled();
        }
        return {{"queued", m_picker.answers.size()}, {"picks", m_picker.picks}};
    }
    if (command == "launched") {
        Json list = Json::array();
        for (const QString &url : m_launcher.launched)
            list.push_back(url.toStdString());
        return {{"launched", list}};
    }
    if (command == "clipboard")
        return {{"text", QGuiApplication::clipboard()->text().toStdString()}};
    if (command == "toasts") {
        Json list = Json::array();
        for (const QString &t : m_toasts)
            list.push_back(t.toStdString());
        return {{"toasts", list}};
    }
    if (command == "discovery")
        return discovery(request);
    if (!m_window)
        return failure("no window yet");
    if (command == "frames")
        return {{"frames", m_frames ? m_frames->frames() : 0}, {"drawingMs", m_frames ? m_frames->drawingMs() : 0.0}};
    if (command == "route")
        return openRoute(request);
    if (command == "find") {
        const QString name = textOf(request, "name");
        const QList<QQuickItem *> all = findAll(name);
        QQuickItem *item = findShown(name);
        if (!item && !all.isEmpty())
            item = all.first();
        Json reply = item ? describe(item) : Json{{"found", false}};
        reply["count"] = all.size();
        return reply;
    }
    if (command == "click")
        return click(request);
    if (command == "type")
        return typeText(request);
    if (command == "key")
        return pressKey(request);
    if (command == "texts")
        return texts(request);
    if (command == "state")
        return state();
    if (command == "grab")
        return grab(request);
    return failure("unknown command");
}

QList<QQuickItem *> AutomationServer::findAll(const QString &name) const
{
    return m_window ? ShownItems::findAll(m_window->contentItem(), name) : QList<QQuickItem *>();
}

QQuickItem *AutomationServer::findShown(const QString &name) const
{
    return m_window ? ShownItems::findShown(m_window->contentItem(), name) : nullptr;
}

// Lays out what holds the item as the next frame would: a finger taps what is drawn, and on a
// busy machine a positioner may not have placed fresh delegates yet (they wait at its origin,
// on top of each other).
static void settleLayout(QQuickItem *item)
{
    QList<QQuickItem *> chain;
    for (QQuickItem *p = item; p; p = p->parentItem())
        chain.prepend(p);
    for (QQuickItem *p : chain)
        p->ensurePolished();
}

Json AutomationServer::describe(QQuickItem *item) const
{
    settleLayout(item);
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QPointF centre = box.center();
    const bool onScreen = centre.x() >= 0 && centre.y() >= 0 && centre.x() < m_window->width()
        && centre.y() < m_window->height();
    qreal opacity = 1;
    for (const QQuickItem *i = item; i; i = i->parentItem())
        opacity *= i->opacity();
    const bool shown = ShownItems::isShown(item);
    Json out{{"found", true}, {"visible", shown}, {"enabled", item->isEnabled()}, {"onScreen", onScreen},
             {"opacity", opacity}, {"drawn", item->isVisible()},
             {"x", box.x()}, {"y", box.y()}, {"width", box.width()}, {"height", box.height()}};
    if (!shown)
        out["hiddenBy"] = hiddenBy(item).toStdString();
    const QVariant text = item->property("text");
    if (text.isValid())
        out["text"] = text.toString().toStdString();
    const QVariant checked = item->property("checked");
    if (checked.isValid())
        out["checked"] = checked.toBool();
    return out;
}

// Scrolls every flickable holding the item until the item is inside its view, as a finger
// would before tapping.
static void scrollIntoView(QQuickItem *item)
{
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        const QRectF box = item->mapRectToItem(p, QRectF(0, 0, item->width(), item->height()));
        const qreal y = p->property("contentY").toReal();
        qreal target = y;
        if (box.bottom() > p->height())
            target = y + box.bottom() - p->height();
        if (box.top() < 0)
            target = y + box.top();
        const qreal origin = p->property("originY").toReal();
        const qreal last = origin + qMax<qreal>(0, p->property("contentHeight").toReal() - p->height());
        target = qBound(origin, target, last);
        if (!qFuzzyCompare(target + 1, y + 1))
            p->setProperty("contentY", target);
    }
}

// A tap at the item's centre, as the window would get it. The answer names what took the
// press; a press that nothing took, or that something drawn over the item took (an overlay,
// a dialog's barrier), is refused, so no tap is lost without the driver knowing.
Json AutomationServer::click(const Json &request)
{
    const QString name = textOf(request, "name");
    QQuickItem *item = findShown(name);
    if (!item)
        return failure("no shown item named " + name);
    settleLayout(item);
    scrollIntoView(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    if (centre.x() < 0 || centre.y() < 0 || centre.x() >= m_window->width() || centre.y() >= m_window->height())
        return failure(QStringLiteral("the item named %1 is outside the window: its centre is at %2,%3, the window is %4x%5")
                           .arg(name).arg(centre.x()).arg(centre.y()).arg(m_window->width()).arg(m_window->height()));
    const QPointF global = m_window->mapToGlobal(centre);
    const QPointingDevice *mouse = QPointingDevice::primaryPointingDevice();
    QMouseEvent press(QEvent::MouseButtonPress, centre, centre, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier, mouse);
    QCoreApplication::sendEvent(m_window, &press);
    // Who took the press: an item, or the item of a pointer handler.
    const QEventPoint &point = press.point(0);
    QQuickItem *taker = itemOf(press.exclusiveGrabber(point));
    if (!taker)
        for (QObject *passive : press.passiveGrabbers(point))
            if ((taker = itemOf(passive)))
                break;
    const bool onTarget = taker && takesFor(taker, item);
    if (taker && !onTarget) {
        // Something is drawn over the item (a dialog's barrier, an overlay): a finger would
        // not tap it, so the press is withdrawn before it can act and the driver is told.
        press.setExclusiveGrabber(point, nullptr);
        press.clearPassiveGrabbers(point);
        return failure(QStringLiteral("the tap on %1 at %2,%3 would reach %4 drawn over it")
                           .arg(name).arg(centre.x()).arg(centre.y()).arg(nameOf(taker)));
    }
    QMouseEvent release(QEvent::MouseButtonRelease, centre, centre, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier, mouse);
    QCoreApplication::sendEvent(m_window, &release);
    if (!taker)
        return failure(QStringLiteral("the tap on %1 at %2,%3 reached nothing").arg(name).arg(centre.x()).arg(centre.y()));
    return {{"x", centre.x()}, {"y", centre.y()}, {"takenBy", nameOf(taker).toStdString()}, {"onTarget", onTarget}};
}

// Types into the item named (tapped first, to focus it) or the focused one.
Json AutomationServer::typeText(const Json &request)
{
    const QString name = textOf(request, "name");
    if (!name.isEmpty()) {
        const Json tapped = click(request);
        if (tapped.contains("error"))
            return tapped;
        if (QQuickItem *item = findShown(name))
            item->forceActiveFocus(Qt::MouseFocusReason);
    }
    const QString text = textOf(request, "text");
    for (const QChar c : text) {
        const int key = c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(m_window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(m_window, &release);
    }
    QQuickItem *focus = m_window->activeFocusItem();
    return {{"focus", focus ? focus->objectName().toStdString() : std::string()}};
}

Json AutomationServer::pressKey(const Json &request)
{
    const auto key = keyNamed(textOf(request, "key"));
    if (!key)
        return failure("unknown key");
    QKeyEvent press(QEvent::KeyPress, *key, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &press);
    QKeyEvent release(QEvent::KeyRelease, *key, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &release);
    return Json::object();
}

// The texts shown under the item named, or in the whole window, in drawing order.
Json AutomationServer::texts(const Json &request) const
{
    const QString name = textOf(request, "name");
    QQuickItem *root = name.isEmpty() ? m_window->contentItem() : findShown(name);
    Json list = Json::array();
    if (root) {
        QStringList found;
        ShownItems::collectTexts(root, found);
        // Quick Controls popups draw in the window's overlay, outside the content item.
        if (name.isEmpty())
            if (QQuickItem *overlay = m_window->property("overlay").value<QQuickItem *>())
                ShownItems::collectTexts(overlay, found);
        for (const QString &t : found)
            list.push_back(t.toStdString());
    }
    return {{"texts", list}};
}

Json AutomationServer::state() const
{
    RootNavigator *navigator = TovixApp::navigatorKey();
    const DialogHost *dialogs = TovixApp::rootContext()->dialogs();
    Json routes = Json::array();
    for (const QString &r : navigator->routeNames())
        routes.push_back(r.toStdString());
    QQuickItem *top = qobject_cast<QQuickItem *>(navigator->topItem());
    QQuickItem *focus = m_window->activeFocusItem();
    return {{"route", navigator->currentRoute().toStdString()},
            {"routes", routes},
            {"page", top ? top->objectName().toStdString() : std::string()},
            {"dialog", dialogs->topComponent().toStdString()},
            {"dialogs", dialogs->count()},
            {"focus", focus ? focus->objectName().toStdString() : std::string()},
            {"online", m_links.isOnline()}};
}

Json AutomationServer::grab(const Json &request)
{
    const QString path = textOf(request, "path");
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return failure("an absolute path is needed");
    const QImage image = m_window->grabWindow();
    if (image.isNull() || !image.save(path, "PNG"))
        return failure("cannot save the picture");
    return {{"width", image.width()}, {"height", image.height()}};
}

// ---- printer discovery and routes ---------------------------------------------------------

void AutomationServer::setDiscovery(const QString &value)
{
    const QString address = value.section(QLatin1Char(':'), 0, 0);
    bool ok = false;
    const uint port = value.section(QLatin1Char(':'), 1, 1).toUInt(&ok);
    if (!address.isEmpty() && !QHostAddress(address).isLoopback()) {
        std::fprintf(stderr, "tovix: automation: discovery takes loopback addresses only\n");
        return;
    }
    m_interfaces.setAddresses(address.isEmpty() ? QStringList() : QStringList{address});
    PrinterDiscovery::setSweepPort(ok && port <= 65535 ? quint16(port) : 0);
}

// {"addresses": ["127.0.0.23"], "port": N}: the interface list the sweep sees, all loopback
// addresses, and the port it probes (9100 when none).
Json AutomationServer::discovery(const Json &request)
{
    const auto addresses = request.find("addresses");
    if (addresses == request.end() || !addresses->is_array())
        return failure("addresses must be a list");
    QStringList list;
    for (const Json &a : *addresses) {
        const QString text = a.is_string() ? QString::fromStdString(a.get<std::string>()) : QString();
        if (!QHostAddress(text).isLoopback())
            return failure("only loopback addresses: " + text);
        list << text;
    }
    const auto port = request.find("port");
    if (port != request.end() && (!port->is_number_unsigned() || port->get<unsigned>() > 65535))
        return failure("port must be 0 to 65535");
    m_interfaces.setAddresses(list);
    PrinterDiscovery::setSweepPort(port == request.end() ? 0 : quint16(port->get<unsigned>()));
    return {{"port", PrinterDiscovery::sweepPort()}};
}

// {"name": "/settings"}: pushes a named route, as the page that leads there would.
Json AutomationServer::openRoute(const Json &request)
{
    const QString name = textOf(request, "name");
    if (!TovixApp::navigatorKey()->pushNamed(name))
        return failure("no route named " + name);
    return Json::object();
}
