#pragma once
// The one change-notifying holder of everything the app gets from the back office apart
// from the signed-in profile, plus the main shell's page number, the pull-to-refresh
// setting and the shared loading flag. Screens call its operations and rebuild on changed().
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QCoro/QCoroTask>

#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "models/bank_model.h"
#include "models/banner_model.h"
#include "models/broadcast_model.h"
#include "models/chat_message_model.h"
#include "models/commission_model.h"
#include "models/complaint_message_model.h"
#include "models/complaint_model.h"
#include "models/earning_model.h"
#include "models/fund_request_model.h"
#include "models/image_banner_model.h"
#include "models/package_model.h"
#include "models/recharge_model.h"
#include "models/service_category.h"
#include "models/service_provider.h"
#include "models/target_model.h"
#include "models/transaction_model.h"
#include "models/uisettings_model.h"
#include "providers/change_outcome.h"
#include "services/api_reply.h"
#include "services/endpoints.h"
#include "services/storage_service.h"
#include "utils/completion.h"
#include "utils/json.h"
#include "utils/tick_source.h"

class ApiService;
class NetworkImageCache;

namespace AppDataFetch {
struct Rule;
template <typename Value>
struct Slot;
} // namespace AppDataFetch

// How an operation that hands reading failures to its caller ended.
struct DataOutcome {
    QString error; // empty when everything that came back could be read

    bool ok() const { return error.isEmpty(); }
    explicit operator bool() const { return ok(); }
};

// What a message send came to.
struct SendOutcome {
    ChangeEnd end = ChangeEnd::Done;
    QString failure;    // NotDone: the message did not reach the server, or it refused it
    DataOutcome reload; // the assistant's history as reloaded after the send, when it was

    bool sent() const { return end == ChangeEnd::Done; }
    // The message surely is not on the server: what was typed may go back to the field.
    bool notSent() const { return end == ChangeEnd::NotDone; }
};

// The optional arguments of the history fetches.
struct HistoryQuery {
    std::optional<QString> fromDate; // "yyyy-MM-dd"
    std::optional<QString> toDate;
    std::optional<QString> search;
    bool silent = false; // leave the loading flag alone
};

// The optional arguments of the earnings query: a period ("today", "month", "lifetime") or
// a date range.
struct EarningsQuery {
    std::optional<QString> period;
    std::optional<QString> fromDate; // "yyyy-MM-dd"
    std::optional<QString> toDate;
};

struct AppDataOptions {
    StorageService storage;  // the stores the lists are cached in; required
    // All required: the client, the picture cache and the toast hub the holder uses.
    ApiService *api = nullptr;
    NetworkImageCache *images = nullptr;
    ToastHub *toasts = nullptr;
    // The heartbeat's and each job poll's period, on tick sources of `ticks` (empty: timers).
    std::chrono::milliseconds heartbeatInterval{15000};
    std::chrono::milliseconds jobPollInterval{2500};
    TickMaker ticks;
    // How long a sign-out waits for the empty complaint's delete request to be answered.
    std::chrono::milliseconds signOutWait{5000};
    std::function<QDateTime()> clock;     // null: the system clock, local time
};

class AppDataProvider : public QObject {
    Q_OBJECT
    // The one field the views read themselves: the notice strip of many pages (through its
    // state, over the page's screen context).
    Q_PROPERTY(QVariantList banners READ bannersVariant NOTIFY bannersChanged)

public:
    // Starts the cache load (not waited for) and the heartbeat.
    explicit AppDataProvider(AppDataOptions options = {}, QObject *parent = nullptr);
    ~AppDataProvider() override;

    // The end of the run: the heartbeat stops. Job trackers go on.
    void release();

