// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browse/folder_browser.h"

#include <QObject>
#include <array>

namespace vantaloop {

// The setup window's file source: its browsing (hidden and system files not listed),
// the image-type filter over the file list, and gathering the full paths that Add
// puts into the slide list.
class FileSource : public QObject {
    Q_OBJECT

public:
    static constexpr int TypeCount = 5;
    using TypeChecks = std::array<bool, TypeCount>;

    FileSource(const platform::VolumeSource *volumes, platform::UserPrompts *prompts,
               DriveFolders *driveFolders, QObject *parent = nullptr);

    FolderBrowser &browser() { return m_browser; }
    const FolderBrowser &browser() const { return m_browser; }

    // "*.bmp", "*.gif", ... for the checked types in index order, ";" between.
    static QString typePattern(const TypeChecks &checked);
    static QString typeCaption(int index);
    const TypeChecks &typeChecks() const { return m_types; }
    void setTypeChecked(int index, bool checked);

    struct Gathered {
        QStringList paths;   // in the order of adding
        QStringList skipped; // folders that could not be read
    };
    // Recursive: every listed file of the shown folder and all folders below it,
    // deepest first. Otherwise the given rows of the file list.
    Gathered gather(bool recursive, const QList<int> &selectedRows) const;

private:
    FolderBrowser m_browser;
    TypeChecks m_types{false, false, true, false, false};
};

} // namespace vantaloop
