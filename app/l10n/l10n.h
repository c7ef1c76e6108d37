#pragma once

#include "l10n/applocalizations.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QJSEngine;
class QQmlEngine;
class QTranslator;

/// The interface language for the whole run. It installs the language's catalogue into the
/// application (so qsTrId/qtTrId answer in it) and, on a change, redraws every text of every
/// registered QML engine at once, without recreating anything.
///
/// In QML, plain texts use qsTrId with the text's id; label functions go through the current
/// text set, `L10n.l10n.categoryLabel(name)`, so the binding follows `l10n` when the language
/// changes (a binding that only calls a C++ method would not be re-evaluated).
class L10n : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The lower-case language code: "en", "es" or "uk".
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    /// The display code of the language chips: "EN", "ES" or "UK".
    Q_PROPERTY(QString displayCode READ displayCode NOTIFY languageChanged)
    Q_PROPERTY(QLocale locale READ locale NOTIFY languageChanged)
    /// The current text set; a different object for every language.
    Q_PROPERTY(AppLocalizations *l10n READ l10n NOTIFY languageChanged)
public:
    static L10n *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    [[nodiscard]] QLocale locale() const { return m_l10n->locale(); }
    [[nodiscard]] QString language() const { return m_l10n->languageCode(); }
    [[nodiscard]] QString displayCode() const { return languageCodeFromLocale(locale()); }
    [[nodiscard]] AppLocalizations *l10n() const { return m_l10n; }

    /// Switches the interface to the locale's language. Country and script are ignored; an
    /// unsupported language falls back to English. The same language again does nothing.
    void setLocale(const QLocale &locale);

    /// Makes the engine follow language changes. Engines that look up L10n from QML are
    /// registered on their own.
    void registerEngine(QQmlEngine *engine);

Q_SIGNALS:
    void languageChanged();

private:
    friend class AppRoot; // builds the run's one
    L10n();
    ~L10n() override;
    void install();

    AppLocalizations *m_l10n;
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<QTranslator> m_qtTranslator;
    QList<QPointer<QQmlEngine>> m_engines;
    bool m_installed = false;
};
