// Hands the demo account's saved segments to the app's preference file. The app keeps saved
// segments itself, so the local backend cannot serve them; scripts/run pipes
// `scripts/backend demo-saved-segments` in here before starting the app.
#include "core/preferencestore.h"
#include "core/scheduler.h"
#include "data/repositories/savedsegmentsstore.h"
#include "data/repositories/useridprovider.h"
#include "demosegmentsaves.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QMap>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void say(const QString &line)
{
    std::fprintf(stderr, "demo segments: %s\n", qPrintable(line));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same names as the app, so the same preference file.
    QCoreApplication::setApplicationName(u"Tidelark"_s);
    QCoreApplication::setOrganizationName(u"Tidelark"_s);

    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        say(u"cannot read the list"_s);
        return 1;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        say(u"the list is not a JSON array: "_s + error.errorString());
        return 1;
    }

    QtScheduler clock;
    const QDateTime now = clock.now();
    QMap<QString, QList<DemoSegmentSave>> byUser;
    for (DemoSegmentSave &save : parseDemoSegmentSaves(doc.array(), now))
        byUser[save.userId].append(std::move(save));

    try {
        PreferenceStore prefs(PreferenceStore::defaultFilePath()); // the program's own file
        for (auto it = byUser.cbegin(); it != byUser.cend(); ++it) {
            const FixedUser user(it.key());
            SavedSegmentsStore store(prefs, user, clock);
            if (const auto merged = withDemoSaves(store.load(), it.value(), now)) {
                store.replaceAll(*merged);
                say(u"%1 saves dated to %2 in %3"_s.arg(it.value().size())
                        .arg(now.date().toString(Qt::ISODate), prefs.filePath()));
            }
        }
    } catch (const PreferenceStoreError &e) {
        say(QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}
