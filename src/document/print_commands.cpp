// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/print_commands.h"

#include "document/picture_printing.h"
#include "platform/user_prompts.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace vantaloop {

PrintCommands::PrintCommands(std::function<QImage()> picture, platform::UserPrompts *prompts,
                             QWidget *dialogParent)
    : m_picture(std::move(picture))
    , m_prompts(prompts)
    , m_dialogParent(dialogParent)
{
}

bool PrintCommands::printImage(QPrinter &printer, int copies)
{
    // The picture is fetched only when printing starts. A null image means no slide has been shown
    // yet, and it gets its own message here instead of the printer-failure message below.
    const QImage picture = m_picture();
    if (picture.isNull()) {
        m_prompts->showMessage(tr("There is no picture to print yet: show a slide first."),
                               QString(), platform::MessageIcon::Exclamation);
        return false;
    }
    if (!printPicture(printer, picture, copies)) {
        m_prompts->showMessage(
            tr("The picture could not be printed on \"%1\".").arg(printer.printerName()), QString(),
            platform::MessageIcon::Exclamation);
        return false;
    }
    return true;
}

void PrintCommands::printOnDefaultPrinter()
{
    // With no printer set up, defaultPrinter returns a null info. The command stops with a message
    // rather than building a QPrinter on nothing.
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull()) {
        m_prompts->showMessage(tr("No printer is set up. Print Setup can print to a file."),
                               QString(), platform::MessageIcon::Exclamation);
        return;
    }
    QPrinter printer(target, QPrinter::HighResolution);
    printImage(printer, 1);
}

void PrintCommands::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, m_dialogParent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // One print of the picture for each copy asked for.
    const int copies = printer.copyCount();
    printer.setCopyCount(1);
    printImage(printer, copies);
}

} // namespace vantaloop
