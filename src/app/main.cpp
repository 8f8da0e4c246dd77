#include "app/main_window.h"
#include "app/version.h"
#include "platform/display_platform.h"

#include <QApplication>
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

    vantaloop::MainWindow window;
    window.show();
    return QApplication::exec();
}
