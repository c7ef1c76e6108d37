#pragma once

#include <QString>

/// Keeps pictures where the user's photos live.
class GallerySaver
{
public:
    virtual ~GallerySaver() = default;
    /// True when pictures can be written now.
    virtual bool hasAccess() = 0;
    /// Asks for access (or prepares the place); true when granted.
    virtual bool requestAccess() = 0;
    /// Copies the picture file into the gallery under a new name; the saved file's path, or
    /// an empty string when it could not be written.
    virtual QString putImage(const QString &filePath) = 0;
};

/// A "Tidelark" folder in the user's Pictures folder (XDG_PICTURES_DIR from user-dirs.dirs),
/// or in the folder given. Files are named after the time of saving and never overwrite one
/// already there.
class PicturesFolderSaver final : public GallerySaver
{
public:
    /// An empty folder means <Pictures>/Tidelark, looked up on every call so a changed
    /// user-dirs setting is followed.
    explicit PicturesFolderSaver(QString folder = {});
    bool hasAccess() override;
    bool requestAccess() override;
    QString putImage(const QString &filePath) override;
    [[nodiscard]] QString folder() const;

private:
    QString m_folder;
};
