#include "providers/app_data_provider.h"

#include <QTimer>

#include <algorithm>

#include "providers/app_data_fetch.h"
#include "services/api_service.h"
#include "services/network_image_cache.h"
#include "utils/completion.h"
#include "utils/toast_hub.h"

// The core of the holder: construction, the cache load, the heartbeat, syncAll, the
// sign-in it follows, and the sending and cache writing every fetch goes through (the fetch
// body is in app_data_fetch.h). The topics' operations live in app_data_catalogue.cpp,
// app_data_recharges.cpp, app_data_funds.cpp, app_data_earnings.cpp, app_data_complaints.cpp
// and app_data_assistant.cpp.

using AppDataFetch::debugLine;
using Records::parseList;

namespace {

// Ends `done` once `work` has ended.
QCoro::Task<> completeWhenDone(QCoro::Task<> work, Completion<bool> done)
{
    co_await std::move(work);
    done.complete(true);
}

// A cached list being read for the load: the field's change count and the session when the
// read began; no read when the entry is unchanged since the holder last read or wrote it.
template <typename Record>
struct PendingList {
    QString name;
    quint64 asOf = 0;
    quint64 session = 0;
    std::optional<QCoro::Task<CachedRecords<Record>>> reading;
};

template <typename T>
QVariantList variantList(const QList<T> &records)
{
    QVariantList list;
    list.reserve(records.size());
    for (const T &record : records)
        list.append(QVariant::fromValue(record));
    return list;
}

} // namespace

AppDataProvider::AppDataProvider(AppDataOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
    Tasks::detach(loadFromCache(), "loadFromCache");
    startHeartbeat();
}

AppDataProvider::~AppDataProvider() = default;

void AppDataProvider::release()
{
    if (m_heartbeat) {
        m_heartbeat->stop();
        delete m_heartbeat;
        m_heartbeat = nullptr;
    }
}

ApiService &AppDataProvider::api() const
{
    Q_ASSERT(m_options.api);
    return *m_options.api;
}

NetworkImageCache &AppDataProvider::images() const
{
    Q_ASSERT(m_options.images);
    return *m_options.images;
}

ToastHub &AppDataProvider::toasts() const
{
    Q_ASSERT(m_options.toasts);
    return *m_options.toasts;
}

QDateTime AppDataProvider::now() const
{
    return m_options.clock ? m_options.clock() : QDateTime::currentDateTime();
}

