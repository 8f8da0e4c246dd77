// SPDX-License-Identifier: GPL-3.0-or-later
#include "welcome/about_box.h"

#include "welcome/about.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace vantaloop {

AboutBox::AboutBox(const QString &version, QWidget *parent)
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

    const QString text = about::text(version);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(10.2);
    fixed.setBold(true);
    lblAbout->setFont(about::fixedPitchFont(fixed, text));
    lblAbout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblAbout->setText(text);

    const about::Layout layout = about::layout(platform::Twips(logicalDpiX(), logicalDpiY()));
    fraAbout->setGeometry(layout.frame);
    lblAbout->setGeometry(layout.label);
    cmdOK->setGeometry(layout.ok);
    cmdOK->setDefault(true);
    setFixedSize(layout.client);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    centre(estimatedFrame());
}

QMargins AboutBox::estimatedFrame() const
{
    // Before the box is shown its frame is not known: a decorated window of the
    // program shows what the window manager puts around a window.
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window == this || !window->isVisible() || !window->windowHandle() ||
            window->windowFlags().testFlag(Qt::FramelessWindowHint))
            continue;
        const QMargins frame = window->windowHandle()->frameMargins();
        if (!frame.isNull())
            return frame;
    }
    return {};
}

void AboutBox::centre(const QMargins &frame)
{
    m_centredFor = frame;
    move(about::centredOn(size(), frame, QGuiApplication::primaryScreen()->geometry()));
}

bool AboutBox::event(QEvent *event)
{
    // Taken before the event is handled: a deferred delete ends this object in there.
    const bool placed = event->type() == QEvent::Move || event->type() == QEvent::Show;
    const bool result = QDialog::event(event);
    // Once the window manager has framed the box, its own frame counts: centred again
    // once, should the estimate have been wrong; after that the user may move it.
    if (placed && !m_framed && windowHandle()) {
        const QMargins frame = windowHandle()->frameMargins();
        if (!frame.isNull()) {
            m_framed = true;
            if (frame != m_centredFor)
                centre(frame);
        }
    }
    return result;
}

AboutBox *AboutBox::showModal(const QString &version, QWidget *asking)
{
    auto *box = new AboutBox(version, asking);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    return box;
}

} // namespace vantaloop
