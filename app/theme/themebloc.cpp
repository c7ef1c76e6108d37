#include "theme/themebloc.h"

#include <QJSEngine>

ThemeBloc::ThemeBloc(QObject *parent)
    : Bloc<ThemeState>(ThemeState{ThemeMode::Dark}, parent)
{
}

ThemeBloc &ThemeBloc::instance()
{
    static auto *instance = new ThemeBloc(nullptr); // lives for the run
    return *instance;
}

ThemeBloc *ThemeBloc::create(QQmlEngine *, QJSEngine *)
{
    ThemeBloc *self = &instance();
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership);
    return self;
}

void ThemeBloc::add(ThemeEvent event)
{
    std::visit([this](const auto &e) { onToggleTheme(e); }, event);
}

void ThemeBloc::onToggleTheme(const ToggleTheme &)
{
    publish(ThemeState{isDark() ? ThemeMode::Light : ThemeMode::Dark});
}
