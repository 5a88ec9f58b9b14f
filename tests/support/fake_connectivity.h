#pragma once
#include <QList>

#include "services/connectivity_service.h"
#include "services/link_source.h"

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

// A fresh monitor per test; the app only ever uses instance().
class ConnectivityMonitor : public ConnectivityService {
public:
    ConnectivityMonitor() = default;
};
