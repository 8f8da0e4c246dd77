// SPDX-License-Identifier: GPL-3.0-or-later
#include "welcome/welcome_screen.h"

#include "player/image_viewer.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace vantaloop {

namespace {

const QColor darkBlue(0, 0, 128);

// Makes one greeting line as a child of parent, sized in points and coloured; auto-fill is turned
// on so the paper colour is painted behind the text, not just the window's dark blue.
QLabel *line(QWidget *parent, const char *name, const QString &text, double points, bool bold,
             const QColor &ink, const QColor &paper)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, ink);
    colours.setColor(QPalette::Window, paper);
    label->setPalette(colours);
    label->setAutoFillBackground(true);
    return label;
}

} // namespace

WelcomeScreen::WelcomeScreen(const QString &versionText, int milliseconds,
                             const QString &dataFolder, DecodingPool *pool, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , vwrDemo(new ImageViewer(pool, this))
    , tmrTimer(new QTimer(this))
    , lblVersion(line(this, "lblVersion", versionText, 12, false, Qt::yellow, Qt::red))
    , lblBy(line(this, "lblBy", tr("Made with care by the Vantaloop developers"), 13.8, true,
                 Qt::green, Qt::magenta))
    , lblDedication(line(this, "lblDedication", tr("For everyone who keeps memories in pictures"),
                         18, true, Qt::magenta, Qt::cyan))
    , lblWelcome(line(this, "lblWelcome", tr("Welcome To Vantaloop"), 24, true, Qt::red, darkBlue))
    , m_dataFolder(dataFolder)
{
    setObjectName(QStringLiteral("frmWelcome"));
    setWindowTitle(tr("Welcome To Vantaloop"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, darkBlue);
    setPalette(colours);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);

    vwrDemo->setObjectName(QStringLiteral("vwrDemo"));
    vwrDemo->hide(); // no picture until the demonstration's first tick
    // The picture is placed only once the viewer reports it loaded, so placement uses the viewer's
    // size at that moment.
    connect(vwrDemo, &ImageViewer::pictureLoaded, this, &WelcomeScreen::placePicture);
    // A sample picture that is missing or cannot be read is passed over: the show keeps
    // its pace and the screen stays as it was.

    tmrTimer->setObjectName(QStringLiteral("tmrTimer"));
    tmrTimer->setInterval(milliseconds);
    connect(tmrTimer, &QTimer::timeout, this, &WelcomeScreen::tick);
}

void WelcomeScreen::showModal()
{
    load(Qt::ApplicationModal);
}

void WelcomeScreen::startDemo()
{
    // The show is started before load so that the timer's first tick gives a picture rather than
    // closing the screen.
    m_demo.start();
    load(Qt::NonModal);
}

void WelcomeScreen::load(Qt::WindowModality modality)
{
    // Modality takes effect when a window is shown.
    if (isVisible() && windowModality() != modality)
        hide();
    setWindowModality(modality);
    // Starting a timer that is already running restarts it, so each call to load gives the full
    // period before the next tick.
    tmrTimer->start();
    // The screen's size is set before the lines are measured against it, since labelPlaces is
    // given size().
    setGeometry(QGuiApplication::primaryScreen()->geometry());

    // The order is top to bottom, as labelPlaces expects its sizes.
    const QList<QLabel *> lines{lblWelcome, lblDedication, lblBy, lblVersion};
    QList<QSize> sizes;
    for (QLabel *label : lines) {
        label->adjustSize();
        sizes.append(label->size());
    }
    const QList<QPoint> places = welcome::labelPlaces(sizes, size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines.at(i)->move(places.at(i));

    // Raising, activating and focusing make the key presses for F1 and F5 come to this widget.
    show();
    raise();
    activateWindow();
    setFocus();
}

void WelcomeScreen::unload()
{
    // The timer stops first so no tick follows the close; the pending load is cancelled and
    // m_picture cleared so a picture that arrives late is not placed.
    tmrTimer->stop();
    vwrDemo->cancelLoading();
    vwrDemo->hide();
    m_picture = -1;
    hide();
    emit closed();
}

void WelcomeScreen::tick()
{
    const welcome::Tick step = m_demo.tick();
    if (step.close) {
        unload();
        return;
    }
    // Remembered for placePicture, which runs when the viewer has loaded this picture.
    m_picture = step.picture;
    vwrDemo->setPicturePath(welcome::picturePath(m_dataFolder, step.picture));
}

void WelcomeScreen::placePicture()
{
    // After unload m_picture is -1, so a load that still finishes shows nothing.
    if (m_picture < 0)
        return;
    vwrDemo->move(welcome::picturePlace(m_picture, vwrDemo->size(), size()));
    vwrDemo->show();
    vwrDemo->raise(); // the picture covers the lines it lands on
}

bool WelcomeScreen::event(QEvent *event)
{
    // F1 and F5 are this screen's own, also where the program has a shortcut for them.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_F1 || key == Qt::Key_F5) {
            // Accepting the override makes Qt deliver the key as a key press to keyPressEvent
            // instead of triggering the shortcut.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void WelcomeScreen::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F5:
        unload();
        break;
    case Qt::Key_F1:
        emit aboutRequested();
        break;
    default:
        QWidget::keyPressEvent(event);
        break;
    }
}

} // namespace vantaloop
