// The catalogue side of the holder: interface settings, categories, operators and their
// packages, notices, picture banners, the sales target, the auto-fund code, and pre-caching
// the catalogue's pictures.
#include "providers/app_data_fetch.h"

#include <QUrl>

#include "services/network_image_cache.h"

using namespace AppDataFetch;

namespace {

// `data.code`, else the top-level `code`, as text.
Reading<QString> autofundCodeOf(const ApiReply &reply)
{
    // A reply with neither code gives a Reading with no value; a code that is present but empty is
    // still returned as text.
    if (const Json *data = reply.data())
        if (const Json *code = Records::firstPresent(*data, {"code"}))
            return {Records::textForm(*code), {}};
    if (const Json *code = reply.value("code"))
        return {Records::textForm(*code), {}};
    return {};
}

// The catalogue is the same for every agent; its lists fill the grids before sign-in too.
Rule catalogueRule(ApiRequest request, const char *name)
{
    // One text serves both the refused and the empty case; for the name "fetchProviders" it reads
    // "DEBUG: fetchProviders failed or empty: ".
    const QString absent = QStringLiteral("DEBUG: %1 failed or empty: ").arg(QLatin1String(name));
    return {
        .request = std::move(request),
        .agentData = false,
        .refused = {.line = absent, .quotesMessage = true},
        .empty = {.line = absent, .quotesMessage = true},
        .errorLine = QStringLiteral("DEBUG: Exception in %1: ").arg(QLatin1String(name)),
        .cacheWrite = CacheWrite::Awaited,
    };
}

// Notices and banners: quiet, cached without waiting.
Rule noticeRule(ApiRequest request, bool agentData, const char *cacheName)
{
    // Only the notifications pass agentData as true; banners and picture banners pass false, like
    // the catalogue.
    return {
        .request = std::move(request),
        .agentData = agentData,
        .cacheName = QLatin1String(cacheName),
        .cacheWrite = CacheWrite::Detached,
    };
}

} // namespace

// ---- notices and banners --------------------------------------------------------------------

QCoro::Task<> AppDataProvider::fetchBanners()
{
    Rule rule = noticeRule(Endpoints::banners(), false, "banners");
    Slot<QList<BannerModel>> slot = listOf(m_banners, "BannerModel", Banners);
    co_await fetch(std::move(rule), std::move(slot));
}

QCoro::Task<> AppDataProvider::fetchNotifications()
{
    Rule rule = noticeRule(Endpoints::notifications(), true, "notifications");
    Slot<QList<BroadcastModel>> slot = listOf(m_notifications, "BroadcastModel", Notifications);
    co_await fetch(std::move(rule), std::move(slot));
}

QCoro::Task<> AppDataProvider::fetchImageBanners()
{
    Rule rule = noticeRule(Endpoints::imageBanners(), false, "imageBanners");
    Slot<QList<ImageBannerModel>> slot = listOf(m_imageBanners, "ImageBannerModel", ImageBanners);
    co_await fetch(std::move(rule), std::move(slot));
}

// ---- operators, categories, settings, target ------------------------------------------------

QCoro::Task<> AppDataProvider::fetchProviders()
{
    // The catalogue rule has no cache name of its own, so each list sets one here; providers also
    // set answers to ProviderList.
    Rule rule = catalogueRule(Endpoints::providers(), "fetchProviders");
    rule.cacheName = QStringLiteral("providers");
    rule.answers = ProviderList;
    Slot<QList<ServiceProvider>> slot = listOf(m_providers, "ServiceProvider", Catalogue);
    co_await fetch(std::move(rule), std::move(slot));
}

QCoro::Task<> AppDataProvider::fetchCategories()
{
    Rule rule = catalogueRule(Endpoints::categories(), "fetchCategories");
    rule.cacheName = QStringLiteral("categories");
    Slot<QList<ServiceCategory>> slot = listOf(m_categories, "ServiceCategory", Catalogue);
    co_await fetch(std::move(rule), std::move(slot));
}

QCoro::Task<> AppDataProvider::fetchUiSettings()
{
    // Built by hand rather than with catalogueRule, so it carries no refused or empty log lines.
    Rule rule{
        .request = Endpoints::uiSettings(),
        .agentData = false,
        .errorLine = QStringLiteral("DEBUG: Exception in fetchUiSettings: "),
        .cacheName = QStringLiteral("uiSettings"),
        .cacheWrite = CacheWrite::Awaited,
    };
    // Never fails: every field has its default.
    Slot<UiSettingsModel> slot = objectOf(m_uiSettings, "interface settings", UiSettings);
    co_await fetch(std::move(rule), std::move(slot));
}

QCoro::Task<> AppDataProvider::fetchTargetInfo()
{
    // A refused reply keeps the target already held, while a successful one without a target
    // clears it.
    Rule rule{
        .request = Endpoints::getTarget(),
        .notify = Notify::AtEnd,
        .refused = {.line = QStringLiteral("DEBUG: fetchTargetInfo returned success: false, preserving target")},
        // A successful reply without a target: there is none any more.
        .empty = {.clears = true},
        .errorLine = QStringLiteral("DEBUG: Exception in fetchTargetInfo: "),
        .cacheName = QStringLiteral("targetInfo"),
        .cacheWrite = CacheWrite::Awaited,
    };
    Slot<TargetModel> slot = objectOf(m_targetInfo, "target", Target);
    co_await fetch(std::move(rule), std::move(slot));
}

// ---- the auto-fund code ---------------------------------------------------------------------