    // Fields, as screens read them.
    const QList<RechargeModel> &rechargeHistory() const { return m_rechargeHistory; }
    const QList<FundRequestModel> &fundHistory() const { return m_fundHistory; }
    const QList<TransactionModel> &transactions() const { return m_transactions; }
    const QList<CommissionModel> &commissions() const { return m_commissions; }
    const QList<BankModel> &bankAccounts() const { return m_bankAccounts; }
    const QList<BannerModel> &banners() const { return m_banners; }
    // The banners as QML reads them.
    QVariantList bannersVariant() const;
    const QList<ServiceProvider> &providers() const { return m_providers; }
    const QList<ServiceCategory> &categories() const { return m_categories; }
    const QList<BroadcastModel> &notifications() const { return m_notifications; }
    const QList<ChatMessageModel> &chatMessages() const { return m_chatMessages; }
    const QList<RechargeModel> &globalSearchResults() const { return m_globalSearchResults; }
    const QList<ComplaintModel> &complaints() const { return m_complaints; }
    const QMap<qint64, QList<ComplaintMessageModel>> &complaintMessages() const { return m_complaintMessages; }
    const std::optional<ComplaintModel> &activeComplaint() const { return m_activeComplaint; }
    const QList<PackageModel> &packages() const { return m_packages; }
    const QHash<QString, QList<PackageModel>> &packageCache() const { return m_packageCache; }
    const QList<ImageBannerModel> &imageBanners() const { return m_imageBanners; }
    const std::optional<UiSettingsModel> &uiSettings() const { return m_uiSettings; }
    const std::optional<TargetModel> &targetInfo() const { return m_targetInfo; }
    double totalEarnings() const { return m_totalEarnings; }
    const QList<EarningModel> &earningTransactions() const { return m_earningTransactions; }
    const std::optional<QString> &autofundCode() const { return m_autofundCode; }
    bool isLoading() const { return m_isLoading; }
    bool isAiTyping() const { return m_isAiTyping; }
    int tabIndex() const { return m_tabIndex; }
    bool forcePullToRefresh() const { return m_forcePullToRefresh; }
    bool isHeartbeatRunning() const;

    // The recharge form empties the suggestions itself once one is picked (no notification).
    void clearGlobalSearchResults() { m_globalSearchResults.clear(); }

    // Follows the signed-in flag of the sign-in holder: an object with a changed() signal,
    // whose flag `isSignedIn` reads (by default its bool property "isAuthenticated").
    // Signing out forgets everything of the agent (histories, money, target, notifications,
    // complaints, both chats, the deposit code), so the next agent never sees it; replies to
    // requests sent before keep nothing. The catalogue, notices and interface settings stay.
    void followSignIn(QObject *auth, std::function<bool()> isSignedIn = {});
    // What a sign-out must do while the agent's token is still stored: from now on replies to
    // requests sent before keep nothing, and the empty complaint open now is deleted on the
    // server (waited for at most `signOutWait`). Never fails.
    QCoro::Task<> beforeSignOut();

    // Cache, heartbeat and the refresh of everything. A call during a load waits for it; an
    // entry unchanged since this holder read or wrote it is not read again.
    QCoro::Task<DataOutcome> loadFromCache();
    // Begins reading the cached lists that grow with the agent's history on the worker, before
    // the holder exists (at start, as soon as the stores do): its first load takes them.
    static void readCacheAhead(const StorageService &storage);
    void startHeartbeat();
    QCoro::Task<DataOutcome> syncAll(bool silent = false);

    // Catalogue, notices, interface settings, target and the heartbeat's deposit code.
    QCoro::Task<> fetchCategories();
    QCoro::Task<> fetchProviders();
    QCoro::Task<> fetchBanners();
    QCoro::Task<> fetchNotifications();
    QCoro::Task<> fetchImageBanners();
    QCoro::Task<> fetchUiSettings();
    QCoro::Task<> fetchTargetInfo();
    QCoro::Task<> fetchAutofundCodeSilent();

    Q_INVOKABLE void setTabIndex(int index);
    // Stores the setting, then notifies; a value that could not be stored is not kept.
    QCoro::Task<StorageStatus> setForcePullToRefresh(bool value);

    // Loads every icon of the catalogue and the picture banners into the image cache.
    // Nothing happens when `screen` is gone. The first form does not wait; the second
    // completes when every load has ended.
    void precacheAllIcons(QPointer<QObject> screen);
    QCoro::Task<> precacheAllIconsFuture(QPointer<QObject> screen);

