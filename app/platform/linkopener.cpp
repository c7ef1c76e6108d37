/*
 * Hands addresses with an allowed scheme to the desktop, on Linux only after finding an
 * application for them. openExternal() checks the scheme, then builds a fresh SchemeHandlers when
 * it needs one, so newly installed applications are seen. hasHandler() first follows the
 * mimeapps.list files, then reads the .desktop files until one claims the scheme. Files that
 * cannot be opened count as having no entries.
 */
#include "linkopener.h"

#include "core/logging.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

namespace {

constexpr auto logTag = u"[LinkOpener] ";

QStringList dirList(const QProcessEnvironment &env, const QString &key, const QString &fallback)
{
    const QString value = env.value(key);
    // Unset and empty variables alike take the fallback; empty parts are dropped, so "/a::/b"
    // gives "/a" and "/b".
    QStringList dirs = (value.isEmpty() ? fallback : value).split(u':', Qt::SkipEmptyParts);
    return dirs;
}

// "[Default Applications]" and "[Added Associations]" map a MIME type to desktop ids.
QStringList listedHandlers(const QString &file, const QString &mimeType)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList ids;
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // Each heading opens or closes the search, so keys under "[Removed Associations]" are
            // not taken as handlers.
            inGroup = line == u"[Default Applications]" || line == u"[Added Associations]";
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without a key: eq is -1 with no "=" and 0 with nothing before it.
        if (eq <= 0 || line.left(eq).trimmed() != mimeType)
            continue;
        // "x-scheme-handler/tg=a.desktop;b.desktop;" gives two ids; the trailing semicolon adds
        // none.
        for (const QString &id : line.mid(eq + 1).split(u';', Qt::SkipEmptyParts))
            ids.append(id.trimmed());
    }
    return ids;
}

bool desktopFileHandles(const QString &file, const QString &mimeType)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inEntry = false;
    bool handles = false;
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // Only the main group counts; action groups later in the file have keys of their own.
            inEntry = line == u"[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        // Returns at once, since Hidden=true rules the file out even when a MimeType line came
        // before it.
        if (line == u"Hidden=true")
            return false;
        if (line.startsWith(u"MimeType=")) {
            // 9 is the length of "MimeType=". contains() compares whole entries, so
            // "x-scheme-handler/tg" does not match "x-scheme-handler/tgs".
            const QStringList types = line.mid(9).split(u';', Qt::SkipEmptyParts);
            handles = types.contains(mimeType);
        }
    }
    return handles;
}

} // namespace

bool isOpenableScheme(const QString &scheme)
{
    static const QStringList allowed{u"http"_s,    u"https"_s,   u"mailto"_s, u"sms"_s,
                                     u"twitter"_s, u"threads"_s, u"tg"_s,     u"whatsapp"_s};
    return allowed.contains(scheme.toLower());
}

SchemeHandlers::SchemeHandlers(QStringList configDirs, QStringList dataDirs)
    : m_configDirs(std::move(configDirs))
    , m_dataDirs(std::move(dataDirs))
{
}

SchemeHandlers SchemeHandlers::fromEnvironment()
{
    const auto env = QProcessEnvironment::systemEnvironment();
    const QString home = QDir::homePath();
    QStringList config = dirList(env, u"XDG_CONFIG_HOME"_s, home + u"/.config"_s);
    config += dirList(env, u"XDG_CONFIG_DIRS"_s, u"/etc/xdg"_s);
    QStringList data = dirList(env, u"XDG_DATA_HOME"_s, home + u"/.local/share"_s);
    data += dirList(env, u"XDG_DATA_DIRS"_s, u"/usr/local/share:/usr/share"_s);
    return SchemeHandlers(config, data);
}

bool SchemeHandlers::desktopFileExists(const QString &id) const
{
    for (const QString &dir : m_dataDirs) {
        if (QFileInfo::exists(dir + u"/applications/"_s + id))
            return true;
    }
    return false;
}

bool SchemeHandlers::hasHandler(const QString &scheme) const
{
    const QString mimeType = u"x-scheme-handler/"_s + scheme.toLower();
    QStringList lists;
    for (const QString &dir : m_configDirs)
        lists.append(dir + u"/mimeapps.list"_s);
    for (const QString &dir : m_dataDirs)
        lists.append(dir + u"/applications/mimeapps.list"_s);
    for (const QString &file : lists) {
        for (const QString &id : listedHandlers(file, mimeType)) {
            // A list entry may outlive its application, so an id without a .desktop file is passed
            // over and the next one tried.
            if (desktopFileExists(id))
                return true;
        }
    }
    // Reached when no list names an installed application: one may still declare the scheme itself
    // without being listed as a default.
    for (const QString &dir : m_dataDirs) {
        QDirIterator it(dir + u"/applications"_s, {u"*.desktop"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            if (desktopFileHandles(it.next(), mimeType))
                return true;
        }
    }
    return false;
}

bool DesktopLinkOpener::openExternal(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!isOpenableScheme(scheme)) {
        logTagged(logTag, u"Refused an address with scheme \"%1\""_s.arg(scheme));
        return false;
    }
#if defined(Q_OS_LINUX)
    // xdg-open falls back to $BROWSER for web pages.
    const bool browserSet = (scheme == u"http" || scheme == u"https") && !qEnvironmentVariableIsEmpty("BROWSER");
    if (!browserSet && !SchemeHandlers::fromEnvironment().hasHandler(scheme)) {
        logTagged(logTag, u"No application opens \"%1\" addresses"_s.arg(scheme));
        return false;
    }
#endif
    // openUrl() can still fail, and its result goes to the caller as it is.
    return QDesktopServices::openUrl(url);
}
