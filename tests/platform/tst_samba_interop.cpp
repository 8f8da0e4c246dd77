// SPDX-License-Identifier: GPL-3.0-or-later
// The attributes as Samba sees them: a private smbd on 127.0.0.1 shares a temporary
// folder; what the program sets, smbclient reads, and what smbclient sets, the program
// reads, for every combination of read-only, hidden, system and archive.
#include "platform/file_attributes.h"
#include "platform/file_names.h"
#include "support/test_support.h"
#include "support/tree_snapshot.h"
#include "tools/attribute_tool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantaloop;

namespace {

// A port on 127.0.0.1 that nothing listens on now.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool listening(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool open = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return open;
}

// An smbd of the test's own: its configuration, lock, state, cache, pid and log
// folders in a temporary folder, one share there open to guests, listening on
// 127.0.0.1 alone at a free port. Started as root, as Samba is; stopped at the end.
class PrivateSamba {
public:
    PrivateSamba()
    {
        const QString smbd =
            QStandardPaths::findExecutable(QStringLiteral("smbd"), {"/usr/sbin", "/sbin"});
        if (smbd.isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("smbclient")).isEmpty()) {
            m_error = QStringLiteral("smbd and smbclient are not installed (scripts/bootstrap)");
            return;
        }
        if (::geteuid() != 0) {
            m_error = QStringLiteral("smbd is started as root here");
            return;
        }
        const QDir dir(m_dir.path());
        for (const char *folder :
             {"lock", "state", "cache", "pid", "private", "ncalrpc", "log", "share"})
            dir.mkpath(QLatin1String(folder));
        // The guest account reaches the share through the temporary folder.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                QFileDevice::ExeOther);
        ::chmod(QFile::encodeName(share()).constData(), 0777);
        m_port = freePort();
        QFile config(m_dir.filePath(QStringLiteral("smb.conf")));
        if (!config.open(QIODevice::WriteOnly)) {
            m_error = config.errorString();
            return;
        }
        config.write(QStringLiteral("[global]\n"
                                    "server role = standalone server\n"
                                    "interfaces = 127.0.0.1\n"
                                    "bind interfaces only = yes\n"
                                    "smb ports = %2\n"
                                    "disable netbios = yes\n"
                                    "lock directory = %1/lock\n"
                                    "state directory = %1/state\n"
                                    "cache directory = %1/cache\n"
                                    "pid directory = %1/pid\n"
                                    "private dir = %1/private\n"
                                    "ncalrpc dir = %1/ncalrpc\n"
                                    "log file = %1/log/log.%m\n"
                                    "log level = 1\n"
                                    "passdb backend = tdbsam:%1/private/passdb.tdb\n"
                                    "load printers = no\n"
                                    "disable spoolss = yes\n"
                                    "map to guest = Bad User\n"
                                    "store dos attributes = yes\n"
                                    "[share]\n"
                                    "path = %1/share\n"
                                    "read only = no\n"
                                    "guest ok = yes\n")
                         .arg(m_dir.path())
                         .arg(m_port)
                         .toUtf8());
        config.close();
        m_config = config.fileName();
        // Without --no-process-group smbd leads a process group of its own, so what it
        // sends its group on the way out reaches no one here.
        m_smbd.setProcessChannelMode(QProcess::MergedChannels);
        m_smbd.setStandardOutputFile(m_dir.filePath(QStringLiteral("log/smbd.out")));
        m_smbd.start(smbd, {QStringLiteral("--foreground"), QStringLiteral("-s"), m_config});
        if (!m_smbd.waitForStarted() ||
            !QTest::qWaitFor([this] { return listening(m_port); }, 30000)) {
            m_error = QStringLiteral("smbd did not start: ") + log();
        }
    }
    ~PrivateSamba()
    {
        if (m_smbd.state() == QProcess::NotRunning)
            return;
        m_smbd.terminate();
        if (!m_smbd.waitForFinished(10000))
            m_smbd.kill();
        m_smbd.waitForFinished();
    }
    PrivateSamba(const PrivateSamba &) = delete;
    PrivateSamba &operator=(const PrivateSamba &) = delete;

    QString error() const { return m_error; }
    QString share() const { return m_dir.filePath(QStringLiteral("share")); }

    // Runs the commands in one smbclient session as a guest; what it printed.
    QString client(const QStringList &commands) const
    {
        QProcess smbclient;
        smbclient.setProcessChannelMode(QProcess::MergedChannels);
        smbclient.start(QStringLiteral("smbclient"),
                        {QStringLiteral("-s"), m_config, QStringLiteral("-p"),
                         QString::number(m_port), QStringLiteral("-N"),
                         QStringLiteral("//127.0.0.1/share"), QStringLiteral("-c"),
                         commands.join(u';')});
        smbclient.waitForFinished(60000);
        return QString::fromUtf8(smbclient.readAll());
    }

    // Everything smbd logged.
    QString log() const
    {
        QString text;
        for (const QFileInfo &file :
             QDir(m_dir.filePath(QStringLiteral("log"))).entryInfoList(QDir::Files)) {
            QFile log(file.filePath());
            if (log.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(log.readAll());
        }
        return text;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_smbd;
    QString m_config;
    QString m_error;
    int m_port = 0;
};

constexpr std::array<std::pair<unsigned, char>, 4> Letters{
    {{0x1, 'r'}, {0x2, 'h'}, {0x4, 's'}, {0x20, 'a'}}};

// The mask of the i-th combination of read-only, hidden, system and archive.
unsigned maskOf(int i)
{
    unsigned mask = 0;
    for (size_t bit = 0; bit < Letters.size(); ++bit) {
        if (i >> bit & 1)
            mask |= Letters.at(bit).first;
    }
    return mask;
}

// smbclient's setmode letters for a mask.
QString lettersOf(unsigned mask)
{
    QString letters;
    for (const auto &[value, letter] : Letters) {
        if (mask & value)
            letters += QLatin1Char(letter);
    }
    return letters;
}

// The attribute values "allinfo" printed, in order: "attributes: RH (3)".
QList<unsigned> attributesShown(const QString &output)
{
    QList<unsigned> values;
    static const QRegularExpression line(QStringLiteral("^attributes: .*\\(([0-9a-f]+)\\)$"),
                                         QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &match : line.globalMatch(output))
        values.append(match.captured(1).toUInt(nullptr, 16));
    return values;
}

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("content");
    file.close();
    // Open to the guest account that Samba acts as.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
}

} // namespace

class SambaInteropTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_samba = std::make_unique<PrivateSamba>();
        if (!m_samba->error().isEmpty()) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL(qPrintable(m_samba->error()));
            QSKIP(qPrintable(m_samba->error()));
        }
    }
    void cleanupTestCase() { m_samba.reset(); }

    // The change-attribute tool sets each mask; Samba shows exactly that mask. Files
    // new to Samba, and files Samba had described already (its own value stored, in
    // its binary form), whose new text ("0x2", "0x21") puts the block at either
    // alignment.
    void toolWritesSambaReads()
    {
        QStringList commands;
        for (int i = 0; i < 16; ++i) {
            touch(m_samba->share() + QStringLiteral("/new%1").arg(i));
            touch(m_samba->share() + QStringLiteral("/old%1").arg(i));
            commands << QStringLiteral("setmode old%1 +%2").arg(i).arg(i % 2 ? "a" : "hs");
        }
        m_samba->client(commands);
        for (int i = 0; i < 16; ++i) {
            QVERIFY(testing::treeSnapshot(m_samba->share())
                        .value(QStringLiteral("old%1").arg(i))
                        .contains(QLatin1String("dosattrib=0000050005")));
        }

        platform::Failures failures;
        QStringList names;
        for (int i = 0; i < 16; ++i) {
            for (const char *kind : {"new", "old"}) {
                const QString name = QLatin1String(kind) + QString::number(i);
                tools::setAttributes(m_samba->share(), {name}, maskOf(i), failures);
                names << name;
            }
        }
        QCOMPARE(testing::failureLines(failures), QStringList());

        QStringList allinfo;
        for (const QString &name : names)
            allinfo << QStringLiteral("allinfo ") + name;
        const QString output = m_samba->client(allinfo);
        const QList<unsigned> shown = attributesShown(output);
        QCOMPARE(shown.size(), names.size());
        for (qsizetype n = 0; n < names.size(); ++n) {
            // 0x80, "normal", stands for none.
            const unsigned mask = maskOf(int(n / 2));
            QVERIFY2((shown.at(n) & ~0x80u) == mask && (shown.at(n) == 0x80u) == (mask == 0),
                     qPrintable(QStringLiteral("%1: Samba shows %2, the tool set %3")
                                    .arg(names.at(n))
                                    .arg(shown.at(n), 0, 16)
                                    .arg(mask, 0, 16)));
        }
        QVERIFY2(!m_samba->log().contains(QLatin1String("ndr decode")), qPrintable(m_samba->log()));
    }

    // smbclient sets each mask; the program reads exactly that mask, read-only too,
    // which Samba keeps in the attribute alone.
    void sambaWritesToolReads()
    {
        QStringList commands;
        for (int i = 0; i < 16; ++i) {
            const QString name = QStringLiteral("set%1").arg(i);
            touch(m_samba->share() + u'/' + name);
            // Something set first: Samba stores nothing for a change that changes nothing.
            commands << QStringLiteral("setmode %1 +a").arg(name)
                     << QStringLiteral("setmode %1 -rhsa").arg(name);
            if (maskOf(i) != 0)
                commands << QStringLiteral("setmode %1 +%2").arg(name, lettersOf(maskOf(i)));
        }
        const QString output = m_samba->client(commands);
        for (int i = 0; i < 16; ++i) {
            const QString path = m_samba->share() + QStringLiteral("/set%1").arg(i);
            QVERIFY2(platform::fileAttributes(path) == maskOf(i),
                     qPrintable(QStringLiteral("set%1: read %2, Samba set %3\n%4")
                                    .arg(i)
                                    .arg(platform::fileAttributes(path), 0, 16)
                                    .arg(maskOf(i), 0, 16)
                                    .arg(output)));
        }
    }

private:
    std::unique_ptr<PrivateSamba> m_samba;
};

QTEST_GUILESS_MAIN(SambaInteropTest)
#include "tst_samba_interop.moc"
