/*
 * Backs the carousel at the top of the dashboard. Its pages are the picture banners from
 * AppDataProvider plus one target page while a target may exist. Once started, the tick source
 * calls advance every advanceMs, and the view reports swipes back through setCurrentBannerIndex.
 * Target and banner changes pass through checkIndex before changed, so a shorter page list jumps
 * to page 0 before it is redrawn. Refresh and banner taps run as detached coroutines that check,
 * after each wait, whether the card still exists.
 */
#include "screens/home/target_card.h"

#include "app/root_navigator.h"
#include "platform/url_launcher.h"
#include "providers/app_data_provider.h"
#include "providers/theme_provider.h"
#include "utils/detached_task.h"
#include "utils/number_text.h"
#include "utils/tick_source.h"
#include "utils/time_stamp.h"

#include <QDebug>
#include <exception>
#include "utils/log.h"

TargetCardState::TargetCardState(QObject *parent) : ScreenState(parent), m_ticks(new TimerTickSource(this))
{
    connect(m_ticks, &TickSource::tick, this, &TargetCardState::advance);
}

void TargetCardState::contextReady()
{
    // Both topics can change the page count, so the index is checked before the redraw. For
    // example, three pages shrinking to two with m_index at 2 first jump to page 0.
    for (auto topic : {&AppDataProvider::targetChanged, &AppDataProvider::imageBannersChanged}) {
        connect(appData(), topic, this, [this] {
            checkIndex();
            emit changed();
        });
    }
    connect(theme(), &ThemeProvider::changed, this, &TargetCardState::changed);
}

TargetCardState::~TargetCardState() = default;

void TargetCardState::setTickSource(TickSource *ticks)
{
    // The old source's running state carries over, so a swap after started() keeps the advance
    // going. Deleting the old source also drops its connection.
    const bool running = m_ticks->isActive();
    delete m_ticks;
    m_ticks = ticks;
    m_ticks->setParent(this);
    connect(m_ticks, &TickSource::tick, this, &TargetCardState::advance);
    if (running)
        m_ticks->start(advanceMs);
}

void TargetCardState::started()
{
    m_ticks->start(advanceMs);
}

// ---- pages ---------------------------------------------------------------------------------

bool TargetCardState::showsTarget() const
{
    // A target not loaded yet counts as shown, so its page is held while the data arrives. A
    // loaded target is shown only while targetActive.
    const auto &target = appData()->targetInfo();
    return !target || target->targetActive;
}

int TargetCardState::pageCount() const
{
    return int(appData()->imageBanners().size()) + (showsTarget() ? 1 : 0);
}

int TargetCardState::advancePageCount() const
{
    // Unlike pageCount, a target not loaded yet is left out. With two banners and no target yet,
    // pageCount is 3 but the advance cycles over 2.
    const auto &target = appData()->targetInfo();
    return int(appData()->imageBanners().size()) + (target && target->targetActive ? 1 : 0);
}

bool TargetCardState::showDots() const
{
    return !appData()->imageBanners().isEmpty();
}

QVariantList TargetCardState::banners() const
{
    QVariantList list;
    for (const ImageBannerModel &b : appData()->imageBanners())
        list.append(QVariantMap{{QStringLiteral("imageLink"), b.imageLink}});
    return list;
}

int TargetCardState::currentBannerIndex() const
{
    // The range check here only affects the value read; m_index itself is reset by checkIndex.
    return m_index < pageCount() ? m_index : 0;
}

void TargetCardState::checkIndex()
{
    if (m_index < pageCount())
        return;
    m_index = 0;
    emit jumpToPage(0);
}

void TargetCardState::setCurrentBannerIndex(int index)
{
    // Unchanged or out-of-range reports are ignored, so a stale index from the view cannot push
    // m_index past the pages.
    if (index == m_index || index < 0 || index >= pageCount())
        return;
    m_index = index;
    emit changed();
}

void TargetCardState::setSeen(bool seen)
{
    if (m_seen == seen)
        return;
    m_seen = seen;
    emit seenChanged();
}

void TargetCardState::advance()
{
    if (!m_seen)
        return;
    const int n = advancePageCount();
    // With one page or none there is nothing to move to. Otherwise the index wraps: with n = 3 it
    // goes 0, 1, 2, then 0. An index left past n' also wraps to 0.
    if (n <= 1)
        return;
    m_index = m_index < n - 1 ? m_index + 1 : 0;
    emit changed();
    emit animateToPage(m_index);
}

