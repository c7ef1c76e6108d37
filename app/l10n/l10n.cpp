#include "l10n/l10n.h"
#include "main/approot.h"

#include "core/logging.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QQmlEngine>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

constexpr auto logTag = u"[L10n] ";

AppLocalizations *textSetFor(const QLocale &locale)
{
    const QLocale supported = AppLocalizationsDelegate::isSupported(locale) ? locale : QLocale(QLocale::English);
    // The text sets are immutable; QML needs a non-const pointer only to reach their methods.
    auto *set = const_cast<AppLocalizations *>(&lookupAppLocalizations(supported));
    // A QObject handed to QML without a parent would otherwise be collected by the JS engine.
    QJSEngine::setObjectOwnership(set, QJSEngine::CppOwnership);
    return set;
}

} // namespace

L10n *L10n::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    L10n *self = &AppRoot::current().get<L10n>();
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership);
    self->registerEngine(qmlEngine);
    return self;
}

L10n::L10n()
    : m_l10n(textSetFor(QLocale(QLocale::English)))
{
    install();
}

L10n::~L10n() = default;

void L10n::setLocale(const QLocale &locale)
{
    AppLocalizations *next = textSetFor(locale);
    // Installing fails before the application object exists; the next call then retries.
    const bool changed = next != m_l10n;
    if (!changed && m_installed)
        return;
    m_l10n = next;
    install();
    for (const QPointer<QQmlEngine> &engine : std::as_const(m_engines)) {
        if (engine) {
            engine->setUiLanguage(language());
            engine->retranslate();
        }
    }
    if (changed)
        Q_EMIT languageChanged();
}

void L10n::registerEngine(QQmlEngine *engine)
{
    if (!engine)
        return;
    m_engines.removeIf([](const QPointer<QQmlEngine> &e) { return e.isNull(); });
    if (m_engines.contains(engine))
        return;
    m_engines.append(engine);
    engine->setUiLanguage(language());
}

void L10n::install()
{
    // Qt's own texts (dialog buttons and the like) follow when Qt's translations are installed
    // on the machine. Installed before ours, so ours are searched first.
    auto qtTranslator = std::make_unique<QTranslator>();
    if (!qtTranslator->load(locale(), u"qt"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        qtTranslator.reset();
    auto translator = std::make_unique<QTranslator>();
    const QString path = u":/i18n/tidelark_"_s + language() + u".qm"_s;
    if (!translator->load(path))
        logTagged(logTag, u"cannot load "_s + path);

    // The new catalogues go in before the old ones come out, so no lookup in between falls
    // through to a bare id.
    if (qtTranslator)
        QCoreApplication::installTranslator(qtTranslator.get());
    m_installed = QCoreApplication::installTranslator(translator.get());
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    if (m_qtTranslator)
        QCoreApplication::removeTranslator(m_qtTranslator.get());
    m_translator = std::move(translator);
    m_qtTranslator = std::move(qtTranslator);

    QLocale::setDefault(locale());
}
