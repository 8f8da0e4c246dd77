// SPDX-License-Identifier: GPL-3.0-or-later
#include "sandbox/decoder_helpers.h"
#include "sandbox/decoder_protocol.h"
#include "sandbox/decoder_service.h"
#include "sandbox/helper_channel_linux.h"
#include "sandbox/helper_decode.h"
#include "sandbox/idle_helpers.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace vantaloop::sandbox {

namespace {

// One helper process and the program's end of its socket.
struct Helper {
    pid_t pid = -1;
    OwnedFd socket;
    bool ready = false; // its ready message has been read
};

// Starts a helper; none when it cannot be started.
std::unique_ptr<Helper> startHelper(const QByteArray &program)
{
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return nullptr;
    auto helper = std::make_unique<Helper>();
    helper->socket = OwnedFd(ends[0]);
    const OwnedFd theirs(ends[1]);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // Its socket where it looks for it; nothing to read, nothing to say on its output.
    ::posix_spawn_file_actions_adddup2(&actions, theirs.get(), HelperSocket);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const QByteArray parent = QByteArray::number(qint64(::getpid()));
    char serve[] = "--serve";
    QByteArray name = program;
    QByteArray parentArgument = parent;
    char *arguments[] = {name.data(), serve, parentArgument.data(), nullptr};
    const int started =
        ::posix_spawn(&helper->pid, program.constData(), &actions, nullptr, arguments, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return nullptr;
    return helper;
}

// Ends helper by its own process id and waits for it; returns how it ended, for the log.
QString endHelper(Helper &helper)
{
    if (helper.pid <= 0)
        return {};
    // Killed before its socket closes, or it might end of itself on seeing it close.
    ::kill(helper.pid, SIGKILL);
    helper.socket = OwnedFd();
    int status = 0;
    pid_t waited = 0;
    do
        waited = ::waitpid(helper.pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    helper.pid = -1;
    if (waited <= 0)
        return {};
    if (WIFSIGNALED(status))
        return QStringLiteral("signal %1 (%2)")
            .arg(WTERMSIG(status))
            .arg(QString::fromLatin1(::sigabbrev_np(WTERMSIG(status))));
    return QStringLiteral("exit status %1").arg(WEXITSTATUS(status));
}

void logConfinement(const HelperReady &ready)
{
    const QString space =
        ready.addressSpace < 0
            ? QStringLiteral("no address-space limit (sanitizer build)")
            : QStringLiteral("address space limited to %1 MiB").arg(ready.addressSpace >> 20);
    qCInfo(lcDecoding).noquote() << "Decoding helpers run confined: system calls filtered,"
                                 << (ready.fileAccess ? "file access refused by Landlock,"
                                                      : "Landlock not available,")
                                 << space;
}

// What the pool of waiting helpers needs of this platform.
struct Platform {
    static std::unique_ptr<Helper> start(const QByteArray &program) { return startHelper(program); }
    static QString end(Helper &helper) { return endHelper(helper); }
};

} // namespace

class DecoderHelpers::Helpers {
public:
    Helpers(const QString &program, double waitScale)
        : m_helpers(QFile::encodeName(program))
        , m_waitScale(waitScale)
    {
    }

    DecodedPicture decode(const QString &path, QSize fitInto, qreal scale,
                          const std::stop_token &stop, const std::optional<ShownPlace> &shown);

private:
    enum class Wait { Answered, Ended, TimedOut };
    // Waits for the next packet from helper, at most until deadline.
    static Wait waitForPacket(Helper &helper, std::chrono::steady_clock::time_point deadline,
                              std::optional<Packet> &packet);
    // The helper's answer to the request sent to it: the ready message of a new helper
    // comes first, and the first of these the pool sees is logged.
    Wait waitForAnswer(Helper &helper, std::chrono::steady_clock::time_point deadline,
                       std::optional<Packet> &packet);
    // The picture in a reply; nothing when the reply is no reply or its pixels do not come
    // as it says, and the helper is not to be trusted any more.
    static std::optional<DecodedPicture> pictureOf(const Packet &packet, QFile &file);

    IdleHelpers<Helper, QByteArray, Platform> m_helpers;
    double m_waitScale;
    std::atomic<bool> m_confinementLogged{false};
};

DecoderHelpers::Helpers::Wait DecoderHelpers::Helpers::waitForPacket(
    Helper &helper, std::chrono::steady_clock::time_point deadline, std::optional<Packet> &packet)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Wait::TimedOut;
        pollfd socket{helper.socket.get(), POLLIN, 0};
        const int ready = ::poll(&socket, 1, int(std::min<qint64>(left.count(), INT_MAX)));
        if (ready < 0 && errno != EINTR)
            return Wait::Ended;
        if (ready <= 0)
            continue;
        packet = receivePacket(helper.socket.get());
        return packet ? Wait::Answered : Wait::Ended;
    }
}

