// SPDX-License-Identifier: GPL-3.0-or-later
// vantaloop-decode IN OUT.png: decodes a picture exactly as the program does and
// writes it as PNG, so anyone can check a file the way Vantaloop sees it. On failure
// it writes nothing, prints the reason and exits non-zero. The program also starts it
// as its decoding helper (--serve, not for people), which decodes the same way shut in
// a process of its own.
#include "app/version.h"
#include "imaging/picture_decoder.h"
#include "platform/library_output.h"
#include "sandbox/decoder_service.h"

#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <cstdio>
#include <cstring>

namespace {

constexpr char Usage[] =
    "usage: vantaloop-decode IN OUT.png\n"
    "Decodes the picture IN exactly as Vantaloop does (the format from the content, the\n"
    "memory limit, the PCX reader, the orientation, the colour profile turned into sRGB;\n"
    "an animated picture's first frame) and writes it to OUT.png.\n"
    "On failure nothing is written and the reason goes to standard error.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Exit status: 0 written, 1 the picture could not be decoded or written, 2 wrong usage.\n";

QtMessageHandler qtHandler = nullptr;

// The tool says itself what went wrong; Qt's notes on the way (a runtime folder not
// set, a reader's warnings) are not its to print. Critical and fatal messages are real
// errors and go through.
void onlyRealErrors(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        qtHandler(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    // The libraries' own notes on a failure stay out of the tool's messages.
    vantaloop::platform::watchStandardError();
    // The arguments first, so that help and usage come without the platform's chatter.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("vantaloop-decode %s\n", vantaloop::VersionNumber);
        return 0;
    }
    if (argc != 3) {
        std::fputs(Usage, stderr);
        return 2;
    }
    qtHandler = qInstallMessageHandler(onlyRealErrors);
    // Decoding needs no display, but a drawing's text needs the fonts the program
    // draws it with: the offscreen platform reads them through fontconfig as the
    // program does and has its default font (the minimal one has no fonts at all).
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QGuiApplication app(argc, argv);
    // The program's decoding helper: --serve PARENT-PID (Linux: its socket on descriptor 3;
    // Windows: its pipes as standard input and output). It draws with the same fonts and
    // keeps Qt's notes to itself too; it loads the fonts before it shuts itself in.
    if (std::strcmp(argv[1], "--serve") == 0)
        return vantaloop::sandbox::serveDecoding(QByteArray(argv[2]).toLongLong());
    const QString in = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    const vantaloop::DecodedPicture decoded = vantaloop::decodePicture(in);
    if (!decoded.ok()) {
        std::fprintf(stderr, "vantaloop-decode: %s: %s\n", argv[1], qPrintable(decoded.error));
        return 1;
    }
    QSaveFile file(out);
    QImageWriter writer(&file, "png");
    if (!file.open(QIODevice::WriteOnly) || !writer.write(decoded.image) || !file.commit()) {
        std::fprintf(stderr, "vantaloop-decode: %s: %s\n", argv[2],
                     qPrintable(writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                                             : file.errorString()));
        return 1;
    }
    return 0;
}
