/*
 * Keeps preferences as texts in one INI file. The constructor checks the file, renames it aside
 * when it cannot be used, and only then opens the QSettings object the other methods share.
 * Setters encode their value as text and go through write(), which hands the old value to commit()
 * for the sync, the rollback on failure and the signal; remove() ends in commit() too. Getters
 * read through raw() and judge the type from the stored text, as no type is recorded beyond the
 * list marker.
 */
#include "preferencestore.h"

#include "logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kTag = u"[Preferences] ";

// Lists are stored under a marker so that a one-element or empty list reads back as a list:
// QSettings' INI format cannot tell a one-element list from a text.
constexpr QStringView kListPrefix = u"@List:";

// A damaged file is one QSettings refuses, or bytes that are not UTF-8 text.
bool looksDamaged(const QString &path, QString *why)
{
    QFile file(path);
    // why is filled only when the result is true. A missing file is not damaged: a first start has
    // none yet.
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return true;
    }
    const QByteArray bytes = file.readAll();
    // A zero byte is valid UTF-8, so the decoder below would let it pass.
    if (bytes.contains('\0')) {
        *why = u"binary content"_s;
        return true;
    }
    // The decoder works lazily: converting its result to QString runs the decoding, and hasError()
    // would have nothing to report without it.
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)QString(decoder(bytes));
    if (decoder.hasError()) {
        *why = u"not UTF-8 text"_s;
        return true;
    }
    QSettings probe(path, QSettings::IniFormat);
    if (probe.status() != QSettings::NoError) {
        *why = probe.status() == QSettings::FormatError ? u"format error"_s : u"access error"_s;
        return true;
    }
    return false;
}

} // namespace

PreferenceStore::PreferenceStore(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_path(filePath)
{
    const QFileInfo info(m_path);
    QDir().mkpath(info.absolutePath());

    QString why;
    if (looksDamaged(m_path, &why)) {
        const QString aside = m_path + u".damaged-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
        // QFile::rename does not overwrite, so a file already bearing the new name leads to the
        // branch below, where m_movedAside stays empty.
        if (QFile::rename(m_path, aside)) {
            m_movedAside = aside;
            logLine(kTag + u"unreadable store (%1) moved to %2; starting from defaults"_s.arg(why, aside));
        } else {
            // Never delete what we could not read; run on defaults without touching it.
            m_path = aside + u".new"_s;
            logLine(kTag + u"unreadable store (%1) left in place; using %2"_s.arg(why, m_path));
        }
    }
    // Opened last, since m_path may have changed above and an earlier QSettings would be tied to
    // the old file.
    m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
}

PreferenceStore::~PreferenceStore() = default;

QString PreferenceStore::defaultFilePath()
{
    // The variable names the whole file, not a directory; set but empty counts as unset.
    const QString env = qEnvironmentVariable("TIDELARK_PREFERENCES_FILE");
    if (!env.isEmpty())
        return env;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + u"/.config/tidelark"_s;
    return dir + u"/tidelark.ini"_s;
}

bool PreferenceStore::contains(const QString &key) const
{
    return m_settings->contains(key);
}

QStringList PreferenceStore::keys() const
{
    return m_settings->allKeys();
}

QVariant PreferenceStore::raw(const QString &key) const
{
    return m_settings->value(key);
}

std::optional<bool> PreferenceStore::getBool(const QString &key) const
{
    // Booleans are stored as texts and only the exact lower-case words match; 1 or TRUE gives
    // nullopt.
    const QVariant v = raw(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (s == u"true")
            return true;
        if (s == u"false")
            return false;
    }
    return std::nullopt;
}

std::optional<double> PreferenceStore::getDouble(const QString &key) const
{
    const QVariant v = raw(key);
    // A one-element QStringList converts to its sole item as text, so without this test a list
    // holding 5 would read as the number 5.
    if (!v.isValid() || v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::QStringList)
        return std::nullopt;
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

std::optional<QString> PreferenceStore::getString(const QString &key) const
{
    const QVariant v = raw(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString s = v.toString();
    if (s.startsWith(kListPrefix))
        return std::nullopt;
    return s;
}

std::optional<QStringList> PreferenceStore::getStringList(const QString &key) const
{
    const QVariant v = raw(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString s = v.toString();
    if (!s.startsWith(kListPrefix))
        return std::nullopt;
    // The list is kept as one JSON-free, length-prefixed text so any item content survives.
    QStringList out;
    // The list {ab, c:d} is stored as @List:2:ab3:c:d. Reading starts at 6, finds the colon at 7
    // and takes two characters, then goes on at 10, finds the colon at 11 and takes three, ending
    // at 15, the size of the text. The colon inside the second item is passed over by its length.
    // The bare marker skips the loop and gives an empty list, not nullopt.
    qsizetype pos = kListPrefix.size();
    while (pos < s.size()) {
        const qsizetype colon = s.indexOf(u':', pos);
        if (colon < 0)
            return std::nullopt;
        bool ok = false;
        const qsizetype len = QStringView(s).mid(pos, colon - pos).toLongLong(&ok);
        if (!ok || len < 0 || colon + 1 + len > s.size())
            return std::nullopt;
        out.append(s.mid(colon + 1, len));
        pos = colon + 1 + len;
    }
    return out;
}

void PreferenceStore::setBool(const QString &key, bool value)
{
    write(key, value ? u"true"_s : u"false"_s);
}

void PreferenceStore::setDouble(const QString &key, double value)
{
    // Seventeen significant digits identify a double exactly: 0.1 is written as
    // 0.10000000000000001 and reads back as the same value.
    write(key, QString::number(value, 'g', 17));
}

void PreferenceStore::setString(const QString &key, const QString &value)
{
    write(key, value);
}

void PreferenceStore::setStringList(const QString &key, const QStringList &value)
{
    QString encoded = kListPrefix.toString();
    for (const QString &item : value)
        encoded += QString::number(item.size()) + u':' + item;
    write(key, encoded);
}

void PreferenceStore::remove(const QString &key)
{
    const QVariant previous = raw(key);
    m_settings->remove(key);
    commit(key, previous);
}

void PreferenceStore::write(const QString &key, const QVariant &value)
{
    // Must be read before setValue(), or commit() would have no old value to restore.
    const QVariant previous = raw(key);
    m_settings->setValue(key, value);
    commit(key, previous);
}

void PreferenceStore::commit(const QString &key, const QVariant &previous)
{
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        // QSettings keeps the change in its cache after a failed sync; put the old value back
        // so reads give what is on disk instead of a value that was never saved.
        if (previous.isValid())
            m_settings->setValue(key, previous);
        else
            m_settings->remove(key);
        throw PreferenceStoreError("preference store could not be written: " + m_path.toStdString());
    }
    // Reached only after a successful sync, so listeners see a saved value. Writing an equal value
    // or removing a missing key signals too.
    Q_EMIT valueChanged(key);
}
