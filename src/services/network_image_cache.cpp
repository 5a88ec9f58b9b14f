/*
 * Loads pictures along three tiers. load() first looks in the memory cache, keyed by size limit
 * and address. On a miss, fetch() reads the disk cache or sends a bare GET whose reply Qt's
 * manager saves to that same disk cache. decode() then scales the bytes, and remember() stores the
 * image in memory. evict() drops an address from both caches and raises its revision. load()
 * compares revisions before and after its fetch, so a picture still in flight during an eviction
 * is shown but not remembered.
 */
#include "services/network_image_cache.h"

#include "utils/private_files.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace {

// Picture hosts get no cookies, like they get no credentials.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    // Returning no cookies and accepting none keeps every picture request free of cookies in both
    // directions.
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// Up to 200 MiB of fetched bytes on disk.
constexpr qint64 diskLimitBytes = 200LL * 1024 * 1024;
// The memory cache counts cost in KiB (see remember()), so this allows 64 MiB of decoded pixels.
constexpr int memoryLimitKiB = 64 * 1024;

// The size within `limit` (a zero side is unbounded), never larger than the picture.
QSize boundedSize(QSize size, QSize limit)
{
    // Invalid or empty sizes come back unchanged, so the divisions below never meet a zero side.
    if (!size.isValid() || size.isEmpty())
        return size;
    const int w = limit.width() > 0 ? limit.width() : INT_MAX;
    const int h = limit.height() > 0 ? limit.height() : INT_MAX;
    if (size.width() <= w && size.height() <= h)
        return size;
    // The tighter ratio wins, which keeps the aspect ratio. For 4000x2000 within 1000x0, the scale
    // is min(0.25, huge) = 0.25, giving 1000x500. Rounding by +0.5 with a floor of 1 keeps a thin
    // picture from collapsing to zero.
    const double scale = std::min(double(w) / size.width(), double(h) / size.height());
    return QSize(std::max(1, int(size.width() * scale + 0.5)),
                 std::max(1, int(size.height() * scale + 0.5)));
}

} // namespace

NetworkImageCache::NetworkImageCache(const QString &directory, QObject *parent)
    : QObject(parent), m_directory(directory)
{
    if (m_directory.isEmpty())
        m_directory = QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                      + QStringLiteral("/images");
    // Agents' and customers' pictures: for the user alone.
    PrivateFiles::makeFolder(m_directory);
    // The manager owns the cookie jar and the disk cache, and it is a child of this object, so all
    // three go together.
    m_nam = new QNetworkAccessManager(this);
    m_nam->setCookieJar(new NoCookies(m_nam));
    m_disk = new QNetworkDiskCache(m_nam);
    m_disk->setCacheDirectory(m_directory);
    // The disk cache lays out its folders at once, with the umask's mode.
    PrivateFiles::restrictTree(m_directory);
    m_disk->setMaximumCacheSize(diskLimitBytes);
    m_nam->setCache(m_disk);
    m_memory.setMaxCost(memoryLimitKiB);
}

NetworkImageCache::~NetworkImageCache() = default;