    // The number of the latest recharge of an operator (codes compared in upper case).
    std::optional<QString> getLastRechargeForProvider(const QString &providerCode) const;

    // The operations that change something on the server run one rule (change_outcome.h):
    // sent once; a reply lost after the request may have arrived is told as an unknown outcome
    // and what the change touches is fetched at once; the end is told to `asker` in its words,
    // also once its page is gone, and to nobody once its agent signed out.

    // Recharges, their tracking, history search and packages.
    QCoro::Task<ApiReply> submitRecharge(QString number, QString providerCode, double amount,
                                         ChangeAsker asker = {});
    void trackJobStatus(qint64 jobId);
    QCoro::Task<DataOutcome> fetchRechargeHistory(HistoryQuery query = {});
    QCoro::Task<DataOutcome> searchGlobalHistory(QString query, QString providerCode);
    QCoro::Task<> fetchPackages(QString providerCode);

    // Funds and earnings.
    QCoro::Task<DataOutcome> fetchFundHistory(HistoryQuery query = {});
    // With a receipt picture (a path that is not empty) the request goes as an upload.
    QCoro::Task<ApiReply> submitFundRequest(double amount, QString method, std::optional<QString> bankName,
                                            std::optional<QString> receiptPath, ChangeAsker asker = {});
    QCoro::Task<ApiReply> deleteFundRequest(qint64 id, ChangeAsker asker = {});
    QCoro::Task<DataOutcome> fetchBanks();
    QCoro::Task<DataOutcome> fetchEarnings(EarningsQuery query = {});
    QCoro::Task<DataOutcome> fetchCommissions();
    QCoro::Task<DataOutcome> fetchTransactions(bool silent = false);
    // The code shown on the auto-fund page; a failed request clears it.
    QCoro::Task<std::optional<QString>> fetchAutofundCode();

    // Complaints and their chat.
    QCoro::Task<> fetchComplaints(bool silent = false);
    QCoro::Task<> fetchComplaintMessages(qint64 complaintId);
    // The loaded messages of a complaint (local sends at the end); empty when none are loaded.
    QList<ComplaintMessageModel> getComplaintMessages(qint64 complaintId) const;
    // The complaint raised, or nothing (refused, lost, or raised for an agent signed out since).
    QCoro::Task<std::optional<ComplaintModel>> createComplaint(qint64 jobId, ChangeAsker asker = {});
    void setActiveComplaint(const ComplaintModel &complaint);
    // Shows the message at once, until the reply confirms or removes it.
    QCoro::Task<SendOutcome> sendComplaintMessage(qint64 complaintId, QString text,
                                                  std::optional<QString> filePath = std::nullopt,
                                                  ChangeAsker asker = {});

    // The assistant chat.
    QCoro::Task<DataOutcome> fetchChatHistory();
    QCoro::Task<SendOutcome> sendChatMessage(QString text, ChangeAsker asker = {});
    QCoro::Task<bool> clearChatHistory();

signals:
    // Every notification point of the holder, whatever changed.
    void changed();
    // What changed, told just before the changed() of the same point and only when that
    // field's value changed; a page connects to what it draws.
    void rechargesChanged();      // rechargeHistory
    void fundsChanged();          // fundHistory
    void transactionsChanged();
    void commissionsChanged();
    void banksChanged();          // bankAccounts
    void bannersChanged();
    void catalogueChanged();      // providers, categories
    void notificationsChanged();
    void assistantChanged();      // chatMessages, isAiTyping
    void searchResultsChanged();  // globalSearchResults
    void complaintsChanged();     // complaints, their messages, the active complaint
    void packagesChanged();
    void imageBannersChanged();
    void uiSettingsChanged();
    void targetChanged();         // targetInfo
    void earningsChanged();       // totalEarnings, earningTransactions
    void autofundCodeChanged();
    void loadingChanged();        // isLoading
    void answersChanged();        // awaitsAnswer
    void tabIndexChanged();
    void pullToRefreshChanged();  // forcePullToRefresh

private slots:
    void onSignInChanged();

private:
    ApiService &api() const;
    NetworkImageCache &images() const;
    ToastHub &toasts() const;
    QDateTime now() const;
    // The current local time as ISO 8601 without a zone, milliseconds included.
    QString localStamp() const;

