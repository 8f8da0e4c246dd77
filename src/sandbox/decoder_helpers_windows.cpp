// SPDX-License-Identifier: GPL-3.0-or-later
#include "sandbox/decoder_helpers.h"
#include "sandbox/decoder_protocol.h"
#include "sandbox/decoder_work.h"
#include "sandbox/helper_channel_windows.h"
#include "sandbox/helper_decode.h"
#include "sandbox/idle_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <atomic>
#include <chrono>
#include <io.h>
#include <vector>
#include <windows.h>

namespace vantaloop::sandbox {

namespace {

// One helper process in its job object, and the program's ends of its pipes.
struct Helper {
    Helper() = default;
    Helper(const Helper &) = delete;
    Helper &operator=(const Helper &) = delete;
    ~Helper()
    {
        for (HANDLE handle : {requests, replies, process, job}) {
            if (handle)
                ::CloseHandle(handle);
        }
    }
    HANDLE job = nullptr;
    HANDLE process = nullptr;
    HANDLE requests = nullptr; // written by the program
    HANDLE replies = nullptr;  // read by the program
    bool ready = false;        // its ready message has been read
};

// The job a helper runs in: its memory limited by the one-picture rule plus room for
// the libraries, no process of its own, no error box on a crash, and ended with the
// program (the job's only handle is the program's).
HANDLE newJob()
{
    HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE |
        JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION | JOB_OBJECT_LIMIT_ACTIVE_PROCESS;
    limits.BasicLimitInformation.ActiveProcessLimit = 1;
    limits.ProcessMemoryLimit = SIZE_T(DecodeLimitBytes + MemoryHeadroom);
    if (!::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits,
                                   sizeof limits)) {
        ::CloseHandle(job);
        return nullptr;
    }
    return job;
}

// Starts a helper in a job of its own; none when it cannot be started.
std::unique_ptr<Helper> startHelper(const QString &program)
{
    auto helper = std::make_unique<Helper>();
    helper->job = newJob();
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE theirInput = nullptr;
    HANDLE theirOutput = nullptr;
    if (!helper->job || !::CreatePipe(&theirInput, &helper->requests, &inherited, 0))
        return nullptr;
    if (!::CreatePipe(&helper->replies, &theirOutput, &inherited, 0)) {
        ::CloseHandle(theirInput);
        return nullptr;
    }
    // Only the helper's own ends are inherited, and only by it.
    ::SetHandleInformation(helper->requests, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(helper->replies, HANDLE_FLAG_INHERIT, 0);
    HANDLE inheritedHandles[] = {theirInput, theirOutput};
    SIZE_T listBytes = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &listBytes);
    std::vector<char> list(listBytes);
    auto *attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
    const bool listed = ::InitializeProcThreadAttributeList(attributes, 1, 0, &listBytes);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = theirInput;
    startup.StartupInfo.hStdOutput = theirOutput;
    startup.lpAttributeList = attributes;
    PROCESS_INFORMATION started{};
    QString command = QStringLiteral("\"%1\" --serve %2")
                          .arg(QDir::toNativeSeparators(program))
                          .arg(::GetCurrentProcessId());
    bool made = listed && ::UpdateProcThreadAttribute(
                              attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inheritedHandles,
                              sizeof inheritedHandles, nullptr, nullptr);
    // Suspended, so it is in its job before it runs a single instruction of its own.
    made = made && ::CreateProcessW(
                       nullptr, reinterpret_cast<wchar_t *>(command.data()), nullptr, nullptr, TRUE,
                       CREATE_SUSPENDED | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                       nullptr, &startup.StartupInfo, &started);
    if (listed)
        ::DeleteProcThreadAttributeList(attributes);
    ::CloseHandle(theirInput);
    ::CloseHandle(theirOutput);
    if (!made)
        return nullptr;
    helper->process = started.hProcess;
    const bool confined = ::AssignProcessToJobObject(helper->job, started.hProcess);
    if (!confined)
        ::TerminateProcess(started.hProcess, 1);
    else
        ::ResumeThread(started.hThread);
    ::CloseHandle(started.hThread);
    return confined ? std::move(helper) : nullptr;
}

// Ends helper (its whole job) and waits for it; returns how it ended, for the log.
QString endHelper(Helper &helper)
{
    if (!helper.process)
        return {};
    ::TerminateJobObject(helper.job, 1);
    ::WaitForSingleObject(helper.process, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(helper.process, &code);
    return QStringLiteral("exit code 0x%1").arg(code, 8, 16, QLatin1Char('0'));
}

void logConfinement()
{
    qCInfo(lcDecoding).noquote() << "Decoding helpers run confined: a job object limits each to"
                                 << ((DecodeLimitBytes + MemoryHeadroom) >> 20)
                                 << "MiB and no process of its own";
}

// What the pool of waiting helpers needs of this platform.
struct Platform {
    static std::unique_ptr<Helper> start(const QString &program) { return startHelper(program); }
    static QString end(Helper &helper) { return endHelper(helper); }
};

} // namespace

class DecoderHelpers::Helpers {
public:
    Helpers(const QString &program, double waitScale)
        : m_helpers(program)
        , m_waitScale(waitScale)
    {
    }