QCoro::Task<> AppDataProvider::fetchAutofundCodeSilent()
{
    // Skips the request whenever a code is already held, unless that code is "---"; so a repeated
    // caller only asks while there is no code or that one.
    if (m_autofundCode && *m_autofundCode != QLatin1String("---"))
        co_return;
    Rule rule{.request = Endpoints::generateAutofund()};
    Slot<QString> slot;
    slot.read = autofundCodeOf;
    slot.topic = AutofundCode;
    // Notifies only when the code changes.
    slot.keep = [this](QString &&code) {
        if (code == m_autofundCode)
            return false;
        m_autofundCode = std::move(code);
        return true;
    };
    co_await fetch(std::move(rule), std::move(slot));
}

QCoro::Task<std::optional<QString>> AppDataProvider::fetchAutofundCode()
{
    // The guard lets the code be read after the await only if the provider still exists; otherwise
    // nullopt comes back.
    QPointer<AppDataProvider> self(this);
    // Unlike the heartbeat's fetch, a reply without a code clears the one shown.
    Rule rule{
        .request = Endpoints::generateAutofund(),
        .loading = Loading::Raised,
        .notify = Notify::AtEnd,
        .refused = {.clears = true},
        .empty = {.clears = true},
    };
    Slot<QString> slot;
    slot.read = autofundCodeOf;
    slot.topic = AutofundCode;
    slot.keep = [this](QString &&code) {
        m_autofundCode = std::move(code);
        return true;
    };
    slot.clear = [this] { m_autofundCode.reset(); };
    co_await fetch(std::move(rule), std::move(slot));
    if (!self)
        co_return std::nullopt;
    co_return std::optional<QString>(m_autofundCode); // a copy: co_return moves from an lvalue
}

// ---- packages -------------------------------------------------------------------------------

QCoro::Task<> AppDataProvider::fetchPackages(QString providerCode)
{
    // Recorded first, so the keep step below can tell whether its reply still belongs to the
    // operator on screen.
    m_packagesProvider = providerCode;
    const auto cached = m_packageCache.constFind(providerCode);
    // A cached operator shows its packages at once with no loading state; an uncached one shows an
    // empty list and raises loading. LoadingFlag joins the mark only when the state flips, e.g.
    // from false to true for a first visit.
    const bool wasLoading = m_isLoading;
    if (cached != m_packageCache.constEnd()) {
        m_packages = *cached;
        m_isLoading = false;
    } else {
        m_packages.clear();
        m_isLoading = true;
    }
    mark(Packages | (wasLoading != m_isLoading ? LoadingFlag : 0));
    notify();

    Rule rule{
        .request = Endpoints::getPackages(providerCode),
        .loading = Loading::ClearedAfter,
        .agentData = false,
        .notify = Notify::AtEnd,
        .errorLine = QStringLiteral("DEBUG: Error fetching packages: "),
    };
    Slot<QList<PackageModel>> slot = listOf(m_packages, "PackageModel", Packages);
    // Kept also when equal to the packages shown: the entry of its operator is refreshed.
    slot.holds = nullptr;
    slot.readLike = nullptr;
    // providerCode is captured by value, so each fetch writes its own operator's entry even after
    // the screen has moved on.
    slot.keep = [this, providerCode](QList<PackageModel> &&packages) {
        // The copy goes into the cache before the move below; in the other order the cache would
        // receive an emptied list.
        m_packageCache.insert(providerCode, packages);
        // A late reply for another operator only refreshes that operator's entry.
        if (m_packagesProvider == providerCode)
            m_packages = std::move(packages);
        return true;
    };
    co_await fetch(std::move(rule), std::move(slot));
}

// ---- icon pre-caching -----------------------------------------------------------------------

QList<AppDataProvider::IconGroup> AppDataProvider::iconGroups() const
{
    // Each non-empty address is loaded twice, once within its size limit and once with an empty
    // QSize; a category with both logos gives four loads.
    QList<IconGroup> groups;
    auto both = [](IconGroup &group, const QString &address, QSize limit) {
        if (address.isEmpty())
            return;
        group.loads.append({address, limit});
        group.loads.append({address, QSize()});
    };
    for (const ServiceCategory &category : m_categories) {
        // A group is appended even when all its addresses are empty, with no loads.
        IconGroup group{IconGroup::Category, {}};
        both(group, category.logoLink, QSize(150, 150));
        both(group, category.logoLinkDark, QSize(150, 150));
        groups.append(group);
    }
    for (const ServiceProvider &provider : m_providers) {
        IconGroup group{IconGroup::Provider, {}};
        both(group, provider.imageLink.value_or(QString()), QSize(200, 200));
        both(group, provider.imageLinkDark.value_or(QString()), QSize(200, 200));
        // Recharge pictures are added once each, only with an empty size.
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
    // With no screen nothing is fetched.
    if (!screen)
        return;
    // Indexed by group.kind, so this array's order must follow the Category, Provider and Banner
    // kinds.
    static const char *const lines[] = {"DEBUG: Error precaching category icon: ",
                                        "DEBUG: Error precaching provider icon: ",
                                        "DEBUG: Error precaching image banner: "};
    for (const IconGroup &group : iconGroups()) {
        // Server data may name anything; only web addresses are ever fetched.
        bool refused = false;
        // A group with several refused addresses still writes one log line, as the flag only
        // records that some address was refused.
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
    // Unlike precacheAllIcons, refused addresses are skipped without a log line, and each load is
    // awaited in the order collected.
    std::vector<QCoro::Task<ImageLoad>> loads;
    for (const IconGroup &group : iconGroups())
        for (const auto &[address, limit] : group.loads)
            if (const QUrl url(address); NetworkImageCache::isLoadable(url))
                loads.push_back(images().load(url, limit));
    // Each load has its own time limit, so this ends; failures are dropped.
    for (auto &load : loads)
        co_await std::move(load);
}
