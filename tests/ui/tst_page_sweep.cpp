// Every route, shell page, dialog, sheet and menu of the app in the real window, each at 320,
// 360 and 480 px wide (900 high) in both themes, every shown text walked (layout_sweep.h):
// nothing cut where the design does not cut it, no figure split across lines, nothing drawn
// over anything else or out of its card or button, no font below the floor. The local back
// office answers, with longer names and larger amounts than its own sample. One window and
// one sign-in for the whole suite; each row is one page or dialog. With
// TOVIX_SWEEP_SHOT_DIR naming a folder, a picture of each faulty page is written there with
// its faults framed in red.
#include <QtTest>
#include <QCoro/QCoroTask>
#include <QPainter>

#include <functional>

#include "app_window.h"
#include "layout_sweep.h"
#include "screenshots.h"
#include "app/biometric_lock_wrapper.h"
#include "providers/shell_page.h"
#include "screens/assistant/chat_screen.h"
#include "screens/earnings/earnings_screen.h"
#include "screens/funds/deposit_screen.h"
#include "screens/history/history_screen.h"
#include "screens/home/home_screen.h"
#include "screens/profile/profile_screen.h"
#include "screens/screen_fixture.h"
#include "screens/settings/api_settings_screen.h"
#include "screens/settings/app_settings_screen.h"
#include "screens/settings/printer_section.h"
#include "screens/shell/main_shell.h"
#include "screens/signin/login_screen.h"
#include "screens/splash/splash_screen.h"
#include "services/printing/printer_discovery.h"
#include "support/root_parts.h"
#include "support/fake_connectivity.h"
#include "support/fake_discovery.h"
#include "support/fake_platform.h"
#include "support/fake_printing.h"
#include "support/waits.h"
#include "theme/theme.h"
#include "widgets/recharge_detail_dialog.h"

namespace {

// Object names whose text may end in an ellipsis by design, each with a description. They go into
// the rules, and a cut text under any other name counts as a fault.
const QList<LayoutSweep::Allowance> designedEllipses{
    {"providerName", "a provider's name on its tile"},
    {"targetReward", "the target's reward line"},
    {"othersText", "OTHERS after four lines on a plan card"},
    {"attachmentLabel", "a long file name in the chat"},
    {"complaintPhone", "a name in the complaint list"},
    {"complaintMessage", "the last message in the complaint list"},
    {"fundMethod", "a fund request's method and bank on its card"},
    {"commissionName", "an operator's name on its commission card"},
};

// Runs longer than any line, which may break anywhere.
const QList<LayoutSweep::Allowance> longRuns{
    {"apiKeyText", "the API key shown, longer than a line"},
};

// The pages docs/screens shows at 320 and 360 px in both themes (TOVIX_SCREENSHOT_DIR):
// the view, the picture's name, and the item scrolled into sight first (none: the top).
struct Picture {
    // Must equal a name given to view() exactly, since picture() matches on it.
    const char *view;
    // The file stem; picture() appends the width and the theme.
    const char *name;
    // Object name of the item scrolled into sight, or null to stay at the top.
    const char *shows;
};
// Only read when Screenshots::wanted(). sweep() calls picture() at 320 and 360 px only, so no
// picture is taken at 480.
const QList<Picture> pictures{
    {"home", "narrow-home", nullptr},
    {"bank details", "narrow-bank-details", "bankCard3"},
    {"auto fund", "narrow-auto-fund", "supportedBanks"},
    {"statement", "narrow-statement", nullptr},
    {"history", "narrow-history", nullptr},
    {"history, days chosen", "narrow-history-dates", nullptr},
    {"earnings", "narrow-earnings", nullptr},
    {"earnings, days chosen", "narrow-earnings-dates", nullptr},
    {"drawer", "narrow-drawer", nullptr},
    {"recharge detail", "narrow-recharge-detail", nullptr},
    {"recharge detail, customer view", "narrow-recharge-receipt", nullptr},
    {"recharge form, long operator", "narrow-recharge-form", nullptr},
    {"printer settings, direct_network", "narrow-printer-settings", "printerBlock"},
    {"printer list connectionMethodList", "narrow-printer-methods", nullptr},
    {"update offer", "narrow-update-offer", nullptr},
    {"maintenance", "narrow-maintenance", "whatsAppButton"},
};

// A long agent name that stretches every place the profile name is shown.
const QString longName = QStringLiteral("Wijesinghe Mudiyanselage Chandrasekara Bandara");
const QString longShop = QStringLiteral("Chandrasekara Mobile and Communication Centre (Pvt) Ltd");

// The first record of a reply's list, when it has one.
Json *firstOf(Json &reply)
{
    Json &data = reply["data"];
    // Null when "data" is not an array or is empty, so callers leave such a reply untouched.
    return data.is_array() && !data.empty() ? &data[0] : nullptr;
}

} // namespace

// addViews registers each page or dialog as a named function that opens it and returns the item to
// check. sweep_data makes one row per name in registration order, and sweep() opens that view and
// checks it at every width and theme. Rows share the window, so several views rely on what the row
// before left on screen.
class TestPageSweep : public QObject {
    Q_OBJECT

    ScreenFixture office;
    // Held by unique_ptr so that cleanupTestCase releases them in a set order and can tell a
    // set-up that stopped half way.
    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<FakeLinkSource> links;
    std::unique_ptr<ConnectivityMonitor> monitor;
    std::unique_ptr<AppDataProvider> appData;
    std::unique_ptr<UtilityBalanceProvider> utility;
    std::unique_ptr<FixedScreenContext> context;
    std::unique_ptr<AppWindow> app;
    FakeBluetoothLink bluetooth;
    // A single fake interface address for printer discovery to scan from.
    FixedInterfaceLister interfaces{{"127.0.0.23"}};
    // Answers the network printer scan for the two addresses set in initTestCase.
    ScriptedProber prober;
    // From a view's name to the function that opens it; a null result makes its row fail.
    QHash<QString, std::function<QQuickItem *()>> views;
    // Turns null if the popup is deleted, which closeLists checks before closing it.
    QPointer<QObject> openPopup; // the drop-down list a view opened
    // Registration order, since the hash keeps none; it fixes the order of the rows.
    QStringList order;
    LayoutSweep::Rules rules{designedEllipses, longRuns, 10};

    static RootNavigator *nav() { return TovixApp::navigatorKey(); }
    QQuickWindow *window() const { return app->window(); }

    // A name given twice would keep only the later function yet appear twice in order.
    void view(const QString &name, std::function<QQuickItem *()> open)
    {
        order << name;
        views.insert(name, std::move(open));
    }