    DecodedPicture decode(const QString &path, QSize fitInto, qreal scale,
                          const std::stop_token &stop, const std::optional<ShownPlace> &shown);

private:
    enum class Wait { Answered, Ended, TimedOut };
    // The next packet from helper, at most until deadline: anonymous pipes wait for
    // nothing else, so the pipe is looked at every few milliseconds while the helper
    // runs.
    static Wait waitForPacket(Helper &helper, std::chrono::steady_clock::time_point deadline,
                              std::optional<WindowsPacket> &packet)
    {
        for (;;) {
            const std::optional<bool> waiting = packetWaiting(helper.replies);
            if (!waiting)
                return Wait::Ended;
            if (*waiting) {
                packet = readPacket(helper.replies);
                return packet ? Wait::Answered : Wait::Ended;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return Wait::TimedOut;
            if (::WaitForSingleObject(helper.process, 2) == WAIT_OBJECT_0 &&
                !packetWaiting(helper.replies).value_or(false))
                return Wait::Ended;
        }
    }
    Wait waitForAnswer(Helper &helper, std::chrono::steady_clock::time_point deadline,
                       std::optional<WindowsPacket> &packet)
    {
        for (;;) {
            const Wait wait = waitForPacket(helper, deadline, packet);
            if (wait != Wait::Answered || helper.ready)
                return wait;
            helper.ready = readReady(packet->bytes).has_value() && packet->handle == 0;
            if (!helper.ready)
                return Wait::Ended;
            if (!m_confinementLogged.exchange(true))
                logConfinement();
        }
    }
    // The picture in a reply; nothing when the reply is no reply or its pixels do not come
    // as it says.
    static std::optional<DecodedPicture> pictureOf(Helper &helper, const WindowsPacket &packet,
                                                   QFile &file)
    {
        const std::optional<DecodeReply> reply = readReply(packet.bytes);
        if (!reply || (packet.handle != 0) != reply->pixels.has_value())
            return std::nullopt;
        QImage image;
        if (reply->pixels) {
            // The section, taken out of the helper (its handle there closed).
            HANDLE section = nullptr;
            if (!::DuplicateHandle(helper.process, HANDLE(packet.handle), ::GetCurrentProcess(),
                                   &section, 0, FALSE,
                                   DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE))
                return std::nullopt;
            image = mapPixelSection(section, *reply->pixels);
            ::CloseHandle(section); // the view keeps it
            if (image.isNull())
                return std::nullopt;
        }
        DecodedPicture picture = pictureFrom(*reply, std::move(image));
        keepMovingSource(picture, file);
        return picture;
    }

    IdleHelpers<Helper, QString, Platform> m_helpers;
    double m_waitScale;
    std::atomic<bool> m_confinementLogged{false};
};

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
    const auto ownFile = HANDLE(::_get_osfhandle(file.handle()));

    // The file, handed into the helper's process for this request (it closes it).
    const auto send = [&](Helper &helper) {
        HANDLE theirs = nullptr;
        return ::DuplicateHandle(::GetCurrentProcess(), ownFile, helper.process, &theirs,
                                 GENERIC_READ, FALSE, 0) &&
               writePacket(helper.requests, message, quint64(theirs));
    };
    std::unique_ptr<Helper> helper = m_helpers.take();
    if (helper && !send(*helper)) {
        endHelper(*helper);
        helper = m_helpers.start();
        if (helper && !send(*helper))
            helper.reset();
    }
    if (!helper)
        return decodeFailed(DecodeFailure::DecoderStopped);

    const auto deadline = prepared.deadline;
    std::optional<WindowsPacket> packet;
    Wait wait = Wait::Ended;
    {
        // A stop ends the helper's work at once: its job is ended and the wait sees it.
        const std::stop_callback onStop(stop,
                                        [job = helper->job] { ::TerminateJobObject(job, 1); });
        wait = waitForAnswer(*helper, deadline, packet);
    }
    std::optional<DecodedPicture> picture;
    if (wait == Wait::Answered)
        picture = pictureOf(*helper, *packet, file);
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
    return QCoreApplication::applicationDirPath() + QStringLiteral("/vantaloop-decode.exe");
}

DecodedPicture DecoderHelpers::decode(const QString &path, QSize fitInto, qreal scale,
                                      const std::stop_token &stop,
                                      const std::optional<ShownPlace> &shown)
{
    return m_helpers->decode(path, fitInto, scale, stop, shown);
}

} // namespace vantaloop::sandbox
