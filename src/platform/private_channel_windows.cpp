// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/private_channel.h"

#include <memory>
#include <vector>
#include <windows.h>

namespace vantaloop::platform {

namespace {

// The account a process runs as: its token's user SID, as bytes; empty when it cannot
// be read.
std::vector<BYTE> userOf(HANDLE process)
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    const std::unique_ptr<void, decltype(&::CloseHandle)> closing(token, &::CloseHandle);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> information(size);
    if (size == 0 || !::GetTokenInformation(token, TokenUser, information.data(), size, &size))
        return {};
    const PSID sid = reinterpret_cast<const TOKEN_USER *>(information.data())->User.Sid;
    if (!::IsValidSid(sid))
        return {};
    const auto *bytes = static_cast<const BYTE *>(sid);
    return {bytes, bytes + ::GetLengthSid(sid)};
}

} // namespace

bool isPrivateChannel(const QString & /*path*/)
{
    return true;
}

bool peerIsThisUser(qintptr descriptor)
{
    // The same handle names both ends: the peer is the end that is not this process.
    const auto pipe = reinterpret_cast<HANDLE>(descriptor);
    ULONG server = 0;
    ULONG client = 0;
    if (!::GetNamedPipeServerProcessId(pipe, &server) ||
        !::GetNamedPipeClientProcessId(pipe, &client))
        return false;
    const ULONG peer = server == ::GetCurrentProcessId() ? client : server;
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, peer);
    if (!process)
        return false;
    const std::unique_ptr<void, decltype(&::CloseHandle)> closing(process, &::CloseHandle);
    const std::vector<BYTE> theirs = userOf(process);
    return !theirs.empty() && theirs == userOf(::GetCurrentProcess());
}

} // namespace vantaloop::platform
