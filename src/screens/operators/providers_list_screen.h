#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "app/screen_state.h"
#include "utils/keyed_list_model.h"

class ServiceProvider;

// The operators of one service category as a grid. A down operator only explains itself;
// any other opens the recharge form on the root navigator. A utility category keeps the
// portal viewer warm while the page is open. ProvidersListScreen.qml draws it.
class ProvidersListScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString categoryName READ categoryName WRITE setCategoryName NOTIFY changed)
    Q_PROPERTY(QString gridState READ gridState NOTIFY changed)
    // The tiles keyed by provider code.
    Q_PROPERTY(KeyedListModel *providerModel READ providerModel CONSTANT)
    Q_PROPERTY(QVariantMap look READ look NOTIFY changed)
    Q_PROPERTY(QVariantList banners READ banners NOTIFY changed)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY changed)
public:
    explicit ProvidersListScreenState(QObject *parent = nullptr);
    ~ProvidersListScreenState() override;

    // Category names compared upper-cased with every blank removed.
    static QString matchKey(const QString &text);
    static bool isUtilityCategory(const QString &categoryName);
    static QString downMessage(const QString &providerName);

    QString categoryName() const { return m_categoryName; }
    void setCategoryName(const QString &name);
    QString gridState() const; // "loading", "empty" or "grid"
    QList<ServiceProvider> matchingProviders() const;
    QVariantList providers() const;
    KeyedListModel *providerModel() { return &m_providerModel; }
    QVariantMap look() const;
    QVariantList banners() const;
    bool darkMode() const;

    // A tile, by its place in the grid.
    Q_INVOKABLE void openProvider(int index);
    QCoro::Task<void> runOpenProvider(int index);
    // The back key: true when it was taken without leaving (lock, open portal).
    Q_INVOKABLE bool handleBack();

signals:
    void changed();

protected:
    void contextReady() override;
    // A utility category warms the viewer up.
    void afterFirstFrame() override;

private:
    void refresh();

    KeyedListModel m_providerModel;
    QString m_categoryName;
    bool m_warmed = false;
};
