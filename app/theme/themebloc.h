#pragma once

#include "main/approot.h"

#include "core/bloc.h"
#include "theme/apptheme.h"

#include <QtQml/qqmlregistration.h>

#include <variant>

class QJSEngine;
class QQmlEngine;

enum class ThemeMode { Dark, Light };

/// The theme in force. Compared by mode.
struct ThemeState
{
    ThemeMode mode = ThemeMode::Dark;
    bool operator==(const ThemeState &) const = default;
};

/// Asks for the other theme.
struct ToggleTheme
{
    bool operator==(const ToggleTheme &) const = default;
};

using ThemeEvent = std::variant<ToggleTheme>;

/// Switches between the dark and the light theme. Every run starts dark; the choice is
/// never stored.
class ThemeBloc : public Bloc<ThemeState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ isDark NOTIFY stateChanged)
    /// The theme in force.
    Q_PROPERTY(AppTheme *theme READ theme NOTIFY stateChanged)
    Q_PROPERTY(AppTheme *darkTheme READ darkTheme CONSTANT)
    Q_PROPERTY(AppTheme *lightTheme READ lightTheme CONSTANT)
public:
    // No default argument: Qt 6.4 builds a QML singleton with the default constructor when
    // there is one, ignoring create(), and QML would see a second controller.
    explicit ThemeBloc(QObject *parent);

    /// QML reaches the composition root's controller as a singleton.
    static ThemeBloc *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
    {
        return AppRoot::create<ThemeBloc>(qmlEngine, jsEngine);
    }

    void add(ThemeEvent event);
    Q_INVOKABLE void toggle() { add(ToggleTheme{}); }

    [[nodiscard]] bool isDark() const { return state().mode == ThemeMode::Dark; }
    [[nodiscard]] AppTheme *theme() const { return isDark() ? darkTheme() : lightTheme(); }
    [[nodiscard]] static AppTheme *darkTheme() { return AppTheme::darkTheme(); }
    [[nodiscard]] static AppTheme *lightTheme() { return AppTheme::lightTheme(); }

private:
    void onToggleTheme(const ToggleTheme &event);
};
