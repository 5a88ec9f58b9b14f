/*
 * In-memory secure store: each operation logs a line first, then fails if its key or "*" is in the
 * matching fail set, and otherwise acts on the values map.
 */
#include "support/memory_secure_store.h"

namespace {
bool hits(const QSet<QString> &set, const QString &key)
{
    return set.contains(key) || set.contains(QStringLiteral("*"));
}
} // namespace

QCoro::Task<SecureResult> MemorySecureStore::read(QString key)
{
    log << QStringLiteral("read ") + key;
    // The failure check comes before the lookup, so a refused read of an absent key reports
    // failure, not absent.
    if (hits(failReads, key))
        co_return SecureResult::failure(QStringLiteral("read refused"));
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        co_return SecureResult::absent();
    co_return SecureResult::found(*it);
}

QCoro::Task<SecureResult> MemorySecureStore::write(QString key, QString value)
{
    log << QStringLiteral("write ") + key;
    if (hits(failWrites, key))
        co_return SecureResult::failure(QStringLiteral("write refused"));
    values.insert(key, value);
    co_return SecureResult::done();
}

QCoro::Task<SecureResult> MemorySecureStore::remove(QString key)
{
    log << QStringLiteral("remove ") + key;
    if (hits(failRemoves, key))
        co_return SecureResult::failure(QStringLiteral("remove refused"));
    // Removing an absent key still reports done.
    values.remove(key);
    co_return SecureResult::done();
}
