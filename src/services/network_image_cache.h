#pragma once
// The pictures the server names (operator logos, category icons, banners, profile photos):
// one disk cache and one memory cache for the whole app. The QML image provider reads
// through it too, so a picture loaded here shows at once on screen.
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkDiskCache;

struct ImageLoad {
    std::optional<QImage> image;
    QString error; // why there is no image

    bool ok() const { return image.has_value(); }
};

class NetworkImageCache : public QObject {
    Q_OBJECT
public:
    // `directory` empty: "<cache location>/images".
    explicit NetworkImageCache(const QString &directory = {}, QObject *parent = nullptr);
    ~NetworkImageCache() override;

    // Only http and https addresses with a host are ever loaded.
    static bool isLoadable(const QUrl &url);

    // The picture, from memory, else from disk, else from the network (then kept on disk).
    // `limit` bounds the decoded size, keeping the aspect ratio; a zero side is unbounded.
    // Never waits longer than timeout().
    QCoro::Task<ImageLoad> load(QUrl url, QSize limit = {});

    // The decoded picture when it is in memory at that size limit.
    std::optional<QImage> cachedImage(const QUrl &url, QSize limit = {}) const;
    // Whether the bytes of the address are on disk.
    bool isOnDisk(const QUrl &url) const;

    // Forgets the picture of one address, on disk and in memory, so the next load fetches it
    // again (a changed picture behind the same address).
    void evict(const QUrl &url);
    // Counts the evictions of an address, so image sources can name the fresh picture.
    int revision(const QUrl &url) const { return m_revisions.value(url.toString(), 0); }

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    std::chrono::milliseconds timeout() const { return m_timeout; }
    static constexpr std::chrono::milliseconds defaultTimeout{15000};

    QString directory() const { return m_directory; }

signals:
    void evicted(const QUrl &url);

private:
    struct Fetched {
        std::optional<QByteArray> bytes;
        QString error;
    };
    QCoro::Task<Fetched> fetch(QUrl url);
    static std::optional<QImage> decode(const QByteArray &bytes, QSize limit);
    static QString memoryKey(const QUrl &url, QSize limit);
    void remember(const QUrl &url, QSize limit, const QImage &image);

    QString m_directory;
    QNetworkAccessManager *m_nam = nullptr;
    QNetworkDiskCache *m_disk = nullptr; // owned by m_nam
    QCache<QString, QImage> m_memory;
    QHash<QString, QStringList> m_memoryKeys; // address -> its memory keys
    QHash<QString, int> m_revisions;
    std::chrono::milliseconds m_timeout = defaultTimeout;
};
