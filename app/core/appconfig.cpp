/*
 * Turns command-line flags, environment variables and an ini file into one checked set of
 * settings. A table gives each setting its name in each source and a function that checks and
 * tidies the raw text; resolve() walks the table and takes the first source whose text passes,
 * collecting a warning for each malformed one on the way. resolveForRun() feeds it the process's
 * own inputs and logs the warnings, while create() gives QML the instance held by AppRoot.
 */
#include "core/appconfig.h"
#include "main/approot.h"

#include "core/logging.h"

#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>
#include <QRegularExpression>
#include <QSettings>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

const QString AppConfig::builtInFile = u":/qt/qml/Tidelark/main/tidelark.conf"_s;

namespace {

constexpr QStringView logTag = u"[Config] ";

using Normalizer = std::function<std::optional<QString>(const QString &)>;

struct Field
{
    QString fileKey;
    QString envName;
    QString flag;
    Normalizer normalize;
    bool secretish; // its value never goes to the log
};

// StrictMode makes QUrl refuse bad characters instead of repairing them, and the host check
// rejects a scheme standing alone. The path "/api//" ends as "/api", and a lone "/" as nothing.
std::optional<QString> webAddress(const QString &raw)
{
    QUrl url(raw.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty())
        return std::nullopt;
    // Stored without a trailing slash, so callers append paths such as "/rest/v1" as they are.
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path);
    return url.toString();
}

std::optional<QString> token(const QString &raw)
{
    const QString value = raw.trimmed();
    static const QRegularExpression allowed(u"^[A-Za-z0-9._\\-]+$"_s);
    if (!allowed.match(value).hasMatch())
        return std::nullopt;
    return value;
}

std::optional<QString> mailAddress(const QString &raw)
{
    const QString value = raw.trimmed();
    static const QRegularExpression shape(u"^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"_s);
    if (!shape.match(value).hasMatch())
        return std::nullopt;
    return value;
}

// The length limit counts the name without its "@": "ab" and "@ab" both give "@ab", while "@@ab"
// fails because only one "@" is removed.
std::optional<QString> handle(const QString &raw)
{
    QString value = raw.trimmed();
    if (value.startsWith(u'@'))
        value.remove(0, 1);
    static const QRegularExpression shape(u"^[A-Za-z0-9._]{1,30}$"_s);
    if (!shape.match(value).hasMatch())
        return std::nullopt;
    return u'@' + value;
}

// The order is fixed by resolve(), which fills AppConfigValues from positions 0 to 4; a row moved
// or inserted here must be matched there.
const QList<Field> &fields()
{
    static const QList<Field> list{
        {u"backend_url"_s, u"TIDELARK_BACKEND_URL"_s, u"backend-url"_s, webAddress, false},
        {u"publishable_key"_s, u"TIDELARK_PUBLISHABLE_KEY"_s, u"publishable-key"_s, token, true},
        {u"site_url"_s, u"TIDELARK_SITE_URL"_s, u"site-url"_s, webAddress, false},
        {u"support_email"_s, u"TIDELARK_SUPPORT_EMAIL"_s, u"support-email"_s, mailAddress, false},
        {u"social_handle"_s, u"TIDELARK_SOCIAL_HANDLE"_s, u"social-handle"_s, handle, false},
    };
    return list;
}

// "--name=value" or "--name value"; the last occurrence wins, as with most programs.
std::optional<QString> flagValue(const QStringList &arguments, const QString &name)
{
    const QString option = u"--"_s + name;
    std::optional<QString> found;
    // Starts at 1 because argument 0 is the program itself. For site-url, "--site-url a
    // --site-url=b" gives "b"; a bare "--site-url" at the very end has no value and is passed
    // over.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg.startsWith(option + u'='))
            found = arg.mid(option.size() + 1);
        else if (arg == option && i + 1 < arguments.size())
            found = arguments.at(++i);
    }
    return found;
}

} // namespace

AppConfigValues AppConfig::resolve(const QString &iniPath, const QProcessEnvironment &env, const QStringList &arguments,
                                   QStringList *warnings)
{
    QSettings file(iniPath, QSettings::IniFormat);
    file.beginGroup(u"tidelark"_s);

    QStringList values;
    for (const Field &field : fields()) {
        struct Source
        {
            QString name;
            std::optional<QString> raw;
        };
        // contains() tells an absent key from an empty one: absent is skipped silently, while
        // empty goes to the normalizer, fails there and earns a warning.
        const std::optional<QString> fromFile =
            file.contains(field.fileKey) ? std::optional(file.value(field.fileKey).toString()) : std::nullopt;
        const std::optional<QString> fromEnv =
            env.contains(field.envName) ? std::optional(env.value(field.envName)) : std::nullopt;
        const Source sources[] = {
            {u"--"_s + field.flag, flagValue(arguments, field.flag)},
            {field.envName, fromEnv},
            {iniPath, fromFile},
        };
        QString chosen;
        for (const Source &source : sources) {
            if (!source.raw)
                continue;
            if (const auto value = field.normalize(*source.raw)) {
                chosen = *value;
                break;
            }
            if (warnings) {
                *warnings << (field.secretish ? u"%1: ignoring %2, malformed value"_s.arg(field.fileKey, source.name)
                                              : u"%1: ignoring %2, malformed value \"%3\""_s.arg(
                                                  field.fileKey, source.name, source.raw->trimmed()));
            }
        }
        // Empty can only mean that no source passed, since no normalizer returns empty text.
        if (chosen.isEmpty() && warnings)
            *warnings << u"%1: no usable value"_s.arg(field.fileKey);
        // Appended even when empty, so that later settings keep their positions.
        values << chosen;
    }
    return AppConfigValues{
        .backendUrl = QUrl(values.at(0)),
        .publishableKey = values.at(1),
        .siteUrl = QUrl(values.at(2)),
        .supportEmail = values.at(3),
        .socialHandle = values.at(4),
    };
}

AppConfig::AppConfig(AppConfigValues values, QObject *parent)
    : QObject(parent)
    , m_values(std::move(values))
{
}

// Needs the QCoreApplication to exist, as arguments() reads from it. The result has no parent, so
// the caller must own it.
AppConfig *AppConfig::resolveForRun()
{
    QStringList warnings;
    auto values =
        resolve(builtInFile, QProcessEnvironment::systemEnvironment(), QCoreApplication::arguments(), &warnings);
    for (const QString &warning : std::as_const(warnings))
        logTagged(logTag, warning);
    return new AppConfig(std::move(values));
}

AppConfig *AppConfig::create(QQmlEngine *, QJSEngine *)
{
    AppConfig *self = &AppRoot::current().get<AppConfig>();
    // Without this the QML engine would take ownership of the singleton and could delete an object
    // that belongs to AppRoot.
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership);
    return self;
}
