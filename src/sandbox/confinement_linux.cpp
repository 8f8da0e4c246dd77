// SPDX-License-Identifier: GPL-3.0-or-later
#include "sandbox/confinement_linux.h"

#include "sandbox/address_sanitizer.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/landlock.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vantaloop::sandbox {

namespace {

[[noreturn]] void giveUp(const char *what)
{
    std::fprintf(stderr, "vantaloop-decode: cannot confine the decoder: %s\n", what);
    std::_Exit(3);
}

#ifndef VANTALOOP_ADDRESS_SANITIZER
// What the process maps now, in bytes (the VmSize of /proc/self/status, read while
// files can still be opened).
qint64 mappedBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}
#endif

// Landlock, through its system calls (glibc has no wrappers): a ruleset that handles
// every file access the kernel knows and allows none. False where the kernel has no
// Landlock (too old, or not enabled at boot).
bool refuseFileAccess()
{
    const long abi =
        ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1)
        return false;
    landlock_ruleset_attr attributes{};
    attributes.handled_access_fs =
        LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE |
        LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR |
        LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
        LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK |
        LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
    // Rights of later versions, where this kernel knows them (Debian 12's 6.1: version 2).
#ifdef LANDLOCK_ACCESS_FS_REFER
    if (abi >= 2)
        attributes.handled_access_fs |= LANDLOCK_ACCESS_FS_REFER;
#endif
#ifdef LANDLOCK_ACCESS_FS_TRUNCATE
    if (abi >= 3)
        attributes.handled_access_fs |= LANDLOCK_ACCESS_FS_TRUNCATE;
#endif
    const int ruleset = int(::syscall(SYS_landlock_create_ruleset, &attributes,
                                      sizeof attributes.handled_access_fs, 0));
    if (ruleset < 0)
        return false;
    const bool restricted = ::syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    ::close(ruleset);
    return restricted;
}

// A condition on argument index of a system call (libseccomp's SCMP_A0 and the rest,
// which are C compound literals).
scmp_arg_cmp argument(unsigned index, scmp_compare compare, scmp_datum_t value,
                      scmp_datum_t other = 0)
{
    return {index, compare, value, other};
}

// The system calls decoding needs, each with why; files by name are refused, and every
// other call (sockets, exec, ptrace, a new process) ends the process (SIGSYS). Found by decoding
// every format the program reads under the filter (tst_decoder_helper's every-format test).
void loadFilter()
{
    scmp_filter_ctx filter = ::seccomp_init(SCMP_ACT_KILL_PROCESS);
    if (!filter)
        giveUp("seccomp_init");
    bool added = true;
    const auto allow = [&](int call) {
        added = added && ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0;
    };
    // The conversation: packets in and out, the picture's file read through the
    // descriptor that came with the request, descriptors closed.
    allow(SCMP_SYS(recvmsg));
    allow(SCMP_SYS(sendmsg));
    allow(SCMP_SYS(read));
    allow(SCMP_SYS(pread64));
    allow(SCMP_SYS(lseek));
    allow(SCMP_SYS(fstat));
    // glibc's fstat: a descriptor's status (AT_EMPTY_PATH), never a path's.
    added = added &&
            ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(newfstatat), 1,
                               argument(3, SCMP_CMP_MASKED_EQ, AT_EMPTY_PATH, AT_EMPTY_PATH)) == 0;
    allow(SCMP_SYS(close));
    // Files by name are refused softly (as Landlock refuses them), not by ending the
    // helper: a library that looks for an optional file (a font the drawing names, the
    // processor count in /sys) goes on without it.
    const auto refuse = [&](int call) {
        added = added && ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), call, 0) == 0;
    };
    for (const int call :
         {SCMP_SYS(open), SCMP_SYS(openat), SCMP_SYS(openat2), SCMP_SYS(stat), SCMP_SYS(lstat),
          SCMP_SYS(access), SCMP_SYS(faccessat), SCMP_SYS(faccessat2), SCMP_SYS(readlink),
          SCMP_SYS(readlinkat), SCMP_SYS(statx)})
        refuse(call);
    added = added && ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(newfstatat), 1,
                                        argument(3, SCMP_CMP_MASKED_EQ, AT_EMPTY_PATH, 0)) == 0;
    // Standard error (the libraries' warnings, a sanitizer's report).
    allow(SCMP_SYS(write));
    allow(SCMP_SYS(writev));
    // Memory: the allocator, the pictures' memory and huge-page hints.
    allow(SCMP_SYS(brk));
    allow(SCMP_SYS(mmap));
    allow(SCMP_SYS(munmap));
    allow(SCMP_SYS(mremap));
    allow(SCMP_SYS(mprotect));
    allow(SCMP_SYS(madvise));
    // The pixels' shared memory: made, sized and sealed here, handed to the program.
    allow(SCMP_SYS(memfd_create));
    allow(SCMP_SYS(ftruncate));
    added = added && ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(fcntl), 1,
                                        argument(1, SCMP_CMP_EQ, F_ADD_SEALS)) == 0;
    // Threads (libheif's tiles, libjxl's and libwebp's workers, dav1d, Qt's parallel
    // conversions) and their synchronisation. clone only with the flags of a thread:
    // a new process is refused.
    constexpr scmp_datum_t ThreadFlags =
        CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD | CLONE_SYSVSEM;
    added =
        added && ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(clone), 1,
                                    argument(0, SCMP_CMP_MASKED_EQ, ThreadFlags, ThreadFlags)) == 0;
    // glibc tries clone3 first and takes clone when it is not there; its flags lie in
    // memory the filter cannot look at.
    added = added && ::seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
    // Each Qt thread's event dispatcher makes an eventfd for its wake-ups, also in the
    // pool threads Qt scales large pictures on.
    allow(SCMP_SYS(eventfd2));
    allow(SCMP_SYS(futex));
    allow(SCMP_SYS(set_robust_list));
    allow(SCMP_SYS(rseq));
    allow(SCMP_SYS(sched_getaffinity)); // how many processors a library may use
    allow(SCMP_SYS(sched_yield));
    allow(SCMP_SYS(gettid));
    allow(SCMP_SYS(getpid));
    added = added && ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prctl), 1,
                                        argument(0, SCMP_CMP_EQ, PR_SET_NAME)) == 0; // thread names
    allow(SCMP_SYS(exit));
    allow(SCMP_SYS(exit_group));
    // Signals: a thread's own mask, an abort's raise, the processor-time limit's.
    allow(SCMP_SYS(rt_sigprocmask));
    allow(SCMP_SYS(rt_sigaction));
    allow(SCMP_SYS(rt_sigreturn));
    allow(SCMP_SYS(sigaltstack));
    added = added && ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1,
                                        argument(0, SCMP_CMP_EQ, scmp_datum_t(::getpid()))) == 0;
    // Time (the clocks the virtual dynamic object does not serve) and waits.
    allow(SCMP_SYS(clock_gettime));
    allow(SCMP_SYS(clock_nanosleep));
    allow(SCMP_SYS(nanosleep));
    allow(SCMP_SYS(getrusage));
    allow(SCMP_SYS(getrandom)); // hash seeds
