// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/presenter_window.h"

#include "player/control_buttons.h"
#include "player/presenter_model.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QToolBar>
#include <QVBoxLayout>

namespace vantaloop {

PictureView::PictureView(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent fills the whole rect with black first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(80, 60);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PictureView::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void PictureView::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_picture.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // deviceIndependentSize divides by the image's device pixel ratio, so a picture decoded for a
    // high-density screen is measured in logical units.
    const QSize logical = m_picture.deviceIndependentSize().toSize();
    // The picture is fitted into the view with its shape kept, larger or smaller as needed: 400 ×
    // 300 in a 200 × 200 view becomes 200 × 150.
    const QSize drawn = logical.scaled(size(), Qt::KeepAspectRatio).boundedTo(size());
    QRect target(QPoint(), drawn);
    // Centring the target leaves black bars on the sides the picture does not fill.
    target.moveCenter(rect().center());
    painter.drawImage(target, m_picture);
}

namespace {

// A screen reader reads the label's text itself (no fixed name stands in for it), and
// the role as its description.
QLabel *textLabel(const char *name, const QString &role, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAccessibleDescription(role);
    // With no text interaction the label cannot be selected and takes no focus.
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

} // namespace

PresenterWindow::PresenterWindow(const PresenterModel *model, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_model(model)
    , tlBar(new QToolBar(this))
    , lblSlide(textLabel("lblSlide", tr("Slide"), this))
    , lblFile(textLabel("lblFile", tr("File name"), this))
    , lblState(textLabel("lblState", tr("Play state"), this))
    , lblRun(textLabel("lblRun", tr("Show time"), this))
    , lblUntil(textLabel("lblUntil", tr("Time to the next slide"), this))
    , lblNext(textLabel("lblNext", tr("Next slide"), this))
    , vwrCurrent(new PictureView(this))
    , vwrNext(new PictureView(this))
    , cmdClose(new QPushButton(tr("Close"), this))
{
    setObjectName(QStringLiteral("frmPresenter"));
    setWindowTitle(tr("Presenter View"));
    setAccessibleName(windowTitle());
    // As in the show's other windows, a click gives it the keyboard for the show keys.
    setFocusPolicy(Qt::ClickFocus);
    tlBar->setObjectName(QStringLiteral("tlBar"));
    tlBar->setAccessibleName(tr("Show controls"));
    addControlButtons(tlBar, false);
    addKeysToToolTips(tlBar, toolbar::KeyPlace::PresenterView);
    // The play buttons start in the current state, before any change signal arrives.
    syncPlayButtons(tlBar, model->playState());
    // A way out also where no window manager draws a title bar: the button, and Esc
    // from anywhere in the window.
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAccessibleName(cmdClose->text());
    cmdClose->setAutoDefault(false);
    // The tooltip adds the platform's name for the Cancel key, such as "Close (Esc)".
    cmdClose->setToolTip(tr("%1 (%2)").arg(
        cmdClose->text(), QKeySequence(QKeySequence::Cancel).toString(QKeySequence::NativeText)));
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // The shortcut is created with Qt's default window context, so Esc works while any child
    // widget has the focus.
    auto *escape = new QShortcut(QKeySequence::Cancel, this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    vwrCurrent->setObjectName(QStringLiteral("vwrCurrent"));
    vwrCurrent->setAccessibleName(tr("Slide on screen"));
    vwrNext->setObjectName(QStringLiteral("vwrNext"));
    vwrNext->setAccessibleName(tr("Next slide"));

    // The slide's texts large, to be read from a step back; the rest at the desktop's.
    QFont large = font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    lblSlide->setFont(large);

    auto *texts = new QGridLayout;
    texts->addWidget(lblSlide, 0, 0);
    texts->addWidget(lblState, 0, 1, Qt::AlignRight);
    texts->addWidget(lblFile, 1, 0);
    texts->addWidget(lblRun, 1, 1, Qt::AlignRight);
    texts->addWidget(lblUntil, 2, 1, Qt::AlignRight);
    // Column 0 takes all the spare width, which pushes the state and the times to the right edge.
    texts->setColumnStretch(0, 1);

    auto *nextColumn = new QVBoxLayout;
    nextColumn->addWidget(lblNext);
    nextColumn->addWidget(vwrNext, 1);
    // The next view and the stretch share the spare height equally, so the next picture fills
    // about the upper half below its label.
    nextColumn->addStretch(1);
    auto *pictures = new QHBoxLayout;
    // The slide on screen gets three times the width of the next column.
    pictures->addWidget(vwrCurrent, 3);
    pictures->addLayout(nextColumn, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(tlBar, 1);
    top->addWidget(cmdClose, 0, Qt::AlignTop);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(texts);
    layout->addLayout(pictures, 1);

    // changed redraws everything. The two times have their own timer because they move without any
    // signal.
    connect(model, &PresenterModel::changed, this, &PresenterWindow::showModel);
    // A 250 ms tick shows each new second no more than a quarter second late.
    m_clock.setInterval(250);
    connect(&m_clock, &QTimer::timeout, this, &PresenterWindow::showTimes);
    m_clock.start();
    // Filling the window once here means it is complete before the model's first change.
    showModel();
}

void PresenterWindow::showModel()
{
    const QString slide = m_model->slideText();
    lblSlide->setText(slide.isEmpty() ? tr("No slide on screen") : slide);
    lblFile->setText(m_model->fileName());
    lblState->setText(m_model->playStateText());
    const QString next = m_model->nextPath();
    lblNext->setText(next.isEmpty() ? tr("Next: none")
                                    : tr("Next: %1").arg(QFileInfo(next).fileName()));
    vwrCurrent->setPicture(m_model->currentPicture());
    vwrCurrent->setAccessibleDescription(m_model->fileName());
    vwrNext->setPicture(m_model->nextPicture());
    vwrNext->setAccessibleDescription(next.isEmpty() ? QString() : QFileInfo(next).fileName());
    syncPlayButtons(tlBar, m_model->playState());
    // The title names the slide too: task bars and window lists show where the show is.
    setWindowTitle(slide.isEmpty() ? tr("Presenter View") : tr("Presenter View - %1").arg(slide));
    // The times are refreshed along with the state just shown, so they never lag behind it.
    showTimes();
}

void PresenterWindow::showTimes()
{
    lblRun->setText(tr("Show time %1").arg(presenterClockText(m_model->runMilliseconds())));
    const std::optional<qint64> until = m_model->untilNextMilliseconds();
    lblUntil->setText(until ? tr("Next slide in %1").arg(presenterCountdownText(*until))
                            : tr("Next slide in -"));
}

bool PresenterWindow::placeAwayFrom(const QRect &showArea)
{
    QList<QRect> areas;
    // availableGeometry leaves out task bars, as presenterViewPlace expects.
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    const QRect place = presenterViewPlace(areas, showArea);
    // A place counts as a screen of its own only if it does not overlap the show.
    const bool ownScreen = !place.isEmpty() && !place.intersects(showArea);
    // Once placed, the window stays where the user put it, unless the show is there
    // and another screen is free.
    const bool onShow = frameGeometry().intersects(showArea);
    // The first call places the window. Later calls move it only when it sits on the show and a
    // free screen exists; otherwise it stays where it is and the result says whether it is off the
    // show while such a screen exists. An empty place leaves it untouched.
    if (place.isEmpty() || (m_placed && !(ownScreen && onShow)))
        return ownScreen && !onShow;
    m_placed = true;
    // m_placed is set before the move, so from now on the window stays where the user puts it.
    setGeometry(place);
    return ownScreen;
}

} // namespace vantaloop
