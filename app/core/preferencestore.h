#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

// Raised when the store cannot be written; callers decide what that means for them.
class PreferenceStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The machine's key-value preference store: a flat map from text keys to booleans, reals,
/// texts and lists of texts. One INI file, written through on every change.
class PreferenceStore : public QObject
{
    Q_OBJECT
public:
    /// Opens (or creates) the store at filePath. A file that cannot be read or parsed is
    /// moved aside next to itself and the store starts empty.
    explicit PreferenceStore(const QString &filePath, QObject *parent = nullptr);
    ~PreferenceStore() override;

    static QString defaultFilePath();

    [[nodiscard]] QString filePath() const { return m_path; }
    /// Where a damaged file was moved to when the store was opened, if it was.
    [[nodiscard]] QString movedAsidePath() const { return m_movedAside; }

    [[nodiscard]] bool contains(const QString &key) const;
    [[nodiscard]] QStringList keys() const;

    // Getters give nullopt when the key is missing or holds a value of another type.
    [[nodiscard]] std::optional<bool> getBool(const QString &key) const;
    [[nodiscard]] std::optional<double> getDouble(const QString &key) const;
    [[nodiscard]] std::optional<QString> getString(const QString &key) const;
    [[nodiscard]] std::optional<QStringList> getStringList(const QString &key) const;

    // Setters write through to disk; they throw PreferenceStoreError when that fails, and the
    // key keeps its previous value then.
    void setBool(const QString &key, bool value);
    void setDouble(const QString &key, double value);
    void setString(const QString &key, const QString &value);
    void setStringList(const QString &key, const QStringList &value);
    void remove(const QString &key);

Q_SIGNALS:
    void valueChanged(const QString &key);

private:
    void write(const QString &key, const QVariant &value);
    void commit(const QString &key, const QVariant &previous);
    [[nodiscard]] QVariant raw(const QString &key) const;

    QString m_path;
    QString m_movedAside;
    std::unique_ptr<QSettings> m_settings;
};
