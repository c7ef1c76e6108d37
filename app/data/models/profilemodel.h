#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

/// The user's profile as the backend's "profiles" row holds it. A plain value.
class ProfileModel
{
public:
    ProfileModel() = default;
    ProfileModel(QString id, QString fullName, QString email, QString avatarUrl, QString region, QString language,
                 QStringList categories, bool hasCompletedSetup);

    /// Never throws: an internal failure is logged and gives the empty profile.
    [[nodiscard]] static ProfileModel fromJson(const QJsonObject &map);
    /// Every value under both of its names ("name"/"full_name", "region"/"preferred_region", ...).
    [[nodiscard]] QJsonObject toLegacyMap() const;

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &fullName() const { return m_fullName; }
    [[nodiscard]] const QString &email() const { return m_email; }
    [[nodiscard]] const QString &avatarUrl() const { return m_avatarUrl; }
    [[nodiscard]] const QString &region() const { return m_region; }
    [[nodiscard]] const QString &language() const { return m_language; }
    [[nodiscard]] const QStringList &categories() const { return m_categories; }
    [[nodiscard]] bool hasCompletedSetup() const { return m_hasCompletedSetup; }

    bool operator==(const ProfileModel &) const = default;

private:
    QString m_id;
    QString m_fullName;
    QString m_email;
    QString m_avatarUrl;
    QString m_region = QStringLiteral("North America");
    QString m_language = QStringLiteral("en");
    QStringList m_categories;
    bool m_hasCompletedSetup = false;
};
