#pragma once
// Carries the requests that change something on the server. Qt's HTTP layer sends a request
// again, whatever its method, when the connection closes after the request was written and
// before the reply began; for a recharge that charges the agent twice. This client sends
// each request on a fresh connection that is never reused and never retries: a request
// reaches the server at most once. It runs on the UI event loop (libcurl's multi interface
// driven by socket notifiers and one timer), so no thread is involved.
#include <QObject>
#include <QTimer>
#include <QCoro/QCoroTask>

#include <memory>
#include <unordered_map>

#include "services/http_exchange.h"

class QSocketNotifier;

class OnceClient : public QObject {
    Q_OBJECT
public:
    explicit OnceClient(QObject *parent = nullptr);
    // Transfers still running end as "Request cancelled".
    ~OnceClient() override;

    QCoro::Task<Http::Exchange> post(Http::OnceRequest request);

private:
    struct Transfer;
    struct Watch {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };

    static int onSocket(void *easy, int fd, int what, void *self, void *socketData);
    static int onTimer(void *multi, long timeoutMs, void *self);
    void watch(int fd, int what);
    void act(int fd, int eventMask);
    void collectFinished();
    void finish(Transfer *transfer, int code);

    void *m_multi = nullptr;
    QTimer m_timer;
    std::unordered_map<int, Watch> m_watches;
    std::unordered_map<void *, Transfer *> m_running;
};