    // The sample data made harder to fit: a long name and shop, the largest balance, a
    // target of a hundred million, a long bank, large amounts at the head of every list.
    void dressOffice()
    {
        // Changes the office's sample agent before anything is asked of it, so every reply about
        // the profile carries the long values.
        Agent *agent = office.bo->agent(ScreenFixture::agentUser);
        agent->profile["name"] = longName.toStdString();
        agent->profile["full_name"] = longName.toStdString();
        agent->profile["shop_name"] = longShop.toStdString();
        agent->profile["balance_amount"] = "99999999.99";
        agent->profile["limit"] = "99999999.99";
        agent->profile["address"] = "No. 1245/3B, Sri Jayawardenepura Mawatha, Rajagiriya";
        BackOffice &bo = *office.bo;
        // The lambda receives each get_target reply and may change it; the target sits just above
        // the progress, with a small remainder.
        bo.dressReplies("get_target", [](Json &reply) {
            Json &t = reply["data"];
            t["target_amount"] = "100050750.49";
            t["progress"] = "99999999.99";
            t["remaining"] = "50750.50";
        });
        bo.dressReplies("bank_list", [](Json &reply) {
            if (!reply["data"].is_array())
                return;
            // Copies the first bank, lengthens every field of the copy and appends it. The
            // original first bank stays as it was, and the list grows by one.
            Json bank = reply["data"][0];
            bank["bank_name"] = "Hatton National Bank PLC - Corporate and Investment Banking";
            bank["account_name"] = "Tovix Multi Recharge Services (Private) Limited";
            bank["branch"] = "Head Office, No. 479 T. B. Jayah Mawatha, Colombo 10";
            reply["data"].push_back(bank);
        });
        bo.dressReplies("history", [](Json &reply) {
            // Only the first record is changed: the largest amount and balance, and a zero after.
            if (Json *first = firstOf(reply)) {
                (*first)["amount"] = "99999999.99";
                (*first)["balance_before"] = "99999999.99";
                (*first)["balance_after"] = "0.00";
            }
        });
        bo.dressReplies("transactions", [](Json &reply) {
            // Only keys the first record already has are replaced, so no new fields appear in a
            // transaction.
            if (Json *first = firstOf(reply))
                for (const char *key : {"amount", "balance_after", "balance_before"})
                    if (first->contains(key))
                        (*first)[key] = "99999999.99";
        });
        bo.dressReplies("earnings", [](Json &reply) {
            Json &data = reply["data"];
            // Skips replies with no transaction list, so an empty list stays empty.
            if (!data.is_object() || !data["transactions"].is_array() || data["transactions"].empty())
                return;
            data["total_earnings"] = "99999999.99";
            data["transactions"][0]["recharge_amount"] = "99999999.99";
            data["transactions"][0]["profit"] = "99999999.99";
        });
    }

    // One page or dialog at every width in both themes: the faults found, one line each.
    QStringList sweep(const QString &name, const std::function<QQuickItem *()> &rootOf)
    {
        // One line per fault, for example "home, 320 px, light: <item> "<text>" <problem>". The
        // last arg call fills four placeholders at once.
        QStringList found;
        for (bool dark : {false, true}) {
            setDark(dark);
            for (int width : {320, 360, 480}) {
                window()->resize(width, 900);
                settle();
                // Asked for again at every size, since the root can be destroyed by a resize or a
                // theme change; a null root becomes one "not shown" line.
                QQuickItem *root = rootOf();
                if (!root) {
                    found << QStringLiteral("%1, %2 px, %3: not shown").arg(name).arg(width).arg(dark ? "dark" : "light");
                    continue;
                }
                const QList<LayoutSweep::Fault> faults = faultsScrolledThrough(root);
                for (const LayoutSweep::Fault &f : faults) {
                    found << QStringLiteral("%1, %2 px, %3: %4 \"%5\" %6")
                                 .arg(name).arg(width).arg(dark ? "dark" : "light", f.item, f.text, f.problem);
                    qInfo().noquote() << found.constLast();
                }
                // Pictures for the docs are only taken at 320 and 360 px.
                if (width < 480)
                    picture(name, root, width, dark);
                // A picture of the window is written when faults were found, or for every size
                // when TOVIX_SWEEP_SHOT_ALL is set.
                if (!faults.isEmpty() || qEnvironmentVariableIsSet("TOVIX_SWEEP_SHOT_ALL"))
                    shoot(QStringLiteral("%1-%2-%3").arg(name).arg(width).arg(dark ? "dark" : "light"), faults);
            }
        }
        // Leaves light at 360 px, the state the next row opens in.
        setDark(false);
        window()->resize(360, 900);
        return found;
    }

