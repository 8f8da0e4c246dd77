// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <unistd.h>

namespace vantaloop::testing {

// A small FAT file system mounted through FUSE (fusefat) on a temporary folder: names
// that ignore letter case, each spelling with an inode number of its own, and neither
// RENAME_NOREPLACE, RENAME_EXCHANGE, hard links nor extended attributes, as a memory
// card or some network file systems give. Only the superuser mounts one here (CI runs
// as root); elsewhere, or without /dev/fuse, mounted() is false and the test skips.
class FatDisk {
public:
    FatDisk()
    {
        if (::geteuid() != 0 || !m_dir.isValid() || ::access("/dev/fuse", R_OK | W_OK) != 0 ||
            QStandardPaths::findExecutable(QStringLiteral("fusefat")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat"), {"/usr/sbin", "/sbin"})
                .isEmpty())
            return;
        const QString image = m_dir.filePath(QStringLiteral("fat.img"));
        m_mountPoint = m_dir.filePath(QStringLiteral("mnt"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(8 << 20))
            return;
        file.close();
        if (!QDir().mkpath(m_mountPoint) || run(QStringLiteral("/usr/sbin/mkfs.vfat"), {image}) ||
            run(QStringLiteral("fusefat"), {"-o", "rw+", image, m_mountPoint}))
            return;
        m_mounted = true;
    }
    ~FatDisk()
    {
        if (!m_mounted)
            return;
        // A walk leaves the current folder inside; it would keep the disk busy.
        if (::chdir("/") != 0)
            qWarning("cannot leave the FAT disk");
        // Lazily if something still holds it: the mount goes now, the file system
        // when it is let go.
        if (run(QStringLiteral("fusermount"), {"-u", m_mountPoint}) != 0)
            run(QStringLiteral("fusermount"), {"-u", "-z", m_mountPoint});
    }
    FatDisk(const FatDisk &) = delete;
    FatDisk &operator=(const FatDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_mountPoint; }

private:
    // Non-zero when the program failed.
    static int run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, arguments);
        if (!process.waitForFinished(30000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QTemporaryDir m_dir;
    QString m_mountPoint;
    bool m_mounted = false;
};

} // namespace vantaloop::testing