DecoderHelpers::Helpers::Wait DecoderHelpers::Helpers::waitForAnswer(
    Helper &helper, std::chrono::steady_clock::time_point deadline, std::optional<Packet> &packet)
{
    for (;;) {
        const Wait wait = waitForPacket(helper, deadline, packet);
        if (wait != Wait::Answered || helper.ready)
            return wait;
        const std::optional<HelperReady> ready = readReady(packet->bytes);
        helper.ready = ready && packet->fds.empty();
        if (!helper.ready)
            return Wait::Ended;
        if (!m_confinementLogged.exchange(true))
            logConfinement(*ready);
    }
}

std::optional<DecodedPicture> DecoderHelpers::Helpers::pictureOf(const Packet &packet, QFile &file)
{
    const std::optional<DecodeReply> reply = readReply(packet.bytes);
    if (!reply || packet.fds.size() != (reply->pixels ? 1U : 0U))
        return std::nullopt;
    QImage image;
    if (reply->pixels) {
        image = mapPixels(packet.fds.front().get(), *reply->pixels);
        if (image.isNull())
            return std::nullopt;
    }
    DecodedPicture picture = pictureFrom(*reply, std::move(image));
    keepMovingSource(picture, file);
    return picture;
}

DecodedPicture DecoderHelpers::Helpers::decode(const QString &path, QSize fitInto, qreal scale,
                                               const std::stop_token &stop,
                                               const std::optional<ShownPlace> &shown)
{
    HelperDecode prepared;
    if (std::optional<DecodedPicture> failed =
            prepareDecode(path, fitInto, scale, stop, shown, m_waitScale, prepared))
        return *std::move(failed);
    QFile &file = prepared.file;
    const QByteArray &message = prepared.request;
    const int fds[] = {file.handle()};

    std::unique_ptr<Helper> helper = m_helpers.take();
    // An idle helper may have ended meanwhile (the system ran short of memory): one more
    // try with a new one.
    if (helper && !sendPacket(helper->socket.get(), message, fds)) {
        endHelper(*helper);
        helper = m_helpers.start();
        if (helper && !sendPacket(helper->socket.get(), message, fds))
            helper.reset();
    }
    if (!helper)
        return decodeFailed(DecodeFailure::DecoderStopped);

    const auto deadline = prepared.deadline;
    std::optional<Packet> packet;
    Wait wait = Wait::Ended;
    {
        // A stop ends the helper's work at once: its socket closes and the wait ends.
        // The callback is gone (and done) before the helper is waited for, so its
        // process id cannot have been given to another process meanwhile.
        const std::stop_callback onStop(stop, [pid = helper->pid] { ::kill(pid, SIGKILL); });
        wait = waitForAnswer(*helper, deadline, packet);
    }
    std::optional<DecodedPicture> picture;
    if (wait == Wait::Answered)
        picture = pictureOf(*packet, file);
    return m_helpers.settle(std::move(helper), std::move(picture), wait == Wait::TimedOut, stop,
                            path);
}

DecoderHelpers::DecoderHelpers(const QString &program, double waitScale)
    : m_helpers(std::make_unique<Helpers>(program, waitScale))
{
}

DecoderHelpers::~DecoderHelpers() = default;

QString DecoderHelpers::defaultProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/vantaloop-decode");
}

DecodedPicture DecoderHelpers::decode(const QString &path, QSize fitInto, qreal scale,
                                      const std::stop_token &stop,
                                      const std::optional<ShownPlace> &shown)
{
    return m_helpers->decode(path, fitInto, scale, stop, shown);
}

} // namespace vantaloop::sandbox
