#pragma once
#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>

#include "utils/completion.h"

// A stack of pages (the routes of one navigator). The model is the truth; PageStackView.qml
// draws it, the top page in front, each page alive until it is removed.
class PageStack : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    // The ids of the top page and the one beneath it (0: none): the view draws by id, so a
    // page's place never rests on a delegate index catching up with rows removed below it.
    Q_PROPERTY(int topPageId READ topPageId NOTIFY depthChanged)
    Q_PROPERTY(int belowTopPageId READ belowTopPageId NOTIFY depthChanged)
public:
    enum Role { PageIdRole = Qt::UserRole + 1, RouteNameRole, SourceRole, PropertiesRole, AnimatedRole };

    explicit PageStack(QObject *parent = nullptr);

    // Pages that are not named routes (a form with its provider, an image viewer).
    // component: a QML file name of the Tovix module without ".qml", or a full address.
    // Returns the page id.
    Q_INVOKABLE int push(const QString &component, const QVariantMap &properties = {},
                         bool animated = true);
    Q_INVOKABLE bool pop(const QVariant &result = QVariant());
    Q_INVOKABLE bool canPop() const { return m_pages.size() > 1; }

    // Waits until the page is removed; its result, or nothing when it was removed without one.
    QCoro::Task<QVariant> result(int pageId);

    // The view hands in each page's root item, so the back key can reach the page's handler.
    Q_INVOKABLE void attachItem(int pageId, QObject *item);
    QObject *topItem() const;

    // The back key once nothing above the page took it: the page's own handleBack() when it
    // has one and it returns true; otherwise closing the page when one lies beneath it.
    bool handleBack();

    int depth() const { return int(m_pages.size()); }
    int topPageId() const { return m_pages.empty() ? 0 : m_pages.back().id; }
    int belowTopPageId() const { return m_pages.size() < 2 ? 0 : m_pages[m_pages.size() - 2].id; }
    QString currentRoute() const;
    QStringList routeNames() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void depthChanged();
    // A pushed page's entrance should have ended by now: sent on a QTimer, whose clock does not
    // slow down with drawn frames as QML animations and QML Timers do.
    void entranceDue(int pageId);

protected:
    struct Page {
        int id;
        QString routeName;
        QUrl source;
        QVariantMap properties;
        bool animated;
        QPointer<QObject> item;
    };

    int pushPage(const QString &routeName, const QUrl &source, const QVariantMap &properties,
                 bool animated);
    // Removes the top page without a result and puts the new one in its place.
    int replaceTop(const QString &routeName, const QUrl &source, const QVariantMap &properties,
                   bool animated);
    // Pushes the new page, then removes every page beneath it.
    int clearAndPush(const QString &routeName, const QUrl &source, const QVariantMap &properties,
                     bool animated);

private:
    void removeTop(const QVariant &result);
    void removeRow(int row, const QVariant &result);
    void finish(int pageId, const QVariant &result);

    std::vector<Page> m_pages;
    std::map<int, Completion<QVariant>> m_waiting;
    int m_nextId = 1;
    static constexpr int entranceDueMs = 700;
};
