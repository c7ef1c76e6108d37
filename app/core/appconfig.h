#pragma once

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// The settings left to the deployment. Every field is always usable: a missing or malformed
/// value falls back to the next source down.
struct AppConfigValues
{
    QUrl backendUrl;
    QString publishableKey;
    QUrl siteUrl;
    QString supportEmail;
    QString socialHandle;

    bool operator==(const AppConfigValues &) const = default;
};

/// Where the settings come from, highest first: command-line flags (--backend-url=...),
/// environment variables (TIDELARK_BACKEND_URL...), then the config file shipped in the
/// program's resources.
class AppConfig : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QUrl backendUrl READ backendUrl CONSTANT)
    Q_PROPERTY(QUrl siteUrl READ siteUrl CONSTANT)
    Q_PROPERTY(QString supportEmail READ supportEmail CONSTANT)
    Q_PROPERTY(QString socialHandle READ socialHandle CONSTANT)
public:
    /// The config file compiled into the program.
    static const QString builtInFile;

    /// Resolves every field: flags over environment over the file's [tidelark] group.
    /// Ignored values are reported in warnings (never with the key's value).
    [[nodiscard]] static AppConfigValues resolve(const QString &iniPath, const QProcessEnvironment &env,
                                                 const QStringList &arguments, QStringList *warnings = nullptr);

    // No default constructor: Qt 6.4 would build the QML singleton with it instead of create().
    explicit AppConfig(AppConfigValues values, QObject *parent = nullptr);

    /// The run's configuration, from the built-in file, the process environment and the
    /// application's arguments; ignored values are logged.
    [[nodiscard]] static AppConfig *resolveForRun();
    static AppConfig *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    [[nodiscard]] const AppConfigValues &values() const { return m_values; }
    [[nodiscard]] QUrl backendUrl() const { return m_values.backendUrl; }
    [[nodiscard]] QString publishableKey() const { return m_values.publishableKey; }
    [[nodiscard]] QUrl siteUrl() const { return m_values.siteUrl; }
    [[nodiscard]] QString supportEmail() const { return m_values.supportEmail; }
    [[nodiscard]] QString socialHandle() const { return m_values.socialHandle; }

private:
    AppConfigValues m_values;
};