bool NetworkImageCache::isLoadable(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString NetworkImageCache::memoryKey(const QUrl &url, QSize limit)
{
    // Negative sides count as zero, and each limit gets its own entry. A 64x0 limit keys as "64x0
    // <address>", apart from the unbounded "0x0 <address>".
    return QString::number(std::max(0, limit.width())) + QLatin1Char('x')
           + QString::number(std::max(0, limit.height())) + QLatin1Char(' ') + url.toString();
}

std::optional<QImage> NetworkImageCache::cachedImage(const QUrl &url, QSize limit) const
{
    // The cache keeps ownership of the stored image, so a copy is returned, not the pointer.
    if (const QImage *image = m_memory.object(memoryKey(url, limit)))
        return *image;
    return std::nullopt;
}

bool NetworkImageCache::isOnDisk(const QUrl &url) const
{
    return m_disk->metaData(url).isValid();
}

void NetworkImageCache::remember(const QUrl &url, QSize limit, const QImage &image)
{
    const QString key = memoryKey(url, limit);
    // Cost is the size in KiB with a floor of 1, in the same unit as the limit. A 100x100 ARGB32
    // image of 40000 bytes costs 39.
    const int cost = int(std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    // An insert that is refused records no key, so m_memoryKeys lists only entries that were
    // accepted.
    if (m_memory.insert(key, new QImage(image), cost)) {
        // Listing each address's keys lets evict() drop every size variant at once; a key already
        // listed is not added twice.
        QStringList &keys = m_memoryKeys[url.toString()];
        if (!keys.contains(key))
            keys.append(key);
    }
}

void NetworkImageCache::evict(const QUrl &url)
{
    m_disk->remove(url);
    const QStringList keys = m_memoryKeys.take(url.toString());
    for (const QString &key : keys)
        m_memory.remove(key);
    // The raised revision is what lets a load() that began before this call tell that its result
    // is stale.
    ++m_revisions[url.toString()];
    emit evicted(url);
}

std::optional<QImage> NetworkImageCache::decode(const QByteArray &bytes, QSize limit)
{
    // Decoding through QImageReader lets a scaled size be set before reading, so a large picture
    // is decoded straight to its bound.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The size can be invalid when the format does not state it without decoding; the full image
    // is then scaled afterward, below.
    const QSize size = reader.size();
    if (size.isValid() && (limit.width() > 0 || limit.height() > 0))
        reader.setScaledSize(boundedSize(size, limit));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (!size.isValid() && (limit.width() > 0 || limit.height() > 0)) {
        const QSize target = boundedSize(image.size(), limit);
        if (target != image.size())
            image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

QCoro::Task<NetworkImageCache::Fetched> NetworkImageCache::fetch(QUrl url)
{
    // The disk copy wins over the network whatever freshness the server named (or did not
    // name): Qt's own cache modes still revalidate a copy without freshness headers.
    if (m_disk->metaData(url).isValid()) {
        // The returned device belongs to the caller. It can be null if the entry went away after
        // the metadata check, and then the network is tried.
        std::unique_ptr<QIODevice> stored(m_disk->data(url));
        if (stored)
            co_return Fetched{stored->readAll(), {}};
    }
    // A bare request: no credentials, no token, no cookies.
    QNetworkRequest request(url);
    // With PreferCache and saving on, the reply lands in the disk cache, where the check above
    // finds it next time.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // A redirect from https down to http is not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkReply *reply = m_nam->get(request);
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    // The reply is the context, so the connection goes with it. The deadline is stopped right
    // after the await, before timedOut leaves scope.
    QObject::connect(&deadline, &QTimer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    deadline.start(m_timeout);
    co_await reply;
    deadline.stop();

    Fetched result;
    // The status is 0 when no HTTP status was reported; that case is read as success below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The timeout is checked first because abort() also sets a reply error, which would otherwise
    // read as a network error.
    if (timedOut)
        result.error = QStringLiteral("timed out");
    else if (reply->error() != QNetworkReply::NoError)
        // Qt's own error text repeats the address; the kind is enough.
        result.error = QStringLiteral("network error ") + QString::number(int(reply->error()));
    else if (status != 0 && status != 200)
        result.error = QStringLiteral("HTTP status ") + QString::number(status);
    else
        result.bytes = reply->readAll();
    reply->deleteLater();
    co_return result;
}

QCoro::Task<ImageLoad> NetworkImageCache::load(QUrl url, QSize limit)
{
    if (!isLoadable(url))
        co_return ImageLoad{std::nullopt, QStringLiteral("not an http or https address")};
    if (auto image = cachedImage(url, limit))
        co_return ImageLoad{std::move(image), {}};

    // The cache can be destroyed while the fetch is suspended; the guarded pointer is checked on
    // resume before any member is touched.
    QPointer<NetworkImageCache> self(this);
    const int revisionAtStart = revision(url);
    Fetched fetched = co_await fetch(url);
    if (!self)
        co_return ImageLoad{std::nullopt, QStringLiteral("cancelled")};
    if (!fetched.bytes)
        co_return ImageLoad{std::nullopt, fetched.error};
    auto image = decode(*fetched.bytes, limit);
    if (!image)
        co_return ImageLoad{std::nullopt, QStringLiteral("not a picture")};
    // A picture fetched before an eviction is the old one: show it, keep it out of memory.
    if (revision(url) == revisionAtStart)
        remember(url, limit, *image);
    co_return ImageLoad{std::move(image), {}};
}
