#pragma once
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "app/screen_state.h"
#include "models/commission_model.h"
#include "models/service_provider.h"
#include "utils/keyed_list_model.h"

// One rate of the scheme with the operator it belongs to, when the catalogue knows it.
struct CommissionEntry {
    CommissionModel commission;
    std::optional<ServiceProvider> provider;
};

// "Scheme Details", page 5 of the shell: the agent's commission or extra charge per operator,
// narrowed by a category chip. The scheme is fetched once after the first frame and on a pull;
// choosing a chip fetches nothing. CommissionScreen.qml draws it.
class CommissionScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList categories READ categories CONSTANT)
    Q_PROPERTY(QString selectedCategory READ selectedCategory WRITE setSelectedCategory NOTIFY changed)
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)
    // "loading" (a spinner), "list" or "empty".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(QVariantList banners READ banners NOTIFY changed)
public:
    explicit CommissionScreenState(QObject *parent = nullptr);
    ~CommissionScreenState() override;

    static const QStringList &categories();

    // The first operator of the catalogue whose code matches, compared in upper case.
    static std::optional<ServiceProvider> operatorOf(const CommissionModel &commission,
                                                     const QList<ServiceProvider> &providers);
    // Whether an entry shows under a chip: "ALL" takes everything; otherwise the operator's
    // category (or "Other" without one), upper case, must hold the chip's text, or "DTH" or
    // "TV" for the DTH chip.
    static bool passes(const std::optional<ServiceProvider> &provider, const QString &chip);
    // Every commission paired with its operator, those that pass the chip, in order.
    static QList<CommissionEntry> getFilteredCommissions(const QList<CommissionModel> &commissions,
                                           const QList<ServiceProvider> &providers, const QString &chip);
    // The rate as written on the card: "2.5%" or "Rs. 10.0" (shortest form, ".0" on whole values).
    static QString valueText(const CommissionModel &commission);
    // One card: key, name, category, label, color (ARGB text), value, logo (may be empty).
    static QVariantMap buildCommissionCard(const CommissionEntry &entry, bool darkTheme);

    QString selectedCategory() const { return m_selectedCategory; }
    void setSelectedCategory(const QString &category);
    KeyedListModel *rows() const { return m_rows; }
    QString mode() const;
    QString emptyText() const;
    bool refreshing() const { return m_refreshing; }
    QVariantList banners() const;

    // Pull-to-refresh: the scheme again; `refreshing` until the reply is in.
    Q_INVOKABLE void refresh();

signals:
    void changed();

protected:
    void contextReady() override;
    void afterFirstFrame() override;

private:
    void rebuild();
    bool darkTheme() const;

    QString m_selectedCategory = QStringLiteral("ALL");
    KeyedListModel *m_rows;
    bool m_refreshing = false;
};
