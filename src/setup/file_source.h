// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browse/folder_browser.h"
#include "browse/folder_walk.h"
#include "platform/folder_listing.h"
#include "platform/message_list.h"
#include "platform/name_pattern.h"

#include <QObject>
#include <array>

namespace vantaloop {

// The setup window's file source: its browsing (hidden and system files not listed),
// the image-type filter over the file list, and gathering the full paths that Add
// puts into the slide list.
class FileSource : public QObject {
    Q_OBJECT

public:
    // The five long-standing types, then one box for every newer format the program
    // shows (OtherTypes).
    static constexpr int TypeCount = 6;
    static constexpr int OtherTypes = 5;
    using TypeChecks = std::array<bool, TypeCount>;

    FileSource(const platform::VolumeSource *volumes, platform::UserPrompts *prompts,
               DriveFolders *driveFolders, QObject *parent = nullptr);

    FolderBrowser &browser() { return m_browser; }
    const FolderBrowser &browser() const { return m_browser; }

    // "*.bmp", "*.gif", ... for the checked types in index order, ";" between.
    static QString typePattern(const TypeChecks &checked);
    static QString typeCaption(int index);
    // Every type the program shows, checked or not: how a dropped or named file is
    // known for a picture.
    static QString allTypesPattern();
    const TypeChecks &typeChecks() const { return m_types; }
    void setTypeChecked(int index, bool checked);

    // A folder that gathered paths came from: alone, or with every folder below it,
    // and the names its files had to match.
    struct Origin {
        QString folder;
        bool recursive = false;
        QString pattern;

        bool operator==(const Origin &) const = default;
    };

    struct Gathered {
        QStringList paths;          // in the order of adding
        platform::Failures skipped; // folders that could not be read
        // Dropped or named items that are neither a picture nor a folder, and those
        // that do not exist.
        QStringList passedOver;
        QStringList missing;
        QList<Origin> origins;
    };
    // Recursive: every listed file of the shown folder and all folders below it,
    // deepest first. Otherwise the given rows of the file list.
    Gathered gather(bool recursive, const QList<int> &selectedRows) const;

    // Items dropped on a window or named on the command line: each picture (any type
    // the program shows, by its name, or else by its content) itself, each folder with
    // every picture below it (by name), deepest first; anything else is passed over,
    // what does not exist apart.
    static Gathered gatherItems(const QStringList &items);
    // True when path is a picture by the rule above; or that or a folder.
    static bool isPicture(const QString &path);
    static bool isPictureOrFolder(const QString &path);
    // The pictures of the folder that holds picture, the picture itself among them
    // also where its folder cannot be listed.
    static Gathered picturesBeside(const QString &picture);
    // Whether a folder's file is gathered under pattern: listed (not hidden or system)
    // and of a type the pattern names.
    static bool takes(const platform::NamePattern &pattern, const platform::FolderEntry &file);
    // A walk's listing for gathering what pattern takes: the attributes are read only
    // for those names. pattern must outlive the walk.
    static FolderLister listerFor(const platform::NamePattern &pattern);
    // The names a picture dropped or named, or the pictures of a folder so given, go by.
    static QString everyTypePattern();
    // The folder a full path's file is in.
    static QString folderOf(const QString &path);

private:
    FolderBrowser m_browser;
    TypeChecks m_types{false, false, true, false, false, false};
};

} // namespace vantaloop
