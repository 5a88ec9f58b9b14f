#pragma once
// The live state of the local back office: one sample agent with a balance, recharge jobs
// that finish after a few polls, fund requests, complaints, the assistant chat and the
// catalogue of operators. Everything lives in memory for one run.
#include "utils/json.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <vector>

struct OfficeProvider {
    QString code;
    QString name;
    QString category;
    int matchLength = 10;
    QString color;
    QString prefixes;
    QString numberHint;
    QString amountHint;
    std::optional<double> minAmount;
    std::optional<double> maxAmount;
    QString blocked;
    bool isDown = false;
    QString commissionType; // "percentage" or "flat"
    double commissionValue = 0;
};

struct OfficeRecharge {
    qint64 id = 0;
    QString phone;
    double amount = 0;
    double netDebit = 0;
    double commission = 0;
    QString refNo;
    QString providerRef;
    QString providerDetail;
    QString provider;
    QString providerName;
    QString status; // processing, success, failed
    QDateTime created;
    QDateTime processed;
    std::optional<double> balanceBefore;
    std::optional<double> balanceAfter;
    bool ownAgent = true; // false: another agent's record, seen only by the global search
};

struct OfficeFundRequest {
    qint64 id = 0;
    double amount = 0;
    QString method;
    QString bank;
    QString status; // pending, approved, rejected
    QString adminNote;
    QString reference;
    QString receiptFile;
    QString receiptUrl;
    std::optional<double> balanceBefore;
    std::optional<double> balanceAfter;
    QDateTime created;
};

struct OfficeStatementLine {
    double amount = 0;
    double before = 0;
    double after = 0;
    QString type;
    QString reference;
    QString description;
    QDateTime created;
};

struct OfficeComplaintMessage {
    qint64 id = 0;
    QString role; // "user" for the agent, "support" for support staff
    QString message;
    QDateTime created;
    QString fileUrl;
    QString fileType;
};

struct OfficeComplaint {
    qint64 id = 0;
    qint64 jobId = 0;
    QString status; // open, in_progress, resolved, closed
    QDateTime created;
    QDateTime updated;
    QString phone;
    double amount = 0;
    QString provider;
    QDateTime transactionTime;
    std::vector<OfficeComplaintMessage> messages;
    bool replyDue = false; // support answers on the next poll after an agent message
};

struct OfficeChatMessage {
    QString role; // "user" or "bot"
    QString message;
    QDateTime created;
};

struct OfficeJob {
    enum class Kind { Recharge, Assistant };
    qint64 id = 0;
    Kind kind = Kind::Recharge;
    int polls = 0;
    QDateTime started;
    bool final = false;
    QString status; // processing, then the final status
    QString answer; // the assistant's late answer
};

// The operators and billers every agent sees, in server order.
const std::vector<OfficeProvider> &officeProviders();

// The live state of one agent: balance, history, jobs, complaints and the assistant chat.
struct OfficeState {
    // Seeds sample history that ends at the balance and totals of the agent's profile.
    explicit OfficeState(const Json &profile);

    QString phone; // the agent's own number, shown on fund requests
    QString autofundCode; // none until generated
    double balance = 0;
    double purchased = 0;
    double utilized = 0;
    double usedBase = 0; // the profile's "used" at start
    QDateTime liveFrom;  // recharges from here on are this run's

    std::vector<OfficeRecharge> recharges; // newest first
    std::vector<OfficeFundRequest> funds;  // newest first
    std::vector<OfficeStatementLine> statement; // newest first
    std::vector<OfficeComplaint> complaints;
    std::vector<OfficeChatMessage> chat;
    std::map<qint64, OfficeJob> jobs;
    double targetBase = 0;
    QDateTime targetStart;

    qint64 nextRechargeId = 88120;
    qint64 nextFundId = 310;
    qint64 nextComplaintId = 40;
    qint64 nextMessageId = 900;
    qint64 nextAssistantJob = 700000;

    // Brings every job old enough to its final status.
    void settleJobs();
    // One poll of a job; returns nothing when the job is unknown.
    const OfficeJob *pollJob(qint64 id);

    static const OfficeProvider *provider(const QString &code);
    OfficeRecharge *recharge(qint64 id);
    // Debits the balance and queues a job; returns the new record.
    OfficeRecharge &startRecharge(const QString &number, double amount,
                                  const OfficeProvider &provider);
    void addStatementLine(double amount, const QString &type, const QString &reference,
                          const QString &description, const QDateTime &when);
    // The profile's figure plus the net debits of this run's recharges that did not fail.
    double usedToday() const;

    // Reply objects with the keys the app reads.
    Json rechargeJson(const OfficeRecharge &r) const;
    Json fundJson(const OfficeFundRequest &f, const QString &base) const;
    Json complaintJson(const OfficeComplaint &c) const;
    Json complaintMessageJson(const OfficeComplaintMessage &m, const QString &base) const;
    static Json providerJson(const OfficeProvider &p, const QString &base);

    static QString stamp(const QDateTime &when);
    static QString money(double amount);

private:
    void finishJob(OfficeJob &job);
    void seed();
};
