// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/message_list.h"
#include "platform/user_prompts.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vantaloop::testing {

// Failures as a message shows them, a line each: "path: reason".
inline QStringList failureLines(const platform::Failures &failures)
{
    QStringList lines;
    for (const platform::Failure &failure : failures)
        lines.append(failure.path + QStringLiteral(": ") + failure.reason);
    return lines;
}

// Answers the program's questions from a script and records what was asked.
class ScriptedPrompts : public platform::UserPrompts {
public:
    QList<bool> answers; // consumed front first; No when the script runs out
    QStringList questions;
    QStringList messages;
    QStringList files; // the paths the file dialogs answer, front first; Cancel after
    QList<platform::FileChoice> fileDialogs;

    bool askYesNo(const QString &text, const QString &, platform::MessageStyle) override
    {
        questions.append(text);
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void showMessage(const QString &text, const QString &, platform::MessageIcon) override
    {
        messages.append(text);
    }
    QString chooseFile(platform::FileChoice choice, const QString &) override
    {
        fileDialogs.append(choice);
        return files.isEmpty() ? QString() : files.takeFirst();
    }
};

// Writes bytes into a new file in dir and returns its path.
inline QString writeFile(const QTemporaryDir &dir, const QString &name,
                         const QByteArray &bytes = {})
{
    QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Writes a picture into a new file in dir and returns its path.
inline QString writeImage(const QTemporaryDir &dir, const QString &name, const QImage &image,
                          const char *format = "BMP")
{
    const QString path = dir.filePath(name);
    image.save(path, format);
    return QDir::toNativeSeparators(path);
}

// Writes a small real picture file of the given size and format into dir.
inline QString writePicture(const QTemporaryDir &dir, const QString &name, QSize size,
                            const char *format = "BMP")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return writeImage(dir, name, image, format);
}

// Runs every event already queued and those they queue in turn, so that a test can say
// nothing more comes without waiting a fixed time. Bounded, as a zero-interval timer
// would queue for ever.
inline void runQueuedEvents()
{
    for (int round = 0; round < 1000; ++round) {
        if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents))
            return;
    }
}

} // namespace vantaloop::testing
