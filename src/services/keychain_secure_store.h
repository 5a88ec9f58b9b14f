#pragma once
#include "services/secure_store.h"

#include <chrono>
#include <memory>

// The secure store on the system keychain (the Secret Service on Linux) through QtKeychain.
// Never falls back to a plain file: without a keychain every operation fails.
// Each job gets a time limit; after one job overran it, operations fail at once until
// that job has come back, so a hung keychain costs one wait, not one per call. A stall of
// the calling thread does not count against the limit.
class KeychainSecureStore : public SecureStore {
public:
    explicit KeychainSecureStore(QString service,
                                 std::chrono::milliseconds timeLimit = std::chrono::seconds(5));

    // A longer value is refused before it is sent: the keychain daemon and the session bus do
    // not survive values of tens of megabytes, and the app would end with the bus link.
    static constexpr qsizetype maxValueLength = 1024 * 1024;

    QString service() const { return m_service; }
    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }

    QCoro::Task<SecureResult> read(QString key) override;
    QCoro::Task<SecureResult> write(QString key, QString value) override;
    QCoro::Task<SecureResult> remove(QString key) override;

private:
    enum class Op { Read, Write, Remove };
    QCoro::Task<SecureResult> run(Op op, QString key, QString value);
    static QCoro::Task<SecureResult> refuse(QString error);

    QString m_service;
    std::chrono::milliseconds m_timeLimit;
    // Jobs that overran their limit and have not finished yet.
    std::shared_ptr<int> m_overdue = std::make_shared<int>(0);
};
