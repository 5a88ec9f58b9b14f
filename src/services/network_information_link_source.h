#pragma once
#include "services/link_source.h"

class QNetworkInformation;

// Link reports from QNetworkInformation. Reads only what the platform already knows:
// it never connects to a host to find out.
class NetworkInformationLinkSource : public LinkSource {
    Q_OBJECT
public:
    explicit NetworkInformationLinkSource(QObject *parent = nullptr);
    QCoro::Task<QList<LinkKind>> currentLinks() override;

    // The link kinds of the backend's present state; no backend gives none at all.
    QList<LinkKind> links() const;

private:
    QNetworkInformation *info = nullptr;
};
