// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/file_source.h"

#include "browse/folder_walk.h"
#include "platform/name_pattern.h"

#include <QDir>
#include <algorithm>

namespace vantaloop {

namespace {

struct ImageType {
    const char *caption;
    const char *pattern;
};

constexpr ImageType imageTypes[FileSource::TypeCount] = {
    {"BMP - Windows bitmap", "*.bmp"}, {"GIF - CompuServe GIF", "*.gif"},   {"JPG - JPEG", "*.jpg"},
    {"PCX - Paintbrush", "*.pcx"},     {"XBM - X-Windows bitmap", "*.xbm"},
};

} // namespace

FileSource::FileSource(const platform::VolumeSource *volumes, platform::UserPrompts *prompts,
                       DriveFolders *driveFolders, QObject *parent)
    : QObject(parent)
    , m_browser(volumes, prompts, driveFolders, false)
{
    m_browser.files()->setPattern(typePattern(m_types));
}

QString FileSource::typePattern(const TypeChecks &checked)
{
    QStringList patterns;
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

void FileSource::setTypeChecked(int index, bool checked)
{
    m_types[size_t(index)] = checked;
    m_browser.files()->setPattern(typePattern(m_types));
}

FileSource::Gathered FileSource::gather(bool recursive, const QList<int> &selectedRows) const
{
    Gathered gathered;
    const FileListModel &files = *m_browser.files();
    if (!recursive) {
        QList<int> rows = selectedRows;
        std::sort(rows.begin(), rows.end());
        for (int row : rows)
            gathered.paths.append(platform::joinPath(files.folder(), files.names().at(row)));
        return gathered;
    }
    const platform::NamePattern pattern(files.pattern());
    gathered.skipped =
        walkFolders(m_browser.folders()->path(),
                    [&](const QString &folder, const platform::FolderListing &listing) {
                        const QString base = platform::joinPath(folder, QString());
                        for (const platform::FolderEntry &file : listing.files) {
                            if (!file.hidden && pattern.matches(file.name))
                                gathered.paths.append(base + file.name);
                        }
                    });
    return gathered;
}

} // namespace vantaloop
