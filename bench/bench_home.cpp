// The dashboard at scale: from building the main shell to the first frame that shows the
// home page's rows, with 5,000 cached recharges and 300 cached providers; the cost of each
// frame while the providers grid scrolls through those 300 tiles; and a refresh of 500 history
// rows in a list view, through a list property and through a keyed model.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "app/module_files.h"
#include "app/page_stack.h"
#include "bench_main.h"
#include "app/root_navigator.h"
#include "app/screen_context.h"
#include "app/tovix_app.h"
#include "config/app_config.h"
#include "providers/app_data_provider.h"
#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "providers/utility_balance_provider.h"
#include "screens/home/home_screen.h"
#include "screens/shell/main_shell.h"
#include "services/api_service.h"
#include "services/connectivity_service.h"
#include "services/network_image_cache.h"
#include "services/secure_store.h"
#include "services/storage_service.h"
#include "services/update_service.h"
#include "utils/dialog_host.h"
#include "utils/keyed_list_model.h"
#include "utils/toast_hub.h"

#include "sample_recharges.h"

Q_IMPORT_QML_PLUGIN(TovixPlugin)

namespace {
class MemoryStore final : public SecureStore {
public:
    QHash<QString, QString> values;
    QCoro::Task<SecureResult> read(QString key) override
    {
        const auto it = values.constFind(key);
        co_return it == values.constEnd() ? SecureResult::absent() : SecureResult::found(*it);
    }
    QCoro::Task<SecureResult> write(QString key, QString value) override
    {
        values.insert(key, value);
        co_return SecureResult::done();
    }
    QCoro::Task<SecureResult> remove(QString key) override
    {
        values.remove(key);
        co_return SecureResult::done();
    }
};

class Monitor : public ConnectivityService {
public:
    explicit Monitor(ToastHub *toasts) : ConnectivityService(toasts) {}
};

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *hit = findItem(child, name))
            return hit;
    }
    return nullptr;
}

