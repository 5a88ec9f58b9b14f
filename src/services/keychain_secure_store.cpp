#include "services/keychain_secure_store.h"

#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QObject>
#include <algorithm>
#include <qt6keychain/keychain.h>

namespace {
constexpr std::chrono::milliseconds waitStep{100};

// Collects a job's outcome the moment it finishes and wakes the waiting coroutine
// through a queued signal, so the job may delete itself in the meantime.
class JobWaiter : public QObject {
    Q_OBJECT
public:
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text;
signals:
    void done();
};

QString describe(QKeychain::Error error, const QString &text)
{
    if (!text.isEmpty())
        return text;
    switch (error) {
    case QKeychain::EntryNotFound: return QStringLiteral("entry not found");
    case QKeychain::CouldNotDeleteEntry: return QStringLiteral("could not delete the entry");
    case QKeychain::AccessDeniedByUser: return QStringLiteral("access denied by the user");
    case QKeychain::AccessDenied: return QStringLiteral("access denied");
    case QKeychain::NoBackendAvailable: return QStringLiteral("no keychain service available");
    case QKeychain::NotImplemented: return QStringLiteral("not implemented on this platform");
    default: return QStringLiteral("unknown keychain error");
    }
}
} // namespace

KeychainSecureStore::KeychainSecureStore(QString service, std::chrono::milliseconds timeLimit)
    : m_service(std::move(service)), m_timeLimit(timeLimit)
{
}

QCoro::Task<SecureResult> KeychainSecureStore::read(QString key)
{
    return run(Op::Read, std::move(key), {});
}

QCoro::Task<SecureResult> KeychainSecureStore::write(QString key, QString value)
{
    if (value.size() > maxValueLength)
        return refuse(QStringLiteral("the value is too long for the keychain (%1 characters, at most %2)")
                          .arg(value.size())
                          .arg(maxValueLength));
    return run(Op::Write, std::move(key), std::move(value));
}

QCoro::Task<SecureResult> KeychainSecureStore::refuse(QString error)
{
    co_return SecureResult::failure(std::move(error));
}

QCoro::Task<SecureResult> KeychainSecureStore::remove(QString key)
{
    return run(Op::Remove, std::move(key), {});
}

QCoro::Task<SecureResult> KeychainSecureStore::run(Op op, QString key, QString value)
{
    if (*m_overdue > 0)
        co_return SecureResult::failure(QStringLiteral("the keychain is not responding"));

    QKeychain::Job *job = nullptr;
    if (op == Op::Read) {
        job = new QKeychain::ReadPasswordJob(m_service);
    } else if (op == Op::Write) {
        auto *write = new QKeychain::WritePasswordJob(m_service);
        write->setTextData(value);
        job = write;
    } else {
        job = new QKeychain::DeletePasswordJob(m_service);
    }
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(key);

    auto waiter = std::make_unique<JobWaiter>();
    JobWaiter *w = waiter.get();
    QObject::connect(job, &QKeychain::Job::finished, w, [w, op](QKeychain::Job *j) {
        w->finished = true;
        w->error = j->error();
        w->errorString = j->errorString();
        if (op == Op::Read && j->error() == QKeychain::NoError)
            w->text = static_cast<QKeychain::ReadPasswordJob *>(j)->textData();
        emit w->done();
    });
    job->start();
    // The limit is the keychain's time to answer, not a stall of this thread (a page built or
    // a frame drawn on a loaded machine): in one, the answer may already wait in the queue, or
    // the request not even be sent, when a single timer of the whole limit fires. So the wait
    // goes in short steps, and a step that ends late counts as one step.
    std::chrono::milliseconds waited{0};
    while (!w->finished && waited < m_timeLimit) {
        const std::chrono::milliseconds step = std::min(waitStep, m_timeLimit - waited);
        QElapsedTimer clock;
        clock.start();
        co_await qCoro(w, &JobWaiter::done, step);
        waited += std::min(std::chrono::milliseconds(clock.elapsed()), step);
    }

    if (!w->finished) {
        // The job may still answer later; until then the keychain counts as hung.
        ++*m_overdue;
        QObject::connect(job, &QKeychain::Job::finished, job,
                         [overdue = m_overdue] { --*overdue; });
        co_return SecureResult::failure(
            QStringLiteral("the keychain did not answer within %1 ms").arg(m_timeLimit.count()));
    }

    if (w->error == QKeychain::NoError)
        co_return op == Op::Read ? SecureResult::found(w->text) : SecureResult::done();
    if (w->error == QKeychain::EntryNotFound)
        co_return op == Op::Read ? SecureResult::absent() : SecureResult::done();
    co_return SecureResult::failure(describe(w->error, w->errorString));
}

#include "keychain_secure_store.moc"
