#pragma once
#include <QList>

#include "services/connectivity_service.h"
#include "services/link_source.h"
#include "utils/toast_hub.h"

// Link reports scripted by the test; `asked` counts the reads of the current links.
class FakeLinkSource : public LinkSource {
public:
    QList<LinkKind> now;
    int asked = 0;
    QCoro::Task<QList<LinkKind>> currentLinks() override
    {
        ++asked;
        // A copy: QCoro moves from a non-const lvalue given to co_return.
        co_return QList<LinkKind>(now);
    }
    void report(const QList<LinkKind> &links)
    {
        now = links;
        emit linksChanged(links);
    }
};

// A fresh monitor per test, telling a lost link on `toasts`.
class ConnectivityMonitor : public ConnectivityService {
public:
    explicit ConnectivityMonitor(ToastHub *toasts) : ConnectivityService(toasts) {}
};
