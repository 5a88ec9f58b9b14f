/*
 * Turns the provider's notices into values QML can read, and runs one pull-to-refresh around a
 * fetch, raising and lowering the page's flag through a callback the page supplies.
 */
#include "screens/earnings/money_pages.h"

#include "providers/app_data_provider.h"
#include "utils/log.h"

namespace MoneyPages {

QVariantList banners(const AppDataProvider &data)
{
    QVariantList list;
    for (const BannerModel &b : data.banners())
        list.append(QVariant::fromValue(b));
    return list;
}

QCoro::Task<void> pull(QPointer<QObject> page, std::function<void(bool)> setRefreshing,
                       QCoro::Task<DataOutcome> fetch, const char *what)
{
    setRefreshing(true);
    const DataOutcome outcome = co_await std::move(fetch);
    // The callback may reach into the page, so it is skipped once the page is gone.
    if (!page)
        co_return;
    setRefreshing(false);
    if (!outcome)
        qCDebug(lcScreens).noquote() << "DEBUG:" << what << "could not be read:" << outcome.error;
}

} // namespace MoneyPages
