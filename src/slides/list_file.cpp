// SPDX-License-Identifier: GPL-3.0-or-later
#include "slides/list_file.h"

#include "platform/file_names.h"
#include "platform/file_probe.h"
#include "platform/file_space.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace vantaloop::listfile {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QString tr(const char *text, const char *disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("ListFile", text, disambiguation, n);
}

void appendField(QStringList &entries, QByteArrayView field)
{
    if (!field.isEmpty())
        entries.append(platform::decodeFileName(field));
}

void parseLine(QByteArrayView line, QStringList &entries)
{
    qsizetype at = 0;
    while (at < line.size()) {
        while (at < line.size() && isBlank(line[at]))
            ++at;
        if (at < line.size() && line[at] == '"') {
            const qsizetype close = line.indexOf('"', at + 1);
            const qsizetype end = close < 0 ? line.size() : close;
            appendField(entries, line.sliced(at + 1, end - at - 1));
            // Anything between the closing quote and the next comma is not part of it.
            const qsizetype comma = close < 0 ? -1 : line.indexOf(',', close + 1);
            at = comma < 0 ? line.size() : comma + 1;
        } else {
            const qsizetype comma = line.indexOf(',', at);
            qsizetype end = comma < 0 ? line.size() : comma;
            const qsizetype next = comma < 0 ? line.size() : comma + 1;
            while (end > at && isBlank(line[end - 1]))
                --end;
            appendField(entries, line.sliced(at, end - at));
            at = next;
        }
    }
}

} // namespace

QStringList parse(const QByteArray &text)
{
    // CR alone ends a line too (old Mac files); the empty line between the CR and the
    // LF of a CR LF gives no entry, as blank lines give none.
    QStringList entries;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        parseLine(QByteArrayView(text).sliced(start, end - start), entries);
        start = end + 1;
    }
    return entries;
}

namespace {

// The first bytes of the pictures people keep (the text ones among them, SVG and XBM,
// hold no NUL byte), and of the compressed files a list is never in. Most binary
// formats are caught by their NUL bytes already.
bool startsLikePicture(QByteArrayView text)
{
    static constexpr std::array<std::string_view, 9> signatures = {
        "\xFF\xD8\xFF", "GIF8", "\x89PNG", "RIFF",    "\x1F\x8B",
        "<?xml",        "<svg", "#define", "\xFF\x0A"};
    for (const std::string_view signature : signatures) {
        if (text.startsWith(QByteArrayView(signature.data(), qsizetype(signature.size()))))
            return true;
    }
    // ISO media files (HEIF, AVIF, MP4) name their brand at the fifth byte.
    return text.size() >= 8 && text.sliced(4, 4) == "ftyp";
}

// A full path on either system: a separator and a name ("/a", "\\server"), or a drive
// letter, a colon and a separator. What starts a comment or closes a tag ("/*", "//",
// "/>") in the text files that are no lists is not one.
bool isFullPath(const QString &field)
{
    const QString entry = field.trimmed();
    const auto isSeparator = [](QChar c) {
        return c == u'/' || c == u'\\';
    };
    if (entry.size() >= 3 && entry.at(0).isLetter() && entry.at(1) == u':' &&
        isSeparator(entry.at(2)))
        return true;
    if (entry.size() < 2 || !isSeparator(entry.at(0)))
        return false;
    const QChar next = entry.at(1);
    return !next.isSpace() && next != u'*' && next != u'>' &&
           (next != u'/' || entry.at(0) == u'\\');
}

} // namespace

QString notAListReason(const QByteArray &text)
{
    if (text.contains('\0') || startsLikePicture(text))
        return tr("It is not text.");
    const QStringList entries = parse(text);
    if (!entries.isEmpty() && std::none_of(entries.cbegin(), entries.cend(), isFullPath))
        return tr("No line of it names a file by its full path.");
    return {};
}

QByteArray encodeLine(const QString &entry)
{
    if (!platform::isEncodableFileName(entry))
        return {};
    const QByteArray name = platform::encodeFileName(entry);
    if (name.isEmpty() || name.contains('\n') || name.contains('\r'))
        return {};
    const bool needsQuotes =
        name.contains(',') || name.startsWith('"') || isBlank(name.front()) || isBlank(name.back());
    if (!needsQuotes)
        return name + "\r\n";
    if (name.contains('"'))
        return {};
    return '"' + name + "\"\r\n";
}

QStringList unstorableEntries(const QStringList &entries)
{
    QStringList unstorable;
    for (const QString &entry : entries) {
        if (encodeLine(entry).isEmpty())
            unstorable.append(entry);
    }
    return unstorable;
}

ReadResult fromText(const QByteArray &text)
{
    ReadResult result;
    result.error = notAListReason(text);
    result.notAList = !result.error.isEmpty();
    result.opened = !result.notAList;
    if (result.opened)
        result.entries = parse(text);
    return result;
}

