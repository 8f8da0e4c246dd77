// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/file_source.h"

#include "browse/folder_walk.h"
#include "imaging/picture_decoder.h"
#include "platform/file_probe.h"
#include "platform/folder_listing.h"
#include "platform/name_pattern.h"

#include <QDir>
#include <algorithm>

namespace vantaloop {

namespace {

// One box of the image-type filter: the caption shown beside it and the names it lets into the
// file list, several joined by ";".
struct ImageType {
    const char *caption;
    const char *pattern;
};

// Indexed by a TypeChecks position, so this order is the boxes' order and the order typePattern
// joins patterns in; the last row is the OtherTypes box.
constexpr ImageType imageTypes[FileSource::TypeCount] = {
    {"BMP - Windows bitmap", "*.bmp"},
    {"GIF - CompuServe GIF", "*.gif"},
    {"JPG - JPEG", "*.jpg"},
    {"PCX - Paintbrush", "*.pcx"},
    {"XBM - X-Windows bitmap", "*.xbm"},
    // Short enough for the column of the smallest screen, also at an 11-point font.
    {"Other - PNG, WebP, ...",
     "*.png;*.apng;*.webp;*.tif;*.tiff;*.svg;*.svgz;*.heic;*.heif;*.avif;*.jxl;"
     // Camera RAW files.
     "*.cr2;*.cr3;*.nef;*.nrw;*.arw;*.sr2;*.dng;*.raf;*.orf;*.rw2;*.pef;*.srw;*.3fr"},
};

// A function-local static, built once on first use, so every walk over everyType() gets a pattern
// that outlives it, as listerFor needs.
const platform::NamePattern &everyType()
{
    static const platform::NamePattern pattern(FileSource::everyTypePattern());
    return pattern;
}

// A path counts as a folder only when it is not an ordinary file and its names can be listed; a
// path that cannot be listed is no folder.
bool isFolder(const QString &path)
{
    return !platform::isOrdinaryFile(path) && platform::listFolderNames(path).ok;
}

// Every picture in listing, by name, each as a full path below folder.
void appendPictures(QStringList &paths, const QString &folder,
                    const platform::FolderListing &listing, const platform::NamePattern &pattern)
{
    // The folder joined with an empty name, so each file's name can be appended to it directly.
    const QString base = platform::joinPath(folder, QString());
    for (const platform::FolderEntry &file : listing.files) {
        // The listing was made for pattern, but takes still drops hidden and system files and
        // checks the name.
        if (FileSource::takes(pattern, file))
            paths.append(base + file.name);
    }
}

} // namespace

QString FileSource::everyTypePattern()
{
    // Every box's types, and the other names JPEG files go by, which no box names.
    return allTypesPattern() + QStringLiteral(";*.jpeg;*.jpe;*.jfif");
}

// The lister keeps only a reference: gather's local pattern lives through its walk, and
// everyType() lives to the program's end.
FolderLister FileSource::listerFor(const platform::NamePattern &pattern)
{
    return [&pattern](const QString &folder) {
        return platform::listFolderFor(folder, pattern);
    };
}

bool FileSource::takes(const platform::NamePattern &pattern, const platform::FolderEntry &file)
{
    return !file.hidden && pattern.matches(file.name);
}

// The folder part of a full path: up to its last separator, which stays where it is a
// root's.
QString FileSource::folderOf(const QString &path)
{
    // Both '/' and the native separator are looked for, and the later one wins, so "C:\pics/a.jpg"
    // splits at the '/'.
    qsizetype at = path.lastIndexOf(u'/');
    at = std::max(at, path.lastIndexOf(QDir::separator()));
    if (at < 0)
        return QString();
    const QString folder = path.left(at);
    // A root keeps its separator: "C:/a.jpg" gives "C:/" and "/a.jpg" gives "/", while
    // "C:/pics/a.jpg" gives "C:/pics"; a bare "a.jpg" gave an empty folder above.
    return folder.isEmpty() || folder.endsWith(u':') ? path.left(at + 1) : folder;
}

FileSource::FileSource(const platform::VolumeSource *volumes, platform::UserPrompts *prompts,
                       DriveFolders *driveFolders, QObject *parent)
    : QObject(parent)
    , m_browser(volumes, prompts, driveFolders, false)
{
    // The file list starts filtered by the default checks, JPG alone.
    m_browser.files()->setPattern(typePattern(m_types));
}

QString FileSource::typePattern(const TypeChecks &checked)
{
    QStringList patterns;
    // With only the JPG box checked the result is "*.jpg"; with no box checked it is empty.
    for (int i = 0; i < TypeCount; ++i) {
        if (checked[size_t(i)])
            patterns.append(QLatin1String(imageTypes[i].pattern));
    }
    return patterns.join(u';');
}

QString FileSource::typeCaption(int index)
{
    return tr(imageTypes[index].caption);
}

QString FileSource::allTypesPattern()
{
    // A default-initialised std::array of bool holds indeterminate values, so every element is set
    // before use.
    TypeChecks all;
    all.fill(true);
    return typePattern(all);
}

void FileSource::setTypeChecked(int index, bool checked)
{
    // index must be 0 to TypeCount - 1; it is not checked here.
    m_types[size_t(index)] = checked;
    m_browser.files()->setPattern(typePattern(m_types));
}

FileSource::Gathered FileSource::gather(bool recursive, const QList<int> &selectedRows) const
{
    Gathered gathered;
    const FileListModel &files = *m_browser.files();
    if (!recursive) {
        // Sorted so the paths follow the file list's order, whatever order the rows were selected
        // in.
        QList<int> rows = selectedRows;
        std::sort(rows.begin(), rows.end());
        for (int row : rows)
            gathered.paths.append(platform::joinPath(files.folder(), files.names().at(row)));
        // An origin is recorded only when at least one row was added.
        if (!rows.isEmpty())
            gathered.origins.append({files.folder(), false, files.pattern()});
        return gathered;
    }
    // Built from the file list's current pattern, so a recursive gather takes the same types the
    // list shows.
    const platform::NamePattern pattern(files.pattern());
    gathered.skipped = walkFolders(
        m_browser.folders()->path(),
        [&](const QString &folder, const platform::FolderListing &listing) {
            appendPictures(gathered.paths, folder, listing, pattern);
        },
        listerFor(pattern));
    // The shown folder is recorded even when the walk found no picture, so its folders can still
    // be watched.
    gathered.origins.append({m_browser.folders()->path(), true, files.pattern()});
    return gathered;
}

FileSource::Gathered FileSource::gatherItems(const QStringList &items)
{
    Gathered gathered;
    for (const QString &item : items) {
        // Checked in this order: a picture first, then a folder, then existence, which splits what
        // is missing from what is passed over.
        if (isPicture(item)) {
            gathered.paths.append(item);
            gathered.origins.append({folderOf(item), false, everyTypePattern()});
        } else if (isFolder(item)) {
            // Added to, since several dropped folders may each have unreadable folders below them.
            gathered.skipped += walkFolders(
                item,
                [&](const QString &folder, const platform::FolderListing &listing) {
                    appendPictures(gathered.paths, folder, listing, everyType());
                },
                listerFor(everyType()));
            gathered.origins.append({item, true, everyTypePattern()});
        } else if (!platform::fileStamp(item).exists()) {
            gathered.missing.append(item);
        } else {
            gathered.passedOver.append(item);
        }
    }
    return gathered;
}

bool FileSource::isPicture(const QString &path)
{
    // A named file is a choice the user made: its content decides where its name does
    // not (a photo.jpeg, a picture without an extension).
    return platform::isOrdinaryFile(path) && (everyType().matches(path) || startsLikePicture(path));
}

bool FileSource::isPictureOrFolder(const QString &path)
{
    return isPicture(path) || isFolder(path);
}

FileSource::Gathered FileSource::picturesBeside(const QString &picture)
{
    Gathered gathered;
    const QString folder = folderOf(picture);
    const platform::FolderListing listing = platform::listFolderFor(folder, everyType());
    // The listing is made before this check, but an empty folder or a failed listing leaves the
    // picture alone, with no origin.
    if (folder.isEmpty() || !listing.ok) {
        gathered.paths.append(picture);
        return gathered;
    }
    appendPictures(gathered.paths, folder, listing, everyType());
    // The picture may not be in the listing, being taken by its content or being hidden, so it is
    // appended after its neighbours.
    if (!gathered.paths.contains(picture))
        gathered.paths.append(picture);
    gathered.origins.append({folder, false, everyTypePattern()});
    return gathered;
}

} // namespace vantaloop
