/*
 * Checks that log lines go to the innermost LogCapture alive, and that destroying a nested capture
 * makes the outer one record again, without the lines logged in between.
 */
#include "core/logging.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestLogging : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void captureIsScopedAndNests()
    {
        LogCapture outer;
        logTagged(u"[Outer] ", u"one"_s);
        {
            LogCapture inner;
            logLine(u"[Inner] two"_s);
            QCOMPARE(inner.lines(), QStringList{u"[Inner] two"_s});
        }
        logTagged(u"[Outer] ", u"three"_s);
        QCOMPARE(outer.lines(), (QStringList{u"[Outer] one"_s, u"[Outer] three"_s}));
        QCOMPARE(outer.matching(u"[Outer]"_s).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestLogging)
#include "tst_logging.moc"