#ifdef VANTALOOP_ADDRESS_SANITIZER
    // The sanitizer builds' own needs: UndefinedBehaviorSanitizer's check of an object's
    // dynamic type probes whether memory can be read by writing it into a pipe.
    allow(SCMP_SYS(pipe2));
#endif
    // The processor-time limit of each picture.
    allow(SCMP_SYS(prlimit64));
    allow(SCMP_SYS(getrlimit));
    allow(SCMP_SYS(setrlimit));
    if (!added || ::seccomp_load(filter) != 0) {
        ::seccomp_release(filter);
        giveUp("seccomp");
    }
    ::seccomp_release(filter);
}

} // namespace

void followParent(qint64 parentPid)
{
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        giveUp("PR_SET_PDEATHSIG");
    // The program may have ended before the line above: then the parent is another.
    if (qint64(::getppid()) != parentPid)
        std::_Exit(0);
}

void closeInheritedDescriptors(int keep)
{
    if (::syscall(SYS_close_range, unsigned(keep) + 1, ~0U, 0) != 0)
        giveUp("close_range");
}

HelperReady confine(qint64 addressSpaceBytes)
{
    HelperReady ready;
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        giveUp("PR_SET_NO_NEW_PRIVS");
#ifndef VANTALOOP_ADDRESS_SANITIZER
    const qint64 limit = mappedBytes() + addressSpaceBytes;
    const rlimit space{rlim_t(limit), rlim_t(limit)};
    if (::setrlimit(RLIMIT_AS, &space) != 0)
        giveUp("RLIMIT_AS");
    ready.addressSpace = limit;
#else
    Q_UNUSED(addressSpaceBytes)
#endif
    ready.fileAccess = refuseFileAccess();
    loadFilter();
    return ready;
}

void limitProcessorTime(int seconds)
{
    rusage used{};
    ::getrusage(RUSAGE_SELF, &used);
    const rlim_t now = rlim_t(used.ru_utime.tv_sec + used.ru_stime.tv_sec);
    // The hard limit stays: once lowered it could not be raised for the next picture.
    const rlimit limit{now + rlim_t(seconds), RLIM_INFINITY};
    ::setrlimit(RLIMIT_CPU, &limit);
}

} // namespace vantaloop::sandbox
