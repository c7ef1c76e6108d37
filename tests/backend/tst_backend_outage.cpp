// The database goes away under load and comes back through `scripts/backend start`.
// Stops the shared cluster for a moment, so it runs on its own.
#include "backendharness.h"

#include <csignal>

using namespace backendtest;
using namespace Qt::Literals::StringLiterals;

namespace {

// The pg-location file, when it can be opened, names the parent directory of pgdata; otherwise
// pgdata lies in the state directory. Trimming removes the line end, so a file holding "/x" and a
// newline gives "/x/pgdata".
QString pgData()
{
    QFile location(stateDir() + u"/pg-location"_s);
    if (location.open(QIODevice::ReadOnly))
        return QString::fromUtf8(location.readAll().trimmed()) + u"/pgdata"_s;
    return stateDir() + u"/pgdata"_s;
}

// Reads just the first line, because PostgreSQL's postmaster.pid has the pid there and other data
// below it. A missing, empty or non-numeric file gives 0. Callers must check for a positive result
// before passing it to kill(), where 0 addresses the caller's own process group.
qint64 firstNumber(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed().toLongLong() : 0;
}

struct ScriptRun
{
    int exitCode = -1;
    QByteArray output;
};

ScriptRun backendScript(const QString &command)
{
    QProcess p;
    // Starts from the inherited environment and overrides three variables, so the script works on
    // the same state directory and port as the harness.
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(u"TIDELARK_BACKEND_DIR"_s, stateDir());
    e.insert(u"TIDELARK_BACKEND_PORT"_s, QString::number(backendPort()));
    e.insert(u"TIDELARK_BUILD_DIR"_s, QStringLiteral(TIDELARK_BUILD_DIR));
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(qEnvironmentVariable("TIDELARK_SOURCE_DIR") + u"/scripts/backend"_s, {command});
    p.waitForFinished(120000);
    // A script ended by a signal reports -1, which no normal exit can produce. Merged channels put
    // its error messages into output as well.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll()};
}

// The TCP sockets a process holds: (local port, remote port) pairs from /proc.
QList<QPair<int, int>> tcpPorts(qint64 pid)
{
    // Socket descriptors are links such as "socket:[4711]". Qt turns the target into a path, hence
    // the cut after the last slash; dropping the 8 leading characters and the closing bracket
    // leaves the inode "4711". These links point to no real file, and QDir lists such links only
    // with QDir::System.
    QSet<QByteArray> inodes;
    const QDir fds(u"/proc/%1/fd"_s.arg(pid));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget().section(u'/', -1);
        if (target.startsWith(u"socket:["_s))
            inodes.insert(target.mid(8).chopped(1).toLatin1());
    }
    QList<QPair<int, int>> out;
    for (const QString &table : {u"/proc/net/tcp"_s, u"/proc/net/tcp6"_s}) {
        QFile f(table);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The first line holds the column titles.
        f.readLine();
        while (!f.atEnd()) {
            const QList<QByteArray> cols = f.readLine().simplified().split(' ');
            // Column 1 is the local address, 2 the remote one and 9 the inode. Ports are
            // hexadecimal after the colon: "0100007F:1538" gives 5432.
            if (cols.size() > 9 && inodes.contains(cols[9]))
                out << qMakePair(cols[1].split(':').value(1).toInt(nullptr, 16),
                                 cols[2].split(':').value(1).toInt(nullptr, 16));
        }
    }
    return out;
}

} // namespace

