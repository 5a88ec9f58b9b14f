#pragma once
// The QML side of the shared picture cache: Image sources of the form
// "image://netimage/<revision>/<address in base64url>" load through NetworkImageCache, so
// QML and the pre-caching share one disk and memory cache. With "round/" before the revision
// the picture comes cut to a circle (its middle square), which every renderer draws.
#include <QObject>
#include <QQuickAsyncImageProvider>
#include <QtQml/qqmlregistration.h>

class NetworkImageCache;
class QJSEngine;
class QQmlEngine;

class NetworkImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr const char *id = "netimage";

    // `cache` (required) must live on the GUI thread.
    explicit NetworkImageProvider(NetworkImageCache *cache);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // The Image source of a server address; "" for anything but http and https.
    static QString sourceFor(const QString &address, int revision, bool round = false);
    // The middle square of `image` inside a circle, transparent around it.
    static QImage roundCut(const QImage &image);

private:
    NetworkImageCache *m_cache;
};

// For QML: `source: NetworkImages.source(link, NetworkImages.revision)` shows a picture from
// the shared cache and shows it again after the picture behind an address was evicted.
class NetworkImages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    static NetworkImages *create(QQmlEngine *, QJSEngine *);
    explicit NetworkImages(NetworkImageCache *cache, QObject *parent = nullptr);

    int revision() const { return m_revision; }
    // `revision` only makes bindings read the property; the address's own count is used.
    Q_INVOKABLE QString source(const QString &address, int revision = 0) const;
    // The same picture cut to a circle.
    Q_INVOKABLE QString roundSource(const QString &address, int revision = 0) const;

signals:
    void revisionChanged();

private:
    NetworkImageCache *m_cache;
    int m_revision = 0;
};