QString AppDataProvider::localStamp() const
{
    // Qt keeps milliseconds only, so the microsecond digits are always zero and left out.
    return now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

void AppDataProvider::tellOverLimit(quint32 topic, quint64 asked, qint64 limit)
{
    const bool told = !m_overLimitAsOf.isEmpty();
    quint64 &latest = m_overLimitAsOf[topic];
    latest = std::max(latest, asked);
    if (told)
        return;
    AppDataFetch::debugLine(QStringLiteral("DEBUG: a reply was too large; the data shown stays"));
    toasts().showError(
        QStringLiteral("The server sent more than %1 MB, too much to load. What is shown is from the last update.")
            .arg(limit / (1024 * 1024)),
        Toast::Length::Long);
}

QCoro::Task<ApiReply> AppDataProvider::send(ApiRequest request)
{
    return api().send(std::move(request));
}

QCoro::Task<ApiReply> AppDataProvider::sendChange(ApiRequest request, QString check, Touched touched, qint64 thread)
{
    QPointer<AppDataProvider> self(this);
    const quint64 session = m_session;
    const ApiReply reply = co_await send(std::move(request));
    if (!self || changeEndOf(reply) != ChangeEnd::Unknown)
        co_return reply;
    // A change the server may have carried out shows in what it touches, asked for at once:
    // started once the operation's own step with the reply is over, so its loading flag and
    // notification come first.
    QTimer::singleShot(0, this, [this, session, touched, thread] {
        if (session != m_session)
            return;
        switch (touched) {
        case Touched::Nothing: break;
        case Touched::RechargeHistory: Tasks::detach(fetchRechargeHistory(), "fetchRechargeHistory"); break;
        case Touched::FundHistory: Tasks::detach(fetchFundHistory(), "fetchFundHistory"); break;
        case Touched::Complaints: Tasks::detach(fetchComplaints(), "fetchComplaints"); break;
        case Touched::ComplaintThread:
            Tasks::detach(fetchComplaintMessages(thread), "fetchComplaintMessages");
            break;
        }
    });
    co_return toldAsUnknown(reply, check);
}

void AppDataProvider::tellEnd(const ChangeAsker &asker, const ApiReply &reply, quint64 session,
                              const QString &failure) const
{
    tellChange(asker, reply, failure, session == m_session);
}

QCoro::Task<StorageStatus> AppDataProvider::writeCache(QString name, QCoro::Task<StorageStatus> write)
{
    QPointer<AppDataProvider> self(this);
    const StorageStatus stored = co_await std::move(write);
    if (!self)
        co_return stored;
    if (stored) {
        m_cacheVersions.insert(name, m_options.storage.cacheVersion(name));
    } else {
        m_cacheHolds.remove(name);
        m_cacheVersions.remove(name);
    }
    co_return stored;
}

bool AppDataProvider::awaitsAnswer(quint32 topic, qint64 id) const
{
    const auto it = m_listWaits.constFind(qMakePair(topic, id));
    return it == m_listWaits.constEnd() || !it->answered || it->asking > 0;
}

void AppDataProvider::listAsked(QPair<quint32, qint64> list, bool loud)
{
    if (!loud)
        return;
    const bool before = awaitsAnswer(list.first, list.second);
    ++m_listWaits[list].asking;
    // Told at once and apart from changed(), which keeps its own moments.
    if (!before)
        emit answersChanged();
}

void AppDataProvider::listAnswered(QPair<quint32, qint64> list, bool loud, bool current, bool agentData)
{
    const bool before = awaitsAnswer(list.first, list.second);
    ListWait &wait = m_listWaits[list];
    if (loud && wait.asking > 0)
        --wait.asking;
    if (current) {
        wait.answered = true;
        wait.agentData = agentData;
    }
    if (before != awaitsAnswer(list.first, list.second))
        mark(Answers);
}

void AppDataProvider::setLoading(bool loading)
{
    if (m_isLoading != loading)
        mark(LoadingFlag);
    m_isLoading = loading;
    notify();
}

void AppDataProvider::notify()
{
    using Signal = void (AppDataProvider::*)();
    static const std::pair<Topic, Signal> topicSignals[] = {
        {Recharges, &AppDataProvider::rechargesChanged},
        {Funds, &AppDataProvider::fundsChanged},
        {Transactions, &AppDataProvider::transactionsChanged},
        {Commissions, &AppDataProvider::commissionsChanged},
        {Banks, &AppDataProvider::banksChanged},
        {Banners, &AppDataProvider::bannersChanged},
        {Catalogue, &AppDataProvider::catalogueChanged},
        {Notifications, &AppDataProvider::notificationsChanged},
        {Assistant, &AppDataProvider::assistantChanged},
        {SearchResults, &AppDataProvider::searchResultsChanged},
        {Complaints, &AppDataProvider::complaintsChanged},
        {Packages, &AppDataProvider::packagesChanged},
        {ImageBanners, &AppDataProvider::imageBannersChanged},
        {UiSettings, &AppDataProvider::uiSettingsChanged},
        {Target, &AppDataProvider::targetChanged},
        {Earnings, &AppDataProvider::earningsChanged},
        {AutofundCode, &AppDataProvider::autofundCodeChanged},
        {LoadingFlag, &AppDataProvider::loadingChanged},
        {Answers, &AppDataProvider::answersChanged},
        {TabIndex, &AppDataProvider::tabIndexChanged},
        {PullToRefresh, &AppDataProvider::pullToRefreshChanged},
    };
    // Taken first: a listener may change the holder again and notify on its own.
    const quint32 topics = std::exchange(m_changedTopics, 0);
    for (const auto &[topic, signal] : topicSignals) {
        if (topics & topic)
            emit (this->*signal)();
    }
    emit changed();
}

// ---- sign-in --------------------------------------------------------------------------------

void AppDataProvider::followSignIn(QObject *auth, std::function<bool()> isSignedIn)
{
    if (m_auth)
        disconnect(m_auth, nullptr, this, nullptr);
    m_auth = auth;
    if (!auth)
        return;
    if (!isSignedIn)
        isSignedIn = [auth] { return auth->property("isAuthenticated").toBool(); };
    m_isSignedIn = std::move(isSignedIn);
    m_signedIn = m_isSignedIn();
    connect(auth, SIGNAL(changed()), this, SLOT(onSignInChanged()));
}

void AppDataProvider::onSignInChanged()
{
    if (!m_auth || !m_isSignedIn)
        return;
    const bool signedIn = m_isSignedIn();
    if (signedIn == m_signedIn)
        return;
    m_signedIn = signedIn;
    ++m_session;
    m_overLimitAsOf.clear();
    // The agent's lists wait for their own requests again; the catalogue's answers stay.
    for (auto it = m_listWaits.begin(); it != m_listWaits.end();) {
        if (!it->agentData) {
            ++it;
        } else if (it->asking == 0) {
            it = m_listWaits.erase(it);
        } else {
            it->answered = false;
            ++it;
        }
    }
    if (signedIn) {
        emit answersChanged();
        return;
    }
    mark(Answers);
    // Nothing of one agent reaches the next; the catalogue, the notices and the interface
    // settings are everyone's and stay.
    m_rechargeHistory.clear();
    m_fundHistory.clear();
    m_transactions.clear();
    m_commissions.clear();
    m_bankAccounts.clear();
    m_notifications.clear();
    m_chatMessages.clear();
    m_globalSearchResults.clear();
    m_complaints.clear();
    m_complaintMessages.clear();
    m_activeComplaint.reset();
    m_targetInfo.reset();
    m_totalEarnings = 0;
    m_earningTransactions.clear();
    m_autofundCode.reset();
    m_isAiTyping = false;
    mark(Recharges | Funds | Transactions | Commissions | Banks | Notifications | Assistant | SearchResults
         | Complaints | Target | Earnings | AutofundCode);
    // The sign-out empties the cache: whatever comes next is written again.
    m_cacheHolds.clear();
    m_cacheVersions.clear();
    notify();
}

QCoro::Task<> AppDataProvider::beforeSignOut()
{
    // The sign-out has begun: a reply landing while the stores are cleared is dropped, so it
    // is neither kept nor cached again after its file was deleted.
    ++m_session;
    Completion<bool> done;
    Tasks::detach(completeWhenDone(cleanupActiveComplaintIfEmpty(), done), "cleanupActiveComplaintIfEmpty");
    if (done.isDone())
        co_return;
    // The delete request has its token once it is sent; a server that does not answer must
    // not hold the sign-out for the client's whole deadline.
    QTimer::singleShot(m_options.signOutWait, [done]() mutable { done.complete(false); });
    co_await done;
}

// ---- cache and heartbeat --------------------------------------------------------------------

QCoro::Task<DataOutcome> AppDataProvider::loadFromCache()
{
    // A call while a load runs waits for that one, and notifies at its own end as well.
    if (m_cacheLoad) {
        QPointer<AppDataProvider> self(this);
        Completion<DataOutcome> done;
        m_cacheLoad->append(done);
        const DataOutcome outcome = co_await done;
        if (self && outcome)
            notify();
        co_return outcome;
    }
    QPointer<AppDataProvider> self(this);
    const auto waiters = std::make_shared<QList<Completion<DataOutcome>>>();
    m_cacheLoad = waiters;
    const DataOutcome outcome = co_await readCache();
    if (self)
        m_cacheLoad.reset();
    for (Completion<DataOutcome> &waiter : *waiters)
        waiter.complete(outcome);
    co_return outcome;
}

void AppDataProvider::readCacheAhead(const StorageService &storage)
{
    storage.readCacheAhead<RechargeModel>(QStringLiteral("rechargeHistory"));
    storage.readCacheAhead<BroadcastModel>(QStringLiteral("notifications"));
    storage.readCacheAhead<FundRequestModel>(QStringLiteral("fundHistory"));
    storage.readCacheAhead<ComplaintModel>(QStringLiteral("complaints"));
}

QCoro::Task<DataOutcome> AppDataProvider::readCache()
{
    QPointer<AppDataProvider> self(this);
    // Each entry read is what the cache holds: a fetch bringing the same writes nothing.
    auto readList = [this](const QString &name, auto &&cached, auto &field, Topic topic) -> DataOutcome {
        using List = std::decay_t<decltype(field)>;
        if (!cached.present) {
            m_cacheHolds.insert(name, std::any(std::optional<List>()));
            m_cacheVersions.insert(name, m_options.storage.cacheVersion(name));
            return {};
        }
        if (!cached.records)
            return {QStringLiteral("the cached ") + name + QStringLiteral(" cannot be read")};
        if (field != *cached.records) {
            field = std::move(*cached.records);
            mark(topic);
        }
        m_cacheHolds.insert(name, std::any(std::optional<List>(field)));
        m_cacheVersions.insert(name, m_options.storage.cacheVersion(name));
        return {};
    };
    // An entry this holder read or wrote last, unchanged since, is not read again: the field
    // holds it already (or a newer local change). At start the constructor's load, the
    // splash's and the shell's first refresh thus read the history once.
    auto unchanged = [this](const QString &name) {
        const auto known = m_cacheVersions.constFind(name);
        return known != m_cacheVersions.constEnd() && *known == m_options.storage.cacheVersion(name);
    };
    // Every list's read starts at once, a long one on the worker thread while the short ones
    // are read here; each is taken in the order below, and a failure ends the load there.
    auto start = [this, unchanged](const char *name, const auto &field) {
        using Record = typename std::decay_t<decltype(field)>::value_type;
        PendingList<Record> pending{QLatin1String(name), m_fieldAsOf.value(QLatin1String(name)), m_session, {}};
        if (!unchanged(pending.name))
            pending.reading.emplace(m_options.storage.getCachedRecords<Record>(pending.name, field));
        return pending;
    };
    auto take = [this, self, readList](auto &pending, auto &field, Topic topic) -> QCoro::Task<DataOutcome> {
        if (!pending.reading)
            co_return DataOutcome{};
        auto cached = co_await std::move(*pending.reading);
        // A fetch or a local change that landed while the list was read is newer than the
        // cache, and a sign-out meanwhile makes it another agent's.
        if (!self || m_fieldAsOf.value(pending.name) != pending.asOf || pending.session != m_session)
            co_return DataOutcome{};
        co_return readList(pending.name, std::move(cached), field, topic);
    };

    auto categories = start("categories", m_categories);
    auto providers = start("providers", m_providers);
    auto banners = start("banners", m_banners);
    auto recharges = start("rechargeHistory", m_rechargeHistory);
    auto notifications = start("notifications", m_notifications);
    auto imageBanners = start("imageBanners", m_imageBanners);
    auto funds = start("fundHistory", m_fundHistory);
    auto complaints = start("complaints", m_complaints);

    DataOutcome out = co_await take(categories, m_categories, Catalogue);
    if (!self || !out)
        co_return out;
    out = co_await take(providers, m_providers, Catalogue);
    if (!self || !out)
        co_return out;
    out = co_await take(banners, m_banners, Banners);
    if (!self || !out)
        co_return out;
    out = co_await take(recharges, m_rechargeHistory, Recharges);
    if (!self || !out)
        co_return out;
    out = co_await take(notifications, m_notifications, Notifications);
    if (!self || !out)
        co_return out;
    out = co_await take(imageBanners, m_imageBanners, ImageBanners);
    if (!self || !out)
        co_return out;
    out = co_await take(funds, m_fundHistory, Funds);
    if (!self || !out)
        co_return out;

    const QString uiSettings = QStringLiteral("uiSettings");
    if (!unchanged(uiSettings)) {
        const std::optional<Json> cached = co_await m_options.storage.getCachedMapData(uiSettings);
        if (!self) co_return {};
        if (cached) {
            std::optional<UiSettingsModel> settings = UiSettingsModel::fromJson(*cached);
            if (settings != m_uiSettings) {
                m_uiSettings = std::move(settings);
                mark(UiSettings);
            }
        }
        m_cacheHolds.insert(uiSettings, std::any(cached ? std::optional<UiSettingsModel>(m_uiSettings) : std::nullopt));
        m_cacheVersions.insert(uiSettings, m_options.storage.cacheVersion(uiSettings));
    }

    out = co_await take(complaints, m_complaints, Complaints);
    if (!self || !out)
        co_return out;

    const QString targetInfo = QStringLiteral("targetInfo");
    if (!unchanged(targetInfo)) {
        const std::optional<Json> cached = co_await m_options.storage.getCachedMapData(targetInfo);
        if (!self) co_return {};
        if (cached) {
            auto target = TargetModel::fromJson(*cached);
            if (!target)
                co_return DataOutcome{QStringLiteral("the cached targetInfo cannot be read")};
            if (target != m_targetInfo) {
                m_targetInfo = std::move(*target);
                mark(Target);
            }
        }
        m_cacheHolds.insert(targetInfo, std::any(cached ? std::optional<TargetModel>(m_targetInfo) : std::nullopt));
        m_cacheVersions.insert(targetInfo, m_options.storage.cacheVersion(targetInfo));
    }

    const bool pullToRefresh = co_await m_options.storage.isPullToRefreshEnabled();
    if (!self) co_return {};
    if (m_forcePullToRefresh != pullToRefresh)
        mark(PullToRefresh);
    m_forcePullToRefresh = pullToRefresh;
    notify();
    co_return {};
}

void AppDataProvider::startHeartbeat()
{
    release();
    m_heartbeat = makeTicks(m_options.ticks, this);
    connect(m_heartbeat, &TickSource::tick, this, &AppDataProvider::heartbeatTick);
    m_heartbeat->start(int(m_options.heartbeatInterval.count()));
}

bool AppDataProvider::isHeartbeatRunning() const
{
    return m_heartbeat && m_heartbeat->isActive();
}

void AppDataProvider::heartbeatTick()
{
    Tasks::detach(fetchBanners(), "fetchBanners");
    Tasks::detach(fetchNotifications(), "fetchNotifications");
    Tasks::detach(fetchImageBanners(), "fetchImageBanners");
    Tasks::detach(fetchAutofundCodeSilent(), "fetchAutofundCodeSilent");
    Tasks::detach(fetchTargetInfo(), "fetchTargetInfo");
}

QCoro::Task<DataOutcome> AppDataProvider::syncAll(bool silent)
{
    QPointer<AppDataProvider> self(this);
    // All nine run at once; awaiting them one by one waits for the slowest.
    QCoro::Task<> categories = fetchCategories();
    QCoro::Task<> providers = fetchProviders();
    QCoro::Task<> banners = fetchBanners();
    QCoro::Task<> notifications = fetchNotifications();
    QCoro::Task<> imageBanners = fetchImageBanners();
    QCoro::Task<DataOutcome> history = fetchRechargeHistory({.silent = silent});
    QCoro::Task<> uiSettings = fetchUiSettings();
    QCoro::Task<> complaints = fetchComplaints(true);
    QCoro::Task<> target = fetchTargetInfo();

    co_await std::move(categories);
    co_await std::move(providers);
    co_await std::move(banners);
    co_await std::move(notifications);
    co_await std::move(imageBanners);
    const DataOutcome historyOutcome = co_await std::move(history);
    co_await std::move(uiSettings);
    co_await std::move(complaints);
    co_await std::move(target);
    if (!self)
        co_return {};
    if (!historyOutcome)
        co_return historyOutcome;
    notify();
    co_return {};
}

// ---- page number and setting ----------------------------------------------------------------

void AppDataProvider::setTabIndex(int index)
{
    if (m_tabIndex == 12 && index != 12)
        // Its local part is done before this returns; only the delete request goes on.
        Tasks::detach(cleanupActiveComplaintIfEmpty(), "cleanupActiveComplaintIfEmpty");
    if (m_tabIndex != index)
        mark(TabIndex);
    m_tabIndex = index;
    notify();
}

QCoro::Task<StorageStatus> AppDataProvider::setForcePullToRefresh(bool value)
{
    QPointer<AppDataProvider> self(this);
    const bool before = m_forcePullToRefresh;
    if (m_forcePullToRefresh != value)
        mark(PullToRefresh);
    m_forcePullToRefresh = value;
    const StorageStatus stored = co_await m_options.storage.setPullToRefreshEnabled(value);
    if (!self)
        co_return stored;
    // Not stored: the setting stays what storage holds.
    if (!stored && m_forcePullToRefresh == value) {
        if (before != value)
            mark(PullToRefresh);
        m_forcePullToRefresh = before;
    }
    notify();
    co_return stored;
}

// ---- the QML view ---------------------------------------------------------------------------

QVariantList AppDataProvider::bannersVariant() const { return variantList(m_banners); }
