#pragma once
// What the earnings, scheme and statement pages share.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <functional>

class AppDataProvider;
struct DataOutcome;

namespace MoneyPages {

// The notices for the strip under the header, as QML reads them.
QVariantList banners(const AppDataProvider &data);

// A pull-to-refresh: the page's indicator up until the fetch has ended, then down unless the
// page is gone by then. A reply that could not be read goes to the console.
QCoro::Task<void> pull(QPointer<QObject> page, std::function<void(bool)> setRefreshing,
                       QCoro::Task<DataOutcome> fetch, const char *what);

} // namespace MoneyPages
