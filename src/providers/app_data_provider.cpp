#include "providers/app_data_provider.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "models/parse_rules.h"
#include "services/api_service.h"
#include "services/network_image_cache.h"
#include "services/storage_service.h"
#include "utils/detached_task.h"

using Records::parseList;
using Records::textForm;

namespace {

bool isSuccess(const Json &reply)
{
    return ApiReply::succeeded(reply);
}

// The value under `key` when the object holds one that is not null.
const Json *present(const Json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

QString messageText(const Json &reply)
{
    const Json *message = present(reply, "message");
    return message ? textForm(*message) : QStringLiteral("null");
}

// `data.code`, else the top-level `code`, as text.
std::optional<QString> autofundCodeOf(const Json &reply)
{
    if (const Json *data = present(reply, "data"))
        if (const Json *code = present(*data, "code"))
            return textForm(*code);
    if (const Json *code = present(reply, "code"))
        return textForm(*code);
    return std::nullopt;
}

QString notAList(const char *record)
{
    return QStringLiteral("data is not a list of readable ") + QLatin1String(record) + QStringLiteral(" records");
}

QString jsonDump(const Json &value)
{
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QVariant jsonToVariant(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        QVariantMap map;
        for (auto it = value.begin(); it != value.end(); ++it)
            map.insert(QString::fromStdString(it.key()), jsonToVariant(it.value()));
        return map;
    }
    case Json::value_t::array: {
        QVariantList list;
        for (const Json &item : value)
            list.append(jsonToVariant(item));
        return list;
    }
    case Json::value_t::string:
        return QString::fromStdString(value.get<std::string>());
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
        return QVariant::fromValue(value.get<qint64>());
    case Json::value_t::number_unsigned:
        return QVariant::fromValue(value.get<quint64>());
    case Json::value_t::number_float:
        return value.get<double>();
    default:
        return QVariant::fromValue(nullptr);
    }
}

template <typename T>
QVariantList variantList(const QList<T> &records)
{
    QVariantList list;
    list.reserve(records.size());
    for (const T &record : records)
        list.append(QVariant::fromValue(record));
    return list;
}

template <typename T>
QVariant variantOf(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant::fromValue(nullptr);
}

void debugLine(const QString &line)
{
    qDebug().noquote() << line;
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
    if (m_heartbeatTimer) {
        m_heartbeatTimer->stop();
        delete m_heartbeatTimer;
        m_heartbeatTimer = nullptr;
    }
}

ApiService &AppDataProvider::api() const
{
    return m_options.api ? *m_options.api : ApiService::instance();
}

NetworkImageCache &AppDataProvider::images() const
{
    return m_options.images ? *m_options.images : NetworkImageCache::instance();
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

QCoro::Task<Json> AppDataProvider::send(ApiRequest request)
{
    co_return (co_await Endpoints::send(api(), std::move(request))).takeMap();
}

void AppDataProvider::setLoading(bool loading)
{
    m_isLoading = loading;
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
    if (signedIn)
        return;
    // The agent's own deposit code and complaint chat must not reach the next agent.
    m_autofundCode.reset();
    m_activeComplaint.reset();
    m_complaintMessages.clear();
    emit changed();
}

// ---- cache and heartbeat --------------------------------------------------------------------

QCoro::Task<DataOutcome> AppDataProvider::loadFromCache()
{
    QPointer<AppDataProvider> self(this);
    auto readList = [](const std::optional<Json> &cached, auto &field, const char *name) -> DataOutcome {
        if (!cached)
            return {};
        using Record = typename std::decay_t<decltype(field)>::value_type;
        auto records = parseList<Record>(*cached);
        if (!records)
            return {QStringLiteral("the cached ") + QLatin1String(name) + QStringLiteral(" cannot be read")};
        field = std::move(*records);
        return {};
    };

    auto cached = co_await StorageService::getCachedData(QStringLiteral("categories"));
    if (!self) co_return {};
    if (auto out = readList(cached, m_categories, "categories"); !out) co_return out;

    cached = co_await StorageService::getCachedData(QStringLiteral("providers"));
    if (!self) co_return {};
    if (auto out = readList(cached, m_providers, "providers"); !out) co_return out;

    cached = co_await StorageService::getCachedData(QStringLiteral("banners"));
    if (!self) co_return {};
    if (auto out = readList(cached, m_banners, "banners"); !out) co_return out;

    cached = co_await StorageService::getCachedData(QStringLiteral("rechargeHistory"));
    if (!self) co_return {};
    if (auto out = readList(cached, m_rechargeHistory, "rechargeHistory"); !out) co_return out;

    cached = co_await StorageService::getCachedData(QStringLiteral("notifications"));
    if (!self) co_return {};
    if (auto out = readList(cached, m_notifications, "notifications"); !out) co_return out;

    cached = co_await StorageService::getCachedData(QStringLiteral("imageBanners"));
    if (!self) co_return {};
    if (auto out = readList(cached, m_imageBanners, "imageBanners"); !out) co_return out;

    cached = co_await StorageService::getCachedData(QStringLiteral("fundHistory"));
    if (!self) co_return {};
    if (auto out = readList(cached, m_fundHistory, "fundHistory"); !out) co_return out;

    cached = co_await StorageService::getCachedMapData(QStringLiteral("uiSettings"));
    if (!self) co_return {};
    if (cached)
        m_uiSettings = UiSettingsModel::fromJson(*cached);

    cached = co_await StorageService::getCachedData(QStringLiteral("complaints"));
    if (!self) co_return {};
    if (auto out = readList(cached, m_complaints, "complaints"); !out) co_return out;

    cached = co_await StorageService::getCachedMapData(QStringLiteral("targetInfo"));
    if (!self) co_return {};
    if (cached) {
        auto target = TargetModel::fromJson(*cached);
        if (!target)
            co_return DataOutcome{QStringLiteral("the cached targetInfo cannot be read")};
        m_targetInfo = std::move(*target);
    }

    const bool pullToRefresh = co_await StorageService::isPullToRefreshEnabled();
    if (!self) co_return {};
    m_forcePullToRefresh = pullToRefresh;
    emit changed();
    co_return {};
}

void AppDataProvider::startHeartbeat()
{
    release();
    m_heartbeatTimer = new QTimer(this);
    m_heartbeatTimer->setInterval(m_options.heartbeatInterval);
    connect(m_heartbeatTimer, &QTimer::timeout, this, &AppDataProvider::heartbeatTick);
    m_heartbeatTimer->start();
}

bool AppDataProvider::isHeartbeatRunning() const
{
    return m_heartbeatTimer && m_heartbeatTimer->isActive();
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
    emit changed();
    co_return {};
}

// ---- catalogue, notices, settings, target ---------------------------------------------------

QCoro::Task<> AppDataProvider::fetchBanners()
{
    QPointer<AppDataProvider> self(this);
    const Json reply = co_await send(Endpoints::banners());
    if (!self || !isSuccess(reply))
        co_return;
    const Json *data = present(reply, "data");
    if (!data)
        co_return;
    auto list = parseList<BannerModel>(*data);
    if (!list)
        co_return;
    m_banners = std::move(*list);
    Tasks::detach(StorageService::cacheData(QStringLiteral("banners"), m_banners), "caching banners");
    emit changed();
}

QCoro::Task<> AppDataProvider::fetchNotifications()
{
    QPointer<AppDataProvider> self(this);
    const Json reply = co_await send(Endpoints::notifications());
    if (!self || !isSuccess(reply))
        co_return;
    const Json *data = present(reply, "data");
    if (!data)
        co_return;
    auto list = parseList<BroadcastModel>(*data);
    if (!list)
        co_return;
    m_notifications = std::move(*list);
    Tasks::detach(StorageService::cacheData(QStringLiteral("notifications"), m_notifications),
                  "caching notifications");
    emit changed();
}

QCoro::Task<> AppDataProvider::fetchImageBanners()
{
    QPointer<AppDataProvider> self(this);
    const Json reply = co_await send(Endpoints::imageBanners());
    if (!self || !isSuccess(reply))
        co_return;
    const Json *data = present(reply, "data");
    if (!data)
        co_return;
    auto list = parseList<ImageBannerModel>(*data);
    if (!list)
        co_return;
    m_imageBanners = std::move(*list);
    Tasks::detach(StorageService::cacheData(QStringLiteral("imageBanners"), m_imageBanners),
                  "caching imageBanners");
    emit changed();
}

QCoro::Task<> AppDataProvider::fetchProviders()
{
    QPointer<AppDataProvider> self(this);
    const Json reply = co_await send(Endpoints::providers());
    if (!self)
        co_return;
    const Json *data = present(reply, "data");
    if (!isSuccess(reply) || !data) {
        debugLine(QStringLiteral("DEBUG: fetchProviders failed or empty: ") + messageText(reply));
        co_return;
    }
    auto list = parseList<ServiceProvider>(*data);
    if (!list) {
        debugLine(QStringLiteral("DEBUG: Exception in fetchProviders: ") + notAList("ServiceProvider"));
        co_return;
    }
    m_providers = std::move(*list);
    co_await StorageService::cacheData(QStringLiteral("providers"), m_providers);
    if (!self)
        co_return;
    emit changed();
}

QCoro::Task<> AppDataProvider::fetchCategories()
{
    QPointer<AppDataProvider> self(this);
    const Json reply = co_await send(Endpoints::categories());
    if (!self)
        co_return;
    const Json *data = present(reply, "data");
    if (!isSuccess(reply) || !data) {
        debugLine(QStringLiteral("DEBUG: fetchCategories failed or empty: ") + messageText(reply));
        co_return;
    }
    auto list = parseList<ServiceCategory>(*data);
    if (!list) {
        debugLine(QStringLiteral("DEBUG: Exception in fetchCategories: ") + notAList("ServiceCategory"));
        co_return;
    }
    m_categories = std::move(*list);
    co_await StorageService::cacheData(QStringLiteral("categories"), m_categories);
    if (!self)
        co_return;
    emit changed();
}

QCoro::Task<> AppDataProvider::fetchUiSettings()
{
    QPointer<AppDataProvider> self(this);
    const Json reply = co_await send(Endpoints::uiSettings());
    if (!self || !isSuccess(reply))
        co_return;
    const Json *data = present(reply, "data");
    if (!data)
        co_return;
    m_uiSettings = UiSettingsModel::fromJson(*data);
    const StorageStatus stored =
        co_await StorageService::cacheMapData(QStringLiteral("uiSettings"), m_uiSettings->toJson());
    if (!self)
        co_return;
    if (!stored)
        debugLine(QStringLiteral("DEBUG: Exception in fetchUiSettings: ") + stored.error);
    emit changed();
}

QCoro::Task<> AppDataProvider::fetchTargetInfo()
{
    QPointer<AppDataProvider> self(this);
    const Json reply = co_await send(Endpoints::getTarget());
    if (!self)
        co_return;
    if (isSuccess(reply)) {
        if (const Json *data = present(reply, "data")) {
            if (auto target = TargetModel::fromJson(*data)) {
                m_targetInfo = std::move(*target);
                co_await StorageService::cacheMapData(QStringLiteral("targetInfo"), m_targetInfo->toJson());
            } else {
                debugLine(QStringLiteral("DEBUG: Exception in fetchTargetInfo: data is not a readable target"));
            }
        } else {
            // A successful reply without a target: there is none any more.
            m_targetInfo.reset();
            co_await StorageService::cacheMapData(QStringLiteral("targetInfo"), std::nullopt);
        }
    } else {
        debugLine(QStringLiteral("DEBUG: fetchTargetInfo returned success: false, preserving target"));
    }
    if (!self)
        co_return;
    emit changed();
}

QCoro::Task<> AppDataProvider::fetchAutofundCodeSilent()
{
    if (m_autofundCode && *m_autofundCode != QLatin1String("---"))
        co_return;
    QPointer<AppDataProvider> self(this);
    const quint64 session = m_session;
    const Json reply = co_await send(Endpoints::generateAutofund());
    // A reply to a request sent for another agent is not this agent's code.
    if (!self || session != m_session || !isSuccess(reply))
        co_return;
    const std::optional<QString> code = autofundCodeOf(reply);
    if (code && code != m_autofundCode) {
        m_autofundCode = code;
        emit changed();
    }
}

// ---- page number, setting, look-ups ---------------------------------------------------------

void AppDataProvider::setTabIndex(int index)
{
    if (m_tabIndex == 12 && index != 12)
        // Its local part is done before this returns; only the delete request goes on.
        Tasks::detach(cleanupActiveComplaintIfEmpty(), "cleanupActiveComplaintIfEmpty");
    m_tabIndex = index;
    emit changed();
}

QCoro::Task<> AppDataProvider::setForcePullToRefresh(bool value)
{
    QPointer<AppDataProvider> self(this);
    m_forcePullToRefresh = value;
    co_await StorageService::setPullToRefreshEnabled(value);
    if (!self)
        co_return;
    emit changed();
}

std::optional<QString> AppDataProvider::getLastRechargeForProvider(const QString &providerCode) const
{
    const QString wanted = providerCode.toUpper();
    for (const RechargeModel &recharge : m_rechargeHistory)
        if (recharge.provider.toUpper() == wanted)
            return recharge.phoneNo;
    return std::nullopt;
}

// ---- icon pre-caching -----------------------------------------------------------------------

QList<AppDataProvider::IconGroup> AppDataProvider::iconGroups() const
{
    QList<IconGroup> groups;
    auto both = [](IconGroup &group, const QString &address, QSize limit) {
        if (address.isEmpty())
            return;
        group.loads.append({address, limit});
        group.loads.append({address, QSize()});
    };
    for (const ServiceCategory &category : m_categories) {
        IconGroup group{IconGroup::Category, {}};
        both(group, category.logoLink, QSize(150, 150));
        both(group, category.logoLinkDark, QSize(150, 150));
        groups.append(group);
    }
    for (const ServiceProvider &provider : m_providers) {
        IconGroup group{IconGroup::Provider, {}};
        both(group, provider.imageLink.value_or(QString()), QSize(200, 200));
        both(group, provider.imageLinkDark.value_or(QString()), QSize(200, 200));
        for (const auto &link : {provider.rechargeImageLink, provider.rechargeImageLinkDark})
            if (link && !link->isEmpty())
                group.loads.append({*link, QSize()});
        groups.append(group);
    }
    for (const ImageBannerModel &banner : m_imageBanners) {
        IconGroup group{IconGroup::Banner, {}};
        both(group, banner.imageLink, QSize(0, 400));
        groups.append(group);
    }
    return groups;
}

void AppDataProvider::precacheAllIcons(QPointer<QObject> screen)
{
    if (!screen)
        return;
    static const char *const lines[] = {"DEBUG: Error precaching category icon: ",
                                        "DEBUG: Error precaching provider icon: ",
                                        "DEBUG: Error precaching image banner: "};
    for (const IconGroup &group : iconGroups()) {
        // Server data may name anything; only web addresses are ever fetched.
        bool refused = false;
        for (const auto &[address, limit] : group.loads) {
            const QUrl url(address);
            if (NetworkImageCache::isLoadable(url))
                Tasks::detach(images().load(url, limit), "precacheAllIcons");
            else
                refused = true;
        }
        if (refused)
            debugLine(QLatin1String(lines[group.kind]) + QStringLiteral("not an http or https address"));
    }
}

QCoro::Task<> AppDataProvider::precacheAllIconsFuture(QPointer<QObject> screen)
{
    if (!screen)
        co_return;
    std::vector<QCoro::Task<ImageLoad>> loads;
    for (const IconGroup &group : iconGroups())
        for (const auto &[address, limit] : group.loads)
            if (const QUrl url(address); NetworkImageCache::isLoadable(url))
                loads.push_back(images().load(url, limit));
    // Each load has its own time limit, so this ends; failures are dropped.
    for (auto &load : loads)
        co_await std::move(load);
}

// ---- recharges ------------------------------------------------------------------------------

QCoro::Task<Json> AppDataProvider::submitRecharge(QString number, QString providerCode, double amount)
{
    QPointer<AppDataProvider> self(this);
    setLoading(true);
    Json reply = co_await send(Endpoints::recharge(number, amount, providerCode));
    if (!self)
        co_return reply;
    m_isLoading = false;
    if (isSuccess(reply)) {
        const Json *data = present(reply, "data");
        const Json *jobIdValue = data ? present(*data, "jobId") : nullptr;
        if (!jobIdValue) {
            Tasks::detach(fetchRechargeHistory(), "fetchRechargeHistory");
        } else if (auto jobId = Records::readInteger(textForm(*jobIdValue))) {
            RechargeModel processing;
            processing.id = *jobId;
            processing.phoneNo = number;
            processing.amount = amount;
            processing.provider = providerCode;
            processing.status = QStringLiteral("processing");
            processing.createdTime = localStamp();
            processing.currency = QStringLiteral("LKR");
            m_rechargeHistory.prepend(processing);
            trackJobStatus(*jobId);
        } else {
            reply = Json{{"success", false}, {"message", "Recharge failed"}};
        }
    }
    emit changed();
    co_return reply;
}

void AppDataProvider::trackJobStatus(qint64 jobId)
{
    debugLine(QStringLiteral("DEBUG: Starting High-Speed Tracking for Job #") + QString::number(jobId));
    auto *tracker = new QTimer(this);
    tracker->setInterval(m_options.jobPollInterval);
    // A tick never waits for the poll before it.
    connect(tracker, &QTimer::timeout, this, [this, tracker, jobId] {
        Tasks::detach(pollJob(jobId, QPointer<QTimer>(tracker)), "trackJobStatus");
    });
    tracker->start();
}

QCoro::Task<> AppDataProvider::pollJob(qint64 jobId, QPointer<QTimer> tracker)
{
    QPointer<AppDataProvider> self(this);
    const Json reply = co_await send(Endpoints::jobStatus(jobId));
    if (!self || !isSuccess(reply))
        co_return;
    const Json *final = present(reply, "is_final");
    if (!final || !final->is_boolean() || !final->get<bool>())
        co_return;
    const Json *status = present(reply, "status");
    debugLine(QStringLiteral("DEBUG: Tracking complete. Hub Status: ")
              + (status ? textForm(*status).toLower() : QString()) + QStringLiteral(". Refreshing app."));
    if (tracker) {
        tracker->stop();
        tracker->deleteLater();
    }
    const DataOutcome synced = co_await syncAll(true);
    if (!self)
        co_return;
    if (!synced) {
        debugLine(QStringLiteral("DEBUG: Tracking error: ") + synced.error);
        co_return;
    }
    if (!m_chatMessages.isEmpty())
        Tasks::detach(fetchChatHistory(), "fetchChatHistory");
}

QCoro::Task<DataOutcome> AppDataProvider::fetchRechargeHistory(HistoryQuery query)
{
    QPointer<AppDataProvider> self(this);
    if (!query.silent)
        setLoading(true);
    const Json reply = co_await send(Endpoints::rechargeHistory(query.fromDate, query.toDate, query.search));
    if (!self)
        co_return {};
    DataOutcome outcome;
    if (isSuccess(reply)) {
        if (const Json *data = present(reply, "data")) {
            if (auto list = parseList<RechargeModel>(*data)) {
                m_rechargeHistory = std::move(*list);
                Tasks::detach(StorageService::cacheData(QStringLiteral("rechargeHistory"), m_rechargeHistory),
                              "caching rechargeHistory");
            } else {
                outcome.error = notAList("RechargeModel");
            }
        }
    }
    if (!query.silent)
        m_isLoading = false;
    emit changed();
    co_return outcome;
}

QCoro::Task<DataOutcome> AppDataProvider::searchGlobalHistory(QString query, QString providerCode)
{
    if (query.size() < 5)
        co_return {};
    QPointer<AppDataProvider> self(this);
    const Json reply = co_await send(Endpoints::globalHistorySearch(query, providerCode));
    if (!self || !isSuccess(reply))
        co_return {};
    const Json *data = present(reply, "data");
    if (!data)
        co_return {};
    auto list = parseList<RechargeModel>(*data);
    if (!list)
        co_return DataOutcome{notAList("RechargeModel")};
    m_globalSearchResults = std::move(*list);
    emit changed();
    co_return {};
}

QCoro::Task<> AppDataProvider::fetchPackages(QString providerCode)
{
    QPointer<AppDataProvider> self(this);
    m_packagesProvider = providerCode;
    const auto cached = m_packageCache.constFind(providerCode);
    if (cached != m_packageCache.constEnd()) {
        m_packages = *cached;
        m_isLoading = false;
    } else {
        m_packages.clear();
        m_isLoading = true;
    }
    emit changed();

    const Json reply = co_await send(Endpoints::getPackages(providerCode));
    if (!self)
        co_return;
    if (isSuccess(reply)) {
        if (const Json *data = present(reply, "data")) {
            if (auto list = parseList<PackageModel>(*data)) {
                m_packageCache.insert(providerCode, *list);
                // A late reply for another operator only refreshes that operator's entry.
                if (m_packagesProvider == providerCode)
                    m_packages = std::move(*list);
            } else {
                debugLine(QStringLiteral("DEBUG: Error fetching packages: ") + notAList("PackageModel"));
            }
        }
    }
    m_isLoading = false;
    emit changed();
}

// ---- funds and earnings ---------------------------------------------------------------------

QCoro::Task<DataOutcome> AppDataProvider::fetchFundHistory(HistoryQuery query)
{
    QPointer<AppDataProvider> self(this);
    if (!query.silent)
        setLoading(true);
    const Json reply = co_await send(Endpoints::fundHistory(query.fromDate, query.toDate, query.search));
    if (!self)
        co_return {};
    DataOutcome outcome;
    if (isSuccess(reply)) {
        if (const Json *data = present(reply, "data")) {
            if (auto list = parseList<FundRequestModel>(*data)) {
                m_fundHistory = std::move(*list);
                Tasks::detach(StorageService::cacheData(QStringLiteral("fundHistory"), m_fundHistory),
                              "caching fundHistory");
            } else {
                outcome.error = notAList("FundRequestModel");
            }
        }
    }
    if (!query.silent)
        m_isLoading = false;
    emit changed();
    co_return outcome;
}

QCoro::Task<Json> AppDataProvider::submitFundRequest(double amount, QString method,
                                                     std::optional<QString> bankName,
                                                     std::optional<QString> receiptPath)
{
    QPointer<AppDataProvider> self(this);
    setLoading(true);
    // An empty path is no receipt.
    ApiRequest request;
    if (receiptPath && !receiptPath->isEmpty())
        request = Endpoints::fundRequestWithReceipt(amount, method, bankName, *receiptPath);
    else
        request = Endpoints::fundRequest(amount, method, bankName);
    Json reply = co_await send(std::move(request));
    if (!self)
        co_return reply;
    setLoading(false);
    co_return reply;
}

QCoro::Task<Json> AppDataProvider::deleteFundRequest(qint64 id)
{
    QPointer<AppDataProvider> self(this);
    setLoading(true);
    Json reply = co_await send(Endpoints::deleteFundRequest(id));
    if (!self)
        co_return reply;
    if (isSuccess(reply))
        m_fundHistory.removeIf([id](const FundRequestModel &f) { return f.id == id; });
    setLoading(false);
    co_return reply;
}

QCoro::Task<DataOutcome> AppDataProvider::fetchBanks()
{
    QPointer<AppDataProvider> self(this);
    setLoading(true);
    const Json reply = co_await send(Endpoints::bankList());
    if (!self)
        co_return {};
    // The list sits in `data`, or in `data.data`; anything else means no banks.
    const Json *list = nullptr;
    if (isSuccess(reply)) {
        if (const Json *data = present(reply, "data")) {
            if (data->is_array())
                list = data;
            else if (const Json *inner = present(*data, "data"); inner && inner->is_array())
                list = inner;
        }
    }
    DataOutcome outcome;
    if (!list) {
        m_bankAccounts.clear();
    } else if (auto banks = parseList<BankModel>(*list)) {
        m_bankAccounts = std::move(*banks);
    } else {
        outcome.error = notAList("BankModel");
    }
    setLoading(false);
    co_return outcome;
}

QCoro::Task<DataOutcome> AppDataProvider::fetchEarnings(EarningsQuery query)
{
    QPointer<AppDataProvider> self(this);
    setLoading(true);
    const Json reply = co_await send(Endpoints::earnings(query.period, query.fromDate, query.toDate));
    if (!self)
        co_return {};
    DataOutcome outcome;
    const Json *data = present(reply, "data");
    if (isSuccess(reply) && data) {
        // A plain number or its text; grouped text such as "1,234" is not one.
        double total = 0;
        if (const Json *value = present(*data, "total_earnings"))
            if (auto number = Records::readReal(textForm(*value)); number && std::isfinite(*number))
                total = *number;
        m_totalEarnings = total;
        const Json *rows = present(*data, "transactions");
        if (!rows) {
            m_earningTransactions.clear();
        } else if (rows->is_array()
                   && std::all_of(rows->begin(), rows->end(), [](const Json &row) { return row.is_object(); })) {
            m_earningTransactions = QList<Json>(rows->begin(), rows->end());
        } else {
            outcome.error = QStringLiteral("data.transactions is not a list of objects");
        }
    }
    setLoading(false);
    co_return outcome;
}

QCoro::Task<DataOutcome> AppDataProvider::fetchCommissions()
{
    QPointer<AppDataProvider> self(this);
    setLoading(true);
    const Json reply = co_await send(Endpoints::commissions());
    if (!self)
        co_return {};
    DataOutcome outcome;
    if (const Json *data = present(reply, "data"); isSuccess(reply) && data) {
        if (auto list = parseList<CommissionModel>(*data))
            m_commissions = std::move(*list);
        else
            outcome.error = notAList("CommissionModel");
    }
    setLoading(false);
    co_return outcome;
}

QCoro::Task<DataOutcome> AppDataProvider::fetchTransactions(bool silent)
{
    QPointer<AppDataProvider> self(this);
    if (!silent)
        setLoading(true);
    const Json reply = co_await send(Endpoints::transactions());
    if (!self)
        co_return {};
    DataOutcome outcome;
    if (const Json *data = present(reply, "data"); isSuccess(reply) && data) {
        if (auto list = parseList<TransactionModel>(*data))
            m_transactions = std::move(*list);
        else
            outcome.error = notAList("TransactionModel");
    }
    if (!silent)
        m_isLoading = false;
    emit changed();
    co_return outcome;
}

QCoro::Task<std::optional<QString>> AppDataProvider::fetchAutofundCode()
{
    QPointer<AppDataProvider> self(this);
    const quint64 session = m_session;
    setLoading(true);
    const Json reply = co_await send(Endpoints::generateAutofund());
    if (!self)
        co_return std::nullopt;
    // A reply to a request sent for another agent leaves the code cleared.
    if (session == m_session && isSuccess(reply))
        m_autofundCode = autofundCodeOf(reply);
    else
        m_autofundCode.reset();
    setLoading(false);
    co_return std::optional<QString>(m_autofundCode); // a copy: co_return moves from an lvalue
}

// ---- complaints and the assistant -----------------------------------------------------------

QCoro::Task<> AppDataProvider::fetchComplaints(bool silent)
{
    QPointer<AppDataProvider> self(this);
    if (!silent)
        setLoading(true);
    const Json reply = co_await send(Endpoints::listComplaints());
    if (!self)
        co_return;
    if (isSuccess(reply)) {
        if (const Json *data = present(reply, "data")) {
            if (auto list = parseList<ComplaintModel>(*data)) {
                m_complaints = std::move(*list);
                Tasks::detach(StorageService::cacheData(QStringLiteral("complaints"), m_complaints),
                              "caching complaints");
            } else {
                debugLine(QStringLiteral("Error fetching complaints: ") + notAList("ComplaintModel"));
            }
        }
    }
    if (!silent)
        m_isLoading = false;
    emit changed();
}

QCoro::Task<> AppDataProvider::fetchComplaintMessages(qint64 complaintId)
{
    QPointer<AppDataProvider> self(this);
    const quint64 session = m_session;
    const Json reply = co_await send(Endpoints::complaintMessages(complaintId));
    if (!self)
        co_return;
    if (const Json *data = present(reply, "data"); isSuccess(reply) && data) {
        if (auto list = parseList<ComplaintMessageModel>(*data)) {
            // Another agent's thread never comes back after a sign-out.
            if (session == m_session)
                m_complaintMessages.insert(complaintId, std::move(*list));
        } else {
            debugLine(QStringLiteral("Error fetching complaint messages: ") + notAList("ComplaintMessageModel"));
        }
    }
    emit changed();
}

QList<ComplaintMessageModel> AppDataProvider::getComplaintMessages(qint64 complaintId) const
{
    return m_complaintMessages.value(complaintId);
}

QCoro::Task<std::optional<ComplaintModel>> AppDataProvider::createComplaint(qint64 jobId)
{
    QPointer<AppDataProvider> self(this);
    const quint64 session = m_session;
    setLoading(true);
    const Json reply = co_await send(Endpoints::createComplaint(jobId));
    if (!self)
        co_return std::nullopt;
    m_isLoading = false;
    std::optional<ComplaintModel> created;
    if (const Json *data = present(reply, "data"); isSuccess(reply) && data) {
        created = ComplaintModel::fromJson(*data);
        if (!created)
            debugLine(QStringLiteral("Error creating complaint: data is not a readable complaint"));
    }
    if (created) {
        const qsizetype at = std::find_if(m_complaints.cbegin(), m_complaints.cend(),
                                          [&](const ComplaintModel &c) { return c.id == created->id; })
                             - m_complaints.cbegin();
        if (at < m_complaints.size())
            m_complaints[at] = *created;
        else
            m_complaints.prepend(*created);
    }
    emit changed();
    // The caller opens the returned complaint's chat: never one raised for the previous agent.
    if (session != m_session)
        co_return std::nullopt;
    co_return created;
}

void AppDataProvider::setActiveComplaint(const ComplaintModel &complaint)
{
    if (m_activeComplaint && m_activeComplaint->id != complaint.id)
        // Its local part is done before this goes on; only the delete request is left running.
        Tasks::detach(cleanupActiveComplaintIfEmpty(), "cleanupActiveComplaintIfEmpty");
    m_activeComplaint = complaint;
    emit changed();
}

QCoro::Task<bool> AppDataProvider::sendComplaintMessage(qint64 complaintId, QString text,
                                                        std::optional<QString> filePath)
{
    const bool withFile = filePath && !filePath->isEmpty();
    if (text.trimmed().isEmpty() && !withFile)
        co_return false;
    QPointer<AppDataProvider> self(this);
    const quint64 session = m_session;
    const QString shown = text.isEmpty() && withFile ? QStringLiteral("File attachment") : text;
    const QString stamp = localStamp();

    // The reply step finds the message by this id, so no two sends may share one.
    const qint64 localId = std::max(now().toMSecsSinceEpoch(), m_lastLocalMessageId + 1);
    m_lastLocalMessageId = localId;
    ComplaintMessageModel local;
    local.id = localId;
    local.role = QStringLiteral("user");
    local.message = shown;
    local.createdTime = stamp;
    if (withFile) {
        local.fileLink = QStringLiteral("local");
        local.attachmentKind = QStringLiteral("image");
    }
    m_complaintMessages[complaintId].append(local);

    const auto listed = std::find_if(m_complaints.begin(), m_complaints.end(),
                                     [complaintId](const ComplaintModel &c) { return c.id == complaintId; });
    if (listed != m_complaints.end()) {
        if (listed->status == QLatin1String("closed"))
            listed->status = QStringLiteral("open");
        listed->updatedTime = stamp;
        listed->lastMessageStamp = stamp;
        listed->lastMessage = shown;
        // Newest first, the time stamps compared as text.
        std::stable_sort(m_complaints.begin(), m_complaints.end(),
                         [](const ComplaintModel &a, const ComplaintModel &b) { return a.updatedTime > b.updatedTime; });
    }
    emit changed();

    // Built apart from the co_await: GCC 12 miscompiles a conditional operator inside one.
    ApiRequest request;
    if (withFile)
        request = Endpoints::sendComplaintMessageWithFile(complaintId, text, *filePath);
    else
        request = Endpoints::sendComplaintMessage(complaintId, text);
    const Json reply = co_await send(std::move(request));
    if (!self)
        co_return false;
    std::optional<ComplaintMessageModel> confirmed;
    if (const Json *data = present(reply, "data"); isSuccess(reply) && data) {
        confirmed = ComplaintMessageModel::fromJson(*data);
        if (!confirmed)
            debugLine(QStringLiteral("Error sending complaint message: data is not a readable message"));
    }
    // After a sign-out the thread is gone; nothing of it comes back.
    if (session == m_session) {
        const auto thread = m_complaintMessages.find(complaintId);
        if (thread != m_complaintMessages.end()) {
            const auto it = std::find_if(thread->begin(), thread->end(),
                                         [localId](const ComplaintMessageModel &m) { return m.id == localId; });
            if (it != thread->end()) {
                if (confirmed)
                    *it = *confirmed;
                else
                    thread->erase(it);
            }
        }
    }
    emit changed();
    co_return confirmed.has_value();
}

QCoro::Task<> AppDataProvider::cleanupActiveComplaintIfEmpty()
{
    if (!m_activeComplaint)
        co_return;
    const qint64 id = m_activeComplaint->id;
    const auto messages = m_complaintMessages.constFind(id);
    if (messages == m_complaintMessages.constEnd())
        co_return;
    for (const ComplaintMessageModel &message : *messages)
        if (message.role == QLatin1String("user"))
            co_return;
    debugLine(QStringLiteral("DEBUG: Complaint #") + QString::number(id)
              + QStringLiteral(" is empty (no user messages). Cleaning up/deleting."));
    m_complaints.removeIf([id](const ComplaintModel &c) { return c.id == id; });
    m_complaintMessages.remove(id);
    m_activeComplaint.reset();
    emit changed();
    co_await deleteEmptyComplaint(id);
}

QCoro::Task<> AppDataProvider::deleteEmptyComplaint(qint64 complaintId)
{
    // Best effort: a complaint that stays on the server comes back with the next list.
    co_await send(Endpoints::deleteComplaint(complaintId));
}

QCoro::Task<DataOutcome> AppDataProvider::fetchChatHistory()
{
    QPointer<AppDataProvider> self(this);
    setLoading(true);
    const Json reply = co_await send(Endpoints::chatHistory());
    if (!self)
        co_return {};
    DataOutcome outcome;
    if (isSuccess(reply)) {
        if (const Json *data = present(reply, "data")) {
            if (auto list = parseList<ChatMessageModel>(*data))
                m_chatMessages = std::move(*list);
            else
                outcome.error = notAList("ChatMessageModel");
        }
    }
    setLoading(false);
    co_return outcome;
}

QCoro::Task<DataOutcome> AppDataProvider::sendChatMessage(QString text)
{
    QPointer<AppDataProvider> self(this);
    ChatMessageModel mine;
    mine.role = QStringLiteral("user");
    mine.message = text;
    mine.createdTime = localStamp();
    m_chatMessages.append(mine);
    m_isAiTyping = true;
    emit changed();

    debugLine(QStringLiteral("DEBUG: Sending AI message to handler: ") + text);
    const Json reply = co_await send(Endpoints::sendChatMessage(text));
    if (!self)
        co_return {};
    debugLine(QStringLiteral("DEBUG: AI Response received: ") + jsonDump(reply));

    bool fetchHistory = true;
    if (isSuccess(reply)) {
        std::optional<qint64> queued;
        bool badJob = false;
        if (const Json *job = present(reply, "queued_job_id")) {
            queued = Records::readInteger(textForm(*job));
            badJob = !queued;
        }
        if (badJob) {
            debugLine(QStringLiteral("DEBUG: AI Chat Exception: queued_job_id is not a whole number"));
        } else {
            if (queued)
                trackJobStatus(*queued);
            const Json *answer = nullptr;
            for (const char *key : {"bot_message", "reply", "response", "text"})
                if ((answer = present(reply, key)))
                    break;
            const QString answerText = answer ? textForm(*answer) : QString();
            if (!answerText.isEmpty()) {
                ChatMessageModel bot;
                bot.role = QStringLiteral("bot");
                bot.message = answerText;
                bot.createdTime = localStamp();
                m_chatMessages.append(bot);
                fetchHistory = false;
            }
        }
    }
    DataOutcome outcome;
    if (fetchHistory) {
        outcome = co_await fetchChatHistory();
        if (!self)
            co_return outcome;
    }
    // Cleared on every way out, the failed history fetch included.
    m_isAiTyping = false;
    emit changed();
    co_return outcome;
}

QCoro::Task<bool> AppDataProvider::clearChatHistory()
{
    QPointer<AppDataProvider> self(this);
    setLoading(true);
    const Json reply = co_await send(Endpoints::clearChatHistory());
    if (!self)
        co_return false;
    const bool cleared = isSuccess(reply);
    if (cleared)
        m_chatMessages.clear();
    setLoading(false);
    co_return cleared;
}

// ---- QML views of the fields ----------------------------------------------------------------

QVariantList AppDataProvider::rechargeHistoryVariant() const { return variantList(m_rechargeHistory); }
QVariantList AppDataProvider::fundHistoryVariant() const { return variantList(m_fundHistory); }
QVariantList AppDataProvider::transactionsVariant() const { return variantList(m_transactions); }
QVariantList AppDataProvider::commissionsVariant() const { return variantList(m_commissions); }
QVariantList AppDataProvider::bankAccountsVariant() const { return variantList(m_bankAccounts); }
QVariantList AppDataProvider::bannersVariant() const { return variantList(m_banners); }
QVariantList AppDataProvider::providersVariant() const { return variantList(m_providers); }
QVariantList AppDataProvider::categoriesVariant() const { return variantList(m_categories); }
QVariantList AppDataProvider::notificationsVariant() const { return variantList(m_notifications); }
QVariantList AppDataProvider::chatMessagesVariant() const { return variantList(m_chatMessages); }
QVariantList AppDataProvider::globalSearchResultsVariant() const { return variantList(m_globalSearchResults); }
QVariantList AppDataProvider::complaintsVariant() const { return variantList(m_complaints); }
QVariant AppDataProvider::activeComplaintVariant() const { return variantOf(m_activeComplaint); }
QVariantList AppDataProvider::packagesVariant() const { return variantList(m_packages); }
QVariantList AppDataProvider::imageBannersVariant() const { return variantList(m_imageBanners); }
QVariant AppDataProvider::uiSettingsVariant() const { return variantOf(m_uiSettings); }
QVariant AppDataProvider::targetInfoVariant() const { return variantOf(m_targetInfo); }
QVariant AppDataProvider::autofundCodeVariant() const { return variantOf(m_autofundCode); }

QVariantList AppDataProvider::earningTransactionsVariant() const
{
    QVariantList list;
    for (const Json &row : m_earningTransactions)
        list.append(jsonToVariant(row));
    return list;
}