class TestBackendOutage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_BACKEND(); }

    void cleanupTestCase()
    {
        // Whatever happened, leave the backend running for the tests after this one.
        backendScript(u"start"_s);
    }

    void databaseStoppedUnderLoad()
    {
        Http http;
        // Taken before the outage so that the same pid can be demanded after the restart.
        const qint64 serverPid = firstNumber(stateDir() + u"/server.pid"_s);
        QVERIFY(serverPid > 0);
        QCOMPARE(http.get(u"/rest/v1/articles?select=id&limit=1"_s).status, 200);
        // Gives 0 when the variable is unset. Listening sockets have remote port 0, so the TCP
        // check at the end would then fail instead of passing unnoticed.
        const int pgPort = qEnvironmentVariableIntValue("TIDELARK_PG_PORT");

        // Has to be read while the database runs, since PostgreSQL removes postmaster.pid on
        // shutdown.
        const qint64 postmaster = firstNumber(pgData() + u"/postmaster.pid"_s);
        QVERIFY2(postmaster > 0, qPrintable(pgData()));
        QHash<int, int> statuses;
        QElapsedTimer timer;
        timer.start();
        bool stopped = false;
        // Reads and sign-ins keep coming while the database goes down (fast shutdown).
        for (int i = 0; i < 300; ++i) {
            // The first 20 rounds run against a live database, so the signal arrives in the middle
            // of ongoing traffic.
            if (i == 20) {
                QCOMPARE(::kill(pid_t(postmaster), SIGINT), 0);
                stopped = true;
            }
            const Response read = http.get(u"/rest/v1/articles?select=id&limit=1"_s);
            const Response auth = http.post(
                u"/auth/v1/token?grant_type=password"_s,
                QJsonDocument(QJsonObject{{u"email"_s, uniqueEmail(u"outage"_s)}, {u"password"_s, u"whatever"_s}}));
            ++statuses[read.status];
            ++statuses[auth.status];
            // Ends early once both answers of a round are 503 and more than 40 have been seen. If
            // all requests fail from round 20 on, that is after 21 rounds, with 42 answers.
            if (stopped && read.status == 503 && auth.status == 503 && statuses.value(503) > 40)
                break;
        }
        QVERIFY(statuses.value(503) > 0);
        // Reads and sign-ins share one tally: 200 and 400 are the answers with a working database,
        // 503 the one without. Any other status, such as a 500 from a query cut off midway, fails
        // the test.
        for (auto it = statuses.begin(); it != statuses.end(); ++it)
            QVERIFY2(it.key() == 200 || it.key() == 400 || it.key() == 503, qPrintable(u"answer %1"_s.arg(it.key())));
        // Signal 0 delivers nothing and merely checks that the process exists.
        QCOMPARE(::kill(pid_t(serverPid), 0), 0); // no crash

        // Health and status say what is wrong.
        const Response health = http.send("GET", u"/health"_s, {}, {}, false);
        QCOMPARE(health.status, 503);
        QCOMPARE(health.object().value(u"database"_s).toString(), u"down"_s);
        const ScriptRun down = backendScript(u"status"_s);
        QVERIFY2(down.exitCode != 0, down.output.constData());
        QVERIFY2(down.output.contains("database: down"), down.output.constData());

        // start brings the cluster back; the same server picks it up.
        const ScriptRun start = backendScript(u"start"_s);
        QVERIFY2(start.exitCode == 0, start.output.constData());
        // An unchanged pid shows that start left the running server alone, so the 200 that follows
        // comes from a server that reconnected by itself.
        QCOMPARE(firstNumber(stateDir() + u"/server.pid"_s), serverPid);
        QCOMPARE(http.get(u"/rest/v1/articles?select=id&limit=1"_s).status, 200);
        QCOMPARE(http.send("GET", u"/health"_s, {}, {}, false).object().value(u"database"_s).toString(), u"up"_s);
        const ScriptRun up = backendScript(u"status"_s);
        QVERIFY2(up.exitCode == 0 && up.output.contains("database: up"), up.output.constData());

        // The server reaches the database over its socket: no TCP connection touches the database port.
        for (const auto &[local, remote] : tcpPorts(serverPid))
            QVERIFY2(local != pgPort && remote != pgPort, qPrintable(u"%1 -> %2"_s.arg(local).arg(remote)));
    }
};

QTEST_GUILESS_MAIN(TestBackendOutage)
#include "tst_backend_outage.moc"
