/*
 * Starts the back office as a standalone process. It reads options from the command line, with
 * environment fallbacks for most of them, validates them, builds the BackOffice, listens and runs
 * the Qt event loop. Usage errors exit with 2, and failing to listen or to write the port file
 * exits with 1. Once listening it prints the base URL, and the sample password when one was
 * generated, then optionally writes the bound port to a file so a launcher can learn a port the
 * system picked.
 */
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstdio>

#include "backoffice.h"

namespace {
QString option(const QCommandLineParser &args, const QString &name, const char *env)
{
    // A command-line value wins over the environment; with neither set the result is empty, which
    // callers treat as unset.
    if (args.isSet(name))
        return args.value(name);
    return qEnvironmentVariable(env);
}

QString randomPassword()
{
    // The alphabet leaves out l, o, I, O, 0 and 1, leaving 56 characters.
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < 12; ++i)
        out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
    return out;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tovix_backoffice");

    QCommandLineParser args;
    args.setApplicationDescription(
        "The local back office on 127.0.0.1. Credentials may also come from TOVIX_APP_ID, "
        "TOVIX_SERVER_KEY and TOVIX_REST_API_KEY; the sample agent's password from TOVIX_DEMO_PASSWORD.");
    args.addHelpOption();
    args.addOptions({
        {"port", "Port on 127.0.0.1 (0 picks a free one).", "port", "0"},
        {"port-file", "Write the port to this file once listening.", "path"},
        {"app-id", "Client credential app_id.", "text"},
        {"server-key", "Client credential server_key.", "text"},
        {"rest-api-key", "Client credential rest_api_key.", "text"},
        {"agent-user", "Username of the sample agent (default demo).", "name"},
        {"agent-password", "Password of the sample agent (default: generated and shown).", "text"},
        {"log", "Append the request log to this file instead of standard output.", "path"},
        {"data-dir", "Keep uploaded files in this folder (default: the office's data folder).", "path"},
        {"quiet", "Keep no request log."},
        {"maintenance-flag", "While this file exists, every call gets the 403 maintenance reply.", "path"},
        {"fault-file", "Faults to inject, one \"<endpoint|*> <html|truncated|endless|hang|drop|reset|chaos [ms]|slow [ms]|empty|fail|maintenance>\" "
                       "a line, read at every call; the first line that matches the call holds.", "path"},
        {"history-rows", "Fill the agent's recharge history up to this many rows with older recharges.", "count"},
    });
    args.process(app);

    BackOfficeOptions options;
    options.credentials.appId = option(args, "app-id", "TOVIX_APP_ID");
    options.credentials.serverKey = option(args, "server-key", "TOVIX_SERVER_KEY");
    options.credentials.restApiKey = option(args, "rest-api-key", "TOVIX_REST_API_KEY");
    // All three credentials must be non-empty after the fallback; if any is missing, start-up
    // stops with status 2.
    if (options.credentials.appId.isEmpty() || options.credentials.serverKey.isEmpty()
        || options.credentials.restApiKey.isEmpty()) {
        std::fprintf(stderr, "tovix_backoffice: the three client credentials are required "
                             "(--app-id/--server-key/--rest-api-key or TOVIX_*)\n");
        return 2;
    }
    options.agentUsername = option(args, "agent-user", "TOVIX_DEMO_USERNAME");
    if (options.agentUsername.isEmpty())
        options.agentUsername = "demo";
    options.agentPassword = option(args, "agent-password", "TOVIX_DEMO_PASSWORD");
    // Remembered so the password is printed only when it was generated, never when it was
    // supplied.
    const bool generated = options.agentPassword.isEmpty();
    if (generated)
        options.agentPassword = randomPassword();
    // log and quiet have no environment fallback; with quiet set, the office opens no log whatever
    // the path.
    options.logPath = args.value("log");
    options.quiet = args.isSet("quiet");
    // Without --data-dir the platform's app data folder is used, so the office's temporary folder
    // serves only if that location comes back empty.
    options.dataDir = args.isSet("data-dir")
        ? args.value("data-dir")
        : QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    options.maintenanceFlagPath = option(args, "maintenance-flag", "TOVIX_BACKOFFICE_MAINTENANCE_FLAG");
    options.faultFilePath = option(args, "fault-file", "TOVIX_BACKOFFICE_FAULT_FILE");
    const QString historyRows = option(args, "history-rows", "TOVIX_BACKOFFICE_HISTORY_ROWS");
    // An unset count keeps 0; non-numbers and negatives stop start-up with status 2, while 0 is
    // accepted.
    if (!historyRows.isEmpty()) {
        bool rowsOk = false;
        options.historyRows = historyRows.toInt(&rowsOk);
        if (!rowsOk || options.historyRows < 0) {
            std::fprintf(stderr, "tovix_backoffice: bad history row count\n");
            return 2;
        }
    }

    bool portOk = false;
    // toUInt rejects negatives and text; the 65535 check comes before the quint16 cast, which
    // would otherwise wrap 70000 to 4464.
    const uint port = args.value("port").toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "tovix_backoffice: bad port\n");
        return 2;
    }

    BackOffice backOffice(options);
    // Port 0 lets the system pick one; port() afterwards reports the port actually bound.
    if (!backOffice.listen(quint16(port))) {
        std::fprintf(stderr, "tovix_backoffice: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("tovix_backoffice: listening on %s\n", qPrintable(backOffice.baseUrl()));
    // The generated password is this run's only way in, so it is shown once here.
    if (generated)
        std::printf("tovix_backoffice: sample agent %s, password %s\n",
                    qPrintable(options.agentUsername), qPrintable(options.agentPassword));
    // Flushed so a parent reading a pipe sees these lines before the event loop blocks.
    std::fflush(stdout);

    if (args.isSet("port-file")) {
        // QSaveFile writes to a temporary file and renames it on commit, so a reader polling for
        // the file never sees it half written; it appears only after listening succeeded.
        QSaveFile file(args.value("port-file"));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(backOffice.port()) + '\n') < 0
            || !file.commit()) {
            std::fprintf(stderr, "tovix_backoffice: cannot write the port file\n");
            return 1;
        }
    }
    // Runs until the application quits; the office lives in this stack frame for that whole time.
    return app.exec();
}
