#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// The profile screens' rules in one place, for QML and C++ alike: the language cycle, the
/// support ticket and mail, initials, the music-volume range and the sign-in form checks.
class ProfileRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int minPasswordLength READ minPasswordLength CONSTANT)
    Q_PROPERTY(int minSignUpPasswordLength READ minSignUpPasswordLength CONSTANT)
    Q_PROPERTY(int minCategories READ minCategories CONSTANT)
    Q_PROPERTY(double musicVolumeMin READ musicVolumeMin CONSTANT)
    Q_PROPERTY(double musicVolumeMax READ musicVolumeMax CONSTANT)
    Q_PROPERTY(double musicVolumeStep READ musicVolumeStep CONSTANT)
public:
    /// A password set or changed on the profile.
    static constexpr int kMinPasswordLength = 8;
    /// The registration form's own, older rule.
    static constexpr int kMinSignUpPasswordLength = 6;
    /// Favourite categories first-run setup asks for.
    static constexpr int kMinCategories = 3;
    static constexpr int kMusicVolumeSteps = 10;
    static constexpr auto kAppVersion = "1.0.0 (9)";

    using QObject::QObject;
    static ProfileRules *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    [[nodiscard]] static int minPasswordLength() { return kMinPasswordLength; }
    [[nodiscard]] static int minSignUpPasswordLength() { return kMinSignUpPasswordLength; }
    [[nodiscard]] static int minCategories() { return kMinCategories; }
    [[nodiscard]] static double musicVolumeMin();
    [[nodiscard]] static double musicVolumeMax();
    [[nodiscard]] static double musicVolumeStep();

    /// "EN" -> "UK" -> "ES" -> "EN"; any other code gives "EN".
    Q_INVOKABLE [[nodiscard]] static QString nextLanguageCode(const QString &displayCode);
    /// "Tidelark_" + the first 8 characters of the user id, or "Tidelark_GUEST" when there is
    /// no id of at least 8 characters.
    Q_INVOKABLE [[nodiscard]] static QString ticketId(const QString &userId);
    /// The support mail with its ticket, the user's e-mail, version and system.
    Q_INVOKABLE [[nodiscard]] static QUrl supportMailUrl(const QString &supportAddress, const QString &userId,
                                                         const QString &userEmail);
    /// The first character of every word (single-space separated), upper-cased; "?" for none.
    Q_INVOKABLE [[nodiscard]] static QString initials(const QString &name);
    /// The region the profile page shows: the stored one normalised, "North America" when none.
    Q_INVOKABLE [[nodiscard]] static QString shownRegion(const QString &preferredRegion);
    /// The region the region page checks: the stored one normalised, empty when none.
    Q_INVOKABLE [[nodiscard]] static QString checkedRegion(const QString &preferredRegion);
    Q_INVOKABLE [[nodiscard]] static double clampMusicVolume(double volume);
    /// round(volume x 100) + "%".
    Q_INVOKABLE [[nodiscard]] static QString percentText(double volume);
    /// One "@", no blanks, a dot after the "@".
    Q_INVOKABLE [[nodiscard]] static bool isValidEmail(const QString &email);
    /// The first rule a new password breaks, as a text of the current language; empty when
    /// it passes. The password is checked as typed.
    Q_INVOKABLE [[nodiscard]] static QString passwordProblem(const QString &password);
};
