// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QImage>
#include <functional>

class QPrinter;
class QWidget;

namespace vantaloop {

namespace platform {
class UserPrompts;
}

// Print and Print Setup: the picture on screen, fitted to the page, once per copy.
// Nothing to print, no printer or a printer that cannot be painted on gets a message.
class PrintCommands {
    Q_DECLARE_TR_FUNCTIONS(PrintCommands)

public:
    // picture: the picture on screen now (a null image before the first slide).
    // dialogParent: the window the printer dialog belongs to.
    PrintCommands(std::function<QImage()> picture, platform::UserPrompts *prompts,
                  QWidget *dialogParent);

    // Prints the picture once per copy; false, with a message, when there is nothing to
    // print or printing failed.
    bool printImage(QPrinter &printer, int copies);
    // Print: one copy on the default printer.
    void printOnDefaultPrinter();
    // Print Setup: the printer dialog, then one print per copy asked for.
    void printWithDialog();

private:
    std::function<QImage()> m_picture;
    platform::UserPrompts *m_prompts;
    QWidget *m_dialogParent;
};

} // namespace vantaloop
