// tidelark-backend: the local stand-in for the hosted backend (auth, data API, storage, mailbox).
#include "demorefresh.h"
#include "logfile.h"
#include "server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <csignal>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace tidelark::backend;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"tidelark-backend"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Local backend for Tidelark"_s);
    parser.addHelpOption();
    const QCommandLineOption stateOpt(u"state-dir"_s, u"State folder (secrets, storage, mailbox)."_s, u"dir"_s);
    const QCommandLineOption portOpt(u"port"_s, u"HTTP port on 127.0.0.1."_s, u"port"_s, u"21321"_s);
    const QCommandLineOption pgPortOpt(u"pg-port"_s, u"PostgreSQL port (its socket is in the state folder)."_s,
                                       u"port"_s, u"21322"_s);
    const QCommandLineOption keysOpt(u"print-keys"_s, u"Print the publishable and the service key, then exit."_s);
    const QCommandLineOption logOpt(
        u"log-file"_s, u"Log here (moved to <file>.1 past TIDELARK_LOG_MAX_BYTES) instead of stderr."_s, u"file"_s);
    parser.addOptions({stateOpt, portOpt, pgPortOpt, keysOpt, logOpt});
    parser.process(app);

    // Declared ahead of the server and the demo refresh, so it is destroyed after them and their
    // last messages still find the log.
    std::unique_ptr<LogFile> log;
    if (parser.isSet(logOpt)) {
        bool ok = false;
        // An unset or non-numeric variable leaves ok false and the limit falls back to 10 MiB,
        // which is 10485760 bytes. An explicit 0 is kept and turns rotation off.
        qint64 maxBytes = qEnvironmentVariable("TIDELARK_LOG_MAX_BYTES").toLongLong(&ok);
        log = std::make_unique<LogFile>(parser.value(logOpt), ok ? maxBytes : 10 * 1024 * 1024);
        QString error;
        if (!log->open(&error)) {
            // The handler is not installed yet, so this message still goes to Qt's default output
            // rather than to the file that failed to open.
            qCritical("cannot open the log %s: %s", qPrintable(parser.value(logOpt)), qPrintable(error));
            return 1;
        }
        LogFile::install(log.get());
    }

    // Checked after the log is set up, so with a log file given this complaint lands there. Exit
    // code 2 marks wrong usage, 1 a failure to start.
    if (!parser.isSet(stateOpt)) {
        qCritical("--state-dir is required");
        return 2;
    }
    QString error;
    const auto config = Config::load(parser.value(stateOpt), quint16(parser.value(portOpt).toUInt()),
                                     parser.value(pgPortOpt).toInt(), &error);
    if (!config) {
        qCritical("configuration: %s", qPrintable(error));
        return 1;
    }
    // Answered before the server is created, so the keys can be printed without taking the port.
    // The publishable key is on the first line and the service key on the second; scripts reading
    // them depend on that order.
    if (parser.isSet(keysOpt)) {
        QTextStream out(stdout);
        out << config->anonKey() << '\n' << config->serviceKey() << '\n';
        return 0;
    }

    Server server(*config);
    if (!server.start(&error)) {
        qCritical("cannot start: %s", qPrintable(error));
        return 1;
    }
    // The demo content follows the calendar while the server runs.
    DemoRefresh demo(DemoRefresh::databaseRunner(*config));
    // Started only once the server is up, so a failed start returns without any refresh having
    // begun.
    demo.start();
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    qInfo("listening on http://127.0.0.1:%u", unsigned(config->port));
    return app.exec();
}
