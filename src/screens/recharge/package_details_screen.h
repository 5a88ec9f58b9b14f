#pragma once
#include <QCoro/QCoroTask>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "app/screen_state.h"
#include "models/package_model.h"
#include "models/service_provider.h"
#include "utils/keyed_list_model.h"

// How one social-media key of a package is drawn: its tooltip and its mark.
struct SocialMark {
    enum class Kind {
        Glyph,    // a code point of an icon font (brandFont or Fork Awesome), in `color`
        Symbol,   // a drawn symbol (AppIcon name), in `color`
        Badge,    // one of the drawn badges, named by `badge`
        Fallback, // the grey apps symbol
    };
    QString tooltip;
    Kind kind = Kind::Fallback;
    char32_t glyph = 0;
    bool brandFont = false;
    QString symbol;
    QString badge;
    QColor color = QColor::fromRgba(0xFF9E9E9E);
    QColor tint = QColor::fromRgba(0xFF9E9E9E); // the circle behind the mark, drawn at 10 %

    QVariantMap toVariant() const;
};

// The plans of one provider as cards with type chips; ACTIVATE PLAN closes the page with the
// plan's amount. PackageDetailsScreen.qml draws it; pushed with {provider: ServiceProvider}.
class PackageDetailsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant provider READ providerVariant WRITE setProviderVariant NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString selectedType READ selectedType WRITE setSelectedType NOTIFY changed)
    Q_PROPERTY(QStringList chips READ chips NOTIFY changed)
    // The cards shown; plans have no id, so a card is keyed by its place.
    Q_PROPERTY(KeyedListModel *cardModel READ cardModel CONSTANT)
    Q_PROPERTY(bool showSpinner READ showSpinner NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString currencySign READ currencySign NOTIFY changed)
public:
    explicit PackageDetailsScreenState(QObject *parent = nullptr);

    void setProvider(const ServiceProvider &provider);
    QVariant providerVariant() const { return QVariant::fromValue(m_provider); }
    void setProviderVariant(const QVariant &value);

    QString title() const { return m_provider.name + QStringLiteral(" Plans"); }
    bool isLoading() const { return m_isLoading; }
    QString selectedType() const { return m_selectedType; }
    void setSelectedType(const QString &type);
    QStringList chips() const;
    QVariantList cards() const;
    KeyedListModel *cardModel() { return &m_cardModel; }
    bool showSpinner() const;
    QString emptyText() const;
    QString currencySign() const;

    // The plans shown, in order, for the chosen chip.
    QList<PackageModel> shownPackages() const;

    // "ALL" and every distinct type upper-cased, in character-code order.
    static QStringList filterChips(const QList<PackageModel> &packages);
    // Exactly "COMBO" first, then by amount; then only the chosen type unless "ALL".
    static QList<PackageModel> sortAndFilter(const QList<PackageModel> &packages, const QString &type);
    static SocialMark socialMark(const QString &key);
    // The card's lines, as QML draws them.
    static QVariantMap cardData(const PackageModel &package);

    QCoro::Task<void> loadData();
    // ACTIVATE PLAN of the card at that place in the shown list.
    Q_INVOKABLE void activate(int index);

signals:
    void changed();

protected:
    void contextReady() override;
    // The plans load.
    void started() override;

private:
    // The page's own navigator, else the root one.
    PageStack *pageStack() const;

    ServiceProvider m_provider;
    KeyedListModel m_cardModel;
    bool m_isLoading = true;
    QString m_selectedType = QStringLiteral("ALL");
};
