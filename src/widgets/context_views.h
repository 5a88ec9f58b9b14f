#pragma once
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AppDataProvider;
class ConnectivityService;
class ScreenContext;
class UtilityBalanceProvider;

// The states of the widgets that show a shared holder themselves: each reads the holder of
// its engine's screen context, as page states do, never a process-wide one.
class ContextView : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
public:
    using QObject::QObject;

    ScreenContext *context() const { return m_context; }

    void classBegin() override;
    void componentComplete() override {}

protected:
    // Set from classBegin on, before any binding reads the state; may stay null (a widget
    // shown without a context shows nothing of the holders).
    virtual void contextReady() {}

private:
    ScreenContext *m_context = nullptr;
};

// NoticeStrip.qml: the notices of the context's app data holder.
class NoticeStripState : public ContextView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList banners READ banners NOTIFY bannersChanged)
public:
    using ContextView::ContextView;
    QVariantList banners() const;

signals:
    void bannersChanged();

protected:
    void contextReady() override;

private:
    QPointer<AppDataProvider> m_appData;
};

// SecondaryHeader.qml: its back arrow closes the utility viewer's panel first.
class SecondaryHeaderState : public ContextView {
    Q_OBJECT
    QML_ELEMENT
public:
    using ContextView::ContextView;
    // Hides the viewer's panel when one shows; false when none did.
    Q_INVOKABLE bool closeUtilityPanel();
};

// ConnectionStatusOverlay.qml: whether the context's connectivity holder has a link.
class ConnectionStatusOverlayState : public ContextView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool offline READ isOffline NOTIFY offlineChanged)
public:
    using ContextView::ContextView;
    // False without a connectivity holder.
    bool isOffline() const;

signals:
    void offlineChanged();

protected:
    void contextReady() override;

private:
    QPointer<ConnectivityService> m_connectivity;
};
