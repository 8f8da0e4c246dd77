// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace vantaloop::testing {

// A disk of a few pages (a tmpfs mounted on a temporary folder) that a test fills up,
// so a full disk is met for real. Only the superuser may mount one (CI runs as root);
// elsewhere mounted() is false and the test skips.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes)
    {
        if (::geteuid() != 0 || !m_dir.isValid())
            return;
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                            MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Writes a filler file until the disk is full, then gives back about left bytes.
    bool fillLeaving(qint64 left) const
    {
        const QByteArray name = QFile::encodeName(filePath(QStringLiteral(".filler")));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        const QByteArray page(4096, 'x');
        off_t full = 0;
        for (ssize_t n = 0; (n = ::write(fd, page.constData(), size_t(page.size()))) > 0;)
            full += n;
        const bool given = full > left && ::ftruncate(fd, full - off_t(left)) == 0;
        ::close(fd);
        return given;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace vantaloop::testing
