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

namespace vantaloop::listfile {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QString tr(const char *text)
{
    return QCoreApplication::translate("ListFile", text);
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

ReadResult read(const QString &path)
{
    ReadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        result.error = file.errorString();
    const QString notAList = notAListReason(text);
    if (!notAList.isEmpty()) {
        result.notAList = true;
        result.error = notAList;
        return result;
    }
    result.opened = true;
    result.entries = parse(text);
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
