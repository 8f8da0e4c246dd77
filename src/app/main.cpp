// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"
#include "app/version.h"
#include "platform/display_platform.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

int main(int argc, char *argv[])
{
    vantaloop::platform::preferX11OverWayland();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantaloop"));
    QApplication::setApplicationVersion(QLatin1String(vantaloop::VersionNumber));
    QApplication::setDesktopFileName(QStringLiteral("org.vantaloop.vantaloop"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/vantaloop.svg")));
    // Only the exit command ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // A slide list named on the command line (the launcher passes one), made absolute
    // before start-up changes the current folder.
    const QStringList arguments = QApplication::arguments();
    const QString startList =
        arguments.size() > 1 ? QFileInfo(arguments.at(1)).absoluteFilePath() : QString();

    vantaloop::MainWindow window;
    if (!startList.isEmpty()) {
        QObject::connect(&window, &vantaloop::MainWindow::startUpFinished, &window,
                         [&window, startList] { window.session().document().openFile(startList); });
    }
    window.show();
    return QApplication::exec();
}
