#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "app/screen_state.h"

class ImageBannerModel;
class TargetModel;
class TickSource;

// The carousel at the top of the dashboard: the sales-target page (while a target may
// exist) and one page per picture banner, moving on every 5 s. TargetCard.qml draws it.
class TargetCardState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showsTarget READ showsTarget NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(bool showDots READ showDots NOTIFY changed)
    Q_PROPERTY(QVariantList banners READ banners NOTIFY changed)
    Q_PROPERTY(int currentBannerIndex READ currentBannerIndex NOTIFY changed)
    Q_PROPERTY(bool targetLoaded READ targetLoaded NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed)
    Q_PROPERTY(bool remainingNegative READ remainingNegative NOTIFY changed)
    Q_PROPERTY(QString rewardLine READ rewardLine NOTIFY changed)
    Q_PROPERTY(QString endsLine READ endsLine NOTIFY changed)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY changed)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY changed)
    // The card can be seen (QML binds it to Seen.shown); true for a state made in C++.
    Q_PROPERTY(bool seen READ isSeen WRITE setSeen NOTIFY seenChanged)
public:
    static constexpr int advanceMs = 5000;

    explicit TargetCardState(QObject *parent = nullptr);
    ~TargetCardState() override;

    // Tests tick by hand; the card owns it. Give it before the card starts.
    void setTickSource(TickSource *ticks);

    // Texts of the target page.
    static QString moneyText(double value);  // "Rs. -500.00"
    static QString rewardLineOf(const TargetModel &target);
    static QString endsLineOf(const QString &endsOn);
    // The banner tap rule: only these two exact prefixes open in the browser.
    static bool opensInBrowser(const std::optional<QString> &clickLink);

    // T: a target may be there (not loaded yet, or active).
    bool showsTarget() const;
    // n: what is drawn.
    int pageCount() const;
    // n': what the automatic advance walks through (a target not loaded yet counts as none).
    int advancePageCount() const;
    bool showDots() const;
    QVariantList banners() const;
    int currentBannerIndex() const;
    bool targetLoaded() const;
    QString progressText() const;
    QString remainingText() const;
    bool remainingNegative() const;
    QString rewardLine() const;
    QString endsLine() const;
    bool isRefreshing() const { return m_isRefreshing; }
    bool darkMode() const;
    bool isSeen() const { return m_seen; }
    void setSeen(bool seen);

    // The carousel reports the page more than half shown.
    Q_INVOKABLE void setCurrentBannerIndex(int index);
    // One tick of the 5 s timer; it does nothing while the card cannot be seen, so a hidden
    // carousel neither slides nor redraws its dots.
    void advance();
    Q_INVOKABLE void handleRefresh();
    QCoro::Task<void> runRefresh();
    // A tap on the page of picture banner `bannerIndex`.
    Q_INVOKABLE void handleBannerTap(int bannerIndex);
    QCoro::Task<void> runBannerTap(int bannerIndex);

signals:
    void changed();
    // The view moves to the page: animated (800 ms) on the advance, at once after a shrink.
    void animateToPage(int page);
    void jumpToPage(int page);
    void seenChanged();

protected:
    void contextReady() override;
    // The 5 s advance starts, once; never restarted while the card lives.
    void started() override;

private:
    // An index past the pages goes back to 0 before anything is drawn.
    void checkIndex();

    TickSource *m_ticks = nullptr;
    int m_index = 0;
    bool m_isRefreshing = false;
    bool m_seen = true;
};
