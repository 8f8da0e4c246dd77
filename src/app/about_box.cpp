// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/about_box.h"

#include "app/about.h"
#include "app/version.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace vantaloop {

// Every child has the dialog as an ancestor, so they are deleted with it; lblAbout's parent is
// fraAbout, so its geometry below is relative to the frame, not the dialog.
AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent)
    , fraAbout(new QGroupBox(this))
    , lblAbout(new QLabel(fraAbout))
    , cmdOK(new QPushButton(tr("OK"), this))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About"));
    // Above the window that asked, also when that one stays on top of the others.
    if (parent && parent->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        setWindowFlag(Qt::WindowStaysOnTopHint);
    fraAbout->setObjectName(QStringLiteral("fraAbout"));
    lblAbout->setObjectName(QStringLiteral("lblAbout"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));

    // A fixed-pitch font is what keeps the format names and their descriptions in the about text
    // in columns.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(10.2);
    fixed.setBold(true);
    lblAbout->setFont(fixed);
    lblAbout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblAbout->setText(about::text(QLatin1String(VersionNumber)));

    // The twips are converted at this dialog's logical resolution, so the box scales with the
    // desktop's font DPI.
    const about::Layout layout = about::layout(platform::Twips(logicalDpiX(), logicalDpiY()));
    fraAbout->setGeometry(layout.frame);
    lblAbout->setGeometry(layout.label);
    cmdOK->setGeometry(layout.ok);
    cmdOK->setDefault(true);
    // The fixed size is also what centredOn gets, so centring uses the size the box really has.
    setFixedSize(layout.client);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    const QScreen *screen = QGuiApplication::primaryScreen();
    move(about::centredOn(layout.client, screen->geometry()));
}

// Returns at once instead of blocking as exec() would; with WA_DeleteOnClose the returned pointer
// is only valid until the user closes the box.
AboutBox *AboutBox::showModal(QWidget *asking)
{
    auto *box = new AboutBox(asking);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    return box;
}

} // namespace vantaloop