    // The tallest view that scrolls under the root, when one does.
    static QQuickItem *mainScroller(QQuickItem *root)
    {
        // Walks the tree breadth first and skips hidden items with everything under them. Only a
        // Flickable whose content is taller than itself by more than 1 px, and no wider, is a
        // candidate, which leaves out sideways lists. The tallest candidate wins, and on a tie the
        // first one found stays. For example, an 800 px list with 2000 px of content beats a 300
        // px one.
        QQuickItem *best = nullptr;
        QList<QQuickItem *> items{root};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeFirst();
            if (!item->isVisible())
                continue;
            items += item->childItems();
            if (item->inherits("QQuickFlickable") && item->property("contentHeight").toReal() > item->height() + 1
                && item->property("contentWidth").toReal() <= item->width() + 1 && (!best || item->height() > best->height()))
                best = item;
        }
        return best;
    }

    // The faults of the whole page: its main view scrolled from its top to its end, a screen
    // at a time, each fault told once.
    // What is wrong once the layout has settled: a fault seen again a moment later (a list
    // places a fresh row over an old one for a frame while it scrolls).
    QList<LayoutSweep::Fault> steadyFaults(QQuickItem *root)
    {
        // Faults that a second check, 200 ms and three frames later, still reports. They are
        // matched on item, text and problem joined, so a fault with a changed text counts as new.
        const QList<LayoutSweep::Fault> first = LayoutSweep::faultsUnder(root, rules);
        if (first.isEmpty())
            return first;
        QTest::qWait(200);
        settle();
        QSet<QString> again;
        for (const LayoutSweep::Fault &f : LayoutSweep::faultsUnder(root, rules))
            again.insert(f.item + f.text + f.problem);
        QList<LayoutSweep::Fault> steady;
        for (const LayoutSweep::Fault &f : first)
            if (again.contains(f.item + f.text + f.problem))
                steady.append(f);
        return steady;
    }

    QList<LayoutSweep::Fault> faultsScrolledThrough(QQuickItem *root)
    {
        // Starts with what the page shows where it stands, then scrolls three quarters of a screen
        // at a time and adds only faults not yet reported, with the same key as steadyFaults. For
        // example, a height of 800, content of 2000, origin 0 and no margins give top 0 and end
        // 1200. The loop sets 600, then 1200, where y reaches end and the loop stops. The limit of
        // end plus one step makes the last step land on the end even when a step overshoots it.
        QList<LayoutSweep::Fault> all = steadyFaults(root);
        QQuickItem *scroller = mainScroller(root);
        if (!scroller)
            return all;
        const qreal start = scroller->property("contentY").toReal();
        const qreal top = scroller->property("originY").toReal() - scroller->property("topMargin").toReal();
        const qreal end = scroller->property("originY").toReal() + scroller->property("contentHeight").toReal()
                          + scroller->property("bottomMargin").toReal() - scroller->height();
        QSet<QString> told;
        for (const LayoutSweep::Fault &f : std::as_const(all))
            told.insert(f.item + f.text + f.problem);
        for (qreal y = top + scroller->height() * 0.75; y < end + scroller->height() * 0.75; y += scroller->height() * 0.75) {
            scroller->setProperty("contentY", qMin(y, end));
            settle();
            for (const LayoutSweep::Fault &f : steadyFaults(root))
                if (!told.contains(f.item + f.text + f.problem)) {
                    told.insert(f.item + f.text + f.problem);
                    all.append(f);
                }
            if (y >= end)
                break;
        }
        // Back where it was: a list whose rows are told apart in height moves its origin while
        // it scrolls, so its top is asked for, not a position.
        if (start <= top + 1 && scroller->metaObject()->indexOfMethod("positionViewAtBeginning()") >= 0)
            QMetaObject::invokeMethod(scroller, "positionViewAtBeginning");
        else
            scroller->setProperty("contentY", start);
        // Pulls the view back inside its bounds if the restored position lies outside them.
        QMetaObject::invokeMethod(scroller, "returnToBounds");
        settle();
        return all;
    }

    // The docs' picture of this view, when it has one.
    void picture(const QString &view, QQuickItem *root, int width, bool dark)
    {
        if (!Screenshots::wanted())
            return;
        const auto it = std::find_if(pictures.cbegin(), pictures.cend(),
                                     [&](const Picture &p) { return view == QLatin1String(p.view); });
        if (it == pictures.cend())
            return;
        QQuickItem *scroller = mainScroller(root);
        const qreal start = scroller ? scroller->property("contentY").toReal() : 0;
        // Scrolls so the named item sits 80 px below the top, within 0 and the last position. For
        // example, an item at 1500 with content of 2000 and a height of 800 gives last = 1200 and
        // min(1420, 1200) = 1200.
        if (QQuickItem *target = it->shows ? findIn(root, QString::fromLatin1(it->shows)) : nullptr; target && scroller) {
            auto *content = scroller->property("contentItem").value<QQuickItem *>();
            const qreal y = target->mapToItem(content, QPointF(0, 0)).y();
            const qreal last = qMax<qreal>(0, scroller->property("contentHeight").toReal() - scroller->height());
            scroller->setProperty("contentY", qBound<qreal>(0, y - 80, last));
        }
        QTest::qWait(300); // past the switches' and the tickers' steps
        // Past the toasts the page raised too.
        QQuickItem *toasts = app->find("toastLayer");
        (void)QTest::qWaitFor([toasts] {
            for (const char *edge : {"topToasts", "bottomToasts"})
                if (auto *column = toasts ? toasts->property(edge).value<QQuickItem *>() : nullptr; column && column->height() > 0)
                    return false;
            return true;
        }, Waits::patienceMs);
        settle();
        // A list laid out again at another width can keep a stale overshoot (a pull indicator
        // half shown) until it moves.
        if (scroller && scroller->property("verticalOvershoot").toReal() != 0) {
            const qreal y = scroller->property("contentY").toReal();
            scroller->setProperty("contentY", y + 1);
            scroller->setProperty("contentY", y);
            settle();
        }
        // For example "narrow-home-320-light".
        Screenshots::save(window(), QStringLiteral("%1-%2-%3").arg(QLatin1String(it->name)).arg(width).arg(dark ? "dark" : "light"));
        // Puts the view back where the sweep had it, so the fault check that follows starts from
        // the same place.
        if (scroller)
            scroller->setProperty("contentY", start);
    }

    void shoot(const QString &name, const QList<LayoutSweep::Fault> &faults)
    {
        // Nothing is written unless TOVIX_SWEEP_SHOT_DIR names a folder.
        const QString dir = qEnvironmentVariable("TOVIX_SWEEP_SHOT_DIR");
        if (dir.isEmpty())
            return;
        QImage picture = window()->grabWindow();
        QPainter painter(&picture);
        painter.setPen(QPen(Qt::red, 2));
        const qreal ratio = picture.devicePixelRatio();
        for (const LayoutSweep::Fault &f : faults)
            painter.drawRect(QRectF(f.rect.topLeft() * ratio, f.rect.size() * ratio).adjusted(-1, -1, 1, 1));
        painter.end();
        // Creates the folder and any missing parents.
        QDir().mkpath(dir);
        picture.save(QDir(dir).filePath(name + ".png"));
    }

    void setDark(bool dark)
    {
        ThemeProvider *theme = TovixApp::themeProvider();
        // Toggles only when the current mode differs, so asking twice for the same theme is
        // harmless.
        if ((theme->themeMode() == ThemeProvider::ThemeMode::Dark) != dark)
            QCoro::waitFor(theme->toggleTheme());
        // Waits until the theme object itself reports the new mode.
        QTRY_COMPARE(Theme::instance()->dark(), dark);
    }

    // Layouts settle over a frame or two after a resize.
    void settle()
    {
        // Three frames, more than the one or two a layout takes after a resize.
        for (int i = 0; i < 3; ++i)
            AppWindow::waitForFrame(window());
    }

    // Whether a page stack still draws a page's entrance.
    bool entering() const
    {
        // Breadth first from the window's content item; any item that reports isPageStackView and
        // entering counts.
        QList<QQuickItem *> items{window()->contentItem()};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeFirst();
            if (item->property("isPageStackView").toBool() && item->property("entering").toBool())
                return true;
            items += item->childItems();
        }
        return false;
    }

    // Until what was asked for is on show: no page entering, the holder's requests answered,
    // then a few frames; however long a crowded machine takes.
    void quiet()
    {
        // Warns instead of failing, then still waits three frames, so a slow machine shows up as
        // faults or a missing root rather than a crash.
        if (!QTest::qWaitFor([this] { return !entering() && !appData->isLoading(); }, Waits::patienceMs))
            qWarning("the page never came to rest");
        settle();
    }

    // ---- Finding what is on show ----

    QQuickItem *topPage() const { return qobject_cast<QQuickItem *>(nav()->topItem()); }

    // The top dialog of the dialog layer, as drawn.
    QQuickItem *topDialog() const
    {
        // No layer, or no dialog recorded by the host, gives null.
        QQuickItem *layer = app->find("dialogLayer");
        if (!layer || Root::dialogs().count() == 0)
            return nullptr;
        QQuickItem *entry = nullptr;
        // The last visible child that is not the Repeater is taken as the top entry. Its Loader's
        // item is returned, or null while nothing is loaded.
        for (QQuickItem *child : layer->childItems())
            if (child->isVisible() && !child->inherits("QQuickRepeater"))
                entry = child;
        if (!entry)
            return nullptr;
        for (QQuickItem *child : entry->childItems())
            if (child->inherits("QQuickLoader"))
                return child->property("item").value<QQuickItem *>();
        return nullptr;
    }

    template <typename State>
    static State *stateUnder(QQuickItem *item)
    {
        // Depth first, and at each level the item's plain QObject children come before its child
        // items, so a state object beside the item is found before one deeper down.
        if (!item)
            return nullptr;
        for (QObject *child : item->children())
            if (auto *state = qobject_cast<State *>(child))
                return state;
        for (QQuickItem *child : item->childItems())
            if (State *state = stateUnder<State>(child))
                return state;
        return nullptr;
    }

    QQuickItem *waitShown(const char *objectName, int ms = Waits::patienceMs)
    {
        QQuickItem *item = nullptr;
        // Warns and returns null when the item never shows; the view's caller then fails its row.
        if (!QTest::qWaitFor([&] { return (item = app->shown(objectName)) != nullptr; }, ms))
            qWarning("%s never showed", objectName);
        return item;
    }

    bool waitDialog(const QString &component)
    {
        // Waits for both the host's top component name and a drawn dialog item, then lets the
        // layout settle.
        const bool up = QTest::qWaitFor([&] { return Root::dialogs().topComponent() == component && topDialog(); }, Waits::patienceMs);
        settle();
        return up;
    }

    void closeDialogs()
    {
        Root::dialogs().dismissAll();
        // Warns instead of failing, so the next view still runs.
        if (!QTest::qWaitFor([] { return Root::dialogs().count() == 0; }, Waits::patienceMs))
            qWarning("dialogs stayed open");
    }

    // A route on its own, once it has entered.
    QQuickItem *route(const QString &name, const QVariantMap &arguments = {})
    {
        closeDialogs();
        // Replaces the whole route stack, so no earlier page stays below.
        nav()->pushNamedAndRemoveAll(name, arguments);
        quiet();
        return topPage();
    }

    void signIn()
    {
        // Signs in once per suite; later calls return at once.
        if (TovixApp::authProvider()->isAuthenticated())
            return;
        // Lifts the hold that the splash view sets, so the splash can move on after signing in.
        SplashScreenState::holdAfterPause(false);
        QVERIFY(QCoro::waitFor(TovixApp::authProvider()->login(ScreenFixture::agentUser, ScreenFixture::agentPassword, true)));
    }

    QQuickItem *shellPage(int page, const char *shownName)
    {
        closeDialogs();
        signIn();
        // Only routes to /home when not already alone on it, so moving between tabs keeps the same
        // shell.
        if (nav()->currentRoute() != QLatin1String("/home") || nav()->depth() != 1)
            route(QStringLiteral("/home"));
        // Pages the home tab pushed on its own stack (the providers list) go too, and the drawer.
        if (auto *shell = stateOnShow<MainShellState>())
            while (shell->homeNavigator()->canPop())
                shell->homeNavigator()->pop();
        // A drawer still partly open, with a position above 0, is closed and waited on.
        if (QObject *drawer = topPage() ? topPage()->property("drawer").value<QObject *>() : nullptr;
            drawer && drawer->property("position").toReal() > 0) {
            QMetaObject::invokeMethod(drawer, "close");
            (void)QTest::qWaitFor([drawer] { return drawer->property("position").toReal() == 0; }, Waits::patienceMs);
        }
        // The tab is switched through the data holder, and the named item shows that its page is
        // there.
        appData->setTabIndex(page);
        if (!waitShown(shownName))
            return nullptr;
        quiet();
        return topPage();
    }

    QQuickItem *openDialog(const QString &component, const QVariantMap &properties = {})
    {
        // Other dialogs are closed first, so the top dialog is the new one.
        closeDialogs();
        Root::dialogs().open(component, properties);
        return waitDialog(component) ? topDialog() : nullptr;
    }

    template <typename State>
    State *stateOnShow() const
    {
        return stateUnder<State>(window()->contentItem());
    }

    void tap(QQuickItem *item) { app->tap(item); }

    // The window's overlay, where the drop-down lists draw.
    QQuickItem *overlay() const
    {
        // The first QQuickOverlay among the content item's children; without one the content item
        // itself is swept.
        for (QQuickItem *item : window()->contentItem()->childItems())
            if (item->inherits("QQuickOverlay"))
                return item;
        return window()->contentItem();
    }

    // A drop-down list of the page opened over it.
    QQuickItem *openList(const char *objectName)
    {
        // Remembers the popup so the next view can close it. The overlay is returned as the root,
        // since the list draws there.
        QQuickItem *combo = waitShown(objectName);
        if (!combo)
            return nullptr;
        QObject *popup = combo->property("popup").value<QObject *>();
        openPopup = popup;
        QMetaObject::invokeMethod(popup, "open");
        (void)QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }, Waits::patienceMs);
        return overlay();
    }

    void closeLists()
    {
        if (!openPopup)
            return;
        QMetaObject::invokeMethod(openPopup, "close");
        (void)QTest::qWaitFor([this] { return !openPopup || !openPopup->property("visible").toBool(); }, Waits::patienceMs);
    }

    ServiceProvider provider(const QString &code) const
    {
        // An empty ServiceProvider when no provider has that code.
        for (const ServiceProvider &p : appData->providers())
            if (p.code == code)
                return p;
        return {};
    }

    // The recharge form over the shell, as the providers list opens it.
    QQuickItem *rechargeForm(const QString &code)
    {
        shellPage(ShellPage::Home, "homeScroll");
        // Pushed over the shell with the provider as its argument.
        nav()->push(QStringLiteral("RechargeFormScreen"), {{"provider", QVariant::fromValue(provider(code))}}, false);
        if (!waitShown("rechargeScroller"))
            return nullptr;
        quiet();
        return topPage();
    }

    // December's first and last day, chosen through the picker on a page of date boxes.
    template <typename State>
    bool pickDays(State *page)
    {
        if (!page)
            return false;
        // The "from" date first, then the "to" date. Each answer closes the picker, and a step
        // that does not finish makes the whole call false.
        for (bool from : {true, false}) {
            page->pickDate(from);
            if (!waitDialog("DatePickerDialog"))
                return false;
            Root::dialogs().answer(Root::dialogs().topDialogId(), from ? "2025-12-01" : "2025-12-31");
            if (!QTest::qWaitFor([] { return Root::dialogs().count() == 0; }, Waits::patienceMs))
                return false;
        }
        return true;
    }

    // The shell on the history page with both days chosen through the picker.
    QQuickItem *historyWithDates(int tab)
    {
        QQuickItem *page = shellPage(ShellPage::History, "historyTabBar");
        if (!pickDays(stateOnShow<HistoryScreenState>()))
            return nullptr;
        // Tab 1 is reached by tapping it; the 600 ms let the list load.
        if (tab == 1)
            tap(app->shown("historyTab1"));
        QTest::qWait(600);
        return page;
    }

    void addViews()
    {
        // Before the sign-in.
        view("splash", [this] {
            // The splash is held so it stays on screen while it is swept.
            SplashScreenState::holdAfterPause(true);
            QQuickItem *page = route("/");
            return page;
        });
        view("login", [this] { return route("/login"); });
        view("login with password", [this] {
            QQuickItem *page = route("/login");
            // Password mode is only switched on when it is off.
            if (auto *login = stateOnShow<LoginScreenState>(); login && !login->isPasswordMode())
                login->togglePasswordMode();
            QTest::qWait(300);
            return page;
        });
        view("otp", [this] {
            return route("/otp", {{"phone", "94771234567"}, {"otpPhone", "94771234567"}, {"rememberMe", true}});
        });
        view("onboarding permissions", [this] { return route("/permissions"); });
        view("maintenance", [this] { return route("/maintenance"); });
        view("exit question", [this] {
            route("/login");
            // The exit question over the login page.
            return openDialog("ExitConfirmDialog");
        });

        // The shell's thirteen pages.
        view("home", [this] { return shellPage(ShellPage::Home, "homeScroll"); });
        view("auto fund", [this] { return shellPage(ShellPage::AutoFund, "autoFundScroller"); });
        view("bank details", [this] { return shellPage(ShellPage::BankDetails, "bankScroller"); });
        view("history", [this] { return shellPage(ShellPage::History, "historyTabBar"); });
        view("profile", [this] { return shellPage(ShellPage::Profile, "profileScroll"); });
        view("commission scheme", [this] { return shellPage(ShellPage::Commission, "commissionChips"); });
        view("earnings", [this] { return shellPage(ShellPage::Earnings, "earningsPeriods"); });
        view("statement", [this] { return shellPage(ShellPage::Statement, "statementList"); });
        view("assistant", [this] { return shellPage(ShellPage::Assistant, "chatList"); });
        view("add funds", [this] { return shellPage(ShellPage::AddFunds, "depositScroller"); });
        view("api settings", [this] { return shellPage(ShellPage::ApiSettings, "apiSettingsScreen"); });
        view("complaint list", [this] { return shellPage(ShellPage::ComplaintList, "complaintList"); });
        view("complaint chat", [this] {
            shellPage(ShellPage::ComplaintList, "complaintList");
            // The one with days of chat, pictures, a voice note and a document.
            const QList<ComplaintModel> complaints = appData->complaints();
            // The first complaint whose status is "processing"; without one the row fails.
            const auto talked = std::find_if(complaints.cbegin(), complaints.cend(), [](const ComplaintModel &c) {
                return c.status == QLatin1String("processing");
            });
            if (talked == complaints.cend())
                return static_cast<QQuickItem *>(nullptr);
            appData->setActiveComplaint(*talked);
            return shellPage(ShellPage::ComplaintChat, "chatTitle");
        });
        view("attachment sheet", [this] {
            // Opens the chat with whatever complaint is active, which the row before sets.
            shellPage(ShellPage::ComplaintChat, "chatTitle");
            return openDialog("ShareAttachmentSheet", {{"cameraAvailable", true}});
        });

        // The shell's parts and what its pages open.
        view("drawer", [this] {
            QQuickItem *shell = shellPage(ShellPage::Home, "homeScroll");
            QMetaObject::invokeMethod(shell, "openDrawer");
            QObject *drawer = shell->property("drawer").value<QObject *>();
            (void)QTest::qWaitFor([drawer] { return drawer->property("position").toReal() == 1.0; }, Waits::patienceMs);
            return overlay(); // a drawer draws in the window's overlay
        });
        view("drawer, theme switched", [this] {
            // The theme button names the theme it switches to, at every moment: tapped, while
            // the choice is stored, and once the window has turned.
            QQuickItem *button = waitShown("themeButton");
            // The drawer is still open from the row before, which holds this button.
            const auto tooltip = [button] { return button->findChild<QObject *>(QStringLiteral("themeTip")); };
            const auto names = [button, tooltip] {
                const QString want = Theme::instance()->dark() ? QStringLiteral("Switch to Light Mode")
                                                               : QStringLiteral("Switch to Dark Mode");
                QObject *shown = tooltip();
                // The button's tip must name the theme it switches to, and so must the tooltip
                // while it is visible.
                return button->property("tip").toString() == want
                       && (!shown || !shown->property("visible").toBool() || shown->property("text").toString() == want);
            };
            bool always = names();
            // The check also runs at every theme change signal, and any false answer stays false.
            QMetaObject::Connection watch = connect(Theme::instance(), &Theme::changed, this, [&] { always = always && names(); });
            // Switches to dark and back to light, ending in the theme the sweep expects.
            for (const bool dark : {true, false}) {
                tap(button); // the pointer stays over it: the tooltip comes up after its delay
                always = always && names();
                (void)QTest::qWaitFor([dark] { return Theme::instance()->dark() == dark; }, Waits::patienceMs);
                always = always && names();
                (void)QTest::qWaitFor([tooltip] { return tooltip() && tooltip()->property("opened").toBool(); }, 2000);
                always = always && names();
            }
            // Disconnected before returning, since the lambda holds a reference to a local.
            disconnect(watch);
            // Moves the pointer to the bottom-left corner, off the button, so the tooltip can
            // close.
            QTest::mouseMove(window(), QPoint(1, window()->height() - 1));
            // A wrong name at any moment gives null, and the row fails.
            return always && names() ? overlay() : nullptr;
        });
        view("history, days chosen", [this] { return historyWithDates(0); });
        view("history funds, days chosen", [this] { return historyWithDates(1); });
        view("date picker", [this] {
            shellPage(ShellPage::History, "historyTabBar");
            // The "from" date box opens the picker.
            stateOnShow<HistoryScreenState>()->pickDate(true);
            return waitDialog("DatePickerDialog") ? topDialog() : nullptr;
        });
        view("date picker, years", [this] {
            shellPage(ShellPage::History, "historyTabBar");
            stateOnShow<HistoryScreenState>()->pickDate(true);
            if (!waitDialog("DatePickerDialog"))
                return static_cast<QQuickItem *>(nullptr);
            // Tapping the picker's title; the 300 ms let it redraw.
            tap(waitShown("datePickerTitle"));
            QTest::qWait(300);
            return topDialog();
        });
        view("earnings, days chosen", [this] {
            QQuickItem *page = shellPage(ShellPage::Earnings, "earningsPeriods");
            if (!pickDays(stateOnShow<EarningsScreenState>()))
                return static_cast<QQuickItem *>(nullptr);
            QTest::qWait(300);
            return page;
        });
        view("earnings, lifetime", [this] {
            QQuickItem *page = shellPage(ShellPage::Earnings, "earningsPeriods");
            // Switches the period directly on the page state; the 600 ms let the totals load.
            stateOnShow<EarningsScreenState>()->selectPeriod(EarningsScreenState::Lifetime);
            QTest::qWait(600);
            return page;
        });
        view("recharge detail", [this] {
            shellPage(ShellPage::Home, "homeScroll");
            // The first record of the recharge history.
            RechargeDetailDialogState::open(Root::dialogs(), appData->rechargeHistory().first());
            return waitDialog("RechargeDetailDialog") ? topDialog() : nullptr;
        });
        view("recharge detail, customer view", [this] {
            shellPage(ShellPage::Home, "homeScroll");
            RechargeDetailDialogState::open(Root::dialogs(), appData->rechargeHistory().first());
            if (!waitDialog("RechargeDetailDialog"))
                return static_cast<QQuickItem *>(nullptr);
            // Switches the open dialog to its customer view.
            stateOnShow<RechargeDetailDialogState>()->showCustomerView();
            QTest::qWait(300);
            return topDialog();
        });
        view("providers list", [this] {
            shellPage(ShellPage::Home, "homeScroll");
            // Opens the providers list for one category.
            stateOnShow<HomeScreenState>()->openProviders(QStringLiteral("Prepaid Mobile"));
            return waitShown("providersTicker") ? topPage() : nullptr;
        });
        view("operator down", [this] {
            return openDialog("ConnectionDownDialog",
                              {{"message", "Airtel is temporarily unavailable. Please try again later."}});
        });
        view("recharge form", [this] { return rechargeForm(QStringLiteral("MOB")); });
        view("recharge form, filled", [this] {
            QQuickItem *page = rechargeForm(QStringLiteral("MOB"));
            // Each field is tapped for focus and then typed into one character at a time.
            for (const auto &[field, typed] : {std::pair{"rechargeNumberField", "0712345678"},
                                               std::pair{"rechargeAmountField", "99999999.99"}}) {
                tap(waitShown(field));
                for (const char *c = typed; *c; ++c)
                    QTest::keyClick(window(), *c);
            }
            QTest::qWait(300);
            return page;
        });
        view("recharge form, long operator", [this] { return rechargeForm(QStringLiteral("CEB")); });
        view("recharge confirm", [this] {
            rechargeForm(QStringLiteral("MOB"));
            const ServiceProvider mobitel = provider(QStringLiteral("MOB"));
            return openDialog("RechargeConfirmDialog",
                              {{"number", "0712345678"}, {"amountText", "99999999.99"}, {"providerName", mobitel.name},
                               {"imageLink", mobitel.getIcon(false).value_or(QString())}, {"currency", "LKR"},
                               {"currencySign", "Rs."}});
        });
        view("recharge done", [this] {
            rechargeForm(QStringLiteral("MOB"));
            return openDialog("RechargeSuccessDialog");
        });
        view("plans", [this] {
            rechargeForm(QStringLiteral("DIA"));
            nav()->push(QStringLiteral("PackageDetailsScreen"), {{"provider", QVariant::fromValue(provider("DIA"))}}, true);
            // quiet() only runs when the first plan card has shown.
            return waitShown("packageCard0") ? (quiet(), topPage()) : nullptr;
        });
        view("utility portal", [this] {
            // The viewer is held ready while the providers list is open.
            shellPage(ShellPage::Home, "homeScroll");
            // The viewer is held ready while the providers list is open, so the list is opened
            // before the form.
            stateOnShow<HomeScreenState>()->openProviders(QStringLiteral("Utility Bills"));
            waitShown("providersTicker");
            nav()->push(QStringLiteral("RechargeFormScreen"), {{"provider", QVariant::fromValue(provider("CEB"))}}, false);
            waitShown("rechargeScroller");
            utility->showBalance(UtilityBalanceProvider::UtilityType::ceb);
            QQuickItem *card = waitShown("cebPortalCard");
            QTest::qWait(400);
            // The viewer is swept as a whole, with the card inside it.
            return card ? app->find("utilityViewer") : nullptr;
        });
        view("inbox", [this] {
            signIn();
            return route("/notifications");
        });
        view("image viewer", [this] {
            signIn();
            route("/notifications");
            // The 800 ms let the picture load from the local office.
            nav()->push(QStringLiteral("ImageViewerScreen"), {{"imageLink", office.bo->baseUrl() + "/images/banners/1.png"}});
            QTest::qWait(800);
            return topPage();
        });
        // Each of these routes is pushed over the home page; name points at a string literal that
        // lives for the whole run.
        for (const char *name : {"/deposit", "/earnings", "/statement", "/commissions", "/chat"})
            view(QString::fromLatin1(name), [this, name] {
                signIn();
                route("/home");
                nav()->pushNamed(QString::fromLatin1(name));
                quiet();
                return topPage();
            });
        view("fund request confirm", [this] {
            shellPage(ShellPage::AddFunds, "depositScroller");
            // The largest amount both as a number and as its formatted text.
            return openDialog("FundRequestConfirmDialog", {{"amount", 99999999.99}, {"amountText", "99,999,999.99"},
                                                           {"method", "Online Transfer"},
                                                           {"bank", "Hatton National Bank PLC - Corporate and Investment Banking"}});
        });
        view("fund request delete", [this] {
            shellPage(ShellPage::AddFunds, "depositScroller");
            return openDialog("FundDeleteDialog");
        });
        view("fund receipt", [this] {
            shellPage(ShellPage::AddFunds, "depositScroller");
            // A receipt picture served by the local office.
            QQuickItem *dialog = openDialog("FundReceiptDialog", {{"link", office.bo->baseUrl() + "/images/receipts/cdm-slip-0042.png"}});
            QTest::qWait(600);
            return dialog;
        });
        view("deposit method list", [this] {
            shellPage(ShellPage::AddFunds, "depositScroller");
            return openList("methodDropdown");
        });
        view("deposit bank list", [this] {
            // Closes the method list left open by the row before.
            closeLists();
            shellPage(ShellPage::AddFunds, "depositScroller");
            return openList("bankDropdown");
        });
        view("assistant menu", [this] {
            closeLists();
            shellPage(ShellPage::Assistant, "chatList");
            tap(waitShown("chatMenuButton"));
            // The menu alone is swept, not the page under it.
            return waitShown("chatMenu"); // over the page: the menu alone
        });
        view("assistant clear question", [this] {
            shellPage(ShellPage::Assistant, "chatList");
            return openDialog("ConfirmQuestionDialog", {{"title", "Clear Chat"},
                                                        {"text", "Are you sure you want to clear all messages?"},
                                                        {"actionText", "CLEAR"}, {"actionValue", "yes"}});
        });
        view("api settings, key shown", [this] {
            shellPage(ShellPage::ApiSettings, "apiList");
            // Shows the key in full; longRuns lets its text break anywhere.
            tap(waitShown("apiKeyEye"));
            QTest::qWait(200);
            return topPage();
        });
        view("profile password", [this] {
            shellPage(ShellPage::Profile, "profileScroll");
            stateOnShow<ProfileScreenState>()->showUpdatePassword();
            return waitDialog("ProfilePasswordDialog") ? topDialog() : nullptr;
        });
        view("profile username", [this] {
            shellPage(ShellPage::Profile, "profileScroll");
            stateOnShow<ProfileScreenState>()->showUpdateUsername();
            return waitDialog("ProfileUsernameDialog") ? topDialog() : nullptr;
        });
        view("profile otp number", [this] {
            shellPage(ShellPage::Profile, "profileScroll");
            stateOnShow<ProfileScreenState>()->showUpdateOtpPhone();
            return waitDialog("ProfileOtpDialog") ? topDialog() : nullptr;
        });
        view("country picker", [this] {
            closeDialogs();
            shellPage(ShellPage::Profile, "profileScroll");
            stateOnShow<ProfileScreenState>()->showUpdateOtpPhone();
            if (!waitDialog("ProfileOtpDialog"))
                return static_cast<QQuickItem *>(nullptr);
            tap(waitShown("countryButton"));
            return waitDialog("CountryPickerDialog") ? topDialog() : nullptr;
        });
        view("update offer", [this] {
            shellPage(ShellPage::Profile, "profileScroll");
            // The variables are only set around checkForUpdate and removed whether or not the
            // dialog came up, so later rows see no offer.
            qputenv("TOVIX_BACKOFFICE_LATEST_BUILD", "5420");
            qputenv("TOVIX_BACKOFFICE_LATEST_VERSION", "4.1.0 (build 5420, the December release)");
            stateOnShow<ProfileScreenState>()->checkForUpdate();
            const bool up = waitDialog("UpdateDialog");
            qunsetenv("TOVIX_BACKOFFICE_LATEST_BUILD");
            qunsetenv("TOVIX_BACKOFFICE_LATEST_VERSION");
            return up ? topDialog() : nullptr;
        });
        view("forced update", [this] {
            // Opened directly with the force flag set.
            return openDialog("UpdateDialog", {{"versionName", "4.1.0"}, {"releaseNotes", "Faster recharge tracking and printer fixes."},
                                               {"updateType", "store"}, {"updateUrl", "https://127.0.0.1/update"}, {"isForce", true}});
        });
        view("app settings", [this] {
            signIn();
            route("/home");
            nav()->pushNamed(QStringLiteral("/settings"));
            return waitShown("settingsList") ? (quiet(), topPage()) : nullptr;
        });
        for (const char *type : {"direct_network", "direct_bluetooth"})
            view(QStringLiteral("printer settings, %1").arg(type), [this, type] {
                closeLists();
                signIn();
                route("/home");
                nav()->pushNamed(QStringLiteral("/settings"));
                if (!waitShown("settingsList"))
                    return static_cast<QQuickItem *>(nullptr);
                PrinterSectionState *printer = stateOnShow<AppSettingsScreenState>()->printer();
                // Chooses the connection type, scans (two network answers or two paired devices
                // are set up in initTestCase) and selects the first printer found, if any.
                QCoro::waitFor(printer->runChooseConnectionType(QString::fromLatin1(type)));
                if (QLatin1String(type) == QLatin1String("direct_network"))
                    QCoro::waitFor(printer->scanNetworkPrinters());
                else
                    QCoro::waitFor(printer->scanBluetoothPrinters());
                if (!printer->foundPrinters().isEmpty())
                    QCoro::waitFor(printer->runSelectPrinter(printer->foundPrinters().at(0)));
                QTest::qWait(400);
                return topPage();
            });
        for (const char *list : {"paperSizeList", "lineWidthList", "connectionMethodList"})
            view(QStringLiteral("printer list %1").arg(list), [this, list] {
                closeLists();
                // Only runs while the settings page from the printer rows is still on top;
                // otherwise the row fails.
                if (nav()->currentRoute() != QLatin1String("/settings"))
                    return static_cast<QQuickItem *>(nullptr);
                return openList(list);
            });
        view("notification access", [this] {
            closeLists();
            return openDialog("NotificationPermissionDialog");
        });
        view("confirm password", [this] { return openDialog("ConfirmPasswordDialog"); });
        view("permissions manager", [this] {
            closeDialogs();
            signIn();
            route("/home");
            nav()->pushNamed(QStringLiteral("/settings"));
            waitShown("settingsList");
            stateOnShow<AppSettingsScreenState>()->openPermissionsManager();
            quiet();
            return topPage();
        });
        view("biometric sign-in offer", [this] { return openDialog("EnableBiometricsDialog"); });
        view("otp biometric offer", [this] { return openDialog("OtpBiometricDialog"); });
        view("exit question, shell", [this] {
            shellPage(ShellPage::Home, "homeScroll");
            return openDialog("ExitConfirmDialog");
        });
        view("configuration refused", [this] {
            // A window property that shows the banner; the next row clears it.
            window()->setProperty("configError",
                                  "The back-office address in tovix.conf is not https and not on this computer, so it "
                                  "cannot be used. Set api_base_url to an https address.");
            return waitShown("configErrorBanner");
        });
        view("offline", [this] {
            window()->setProperty("configError", QString());
            closeDialogs();
            shellPage(ShellPage::Home, "homeScroll");
            // The link goes down, and the overlay covers the shell.
            links->report({LinkKind::None});
            QQuickItem *overlay = waitShown("connectionOverlay");
            QTest::qWait(500);
            return overlay;
        });
        view("lock screen", [this] {
            // Back online first, waiting for the overlay to go, so the lock shows on its own.
            links->report({LinkKind::Wifi});
            (void)QTest::qWaitFor([this] { return !app->shown("connectionOverlay"); }, Waits::patienceMs);
            shellPage(ShellPage::Home, "homeScroll");
            // Biometrics switched on and refused; leaving for the background and coming back makes
            // the lock prompt, and it stays locked.
            BiometricLockWrapper::setBiometricSettingSource([]() -> QCoro::Task<bool> { co_return true; });
            platform->localAuth.answerRefused();
            platform->lifecycle.goToBackground();
            platform->lifecycle.comeBack();
            QQuickItem *lock = waitShown("unlockButton");
            QTest::qWait(400);
            return lock ? app->shown("lockScreen") : nullptr;
        });
        view("lock exit question", [this] {
            // The back key on the lock opens its exit question, drawn over the lock screen swept
            // in the row before.
            QTest::keyClick(window(), Qt::Key_Escape);
            QQuickItem *card = waitShown("lockExitCard");
            QTest::qWait(400);
            return card ? app->shown("lockExitQuestion") : nullptr;
        });
    }

    // Out of the lock, back on the home page.
    void leaveLock()
    {
        // Biometrics switched off and passing, so nothing locks again afterwards.
        BiometricLockWrapper::setBiometricSettingSource([]() -> QCoro::Task<bool> { co_return false; });
        platform->localAuth.answerPassed();
        if (auto *lock = BiometricLockWrapperState::current()) {
            // The lock's open exit question is answered first, then the lock is left.
            if (lock->showExitConfirm())
                lock->stay();
            lock->unlock();
        }
        (void)QTest::qWaitFor([] { return !BiometricLockWrapper::isLocked(); }, Waits::patienceMs);
    }

