#pragma once
#include "services/secure_store.h"

#include <QMap>
#include <QSet>
#include <QStringList>

// An in-memory secure store for tests: holds values in a map, can be told to fail
// chosen operations and logs every operation in order ("read k", "write k", "remove k").
class MemorySecureStore : public SecureStore {
public:
    QMap<QString, QString> values;
    // Keys whose operation fails; "*" fails every key.
    QSet<QString> failReads;
    QSet<QString> failWrites;
    QSet<QString> failRemoves;
    QStringList log;

    QCoro::Task<SecureResult> read(QString key) override;
    QCoro::Task<SecureResult> write(QString key, QString value) override;
    QCoro::Task<SecureResult> remove(QString key) override;
};