    QCoro::Task<ApiReply> send(ApiRequest request);
    // What a change touches, fetched at once when its end is unknown.
    enum class Touched { Nothing, RechargeHistory, FundHistory, Complaints, ComplaintThread };
    // The first step of every change: sent once; a reply lost after the request may have
    // arrived comes back in the rule's words with `check`, and what the change touches
    // (`thread`: the complaint whose thread) is fetched at once, unless a sign-in change came
    // between.
    QCoro::Task<ApiReply> sendChange(ApiRequest request, QString check, Touched touched, qint64 thread = 0);
    // The last step: the agent who asked in sign-in `session` is told how it ended.
    void tellEnd(const ChangeAsker &asker, const ApiReply &reply, quint64 session, const QString &failure = {}) const;
    // Every fetch of server data: send, check, read, keep, cache, notify, by the fetch's own
    // rules (providers/app_data_fetch.h).
    template <typename Value>
    QCoro::Task<DataOutcome> fetch(AppDataFetch::Rule rule, AppDataFetch::Slot<Value> slot);
    // The one place a fetch writes the cache: awaits the write, and forgets what the entry
    // holds when it failed, so the next fetch writes it again.
    QCoro::Task<StorageStatus> writeCache(QString name, QCoro::Task<StorageStatus> write);
    // Whether the cache entry `name` holds `value` (nothing: no entry), as this holder last
    // wrote or read it.
    template <typename Value>
    bool cacheHolds(const QString &name, const std::optional<Value> &value) const;
    // The reply to request `asked` was refused for its length, and the field kept what it
    // held: the agent is told, once while any field's replies stay too long (the home page
    // asks every few seconds).
    void tellOverLimit(quint32 topic, quint64 asked, qint64 limit);
    // Reads every cache entry into the fields (the body of loadFromCache).
    QCoro::Task<DataOutcome> readCache();
    void setLoading(bool loading);
    // A request for a list is out (`loud`: the agent asked), and its answer came (`current`:
    // for the agent signed in now).
    void listAsked(QPair<quint32, qint64> list, bool loud);
    void listAnswered(QPair<quint32, qint64> list, bool loud, bool current, bool agentData);
    void heartbeatTick();
    // The record that shows a recharge sent from here until the server lists it.
    RechargeModel processingRecord(qint64 jobId, const QString &number, const QString &providerCode,
                                   double amount) const;
    QCoro::Task<> pollJob(qint64 jobId, QPointer<TickSource> tracker);
    QCoro::Task<> cleanupActiveComplaintIfEmpty();
    QCoro::Task<> deleteEmptyComplaint(qint64 complaintId);

    // The pictures of one category, operator or banner: address and size limit.
    struct IconGroup {
        enum Kind { Category, Provider, Banner } kind;
        QList<std::pair<QString, QSize>> loads;
    };
    QList<IconGroup> iconGroups() const;

public:
    // The kinds of change, one per signal above; a page names its list by one of them.
    enum Topic : quint32 {
        Recharges = 1u << 0,
        Funds = 1u << 1,
        Transactions = 1u << 2,
        Commissions = 1u << 3,
        Banks = 1u << 4,
        Banners = 1u << 5,
        Catalogue = 1u << 6,
        Notifications = 1u << 7,
        Assistant = 1u << 8,
        SearchResults = 1u << 9,
        Complaints = 1u << 10,
        Packages = 1u << 11,
        ImageBanners = 1u << 12,
        UiSettings = 1u << 13,
        Target = 1u << 14,
        Earnings = 1u << 15,
        AutofundCode = 1u << 16,
        LoadingFlag = 1u << 17,
        TabIndex = 1u << 18,
        PullToRefresh = 1u << 19,
        // Lists a reply answers without a signal of their own (awaitsAnswer).
        ProviderList = 1u << 20,    // the operators, apart from the categories
        ComplaintThread = 1u << 21, // one complaint's messages
        Answers = 1u << 22,         // answersChanged
    };
    // Whether the list of `topic` (of complaint `id` for ComplaintThread) still waits for its
    // own request: none has answered since the holder began or the agent changed, or one the
    // agent asked for (not a silent refresh) is still out. A page shows a list empty only once
    // this is false; the shared loading flag says nothing of which request ended.
    bool awaitsAnswer(quint32 topic, qint64 id = 0) const;

private:
    // Notes what changed; the next notify() tells it.
    void mark(quint32 topics) { m_changedTopics |= topics; }
    // A notification point: the signals of what changed since the last one, then changed().
    void notify();

