#pragma once
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include "app/screen_state.h"

// The full-screen picture of a banner: landscape and hidden system bars while it is open,
// portrait and edge-to-edge again when it closes. ImageViewerScreen.qml draws it.
class ImageViewerScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString imageLink READ imageLink WRITE setImageLink NOTIFY imageLinkChanged)
public:
    static constexpr double minZoom = 1.0;
    static constexpr double maxZoom = 4.0;

    explicit ImageViewerScreenState(QObject *parent = nullptr);
    ~ImageViewerScreenState() override;

    QString imageLink() const { return m_imageLink; }
    void setImageLink(const QString &link);

    // Zoom between the fitted size and four times it.
    Q_INVOKABLE static double clampZoom(double zoom);
    // The top-left of the zoomed picture (content of `content` size in a `view`) kept so no
    // edge comes inside the view; a picture smaller than the view stays centred.
    Q_INVOKABLE static QPointF clampPan(QPointF offset, QSizeF content, QSizeF view);
    // The close button and the back key: the page leaves its navigator.
    Q_INVOKABLE void close();

signals:
    void imageLinkChanged();

private:
    QString m_imageLink;
};
