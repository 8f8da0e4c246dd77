// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_names.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantaloop::testing {

// The user nobody: no rights beyond a file's permissions.
inline constexpr uid_t OrdinaryUser = 65534;

// In a child process of root: takes nobody's user and group ids, for good.
inline bool becomeOrdinaryUser()
{
    return ::setgroups(0, nullptr) == 0 &&
           ::setresgid(OrdinaryUser, OrdinaryUser, OrdinaryUser) == 0 &&
           ::setresuid(OrdinaryUser, OrdinaryUser, OrdinaryUser) == 0 &&
           ::geteuid() == OrdinaryUser;
}

// Starts work as another user while this process goes on (root only): in a child
// process as nobody, whose exit status is what work returns, 125 when it could not give
// up root. The child's id; -1 when none started.
inline pid_t startAsOtherUser(const std::function<int()> &work)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(becomeOrdinaryUser() ? work() : 125);
    return child;
}

// Runs work as an ordinary user, as most users of the program are: when the test runs
// as root (CI does), in a child process that takes nobody's user and group ids, after
// the folders given are handed to that user; otherwise right here. What work returns
// comes back; "<failed>" when the child could not give up root or did not finish.
inline QByteArray asOrdinaryUser(const std::function<QByteArray()> &work,
                                 const QStringList &folders = {})
{
    if (::geteuid() != 0)
        return work();
    for (const QString &folder : folders) {
        if (::chown(platform::encodeFileName(folder).constData(), OrdinaryUser, OrdinaryUser) != 0)
            return "<failed>";
    }
    int channel[2];
    if (::pipe(channel) != 0)
        return "<failed>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const bool dropped = becomeOrdinaryUser();
        const QByteArray result = dropped ? work() : QByteArray("<failed>");
        for (qsizetype at = 0; at < result.size();) {
            const ssize_t n =
                ::write(channel[1], result.constData() + at, size_t(result.size() - at));
            if (n <= 0)
                break;
            at += n;
        }
        ::_exit(dropped ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray result;
    char buffer[4096];
    for (ssize_t n = 0; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return "<failed>";
    return result;
}

} // namespace vantaloop::testing
