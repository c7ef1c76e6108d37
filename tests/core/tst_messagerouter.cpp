/*
 * Feeds sequences of Qt messages to a MessageRouter and compares two results: the lines that
 * reached the log and the flag route() returned for each message. The data function gives the
 * messages and both expectations as columns, and the test function replays a row in order through
 * one router. A new router for each row matters, since repeats are recognised by what the same
 * router has seen before. route() is called directly with a hand-built context, so no message
 * handler is installed.
 */
#include "core/logging.h"
#include "main/messagerouter.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One message as route() receives it. The two pointers are borrowed and must outlive the row,
// which string literals do; a null file means the message has no source location.
struct Message
{
    QtMsgType type;
    const char *category;
    const char *file;
    QString text;
};

} // namespace

Q_DECLARE_METATYPE(Message)

class TestMessageRouter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // What a run's log shows for a sequence of Qt messages: the root-error line only for QML
    // and JavaScript errors, one categorised line per multimedia or network cause, and
    // whether Qt's own printing still runs.
    void routesByKindAndCause_data()
    {
        QTest::addColumn<QList<Message>>("messages");
        QTest::addColumn<QStringList>("lines");
        // One flag for each message, in the same order as the messages column.
        QTest::addColumn<QList<bool>>("printed");
        const char *mm = "qt.multimedia.player";
        QTest::newRow("QML binding error")
            << QList<Message>{{QtWarningMsg, "default", "qrc:/qt/qml/Tidelark/main/Main.qml",
                               u"TypeError: Cannot read property 'id' of null"_s}}
            << QStringList{u"❌ ROOT ERROR: TypeError: Cannot read property 'id' of null "
                           "(qrc:/qt/qml/Tidelark/main/Main.qml:7)"_s}
            << QList<bool>{true};
        QTest::newRow("console.error from script") << QList<Message>{{QtCriticalMsg, "js", nullptr, u"broken"_s}}
                                                   << QStringList{u"❌ ROOT ERROR: broken"_s} << QList<bool>{true};
        QTest::newRow("sound server missing, every track")
            << QList<Message>{{QtWarningMsg, mm, nullptr, u"Failed to connect to the sound server"_s},
                              {QtWarningMsg, mm, nullptr, u"Failed to connect to the sound server"_s},
                              {QtWarningMsg, mm, nullptr, u"Failed to connect to the sound server"_s}}
            << QStringList{u"⚠️ [qt.multimedia.player] Failed to connect to the sound server"_s}
            << QList<bool>{false, false, false};
        // The texts differ in the error number and the track's URL but count as one cause, so just
        // the first one, error 12 on 1.mp3, is logged.
        QTest::newRow("same cause, other track and code")
            << QList<Message>{{QtWarningMsg, mm, nullptr, u"error 12 on https://a.example/1.mp3"_s},
                              {QtWarningMsg, mm, nullptr, u"error 13 on https://a.example/2.mp3"_s}}
            << QStringList{u"⚠️ [qt.multimedia.player] error 12 on https://a.example/1.mp3"_s}
            << QList<bool>{false, false};
        // The same text in another category is a cause of its own, and so is another text in the
        // same category: three messages, three lines.
        QTest::newRow("two causes, two categories")
            << QList<Message>{{QtWarningMsg, mm, nullptr, u"no output"_s},
                              {QtWarningMsg, "qt.network.ssl", nullptr, u"no output"_s},
                              {QtWarningMsg, mm, nullptr, u"no decoder"_s}}
            << QStringList{u"⚠️ [qt.multimedia.player] no output"_s, u"⚠️ [qt.network.ssl] no output"_s,
                           u"⚠️ [qt.multimedia.player] no decoder"_s}
            << QList<bool>{false, false, false};
        QTest::newRow("other warning printed as usual")
            << QList<Message>{{QtWarningMsg, "default", nullptr, u"QFont::setPointSize: Point size <= 0"_s}}
            << QStringList{} << QList<bool>{true};
        // A QML category and a .qml file are not enough to make a root error; the message type
        // counts as well.
        QTest::newRow("debug from QML is no error")
            << QList<Message>{{QtDebugMsg, "qml", "qrc:/x/Page.qml", u"hello"_s}} << QStringList{} << QList<bool>{true};
    }
    void routesByKindAndCause()
    {
        QFETCH(QList<Message>, messages);
        QFETCH(QStringList, lines);
        QFETCH(QList<bool>, printed);
        MessageRouter router;
        LogCapture log;
        QList<bool> forwarded;
        for (const Message &m : messages) {
            const QMessageLogContext context(m.file, m.file ? 7 : 0, nullptr, m.category);
            forwarded.append(router.route(m.type, context, m.text));
        }
        QCOMPARE(log.lines(), lines);
        QCOMPARE(forwarded, printed);
    }
};

QTEST_GUILESS_MAIN(TestMessageRouter)
#include "tst_messagerouter.moc"