// ---- the target page -----------------------------------------------------------------------

bool TargetCardState::targetLoaded() const
{
    return appData()->targetInfo().has_value();
}

QString TargetCardState::moneyText(double value)
{
    return NumberText::rupees(value);
}

QString TargetCardState::rewardLineOf(const TargetModel &target)
{
    if (!target.rewardText.isEmpty())
        return QStringLiteral("Reward: ") + target.rewardText;
    return target.description;
}

QString TargetCardState::endsLineOf(const QString &endsOn)
{
    // As written: no conversion to local time; the raw text when it does not read.
    return QStringLiteral("Ends on: ") + TimeStamp::unconvertedText(endsOn, QStringLiteral("dd MMM yyyy, hh:mm AP"));
}

QString TargetCardState::progressText() const
{
    const auto &target = appData()->targetInfo();
    return target ? moneyText(target->progress) : QString();
}

QString TargetCardState::remainingText() const
{
    const auto &target = appData()->targetInfo();
    return target ? moneyText(target->remaining) : QString();
}

bool TargetCardState::remainingNegative() const
{
    const auto &target = appData()->targetInfo();
    return target && target->remaining < 0;
}

QString TargetCardState::rewardLine() const
{
    const auto &target = appData()->targetInfo();
    return target ? rewardLineOf(*target) : QString();
}

QString TargetCardState::endsLine() const
{
    const auto &target = appData()->targetInfo();
    return target ? endsLineOf(target->endsOn) : QString();
}

bool TargetCardState::darkMode() const
{
    return theme()->themeMode() == ThemeProvider::ThemeMode::Dark;
}

void TargetCardState::handleRefresh()
{
    if (m_isRefreshing)
        return;
    Tasks::detach(runRefresh());
}

QCoro::Task<void> TargetCardState::runRefresh()
{
    // The check is repeated so that a caller awaiting this task directly also cannot start a
    // second sync while one runs.
    if (m_isRefreshing)
        co_return;
    QPointer<TargetCardState> self(this);
    m_isRefreshing = true;
    emit changed();
    // A failed outcome and a thrown exception are both only logged. Either way the flag is cleared
    // afterwards.
    try {
        const DataOutcome outcome = co_await appData()->syncAll(true);
        if (!outcome.ok())
            qCDebug(lcScreens).noquote() << "Error refreshing target data:" << outcome.error;
    } catch (const std::exception &e) {
        qCDebug(lcScreens).noquote() << "Error refreshing target data:" << e.what();
    }
    // The card may be destroyed during the sync. The QPointer then reads null and nothing of this
    // object is touched.
    if (!self)
        co_return;
    m_isRefreshing = false;
    emit changed();
}

// ---- banners -------------------------------------------------------------------------------

bool TargetCardState::opensInBrowser(const std::optional<QString> &clickLink)
{
    // The match is case-sensitive and needs the full scheme, so an upper-case scheme or a bare
    // host name leads to the image viewer instead.
    return clickLink && (clickLink->startsWith(QLatin1String("http://")) ||
                         clickLink->startsWith(QLatin1String("https://")));
}

void TargetCardState::handleBannerTap(int bannerIndex)
{
    Tasks::detach(runBannerTap(bannerIndex));
}

QCoro::Task<void> TargetCardState::runBannerTap(int bannerIndex)
{
    const auto &list = appData()->imageBanners();
    if (bannerIndex < 0 || bannerIndex >= list.size())
        co_return;
    // The banner is copied before any wait, so a banner list replaced during the launch does not
    // change the link in use.
    const ImageBannerModel banner = list.at(bannerIndex);
    if (opensInBrowser(banner.clickLink)) {
        // Can it open, then open; a link the platform cannot open does nothing.
        try {
            const QString link = *banner.clickLink;
            co_await UrlLauncher::openExternal(link, UrlOrigin::Server);
        } catch (const std::exception &e) {
            qCDebug(lcScreens).noquote() << "Error launching URL:" << e.what();
        }
        co_return;
    }
    QVariantMap arguments;
    arguments.insert(QStringLiteral("imageLink"), banner.imageLink);
    // Any other banner, including one with no click link, opens its picture in the image viewer on
    // the root navigator.
    rootNavigator()->push(QStringLiteral("ImageViewerScreen"), arguments, true);
}