namespace {

// A file's bytes, read up to one past the largest list.
struct FileBytes {
    bool opened = false;
    bool tooLarge = false;
    QByteArray text;
    QString error; // why it could not be opened, or read to its end
};

// answered is called each time the file system answers: the file opened, a block read.
FileBytes readBytes(const QString &path, const std::function<void()> &answered)
{
    constexpr qint64 BlockBytes = qint64{1} << 20;
    FileBytes bytes;
    QFile file;
    bytes.error = platform::openForReading(file, path);
    answered();
    if (!bytes.error.isEmpty())
        return bytes;
    bytes.opened = true;
    // The size may change while it is read: what is read decides.
    bytes.text.reserve(qsizetype(std::min(file.size(), LargestListBytes + 1)));
    while (bytes.text.size() <= LargestListBytes) {
        const QByteArray block = file.read(BlockBytes);
        answered();
        if (block.isEmpty())
            break;
        bytes.text += block;
    }
    bytes.tooLarge = bytes.text.size() > LargestListBytes;
    if (file.error() != QFileDevice::NoError)
        bytes.error = file.errorString();
    return bytes;
}

// Reads on a thread of its own, which may outlive the wait: what it shares with the
// caller is held by both.
struct Reading {
    std::mutex lock;
    std::condition_variable answered;
    int answers = 0;
    bool done = false;
    FileBytes bytes;
};

std::optional<FileBytes> readBytesPatiently(const QString &path, std::chrono::milliseconds patience)
{
    auto reading = std::make_shared<Reading>();
    const auto read = [reading, path] {
        FileBytes bytes = readBytes(path, [&reading] {
            const std::lock_guard held(reading->lock);
            ++reading->answers;
            reading->answered.notify_all();
        });
        const std::lock_guard held(reading->lock);
        reading->bytes = std::move(bytes);
        reading->done = true;
        reading->answered.notify_all();
    };
    try {
        std::thread(read).detach();
    } catch (const std::system_error &) {
        read(); // no thread to be had: read here
    }
    std::unique_lock held(reading->lock);
    for (;;) {
        const int answers = reading->answers;
        if (!reading->answered.wait_for(
                held, patience, [&] { return reading->done || reading->answers != answers; }))
            return std::nullopt;
        if (reading->done)
            return std::move(reading->bytes);
    }
}

} // namespace

ReadResult read(const QString &path, std::chrono::milliseconds patience)
{
    ReadResult result;
    const std::optional<FileBytes> bytes = readBytesPatiently(path, patience);
    if (!bytes) {
        result.error = tr("Its disk did not answer for %n seconds.", nullptr,
                          int(std::chrono::duration_cast<std::chrono::seconds>(patience).count()));
        return result;
    }
    if (!bytes->opened) {
        result.error = bytes->error;
        return result;
    }
    if (bytes->tooLarge) {
        result.notAList = true;
        result.error =
            tr("It is larger than any slide list (over %1 MB).").arg(LargestListBytes >> 20);
        return result;
    }
    result = fromText(bytes->text);
    // Read in part: the entries read are opened, and the reason is told.
    if (result.opened)
        result.error = bytes->error;
    return result;
}

namespace {

// Rewrites an existing file where it is. The room for the new text is reserved first
// (growing the file alone reserves nothing where files may be sparse), so a full disk
// shows before an old byte is overwritten; the file is cut to the new length only once
// the new text is written. A failure never leaves it shorter than it was.
QString writeInPlace(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return file.errorString();
    const qint64 oldSize = file.size();
    if (QString error = platform::reserveFileSpace(file, text.size()); !error.isEmpty()) {
        // A reservation that failed half-way may have grown the file with zeros.
        file.resize(oldSize);
        return error;
    }
    if (text.size() > oldSize && !file.resize(text.size()))
        return file.errorString();
    if (!file.seek(0) || file.write(text) != text.size() || !file.flush())
        return file.errorString();
    if (text.size() < oldSize && !file.resize(text.size()))
        return file.errorString();
    file.close();
    return file.error() == QFileDevice::NoError ? QString() : file.errorString();
}

// Writes the whole text to path; the system's reason when it could not. Where it can,
// the file is replaced in one step (a new file beside it, renamed over it), so a
// failed save leaves the earlier file whole. A file with further hard links is
// written in place, or the other names would keep the old list; so is a file whose
// folder refuses the new file beside it while the file itself may be written.
// Symbolic links are followed either way: the file they lead to is updated.
QString saveText(const QString &path, const QByteArray &text)
{
    if (platform::hardLinkCount(path) > 1)
        return writeInPlace(path, text);
    QSaveFile file(path);
    // Unbuffered, so a failed write keeps the system's reason; buffered, it would only
    // show at the commit, as "Unknown error".
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (QString error = platform::reserveFileSpace(file, text.size()); !error.isEmpty())
            return error;
        if (file.write(text) != text.size() || !file.commit())
            return file.errorString();
        return {};
    }
    const QFileInfo existing(path);
    if (existing.isFile() && existing.isWritable())
        return writeInPlace(path, text);
    return file.errorString();
}

} // namespace

WriteResult write(const QString &path, const QStringList &entries)
{
    WriteResult result;
    QByteArray text;
    for (const QString &entry : entries) {
        const QByteArray line = encodeLine(entry);
        if (line.isEmpty())
            result.unstorable.append(entry);
        else
            text += line;
    }
    result.error = saveText(path, text);
    result.ok = result.error.isEmpty();
    return result;
}

} // namespace vantaloop::listfile