    AppDataOptions m_options;

    QList<RechargeModel> m_rechargeHistory;
    QList<FundRequestModel> m_fundHistory;
    QList<TransactionModel> m_transactions;
    QList<CommissionModel> m_commissions;
    QList<BankModel> m_bankAccounts;
    QList<BannerModel> m_banners;
    QList<ServiceProvider> m_providers;
    QList<ServiceCategory> m_categories;
    QList<BroadcastModel> m_notifications;
    QList<ChatMessageModel> m_chatMessages;
    QList<RechargeModel> m_globalSearchResults;
    QList<ComplaintModel> m_complaints;
    QMap<qint64, QList<ComplaintMessageModel>> m_complaintMessages;
    std::optional<ComplaintModel> m_activeComplaint;
    QList<PackageModel> m_packages;
    QHash<QString, QList<PackageModel>> m_packageCache;
    QList<ImageBannerModel> m_imageBanners;
    std::optional<UiSettingsModel> m_uiSettings;
    std::optional<TargetModel> m_targetInfo;
    double m_totalEarnings = 0;
    QList<EarningModel> m_earningTransactions;
    std::optional<QString> m_autofundCode;
    bool m_isLoading = false;
    bool m_isAiTyping = false;
    TickSource *m_heartbeat = nullptr;
    int m_tabIndex = 0;
    bool m_forcePullToRefresh = false;

    // The last temporary id given to a complaint message sent from here.
    qint64 m_lastLocalMessageId = 0;
    // The operator whose packages were asked for last: only its reply may fill `packages`.
    QString m_packagesProvider;
    // Per cache name, what the entry holds as this holder last wrote or read it: an
    // std::optional of the slot's value (nothing: no entry). Copies share the fields' data.
    QHash<QString, std::any> m_cacheHolds;
    // The waiters of the cache load under way; null while none runs.
    std::shared_ptr<QList<Completion<DataOutcome>>> m_cacheLoad;
    // Per cache name, the cache version of the entry as this holder last read or
    // wrote it.
    QHash<QString, QString> m_cacheVersions;
    // Counts sign-in changes; a reply to a request sent before one belongs to another agent.
    quint64 m_session = 0;
    QPointer<QObject> m_auth;
    std::function<bool()> m_isSignedIn;
    bool m_signedIn = false;
    // What changed since the last notification point.
    quint32 m_changedTopics = 0;
    // The topics whose replies are refused for their length, each with the latest request so
    // refused: only a reply to a later request that fits ends it.
    QHash<quint32, quint64> m_overLimitAsOf;
    // The reading of the reply that reached the holder last: a reply read off the UI thread
    // is kept before any reply that came after it.
    std::shared_ptr<Completion<bool>> m_lastReading;
    // Requests asked so far, and for each cached field the request (or local change) it is as of.
    quint64 m_askedCount = 0;
    QHash<QString, quint64> m_fieldAsOf;
    // Per list (topic, complaint id): the requests the agent asked for still out, and whether
    // one answered for the agent signed in now.
    struct ListWait {
        int asking = 0;
        bool answered = false;
        bool agentData = true;
    };
    QHash<QPair<quint32, qint64>, ListWait> m_listWaits;
};
