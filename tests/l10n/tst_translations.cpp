// Guards the three text files: every id finished in every language, every id the sources use
// present, and the compiled catalogues answering with what the files say.
#include "l10n/applocalizations.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// One message of a translation file. An empty type means the translation is finished; any other
// value, such as unfinished, counts as a problem.
struct Entry
{
    QString translation;
    QString type;
    bool numerus = false;
};

// What was read from one file. When error is set, entries may hold just the part before the
// failure, so check error first.
struct TextFile
{
    std::map<QString, Entry> entries;
    // Also takes a note for each message without an id, since such a message has no key in
    // entries.
    QStringList duplicates;
    QString error;
};

const QStringList languages{u"en"_s, u"es"_s, u"uk"_s};

QString sourceDir()
{
    return QStringLiteral(TIDELARK_SOURCE_DIR);
}

// Walks the XML once, remembering the id and plural flag of the latest message until its
// translation element arrives. Problems are returned in the result, so the caller decides how to
// fail.
TextFile readTextFile(const QString &language)
{
    TextFile result;
    QFile file(sourceDir() + u"/app/l10n/translations/tidelark_"_s + language + u".ts"_s);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = u"cannot open "_s + file.fileName();
        return result;
    }
    QXmlStreamReader xml(&file);
    QString id;
    bool numerus = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"message"_s) {
            id = xml.attributes().value(u"id"_s).toString();
            numerus = xml.attributes().value(u"numerus"_s) == u"yes"_s;
            if (id.isEmpty())
                result.duplicates.append(u"<message> without id at line %1"_s.arg(xml.lineNumber()));
        } else if (xml.name() == u"translation"_s && !id.isEmpty()) {
            Entry entry;
            entry.type = xml.attributes().value(u"type"_s).toString();
            entry.numerus = numerus;
            // Plural messages keep their forms in child elements. The default mode would report an
            // error there, while this one joins their text.
            entry.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // emplace keeps the first entry and reports false for a repeated id, so the repeat is
            // noted and overwrites nothing.
            if (!result.entries.emplace(id, entry).second)
                result.duplicates.append(id);
            id.clear();
        }
    }
    // Malformed XML ends the loop too, as atEnd() is true after an error; without this check a
    // truncated file would merely look short.
    if (xml.hasError())
        result.error = u"%1:%2: %3"_s.arg(file.fileName()).arg(xml.lineNumber()).arg(xml.errorString());
    return result;
}

// Reduces a text to its markers in sorted order, so languages may place them differently: "%2 of
// %1" and "%1: %2" both give "%1,%2". Repeats count, and %L1 differs from %1.
QString placeholders(const QString &text)
{
    static const QRegularExpression marker(u"%(?:L?\\d+|n)"_s);
    QStringList found;
    for (const auto &match : marker.globalMatch(text))
        found.append(match.captured());
    found.sort();
    return found.join(u',');
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT
private:
    // Both members are filled by initTestCase and only read afterwards. If it fails, QtTest skips
    // the tests, so they can rely on finding an entry for each language.
    std::map<QString, TextFile> m_files;
    QStringList m_allIds;

private Q_SLOTS:
    void initTestCase()
    {
        QSet<QString> all;
        for (const QString &language : languages) {
            TextFile file = readTextFile(language);
            QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
            QVERIFY2(file.duplicates.isEmpty(),
                     qPrintable(language + u": repeated or missing ids: "_s + file.duplicates.join(u", "_s)));
            // Ids are gathered over all the files, so one that is missing from a single language,
            // English included, is still looked for.
            for (const auto &[id, entry] : file.entries)
                all.insert(id);
            m_files.emplace(language, std::move(file));
        }
        m_allIds = all.values();
        // A QSet has no fixed order; sorting keeps the failure lists the same from run to run.
        m_allIds.sort();
        // With no ids the loops in the tests would pass without checking anything.
        QVERIFY(!m_allIds.isEmpty());
    }

    void everyIdIsFinishedInEveryLanguage()
    {
        // Problems are collected and reported together, so one run shows them all. An id is listed
        // once per language, under the first condition that applies: missing, marked or blank.
        QStringList problems;
        for (const QString &language : languages) {
            const auto &entries = m_files.at(language).entries;
            for (const QString &id : std::as_const(m_allIds)) {
                const auto it = entries.find(id);
                if (it == entries.end())
                    problems.append(language + u": missing "_s + id);
                else if (!it->second.type.isEmpty())
                    problems.append(language + u": "_s + it->second.type + u" "_s + id);
                else if (it->second.translation.trimmed().isEmpty())
                    problems.append(language + u": empty "_s + id);
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
    }

    // A translation that drops or adds a %1 would print a raw marker or lose a value.
    void placeholdersAgreeAcrossLanguages()
    {
        QStringList problems;
        for (const QString &id : std::as_const(m_allIds)) {
            const auto &english = m_files.at(u"en"_s).entries;
            const auto en = english.find(id);
            // An id missing from English is reported by everyIdIsFinishedInEveryLanguage; here
            // there is nothing to compare with.
            if (en == english.end())
                continue;
            for (const QString &language : languages) {
                const auto &entries = m_files.at(language).entries;
                const auto it = entries.find(id);
                if (it != entries.end() && placeholders(it->second.translation) != placeholders(en->second.translation))
                    problems.append(language + u": "_s + id);
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(u"placeholders differ from English:\n"_s + problems.join(u"\n"_s)));
    }

    void everyIdUsedInTheSourcesIsInTheFiles()
    {
        // Matches a marker whose first argument is one whole quoted literal: \1 wants the same
        // quote at the end, and a comma or closing bracket must follow. For
        // qtTrId("radio.noNarratedStories") the second group is the id without its quotes. An id
        // joined from pieces is passed over.
        static const QRegularExpression use(
            u"\\b(?:qtTrId|qsTrId|QT_TRID_NOOP|QT_TRID_N_NOOP)\\s*\\(\\s*([\"'])([^\"']+)\\1\\s*[,)]"_s);
        QSet<QString> used;
        QStringList missing;
        QDirIterator it(sourceDir() + u"/app"_s, {u"*.cpp"_s, u"*.h"_s, u"*.qml"_s, u"*.js"_s, u"*.mjs"_s},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QString text = QString::fromUtf8(file.readAll());
            for (const auto &match : use.globalMatch(text)) {
                const QString id = match.captured(2);
                used.insert(id);
                if (!m_allIds.contains(id))
                    missing.append(QDir(sourceDir()).relativeFilePath(file.fileName()) + u": "_s + id);
            }
        }
        // The scan itself must work: the label tables are written with these markers.
        QVERIFY(used.contains(u"label.category.hot"_s));
        QVERIFY(used.contains(u"radio.noNarratedStories"_s));
        QVERIFY2(missing.isEmpty(), qPrintable(u"ids used but not in the .ts files:\n"_s + missing.join(u"\n"_s)));
    }

    // The files are compiled by id and embedded; each language must answer every id itself.
    void compiledCataloguesAnswerEveryId()
    {
        QStringList problems;
        for (const QString &language : languages) {
            // The comparison below is exact, with no trimming. A language that answers with the
            // English text, or with the bare id, fails wherever its own translation differs.
            const AppLocalizations &l10n = lookupAppLocalizations(localeFromLanguageCode(language));
            for (const auto &[id, entry] : m_files.at(language).entries) {
                // Plural texts need a count; their forms are checked by the first test only.
                if (!entry.numerus && l10n.text(id) != entry.translation)
                    problems.append(language + u": "_s + id);
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
    }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
