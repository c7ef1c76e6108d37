/*
 * Copies pictures into a folder under names built from the scheduler's clock. requestAccess()
 * creates the folder while putImage() does not, so callers need access first. With no folder to be
 * found, the calls give up with false or an empty string.
 */
#include "gallerysaver.h"

#include "core/logging.h"
#include "core/scheduler.h"
#include "main/approot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

constexpr auto logTag = u"[Gallery] ";

} // namespace

PicturesFolderSaver::PicturesFolderSaver(QString folder)
    : m_folder(std::move(folder))
{
}

QString PicturesFolderSaver::folder() const
{
    if (!m_folder.isEmpty())
        return m_folder;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QString() : pictures + u"/Tidelark"_s;
}

bool PicturesFolderSaver::hasAccess()
{
    const QFileInfo info(folder());
    return !info.filePath().isEmpty() && info.isDir() && info.isWritable();
}

bool PicturesFolderSaver::requestAccess()
{
    const QString dir = folder();
    // mkpath() also succeeds when the folder is already there, so asking again does no harm;
    // hasAccess() still checks that it is writable.
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        logTagged(logTag, u"Cannot create the pictures folder"_s);
        return false;
    }
    return hasAccess();
}

QString PicturesFolderSaver::putImage(const QString &filePath)
{
    const QString dir = folder();
    if (dir.isEmpty())
        return {};
    const QString stem = u"Tidelark "_s + AppRoot::current().scheduler().now().toString(u"yyyy-MM-dd HH.mm.ss"_s);
    // QFile::copy never replaces an existing file, so a name taken meanwhile moves on.
    for (int n = 1; n < 1000; ++n) {
        // A second picture within the same second gets " (2)" before ".png".
        const QString target = dir + u'/' + stem + (n == 1 ? QString() : u" (%1)"_s.arg(n)) + u".png"_s;
        if (QFileInfo::exists(target))
            continue;
        if (QFile::copy(filePath, target))
            return target;
        // No file at the target means the copy itself failed, so another name would not help.
        if (!QFileInfo::exists(target)) {
            logTagged(logTag, u"Could not write the picture"_s);
            return {};
        }
    }
    return {};
}
