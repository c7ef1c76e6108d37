/*
 * Checks how database rows become Article records and what the accessors then return. Small JSON
 * rows go through Article::fromMap, and a helper turns a named accessor's result into text, so
 * that one table can cover fields of different types. Further tests cover the cases where a wrong
 * type rejects the whole row, the choice of language for text and audio, the list of sources, and
 * how a record relates to the row it was read from.
 */
#include "data/models/article.h"

#include "testsupport.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Single quotes are turned into double ones so that rows stay readable in C++ source; a value
// therefore cannot contain an apostrophe. Rows already written with double quotes pass through
// unchanged. A typing mistake in a row stops the program, so that it cannot pass for a missing
// field.
QJsonObject row(const QString &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QString(json).replace(u'\'', u'"').toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test row: %s", qPrintable(json));
    return doc.object();
}

// Stands for an optional without a value, so that a table can tell "no value" from an empty
// string.
const QString absent = u"<absent>"_s;

// Gives an optional as text. The branches are chosen at compile time, because QString::number
// would not compile for text or dates. Dates are converted to UTC first, so the result does not
// depend on the machine's time zone.
template<typename T>
QString shown(const std::optional<T> &v)
{
    if (!v)
        return absent;
    if constexpr (std::is_same_v<T, QString>)
        return *v;
    else if constexpr (std::is_same_v<T, QDateTime>)
        return v->toUTC().toString(Qt::ISODate);
    else
        return QString::number(*v);
}

// Looks up an accessor by name. id and title are plain strings and come back empty when missing,
// while optional fields come back as the absent marker. A new field in the tables needs a branch
// here; an unknown name stops the program.
QString field(const Article &a, const QString &name)
{
    if (name == u"id")
        return a.id();
    if (name == u"title")
        return a.title();
    if (name == u"readTimeMinutes")
        return shown(a.readTimeMinutes());
    if (name == u"importanceScore")
        return shown(a.importanceScore());
    if (name == u"isHot")
        return a.isHot() ? u"true"_s : u"false"_s;
    if (name == u"isGeneratingAudio")
        return a.isGeneratingAudio() ? u"true"_s : u"false"_s;
    if (name == u"imageUrl")
        return shown(a.imageUrl());
    if (name == u"sourceName")
        return shown(a.sourceName());
    if (name == u"sourceUrl2")
        return shown(a.sourceUrl2());
    if (name == u"audioUrlEn")
        return shown(a.audioUrlEn());
    if (name == u"audioUrlUk")
        return shown(a.audioUrlUk());
    if (name == u"publishedAt")
        return shown(a.publishedAt());
    if (name == u"savedAt")
        return shown(a.savedAt());
    if (name == u"categories")
        return a.categories().join(u'|');
    qFatal("unknown field %s", qPrintable(name));
}

} // namespace

