/*
 * Flips the theme mode on each toggle event.
 */
#include "theme/themebloc.h"

#include <QJSEngine>

ThemeBloc::ThemeBloc(QObject *parent)
    : Bloc<ThemeState>(ThemeState{ThemeMode::Dark}, parent)
{
}

void ThemeBloc::add(ThemeEvent event)
{
    // Another event type in the variant will not compile until it has a handler.
    std::visit([this](const auto &e) { onToggleTheme(e); }, event);
}

void ThemeBloc::onToggleTheme(const ToggleTheme &)
{
    publish(ThemeState{isDark() ? ThemeMode::Light : ThemeMode::Dark});
}
