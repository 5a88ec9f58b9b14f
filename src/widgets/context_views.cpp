/*
 * Each widget state finds its screen context once, when the QML engine begins building the object.
 * Each subclass then takes its holder from that context in contextReady. It forwards the holder's
 * change signal as its own property notification.
 */
#include "widgets/context_views.h"

#include "app/screen_context.h"
#include "providers/app_data_provider.h"
#include "providers/utility_balance_provider.h"
#include "services/connectivity_service.h"

void ContextView::classBegin()
{
    // No warning without one: a widget given its values by hand (a gallery, a test) needs none.
    m_context = ScreenContext::of(this);
    // This runs even when no context was found, so every subclass must cope with a null context().
    contextReady();
}

void NoticeStripState::contextReady()
{
    m_appData = context() ? context()->appData() : nullptr;
    if (m_appData)
        connect(m_appData, &AppDataProvider::bannersChanged, this, &NoticeStripState::bannersChanged);
}

QVariantList NoticeStripState::banners() const
{
    return m_appData ? m_appData->bannersVariant() : QVariantList();
}

bool SecondaryHeaderState::closeUtilityPanel()
{
    UtilityBalanceProvider *utility = context() ? context()->utility() : nullptr;
    // No context, no utility holder or no open panel all return false and leave everything as it
    // was.
    if (!utility || utility->activeUtility() == UtilityBalanceProvider::UtilityType::none)
        return false;
    utility->hideBalance();
    return true;
}

void ConnectionStatusOverlayState::contextReady()
{
    m_connectivity = context() ? context()->connectivity() : nullptr;
    if (m_connectivity)
        connect(m_connectivity, &ConnectivityService::changed, this, &ConnectionStatusOverlayState::offlineChanged);
}

bool ConnectionStatusOverlayState::isOffline() const
{
    return m_connectivity && !m_connectivity->isOnline();
}