class TestArticle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void realisticRow()
    {
        const Article a =
            Article::fromMap(QJsonDocument::fromJson(readFixture(u"records/article_row.json"_s)).object());
        QCOMPARE(a.id(), u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_s);
        QCOMPARE(a.categories(), (QStringList{u"World News"_s, u"Environment"_s}));
        QCOMPARE(a.regions(), (QStringList{u"Europe"_s, u"North America"_s}));
        QCOMPARE(a.readTimeMinutes(), 4);
        QVERIFY(a.isHot());
        QCOMPARE(a.importanceScore(), 7.5);
        // The comparison is made in UTC and down to the millisecond, so a reader that dropped the
        // fraction .483 would fail.
        QCOMPARE(a.createdAt()->toUTC(), QDateTime(QDate(2025, 3, 7), QTime(8, 20, 31, 483), Qt::UTC));
        QCOMPARE(a.sourceName(), u"Coastal Herald"_s);
        QVERIFY(!a.sourceName3());
        QVERIFY(!a.savedAt());
        QVERIFY(Article::hasOriginalTag(a.tags()));
    }

    void fieldRules_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("id missing") << u"{}"_s << u"id"_s << QString();
        QTest::newRow("id number") << u"{\"id\": 17}"_s << u"id"_s << u"17"_s;
        QTest::newRow("title null") << u"{\"title\": null}"_s << u"title"_s << QString();
        QTest::newRow("read time integer") << u"{\"read_time_minutes\": 5}"_s << u"readTimeMinutes"_s << u"5"_s;
        // The fraction is cut off, not rounded: 4.9 gives 4.
        QTest::newRow("read time truncated") << u"{\"read_time_minutes\": 4.9}"_s << u"readTimeMinutes"_s << u"4"_s;
        // A number written as text is not accepted here, unlike importance_score below, where "
        // 2.25 " is trimmed and read as 2.25.
        QTest::newRow("read time text") << u"{\"read_time_minutes\": \"5\"}"_s << u"readTimeMinutes"_s << absent;
        // 1e300 is a valid JSON number but far outside the range of an int, so the field is left
        // out instead of being converted to a meaningless value.
        QTest::newRow("read time huge") << u"{\"read_time_minutes\": 1e300}"_s << u"readTimeMinutes"_s << absent;
        QTest::newRow("hot true") << u"{\"is_hot\": true}"_s << u"isHot"_s << u"true"_s;
        // Only the JSON value true counts as true; the text "true" and the number 1 both give
        // false.
        QTest::newRow("hot as text") << u"{\"is_hot\": \"true\"}"_s << u"isHot"_s << u"false"_s;
        QTest::newRow("hot as 1") << u"{\"is_hot\": 1}"_s << u"isHot"_s << u"false"_s;
        QTest::newRow("generating audio")
            << u"{\"is_generating_audio\": true}"_s << u"isGeneratingAudio"_s << u"true"_s;
        QTest::newRow("importance integer") << u"{\"importance_score\": 3}"_s << u"importanceScore"_s << u"3"_s;
        QTest::newRow("importance text") << u"{\"importance_score\": \" 2.25 \"}"_s << u"importanceScore"_s
                                         << u"2.25"_s;
        QTest::newRow("importance bool") << u"{\"importance_score\": true}"_s << u"importanceScore"_s << absent;
        // "nan" would parse as a floating-point number, but it is treated as no value. Text that
        // is no number at all, such as "high", rejects the row instead, as a later table shows.
        QTest::newRow("importance nan text") << u"{\"importance_score\": \"nan\"}"_s << u"importanceScore"_s << absent;
        QTest::newRow("image url") << u"{\"image_url\": \"https://x/i.jpg\"}"_s << u"imageUrl"_s
                                   << u"https://x/i.jpg"_s;
        QTest::newRow("source trimmed") << u"{\"source_name\": \"  Herald \"}"_s << u"sourceName"_s << u"Herald"_s;
        QTest::newRow("source blank") << u"{\"source_name\": \"   \"}"_s << u"sourceName"_s << absent;
        QTest::newRow("second source url")
            << u"{\"source_url_2\": \" https://b \"}"_s << u"sourceUrl2"_s << u"https://b"_s;
        // The older audio_url column counts as English audio only. It fills in when audio_url_en
        // is missing or blank, loses to it when both are set, and is never offered as Ukrainian,
        // as the following rows check.
        QTest::newRow("legacy audio_url is English")
            << u"{\"audio_url\": \" https://a/en.m4a \"}"_s << u"audioUrlEn"_s << u"https://a/en.m4a"_s;
        QTest::newRow("legacy audio_url not Ukrainian")
            << u"{\"audio_url\": \"https://a/en.m4a\"}"_s << u"audioUrlUk"_s << absent;
        QTest::newRow("blank audio_url_en falls back")
            << u"{\"audio_url_en\": \"  \", \"audio_url\": \"https://a/old\"}"_s << u"audioUrlEn"_s
            << u"https://a/old"_s;
        QTest::newRow("audio_url_en wins")
            << u"{\"audio_url_en\": \"https://a/new\", \"audio_url\": \"https://a/old\"}"_s << u"audioUrlEn"_s
            << u"https://a/new"_s;
        QTest::newRow("published at") << u"{\"published_at\": \"2025-03-07T08:15:00Z\"}"_s << u"publishedAt"_s
                                      << u"2025-03-07T08:15:00Z"_s;
        // A date that cannot be read leaves the field empty and keeps the rest of the row; a
        // number is not taken as a timestamp either.
        QTest::newRow("published at unparsable") << u"{\"published_at\": \"soon\"}"_s << u"publishedAt"_s << absent;
        QTest::newRow("saved at number") << u"{\"saved_at\": 1741335300}"_s << u"savedAt"_s << absent;
        // Once the C++ and JSON escapes are undone the value is {Sports,"World News"}, a
        // PostgreSQL array written as text. The braces and quotes are removed and the blank inside
        // the name is kept.
        QTest::newRow("categories in braces")
            << u"{\"categories\": \"{Sports,\\\"World News\\\"}\"}"_s << u"categories"_s << u"Sports|World News"_s;
        // Text without braces is split at commas, the parts are trimmed and the empty one in the
        // middle is dropped.
        QTest::newRow("categories padded text")
            << u"{\"categories\": \" Tech , , AI \"}"_s << u"categories"_s << u"Tech|AI"_s;
        QTest::newRow("categories number") << u"{\"categories\": 42}"_s << u"categories"_s << u"42"_s;
    }
    void fieldRules()
    {
        QFETCH(QString, json);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // The leading :: is needed because QFETCH has declared a local variable called field,
        // which hides the function.
        QCOMPARE(::field(Article::fromMap(row(json)), field), expected);
    }

    // Rows read one after another reuse the previous row's layout only when every key matches:
    // same size with one key swapped must not read a field from the wrong place.
    void rowsOfChangingLayoutReadInTurn()
    {
        // From 'a' to 'b' the size stays at three keys but zzz gives way to tags; 'c' swaps title
        // for summary. 'd' and 'e' have identical keys, the case where reuse applies. 'f' puts a
        // list under an unknown key, which must not turn up as tags, and 'g' has one key more.
        const struct
        {
            const char *json, *id, *title, *summary, *tags;
        } rows[] = {
            {"{'id': 'a', 'title': 'A', 'zzz': 1}", "a", "A", "", ""},
            {"{'id': 'b', 'title': 'B', 'tags': ['x']}", "b", "B", "", "x"},
            {"{'id': 'c', 'summary': 'S', 'tags': ['y']}", "c", "", "S", "y"},
            {"{'id': 'd', 'title': 'D', 'tags': ['z']}", "d", "D", "", "z"},
            {"{'id': 'e', 'title': 'E', 'tags': ['w']}", "e", "E", "", "w"},
            {"{'id': 'f', 'title': 'F', 'zzz': ['v']}", "f", "F", "", ""},
            {"{'title': 'G', 'id': 'g', 'tags': ['u'], 'is_hot': true}", "g", "G", "", "u"},
        };
        for (const auto &r : rows) {
            const Article a = Article::fromMap(row(QString::fromUtf8(r.json)));
            QCOMPARE(a.id(), QString::fromUtf8(r.id));
            QCOMPARE(a.title(), QString::fromUtf8(r.title));
            QCOMPARE(a.summary(), QString::fromUtf8(r.summary));
            QCOMPARE(a.tags().join(u'|'), QString::fromUtf8(r.tags));
        }
    }

    // Text columns accept a string or null; other types reject the whole row with
    // RecordParseError, also in the translated columns. source_name is more lenient and lets a
    // number through.
    void mistypedTextFailsTheRow_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("fails");
        QTest::newRow("title number") << u"{\"title\": 5}"_s << true;
        QTest::newRow("summary list") << u"{\"summary\": [\"a\"]}"_s << true;
        QTest::newRow("image_url bool") << u"{\"image_url\": false}"_s << true;
        QTest::newRow("full_article object") << u"{\"full_article\": {}}"_s << true;
        QTest::newRow("full_article_uk number") << u"{\"full_article_uk\": 1}"_s << true;
        QTest::newRow("title_es number") << u"{\"title_es\": 1}"_s << true;
        QTest::newRow("importance not a number") << u"{\"importance_score\": \"high\"}"_s << true;
        QTest::newRow("nulls are fine") << u"{\"title\": null, \"summary_uk\": null, \"image_url\": null}"_s << false;
        QTest::newRow("source name number is fine") << u"{\"source_name\": 12}"_s << false;
    }
    void mistypedTextFailsTheRow()
    {
        QFETCH(QString, json);
        QFETCH(bool, fails);
        // A flag is used so that both outcomes end in one comparison. An exception of another type
        // is not caught and fails the test.
        bool threw = false;
        try {
            (void)Article::fromMap(row(json));
        } catch (const RecordParseError &) {
            threw = true;
        }
        QCOMPARE(threw, fails);
    }

    void localization_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fullArticle");
        QTest::addColumn<QString>("audio");
        // The row mixes the cases on purpose: the Spanish title is present but empty, and the
        // Ukrainian audio address has blanks around it that must be trimmed.
        const QString all =
            u"{'title':'T','summary':'S','full_article':'F','title_uk':'Tuk','full_article_uk':'Fuk', 'title_es':'','full_article_es':'Fes','audio_url_en':'https://a/en','audio_url_uk':' https://a/uk ', 'audio_url_es':'https://a/es'}"_s;
        QTest::newRow("uk") << all << u"uk"_s << u"Tuk"_s << u"Fuk"_s << u"https://a/uk"_s;
        // Text and audio follow different rules. A regional code such as uk-UA finds no translated
        // text and gets the base title T, yet it does find the Ukrainian audio. The same holds for
        // the alias ua and for es-MX.
        QTest::newRow("uk-UA: text untranslated, audio Ukrainian")
            << all << u"uk-UA"_s << u"T"_s << u"F"_s << u"https://a/uk"_s;
        QTest::newRow("ua alias for audio only") << all << u"ua"_s << u"T"_s << u"F"_s << u"https://a/uk"_s;
        // Each field falls back by itself: the empty Spanish title gives way to T while the
        // Spanish article Fes is still used.
        QTest::newRow("es with empty title") << all << u"es"_s << u"T"_s << u"Fes"_s << u"https://a/es"_s;
        QTest::newRow("es-MX audio") << all << u"es-MX"_s << u"T"_s << u"F"_s << u"https://a/es"_s;
        // A language without audio of its own gets the English recording, but Ukrainian does not:
        // the next row expects no audio for uk although an English address exists.
        QTest::newRow("other language") << all << u"fr"_s << u"T"_s << u"F"_s << u"https://a/en"_s;
        const QString sparse =
            u"{'title':'T','summary':'S','full_article':'','full_article_uk':'', 'audio_url_en':'https://a/en'}"_s;
        // The empty translation falls back to full_article, which is empty but present, so the
        // result is empty. The summary steps in only when there is no full_article at all, as in
        // the row after this.
        QTest::newRow("empty full article still wins over summary")
            << sparse << u"uk"_s << u"T"_s << QString() << absent;
        const QString bare = u"{'title':'T','summary':'S'}"_s;
        QTest::newRow("no full article gives summary") << bare << u"es"_s << u"T"_s << u"S"_s << absent;
        QTest::newRow("no audio at all") << bare << u"en"_s << u"T"_s << u"S"_s << absent;
    }
    void localization()
    {
        QFETCH(QString, json);
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, fullArticle);
        QFETCH(QString, audio);
        const Article a = Article::fromMap(row(json));
        QCOMPARE(a.localizedTitle(language), title);
        QCOMPARE(a.localizedFullArticle(language), fullArticle);
        QCOMPARE(shown(a.localizedAudioUrl(language)), audio);
        // hasAudioFor must agree with localizedAudioUrl, since a caller may use one to decide
        // whether to ask the other.
        QCOMPARE(a.hasAudioFor(language), audio != absent);
    }

    // The tag is compared as a whole word after trimming and without regard to case, so " Original
    // " matches and "originals" does not.
    void originalTag_data()
    {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<bool>("original");
        QTest::newRow("none") << QStringList{} << false;
        QTest::newRow("padded capitalised") << QStringList{u"x"_s, u" Original "_s} << true;
        QTest::newRow("plural is not") << QStringList{u"originals"_s} << false;
    }
    void originalTag()
    {
        QFETCH(QStringList, tags);
        QFETCH(bool, original);
        QCOMPARE(Article::hasOriginalTag(tags), original);
    }

    void sources_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("expected"); // name=url
        QTest::newRow("none") << u"{}"_s << QStringList{};
        // A source needs a name but not an address: B is listed with an empty one. In the next row
        // u1 has no name and is skipped, and C still comes through from the third slot.
        QTest::newRow("all three")
            << u"{'source_name':'A','source_url':'u1','source_name_2':'B', 'source_name_3':'C','source_url_3':' u3 '}"_s
            << QStringList{u"A=u1"_s, u"B="_s, u"C=u3"_s};
        QTest::newRow("first missing, url alone ignored")
            << u"{'source_url':'u1','source_name_3':'C'}"_s << QStringList{u"C="_s};
    }
    void sources()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, expected);
        QStringList got;
        for (const SourceLink &s : Article::fromMap(row(json)).allSources())
            got << s.name + u'=' + s.url;
        QCOMPARE(got, expected);
    }

    void textsKeptFromTheRowSurviveChangesToIt()
    {
        QJsonObject source = row(u"{'title':'T','summary_uk':'Sуk','full_article':'F','saved_at':null}"_s);
        const Article a = Article::fromMap(source);
        // The row is altered after the record was made. The record must go on returning T and F,
        // so it may not depend on the caller's object staying the same.
        source.insert(u"title"_s, u"changed"_s);
        source.remove(u"full_article"_s);
        QCOMPARE(a.title(), u"T"_s);
        QCOMPARE(a.fullArticle(), u"F"_s);
        // The new date comes in a new record, and the texts read from the row must carry over to
        // it.
        const Article saved = a.withSavedAt(QDateTime(QDate(2025, 3, 7), QTime(9, 0)));
        QCOMPARE(saved.summaryUk(), u"Sуk"_s);
        QVERIFY(saved.savedAt().has_value());
        // fields() must gather the texts from the row as well, and keep a missing column as no
        // value instead of an empty string.
        const Article::Fields f = saved.fields();
        QCOMPARE(f.title, u"T"_s);
        QCOMPARE(f.fullArticle, u"F"_s);
        QVERIFY(!f.titleEs);
        // Built in code, the same accessors read the given fields.
        QCOMPARE(Article(f).localizedSummary(u"uk"_s), u"Sуk"_s);
    }

    // Equality asks whether two handles refer to the same record, not whether their contents
    // match. A copy equals its source, while two records read from identical rows differ, so a
    // reloaded article counts as changed.
    void recordsAreSharedNotCompared()
    {
        const Article a = Article::fromMap(row(u"{\"id\":\"1\"}"_s));
        const Article copy = a;
        QVERIFY(copy == a);
        QVERIFY(!(Article::fromMap(row(u"{\"id\":\"1\"}"_s)) == a));
    }
};

QTEST_GUILESS_MAIN(TestArticle)
#include "tst_article.moc"
