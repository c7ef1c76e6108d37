/*
 * Checks how AppConfig::resolve picks each setting from command-line flags, environment variables
 * and an ini file, in that order of precedence, and how a malformed value falls through to the
 * next source with a logged line. The table rows feed one test that writes the ini text to a
 * temporary file, resolves it, and compares one field and the number of log lines about it. Two
 * further tests make sure that a refused key is not written to the log and that the built-in file
 * resolves without any complaint. The environment is built from scratch for each case, so
 * variables set on the machine have no influence.
 */
#include "core/appconfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Most values here carry "file" in them, so an expected value shows at once which source won.
const QString baseIni = uR"([tidelark]
backend_url=https://file.example.co
publishable_key=file_key
site_url=https://file.example.org
support_email=help@file.example.org
social_handle=@fromfile
)"_s;

// Lets a table row name the field it checks. A name not listed here falls through to the social
// handle, so a new field needs its own branch.
QString field(const AppConfigValues &v, const QString &name)
{
    if (name == u"backend_url")
        return v.backendUrl.toString();
    if (name == u"publishable_key")
        return v.publishableKey;
    if (name == u"site_url")
        return v.siteUrl.toString();
    if (name == u"support_email")
        return v.supportEmail;
    return v.socialHandle;
}

// Starts from an empty environment and not the system's.
QProcessEnvironment environment(const QStringList &pairs)
{
    QProcessEnvironment env;
    // Splits at the first `=` only, so a value may contain more of them: "A=b=c" gives A the value
    // "b=c". "A=" sets A to an empty value, which is not the same as leaving it out.
    for (const QString &pair : pairs)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    return env;
}

} // namespace

class TestAppConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void precedence_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // Counts the log lines about the checked field, not all lines.
        QTest::addColumn<int>("warnings");

        const QStringList none;
        const QString envUrl = u"TIDELARK_BACKEND_URL=https://env.example.co"_s;
        QTest::newRow("file alone") << baseIni << none << none << u"backend_url"_s << u"https://file.example.co"_s << 0;
        QTest::newRow("env over file") << baseIni << QStringList{envUrl} << none << u"backend_url"_s
                                       << u"https://env.example.co"_s << 0;
        QTest::newRow("flag over env") << baseIni << QStringList{envUrl}
                                       << QStringList{u"--backend-url=http://127.0.0.1:54321"_s} << u"backend_url"_s
                                       << u"http://127.0.0.1:54321"_s << 0;
        // The flag and its value may be separate arguments; the trailing slash of the address is
        // expected to be dropped.
        QTest::newRow("flag as two arguments")
            << baseIni << none << QStringList{u"--site-url"_s, u"https://flag.example.org/"_s} << u"site_url"_s
            << u"https://flag.example.org"_s << 0;
        // The handle also gains its `@`, so "second" comes out as "@second".
        QTest::newRow("last flag wins") << baseIni << none
                                        << QStringList{u"--social-handle=first"_s, u"--social-handle=second"_s}
                                        << u"social_handle"_s << u"@second"_s << 0;
        QTest::newRow("other arguments left alone")
            << baseIni << none << QStringList{u"tidelark://login-callback?code=1"_s, u"--verbose"_s}
            << u"support_email"_s << u"help@file.example.org"_s << 0;
        // The ftp address is refused, and the search goes on to the environment rather than giving
        // up: one line logged, and the file is not needed.
        QTest::newRow("malformed flag falls to env")
            << baseIni << QStringList{envUrl} << QStringList{u"--backend-url=ftp://files.example.co"_s}
            << u"backend_url"_s << u"https://env.example.co"_s << 1;
        QTest::newRow("malformed env falls to file") << baseIni << QStringList{u"TIDELARK_SUPPORT_EMAIL=not-a-mail"_s}
                                                     << none << u"support_email"_s << u"help@file.example.org"_s << 1;
        // A variable that is set but empty counts as malformed and is logged, unlike one that is
        // not set.
        QTest::newRow("empty env falls to file") << baseIni << QStringList{u"TIDELARK_PUBLISHABLE_KEY="_s} << none
                                                 << u"publishable_key"_s << u"file_key"_s << 1;
        QTest::newRow("address without host") << baseIni << QStringList{u"TIDELARK_SITE_URL=https://"_s} << none
                                              << u"site_url"_s << u"https://file.example.org"_s << 1;
        // Space inside a key refuses it, while space around it is trimmed, as "values trimmed"
        // shows.
        QTest::newRow("key with spaces refused")
            << baseIni << none << QStringList{u"--publishable-key=a b"_s} << u"publishable_key"_s << u"file_key"_s << 1;
        QTest::newRow("handle gets its @") << baseIni << QStringList{u"TIDELARK_SOCIAL_HANDLE=  tide.lark "_s} << none
                                           << u"social_handle"_s << u"@tide.lark"_s << 0;
        QTest::newRow("values trimmed") << baseIni << QStringList{u"TIDELARK_PUBLISHABLE_KEY=  sb_publishable_x \n"_s}
                                        << none << u"publishable_key"_s << u"sb_publishable_x"_s << 0;
        // Both the file's and the environment's address are refused, which leaves the field empty.
        // Three lines are expected, one more than the refused values.
        QTest::newRow("malformed everywhere: empty")
            << u"[tidelark]\nbackend_url=localhost\n"_s << QStringList{u"TIDELARK_BACKEND_URL=::"_s} << none
            << u"backend_url"_s << u""_s << 3;
        // The null string means that no file is written at all; an empty but non-null one would
        // create an empty file.
        QTest::newRow("missing file, env still counts")
            << QString() << QStringList{envUrl} << none << u"backend_url"_s << u"https://env.example.co"_s << 0;
    }
    void precedence()
    {
        QFETCH(QString, ini);
        QFETCH(QStringList, env);
        QFETCH(QStringList, args);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QFETCH(int, warnings);

        QTemporaryDir dir;
        QString path = dir.filePath(u"tidelark.conf"_s);
        if (!ini.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ini.toUtf8());
        }
        QStringList lines;
        // The program name comes first, as in a real argument list.
        const AppConfigValues values =
            AppConfig::resolve(path, environment(env), QStringList{u"tidelark"_s} + args, &lines);
        // The leading `::` is needed because the fetched variable `field` hides the function of
        // that name.
        QCOMPARE(::field(values, field), expected);
        // Lines start with the field's name and a colon. Some rows leave other fields without a
        // value, and lines about those must not count.
        const auto aboutField = [&](const QString &line) { return line.startsWith(field + u':'); };
        QCOMPARE(std::count_if(lines.cbegin(), lines.cend(), aboutField), warnings);
    }

    // The key may be a deployment's private value: a refused one must not reach the log.
    void refusedKeyIsNotEchoed()
    {
        QStringList lines;
        (void)AppConfig::resolve(QString(), environment({u"TIDELARK_PUBLISHABLE_KEY=sekrit value"_s}),
                                 {u"tidelark"_s, u"--publishable-key=also sekrit"_s}, &lines);
        // Two refused keys, one from each source, must give two lines; without this count the loop
        // below would also pass on an empty log.
        QCOMPARE(lines.filter(u"ignoring"_s).size(), 2);
        for (const QString &line : std::as_const(lines))
            QVERIFY2(!line.contains(u"sekrit"_s), qPrintable(line));
    }

    // Checks the form of the values and not the values themselves, so the shipped settings can
    // change without touching this test.
    void shippedFileIsComplete()
    {
        QStringList lines;
        const AppConfigValues values = AppConfig::resolve(AppConfig::builtInFile, {}, {u"tidelark"_s}, &lines);
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
        QCOMPARE(values.backendUrl.scheme(), u"https"_s);
        QVERIFY(!values.publishableKey.isEmpty());
        QVERIFY(values.siteUrl.isValid());
        QVERIFY(values.supportEmail.contains(u'@'));
        QVERIFY(values.socialHandle.startsWith(u'@'));
    }
};

QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_appconfig.moc"
