#pragma once
#include <QCoro/QCoroTask>
#include <QString>

// The answer of one secure-store operation.
struct SecureResult {
    enum class Status {
        Ok,       // read: value found; write and remove: done (removing an absent key is done too)
        NotFound, // read only: no value under that key
        Failed,   // the store could not do it; error says why
    };
    Status status = Status::Ok;
    QString value;
    QString error;

    bool ok() const { return status == Status::Ok; }
    bool notFound() const { return status == Status::NotFound; }
    bool failed() const { return status == Status::Failed; }

    static SecureResult found(QString v) { return {Status::Ok, std::move(v), {}}; }
    static SecureResult done() { return {Status::Ok, {}, {}}; }
    static SecureResult absent() { return {Status::NotFound, {}, {}}; }
    static SecureResult failure(QString e) { return {Status::Failed, {}, std::move(e)}; }
};

// An encrypted key-value store of texts. Every operation answers, never throws.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    virtual QCoro::Task<SecureResult> read(QString key) = 0;
    virtual QCoro::Task<SecureResult> write(QString key, QString value) = 0;
    virtual QCoro::Task<SecureResult> remove(QString key) = 0;
};
