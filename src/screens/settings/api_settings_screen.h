#pragma once
#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/screen_state.h"

// Page 10 of the main shell: the agent's own REST API access, read from the signed-in
// profile. The key starts masked; copying takes the whole key, masked or not.
class ApiSettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
    Q_PROPERTY(bool apiAccess READ apiAccess NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QColor statusColor READ statusColor NOTIFY changed)
    Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY changed)
    Q_PROPERTY(bool hasKey READ hasKey NOTIFY changed)
    Q_PROPERTY(bool isApiKeyObscured READ isApiKeyObscured NOTIFY changed)
    Q_PROPERTY(QString keyText READ keyText NOTIFY changed)
    Q_PROPERTY(bool hasAllowedIps READ hasAllowedIps NOTIFY changed)
    Q_PROPERTY(QString allowedIpsText READ allowedIpsText NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
public:
    static constexpr int maskLength = 32;

    explicit ApiSettingsScreenState(QObject *parent = nullptr);

    bool hasUser() const;
    bool apiAccess() const;
    QString statusText() const;
    QColor statusColor() const;
    QString statusIcon() const;
    bool hasKey() const { return !apiKey().isEmpty(); }
    bool isApiKeyObscured() const { return m_isApiKeyObscured; }
    // The mask, the key, or "No API Key Generated".
    QString keyText() const;
    bool hasAllowedIps() const { return !allowedIps().isEmpty(); }
    // As the server sent it, or "ALL IP ADDRESSES ALLOWED (Any IP)".
    QString allowedIpsText() const;
    bool refreshing() const { return m_refreshing; }
    static QString mask() { return QString(maskLength, QChar(0x2022)); }
    static QString docsUrl();

    Q_INVOKABLE void toggleKeyVisibility();
    Q_INVOKABLE void copyKey();
    Q_INVOKABLE void openDocumentation();
    Q_INVOKABLE void refresh();
    QCoro::Task<void> runOpenDocumentation();
    QCoro::Task<void> runRefresh();

signals:
    void changed();

protected:
    void contextReady() override;

private:
    QString apiKey() const;
    QString allowedIps() const;

    bool m_isApiKeyObscured = true;
    bool m_refreshing = false;
};
