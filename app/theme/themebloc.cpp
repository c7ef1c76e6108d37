#include "theme/themebloc.h"

#include <QJSEngine>

ThemeBloc::ThemeBloc(QObject *parent)
    : Bloc<ThemeState>(ThemeState{ThemeMode::Dark}, parent)
{}

namespace {
ThemeBloc *s_instance = nullptr; // the run's controller, or one a test put in its place
}

ThemeBloc &ThemeBloc::instance()
{
    if (!s_instance)
        s_instance = new ThemeBloc(nullptr); // lives for the run
    return *s_instance;
}

void ThemeBloc::setInstance(ThemeBloc *instance)
{
    s_instance = instance;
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