// Runs the loop until the test holds or the time is up.
bool waitFor(const std::function<bool()> &done, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

struct Fixture {
    QTemporaryDir dir;
    StorageService storage;
    ApiService api;
    NetworkImageCache images{dir.filePath("images")};
    UpdateService updates{&api, BuildPackageInfo::buildValues()};
    ToastHub toasts;
    DialogHost dialogs;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<ThemeProvider> theme;
    std::unique_ptr<UtilityBalanceProvider> utility;
    std::unique_ptr<Monitor> monitor;
    QList<RechargeModel> history;
    std::unique_ptr<FixedScreenContext> context; // the pages' context over the shell's holders
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    Fixture()
    {
        qputenv("TOVIX_PREFERENCES_FILE", dir.filePath("preferences.conf").toUtf8());
        storage = StorageService(std::make_shared<PreferencesStore>(QString(), std::make_shared<MemoryStore>()));
        // Nothing answers here: the pages show what the cache holds.
        AppConfig::set({"http://127.0.0.1:9", "482913570", "k+/=Base64Key", "tvxk_0123456789abcdef0123456789abcdef01234567"});
        history = sampleRecharges(20000);
        QList<ServiceProvider> providers;
        for (int i = 0; i < 300; ++i) {
            ServiceProvider p;
            p.code = QStringLiteral("P%1").arg(i);
            p.name = QStringLiteral("Operator %1").arg(i);
            p.category = QStringLiteral("Prepaid Mobile");
            p.isDown = i % 17 == 0;
            providers.append(p);
        }
        QList<ServiceCategory> categories;
        for (const char *name : {"Prepaid Mobile", "Landline", "DTH/TV", "Utility Bills"})
            categories.append(ServiceCategory{.name = name});
        cacheHistory(5000);
        QCoro::waitFor(storage.cacheData(QStringLiteral("providers"), providers));
        QCoro::waitFor(storage.cacheData(QStringLiteral("categories"), categories));

        auth = std::make_unique<AuthProvider>(storage, &api);
        theme = std::make_unique<ThemeProvider>(storage);
        utility = std::make_unique<UtilityBalanceProvider>();
        monitor = std::make_unique<Monitor>(&toasts);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent frame(&engine);
        frame.setData("import QtQuick\nWindow { width: 420; height: 860; visible: true; color: \"white\" }", QUrl());
        window.reset(qobject_cast<QQuickWindow *>(frame.create()));
    }

    // The first `rows` recharges become the cached history.
    void cacheHistory(int rows)
    {
        QCoro::waitFor(storage.cacheData(QStringLiteral("rechargeHistory"), history.mid(0, rows)));
    }

    // A fresh holder (its cache load is part of the start) and a fresh shell.
    std::pair<std::unique_ptr<AppDataProvider>, std::unique_ptr<QQuickItem>> startShell()
    {
        AppDataOptions options;
        options.storage = storage;
        options.api = &api;
        options.images = &images;
        options.toasts = &toasts;
        options.heartbeatInterval = std::chrono::hours(1);
        auto data = std::make_unique<AppDataProvider>(options);
        // The shell before has gone: its context may go too.
        FixedScreenContext::Parts parts{data.get(), auth.get(), theme.get(), utility.get(), monitor.get(),
                                        TovixApp::navigatorKey(), &dialogs};
        parts.storage = &storage;
        parts.services.api = &api;
        parts.services.updates = &updates;
        parts.services.images = &images;
        parts.services.toasts = &toasts;
        context = std::make_unique<FixedScreenContext>(parts);
        ScreenContext::install(&engine, context.get());
        context->setRefreshIntervals({.shell = std::chrono::hours(1)});
        QQmlComponent component(&engine, ModuleFiles::source(QStringLiteral("MainShell")));
        std::unique_ptr<QQuickItem> shell(qobject_cast<QQuickItem *>(component.beginCreate(engine.rootContext())));
        if (!shell)
            qFatal("%s", qPrintable(component.errorString()));
        shell->setParentItem(window->contentItem());
        shell->setSize(window->size());
        component.completeCreate();
        return {std::move(data), std::move(shell)};
    }
};

Fixture *fixture = nullptr;

// From building the shell to the first frame with the home page's rows; milliseconds, or a
// negative value when no rows were drawn.
double shellToFirstRows()
{
    QElapsedTimer clock;
    clock.start();
    auto [data, shell] = fixture->startShell();
    bool rows = false;
    bool framed = false;
    QMetaObject::Connection watch = QObject::connect(fixture->window.get(), &QQuickWindow::afterRendering,
                                                     [&] { framed = rows; });
    waitFor([&] {
        rows = rows || findItem(shell.get(), QStringLiteral("recentRow4")) != nullptr;
        if (rows && !framed)
            fixture->window->update();
        return framed;
    });
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(watch);
    shell.reset();
    data.reset();
    QCoreApplication::processEvents();
    return framed ? ms : -1;
}

void BM_ShellToFirstRows(benchmark::State &state)
{
    fixture->cacheHistory(5000);
    for (auto _ : state) {
        const double ms = shellToFirstRows();
        if (ms < 0) {
            state.SkipWithError("no rows drawn");
            return;
        }
        state.SetIterationTime(ms / 1000);
    }
}
BENCHMARK(BM_ShellToFirstRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The same start over 20,000 cached recharges against 1,000, interleaved (the cache is
// written before each start, outside the time).
void BM_ShellToFirstRowsByHistory(benchmark::State &state)
{
    interleavedRatio(
        state, "rows1000_ms",
        [] {
            fixture->cacheHistory(1000);
            return shellToFirstRows();
        },
        "rows20000_ms",
        [] {
            fixture->cacheHistory(20000);
            return shellToFirstRows();
        },
        "no rows drawn");
    fixture->cacheHistory(5000);
}
BENCHMARK(BM_ShellToFirstRowsByHistory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// Every frame while the providers grid scrolls down through 300 tiles and back (argument 1):
// the mean, 95th percentile and worst time to draw one, against the 16.7 ms of 60 frames a
// second.
// The same 241 frames with the grid standing still at the top when the argument is 0: the
// floor the scrolling frames compare with on this machine's renderer.
void BM_ProvidersGridScroll(benchmark::State &state)
{
    const bool moving = state.range(0) != 0;
    auto [data, shell] = fixture->startShell();
    waitFor([&] { return data->providers().size() == 300; });
    auto *home = shell->property("shellState").value<MainShellState *>()->homeNavigator();
    home->push(QStringLiteral("ProvidersListScreen"), {{QStringLiteral("categoryName"), QStringLiteral("Prepaid Mobile")}},
               false);
    QQuickItem *grid = nullptr;
    waitFor([&] { return (grid = findItem(shell.get(), QStringLiteral("providersGrid"))) && grid->isVisible(); });
    if (!grid) {
        state.SkipWithError("no grid");
        return;
    }
    std::vector<double> frames;
    for (auto _ : state) {
        const double end = grid->property("contentHeight").toDouble() - grid->height();
        for (int step = 0; step <= 240; ++step) {
            const double t = step <= 120 ? step / 120.0 : (240 - step) / 120.0;
            if (moving)
                grid->setProperty("contentY", std::max(0.0, end) * t - grid->property("topMargin").toDouble());
            bool swapped = false;
            QMetaObject::Connection c = QObject::connect(fixture->window.get(), &QQuickWindow::frameSwapped,
                                                         [&] { swapped = true; });
            QElapsedTimer clock;
            clock.start();
            fixture->window->update();
            waitFor([&] { return swapped; }, 2000);
            frames.push_back(double(clock.nsecsElapsed()) / 1e6);
            QObject::disconnect(c);
        }
    }
    std::sort(frames.begin(), frames.end());
    double sum = 0;
    for (double f : frames)
        sum += f;
    state.counters["mean_frame_ms"] = frames.empty() ? 0 : sum / double(frames.size());
    state.counters["p95_frame_ms"] = frames.empty() ? 0 : frames[size_t(double(frames.size()) * 0.95)];
    state.counters["worst_frame_ms"] = frames.empty() ? 0 : frames.back();
    shell.reset();
    data.reset();
}
BENCHMARK(BM_ProvidersGridScroll)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// A refresh of 500 history rows in a list view of the home page's rows, up to the next frame
// drawn; the rows are built again either way. First argument 0: the view's model is bound to a
// list property given the new list (what the pages did before the keyed models); 1: a keyed
// model. Second argument 0: the same rows; 1: the first row's status changes (a job ends). The
// rows differ by one recharge each iteration so the change is seen every time.
// delegates_made counts the delegates each refresh made.
void BM_HistoryRefresh(benchmark::State &state)
{
    const bool keyed = state.range(0) != 0;
    const bool change = state.range(1) != 0;
    QList<RechargeModel> rows500 = fixture->history.mid(0, 500);
    auto rowsOf = [&rows500] {
        QVariantList rows;
        rows.reserve(rows500.size());
        for (const RechargeModel &r : rows500)
            rows.append(HomeScreenState::rowOf(r));
        return rows;
    };
    // As the pages bound their list properties: model: rows.
    const QByteArray modelLine = keyed ? QByteArray() : QByteArray("  model: view.rows\n");
    QQmlComponent component(&fixture->engine);
    component.setData("import QtQuick\nimport Tovix\n"
                      "ListView { id: view; property int made: 0; property var rows: []; spacing: 10\n"
                      + modelLine +
                      "  delegate: RecentRechargeRow { required property var modelData; width: view.width;"
                      " row: modelData; Component.onCompleted: view.made++ } }",
                      QUrl());
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem *>(component.create()));
    if (!view) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    view->setParentItem(fixture->window->contentItem());
    view->setSize(fixture->window->size());
    KeyedListModel model;
    if (keyed)
        view->setProperty("model", QVariant::fromValue<QObject *>(&model));
    auto refresh = [&] {
        const QVariantList rows = rowsOf();
        if (keyed)
            model.setRows(rows);
        else
            view->setProperty("rows", rows);
    };
    refresh();
    auto drawn = [] {
        bool swapped = false;
        QMetaObject::Connection c =
            QObject::connect(fixture->window.get(), &QQuickWindow::frameSwapped, [&] { swapped = true; });
        fixture->window->update();
        waitFor([&] { return swapped; }, 2000);
        QObject::disconnect(c);
    };
    drawn();
    qint64 made = 0;
    int round = 0;
    for (auto _ : state) {
        if (change)
            rows500[0].status = ++round % 2 ? QStringLiteral("success") : QStringLiteral("processing");
        const int before = view->property("made").toInt();
        QElapsedTimer clock;
        clock.start();
        refresh();
        drawn();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        made += view->property("made").toInt() - before;
    }
    state.counters["delegates_made"] = benchmark::Counter(double(made), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HistoryRefresh)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
} // namespace

int main(int argc, char **argv)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QGuiApplication app(argc, argv);
    Fixture f;
    fixture = &f;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture = nullptr;
    return 0;
}
