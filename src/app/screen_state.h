#pragma once
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <utility>

#include "app/screen_context.h"

class PageStack;
class QQuickItem;
class QQuickWindow;

// The base of every page's state object. It is given the screen context once (QML-made
// states find it through their engine before any property is set; C++-made ones through
// make()), starts once (componentComplete, or start() in C++), and tells once when the
// page's first frame has been drawn, so first loads never delay that frame.
class ScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    QML_UNCREATABLE("The base of the page states")
    // The navigator of the nearest page stack view above the page, unless one was set.
    Q_PROPERTY(PageStack *navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
public:
    explicit ScreenState(QObject *parent = nullptr);
    ~ScreenState() override;

    // A state made in C++ (tests, dialogs opened from code), given its context.
    template <typename T, typename... Args>
    static std::unique_ptr<T> make(ScreenContext *context, Args &&...args)
    {
        auto state = std::make_unique<T>(std::forward<Args>(args)...);
        state->setContext(context);
        return state;
    }

    // Once; later calls change nothing.
    void setContext(ScreenContext *context);
    ScreenContext *context() const { return m_context; }

    AppDataProvider *appData() const { return m_context->appData(); }
    AuthProvider *auth() const { return m_context->auth(); }
    ThemeProvider *theme() const { return m_context->theme(); }
    UtilityBalanceProvider *utility() const { return m_context->utility(); }
    ConnectivityService *connectivity() const { return m_context->connectivity(); }
    SignInView *signIn() const { return m_context->signIn(); }
    RootNavigator *rootNavigator() const { return m_context->rootNavigator(); }
    DialogHost *dialogs() const { return m_context->dialogs(); }
    ToastHub *toasts() const { return m_context->toasts(); }

    // Runs started() once. Under a page item it also watches for the page's first frame
    // (the window's next frame, or 500 ms when nothing is drawn).
    void start();
    bool isStarted() const { return m_started; }
    // Runs afterFirstFrame() once; tests call it for states made in C++.
    Q_INVOKABLE void firstFrameShown();
    bool firstFrameDone() const { return m_firstFrameDone; }

    PageStack *navigator() const;
    void setNavigator(PageStack *navigator);
    // The item this state sits in: its nearest QQuickItem ancestor.
    QQuickItem *pageItem() const;

    void classBegin() override;
    void componentComplete() override { start(); }

signals:
    void navigatorChanged();

protected:
    // The context is known: connect to the holders here, not in the constructor.
    virtual void contextReady() {}
    virtual void started() {}
    virtual void afterFirstFrame() {}

private:
    void watchFirstFrame(QQuickWindow *window);

    ScreenContext *m_context = nullptr;
    QPointer<PageStack> m_navigator;
    bool m_navigatorSet = false;
    bool m_started = false;
    bool m_firstFrameDone = false;
    bool m_watching = false;
};