private slots:
    void initTestCase()
    {
        useAppStyle();
        QVERIFY2(useAppFonts(), "run scripts/setup to fetch the fonts");
        // The office starts before dressOffice changes its sample.
        QVERIFY(office.start());
        dressOffice();
        platform = std::make_unique<FakePlatform>();
        links = std::make_unique<FakeLinkSource>();
        links->now = {LinkKind::Wifi};
        // The monitor reports through the root's toasts and reads its links from the fake source.
        monitor = std::make_unique<ConnectivityMonitor>(&Root::toasts());
        monitor->setLinkSource(links.get());
        // The window's root first: the holders are made over its stores.
        app = std::make_unique<AppWindow>();
        AppDataOptions options;
        const PageServices root = AppWindow::rootServices();
        options.storage = app->storage.storage();
        options.api = root.api;
        options.images = root.images;
        options.toasts = root.toasts;
        options.heartbeatInterval = std::chrono::hours(1);
        appData = std::make_unique<AppDataProvider>(options);
        // The data holder is made over the window's own storage and services, so the window has to
        // exist first.
        appData->release(); // no heartbeat
        utility = std::make_unique<UtilityBalanceProvider>();
        // Five refresh periods of one hour each.
        const std::chrono::milliseconds hour = std::chrono::hours(1);
        context = std::make_unique<FixedScreenContext>(FixedScreenContext::Parts{
            .appData = appData.get(), .auth = TovixApp::authProvider(), .theme = TovixApp::themeProvider(),
            .utility = utility.get(), .connectivity = monitor.get(), .rootNavigator = nav(),
            .dialogs = &Root::dialogs(), .storage = &app->storage.storage(), .services = root,
            .refresh = {hour, hour, hour, hour, hour}});
        // The fakes are installed before the window loads, so the printer section finds them.
        PrinterSectionState::setBluetoothLink(&bluetooth);
        PrinterDiscovery::setLister(&interfaces);
        PrinterDiscovery::setProber(&prober);
        bluetooth.paired = {{"XP-58 Thermal Receipt Printer (Counter 2)", "00:11:22:33:44:55"},
                            {"Counter Printer", "66:77:88:99:AA:BB"}};
        prober.answers.insert("127.0.0.50", {true, 5});
        prober.answers.insert("127.0.0.87", {true, 10});
        // The window is given the context before load() builds the root.
        app->context = context.get();
        QVERIFY(app->load());
        // 360 px, the width every row starts at.
        window()->resize(360, 900);
        // Views are registered once the window exists, since their functions reach into it.
        addViews();
    }

    void cleanupTestCase()
    {
        // Also after a set-up that failed half way.
        if (platform)
            leaveLock();
        closeDialogs();
        PrinterSectionState::setBluetoothLink(nullptr);
        PrinterDiscovery::setLister(nullptr);
        PrinterDiscovery::setProber(nullptr);
        if (app)
            closeWindow(app);
        // The context goes first, since it holds raw pointers to the data holder, the utility
        // provider and the monitor.
        context.reset();
        appData.reset();
        utility.reset();
        // The monitor is torn down before it is freed.
        if (monitor)
            monitor->tearDown();
        monitor.reset();
        platform.reset();
        SplashScreenState::holdAfterPause(false);
    }

    void sweep_data()
    {
        QTest::addColumn<QString>("name");
        // One row per registered name, in order.
        for (const QString &name : std::as_const(order))
            QTest::newRow(qPrintable(name)) << name;
    }

    void sweep()
    {
        QFETCH(QString, name);
        // An unknown name gives an empty function, and QVERIFY fails the row.
        const auto open = views.value(name);
        QVERIFY(open);
        QQuickItem *root = open();
        QVERIFY2(root, qPrintable(name + " did not open"));
        // The QPointer turns null if the root is destroyed during the sweep, and sweep() then
        // reports that size as "not shown".
        QPointer<QQuickItem> held(root);
        const QStringList faults = sweep(name, [&] { return held.data(); });
        // Each fault was printed as it was found.
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults on %2").arg(faults.size()).arg(name)));
    }
};

QTEST_MAIN(TestPageSweep)
#include "tst_page_sweep.moc"
