// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/show_settings_dialog.h"

#include "player/show_screen.h"
#include "player/show_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vantaloop {

namespace {

// A screen reader reads the caption without its access-key mark.
template <typename Control> Control *named(Control *control, const char *objectName)
{
    control->setObjectName(QLatin1String(objectName));
    control->setAccessibleName(QString(control->text()).remove(u'&'));
    return control;
}

} // namespace

ShowSettingsDialog::ShowSettingsDialog(ShowSettings *settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , chkShuffle(named(new QCheckBox(tr("&Shuffle the slides"), this), "chkShuffle"))
    , optRestart(named(new QRadioButton(tr("Start &again")), "optRestart"))
    , optStop(named(new QRadioButton(tr("Stop on the &last slide")), "optStop"))
    , chkCaptions(named(new QCheckBox(tr("Show &captions"), this), "chkCaptions"))
    , buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("frmShowSettings"));
    setWindowTitle(tr("Show Settings"));
    auto *atEnd = new QGroupBox(tr("At the end of the list"), this);
    atEnd->setObjectName(QStringLiteral("fraAtEnd"));
    atEnd->setAccessibleName(atEnd->title());
    auto *atEndLayout = new QVBoxLayout(atEnd);
    atEndLayout->addWidget(optRestart);
    atEndLayout->addWidget(optStop);
    chkCaptions->setToolTip(tr("During a show, the C key turns the captions on and off"));
    buttons->setObjectName(QStringLiteral("cmdButtons"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkShuffle);
    layout->addWidget(atEnd);
    layout->addWidget(chkCaptions);
    layout->addWidget(buttons);
    // The window is as large as its texts need, at any desktop font, and no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Tab goes down the window as it reads.
    QWidget::setTabOrder(chkShuffle, optRestart);
    QWidget::setTabOrder(optRestart, optStop);
    QWidget::setTabOrder(optStop, chkCaptions);
    QWidget::setTabOrder(chkCaptions, buttons);
    addScreenChoice(layout);

    const ShowChoices &choices = m_settings->choices();
    chkShuffle->setChecked(choices.shuffle);
    (choices.atEnd == AtEnd::Stop ? optStop : optRestart)->setChecked(true);
    chkCaptions->setChecked(choices.captions);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    chkShuffle->setFocus();
}

void ShowSettingsDialog::addScreenChoice(QBoxLayout *layout)
{
    cboScreen = new QComboBox(this);
    cboScreen->setObjectName(QStringLiteral("cboScreen"));
    auto *label = new QLabel(tr("Show scr&een:"), this);
    label->setObjectName(QStringLiteral("lblScreen"));
    label->setBuddy(cboScreen);
    cboScreen->setAccessibleName(tr("Show screen"));
    const QList<QScreen *> screens = ShowScreen::screens();
    for (const QScreen *screen : screens)
        cboScreen->addItem(screenLabel(screen->name(), screen->geometry().size()), screen->name());
    const QStringList names = ShowScreen::names(screens);
    m_shownScreen = showScreenIndex(names, int(screens.indexOf(QGuiApplication::primaryScreen())),
                                    m_settings->choices().screen);
    cboScreen->setCurrentIndex(m_shownScreen);
    // With one screen there is nothing to choose; the choice still shows where the show goes.
    cboScreen->setEnabled(screens.size() > 1);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(cboScreen, 1);
    layout->insertLayout(layout->indexOf(buttons), row);
    QWidget::setTabOrder(chkCaptions, cboScreen);
    QWidget::setTabOrder(cboScreen, buttons);
}

QString ShowSettingsDialog::chosenScreen() const
{
    if (cboScreen->currentIndex() == m_shownScreen)
        return m_settings->choices().screen;
    return cboScreen->currentData().toString();
}

void ShowSettingsDialog::accept()
{
    m_settings->choose({chkShuffle->isChecked(),
                        optStop->isChecked() ? AtEnd::Stop : AtEnd::Restart,
                        chkCaptions->isChecked(), chosenScreen()});
    QDialog::accept();
}

} // namespace vantaloop
