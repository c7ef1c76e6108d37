/*
 * Sets up the preference store, the manual clock and the fixture files that tests rely on,
 * installing store and clock in an AppRoot.
 */
#include "testsupport.h"

#include <QFile>

using namespace Qt::StringLiterals;

TempPreferences::TempPreferences()
{
    reopen();
}

TempPreferences::~TempPreferences() = default;

void TempPreferences::reopen()
{
    // The old store goes first, so two never have the file open together; the root is then given
    // the new one.
    m_store.reset();
    m_store = std::make_unique<PreferenceStore>(m_dir.filePath(u"tidelark.ini"_s));
    m_root.use<PreferenceStore>(*m_store);
}

VirtualTime::VirtualTime()
{
    m_root.use(m_scheduler);
}

VirtualTime::VirtualTime(const QDateTime &start)
    : m_scheduler(start)
{
    m_root.use(m_scheduler);
}

QByteArray readFixture(const QString &relativePath)
{
    QFile file(QStringLiteral(TIDELARK_FIXTURES_DIR) + u'/' + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relativePath));
    return file.readAll();
}
