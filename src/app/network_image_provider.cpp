/*
 * Serves QML image requests from the shared picture cache. sourceFor() packs an address, its
 * revision and an optional round mark into an image id; requestImageResponse() unpacks it on QML's
 * reader thread and hands the load to the cache's thread, where loadFor() awaits the cache, cuts a
 * circle if asked and posts the result back. Response and load meet only through a ResponseLink
 * under a mutex. NetworkImages gives QML the sources and bumps a revision on each eviction.
 */
#include "app/network_image_provider.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQuickTextureFactory>
#include <QUrl>

#include <algorithm>
#include <memory>

#include "app/screen_context.h"
#include "services/network_image_cache.h"
#include "utils/log.h"
#include "utils/detached_task.h"

namespace {

class NetworkImageResponse;

// The loading side (GUI thread) reaches the response (QML's image reader thread) only
// through this, so a response deleted meanwhile is never touched.
struct ResponseLink {
    // Held both while the response's destructor clears the pointer and while loadFor() posts to
    // it, so a post never targets a deleted response.
    QMutex mutex;
    NetworkImageResponse *response = nullptr;
};

class NetworkImageResponse : public QQuickImageResponse {
public:
    // The link is shared with loadFor() and can outlive the response.
    NetworkImageResponse() : link(std::make_shared<ResponseLink>()) { link->response = this; }
    ~NetworkImageResponse() override
    {
        QMutexLocker lock(&link->mutex);
        link->response = nullptr;
    }

    QQuickTextureFactory *textureFactory() const override
    {
        // No texture when the load gave no picture; errorString() then carries the reason.
        return m_image.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }

    // Runs on the response's own thread, after the reader has connected to finished().
    void finish(const QImage &image, const QString &error)
    {
        m_image = image;
        m_error = error;
        emit finished();
    }

    const std::shared_ptr<ResponseLink> link;

private:
    QImage m_image;
    QString m_error;
};

QCoro::Task<> loadFor(std::shared_ptr<ResponseLink> link, QPointer<NetworkImageCache> cache, QUrl url,
                      QSize size, bool round)
{
    ImageLoad load{std::nullopt, QStringLiteral("no picture cache")};
    if (cache)
        load = co_await cache->load(url, size);
    QImage image = load.image.value_or(QImage());
    if (round && !image.isNull())
        image = NetworkImageProvider::roundCut(image);
    const QString error = load.ok() ? QString() : load.error;
    QMutexLocker lock(&link->mutex);
    // Queued, so finish() runs on the response's thread; the picture and error are captured by
    // value.
    if (NetworkImageResponse *response = link->response)
        QMetaObject::invokeMethod(response, [response, image, error] { response->finish(image, error); },
                                  Qt::QueuedConnection);
}

constexpr QLatin1StringView roundPrefix("round/");

// For "round/7/ABC" the prefix goes, leaving "7/ABC"; the revision up to the first slash is
// dropped and "ABC" is decoded as base64url. No slash, or a decoding error, gives nullopt. The
// revision plays no part in the load; it only changes the id.
std::optional<QUrl> addressOf(QStringView id)
{
    if (id.startsWith(roundPrefix))
        id = id.mid(roundPrefix.size());
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return std::nullopt;
    const QByteArray encoded = id.mid(slash + 1).toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(
        encoded, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals
                     | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return QUrl(QString::fromUtf8(*decoded));
}

} // namespace

NetworkImageProvider::NetworkImageProvider(NetworkImageCache *cache) : m_cache(cache)
{
    Q_ASSERT(m_cache);
}

QImage NetworkImageProvider::roundCut(const QImage &image)
{
    // A 300x200 picture gives side 200 and is drawn at (-50, 0), so its middle square fills the
    // circle.
    const int side = std::min(image.width(), image.height());
    QImage cut(side, side, QImage::Format_ARGB32_Premultiplied);
    cut.fill(Qt::transparent);
    QPainter painter(&cut);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(circle);
    painter.drawImage(QPointF(-(image.width() - side) / 2.0, -(image.height() - side) / 2.0), image);
    return cut;
}

QString NetworkImageProvider::sourceFor(const QString &address, int revision, bool round)
{
    if (!NetworkImageCache::isLoadable(QUrl(address)))
        return {};
    return QStringLiteral("image://") + QLatin1String(id) + QLatin1Char('/')
           + (round ? QString(roundPrefix) : QString()) + QString::number(revision)
           + QLatin1Char('/')
           + QString::fromLatin1(address.toUtf8().toBase64(QByteArray::Base64UrlEncoding
                                                           | QByteArray::OmitTrailingEquals));
}

QQuickImageResponse *NetworkImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    // A response is returned in every case; a bad id finishes it with an error on a queued call,
    // after this function has returned.
    auto *response = new NetworkImageResponse();
    const std::optional<QUrl> url = addressOf(id);
    const bool round = id.startsWith(roundPrefix);
    std::shared_ptr<ResponseLink> link = response->link;
    // A QPointer, so loadFor() sees whether the cache was deleted before the load ran.
    QPointer<NetworkImageCache> cache(m_cache);
    if (!url) {
        QMetaObject::invokeMethod(response, [response] { response->finish({}, QStringLiteral("bad image id")); },
                                  Qt::QueuedConnection);
        return response;
    }
    // The cache lives on the GUI thread; the load starts there.
    QMetaObject::invokeMethod(m_cache, [link, cache, url = *url, requestedSize, round] {
        Tasks::detach(loadFor(link, cache, url, requestedSize, round), "loading a picture");
    }, Qt::QueuedConnection);
    return response;
}

NetworkImages *NetworkImages::create(QQmlEngine *engine, QJSEngine *)
{
    // Over the cache of the engine's screen context, one an engine, gone with it.
    const ScreenContext *context = ScreenContext::ofEngine(engine);
    NetworkImageCache *cache = context ? context->images() : nullptr;
    if (!cache) {
        qCWarning(lcApp, "NetworkImages read without a screen context that has a picture cache");
        return nullptr;
    }
    auto *made = new NetworkImages(cache, engine);
    // C++ ownership keeps the JS engine from deleting it; the engine, as its parent, does.
    QJSEngine::setObjectOwnership(made, QJSEngine::CppOwnership);
    return made;
}

NetworkImages::NetworkImages(NetworkImageCache *cache, QObject *parent)
    : QObject(parent), m_cache(cache)
{
    Q_ASSERT(m_cache);
    // Each eviction bumps the shared revision so bindings that read it run again; the id itself
    // carries the cache's revision for that address.
    connect(m_cache, &NetworkImageCache::evicted, this, [this] {
        ++m_revision;
        emit revisionChanged();
    });
}

QString NetworkImages::source(const QString &address, int) const
{
    return NetworkImageProvider::sourceFor(address, m_cache->revision(QUrl(address)));
}

QString NetworkImages::roundSource(const QString &address, int) const
{
    return NetworkImageProvider::sourceFor(address, m_cache->revision(QUrl(address)), true);
}
