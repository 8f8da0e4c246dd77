// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/show_settings_dialog.h"

#include "player/show_screen.h"
#include "player/show_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

namespace vantaloop {

namespace {

// A screen reader reads the caption without its access-key mark.
template <typename Control> Control *named(Control *control, const char *objectName)
{
    // The object name lets the widget be found by name; the accessible name is built from the same
    // caption.
    control->setObjectName(QLatin1String(objectName));
    // For example, "&Shuffle the slides" is read as "Shuffle the slides".
    control->setAccessibleName(QString(control->text()).remove(u'&'));
    return control;
}

} // namespace

// The controls are created in the initializer list. The body lays them out, sets the tab order,
// adds the screen row and then loads the choices in effect from m_settings. m_settings must stay
// valid for the dialog's life, because accept() and chosenScreen() read it again. The two radio
// buttons start without a parent and become children of the group box when its layout takes them.
ShowSettingsDialog::ShowSettingsDialog(ShowSettings *settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , chkShuffle(named(new QCheckBox(tr("&Shuffle the slides"), this), "chkShuffle"))
    , optRestart(named(new QRadioButton(tr("Start &again")), "optRestart"))
    , optStop(named(new QRadioButton(tr("Stop on the &last slide")), "optStop"))
    , chkCaptions(named(new QCheckBox(tr("Show &captions"), this), "chkCaptions"))
    , cboTransition(new QComboBox(this))
    , spnTransitionTime(new QDoubleSpinBox(this))
    , chkWatch(named(new QCheckBox(tr("&Watch the folders"), this), "chkWatch"))
    , buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("frmShowSettings"));
    setWindowTitle(tr("Show Settings"));
    // Both radio buttons end up with this box as their parent, so checking one unchecks the other.
    auto *atEnd = new QGroupBox(tr("At the end of the list"), this);
    atEnd->setObjectName(QStringLiteral("fraAtEnd"));
    atEnd->setAccessibleName(atEnd->title());
    auto *atEndLayout = new QVBoxLayout(atEnd);
    atEndLayout->addWidget(optRestart);
    atEndLayout->addWidget(optStop);
    chkCaptions->setToolTip(tr("During a show, the C key turns the captions on and off"));
    buttons->setObjectName(QStringLiteral("cmdButtons"));

    auto *transition = new QGroupBox(tr("Change of slide"), this);
    transition->setObjectName(QStringLiteral("fraTransition"));
    transition->setAccessibleName(transition->title());
    cboTransition->setObjectName(QStringLiteral("cboTransition"));
    const std::pair<TransitionStyle, QString> styles[] = {
        {TransitionStyle::None, tr("None")},
        {TransitionStyle::Crossfade, tr("Crossfade")},
        {TransitionStyle::ThroughBlack, tr("Fade through black")},
    };
    for (const auto &[style, caption] : styles)
        cboTransition->addItem(caption, int(style));
    spnTransitionTime->setObjectName(QStringLiteral("spnTransitionTime"));
    // The box counts in seconds, so the range of 100 to 2000 ms becomes 0.1 to 2.0 s.
    spnTransitionTime->setRange(MinTransitionMs / 1000.0, MaxTransitionMs / 1000.0);
    // Two decimals show times such as 250 ms as 0.25 s; accept() turns the seconds back into whole
    // milliseconds.
    spnTransitionTime->setDecimals(2);
    spnTransitionTime->setSingleStep(0.1);
    spnTransitionTime->setSuffix(tr(" s"));
    spnTransitionTime->setToolTip(
        tr("The show time of a slide counts from the end of its transition. Where the "
           "desktop asks for less motion, slides change at once."));
    auto *transitionLayout = new QFormLayout(transition);
    // The buddy makes the label's access key focus the control. The accessible name drops the '&'
    // and the colon, so "&Transition:" becomes "Transition".
    const auto addRow = [&](const QString &caption, QWidget *control) {
        auto *label = new QLabel(caption, transition);
        label->setBuddy(control);
        control->setAccessibleName(QString(caption).remove(u'&').remove(u':'));
        transitionLayout->addRow(label, control);
    };
    addRow(tr("&Transition:"), cboTransition);
    addRow(tr("T&ime:"), spnTransitionTime);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkShuffle);
    layout->addWidget(atEnd);
    layout->addWidget(chkCaptions);
    chkWatch->setToolTip(tr("Pictures that appear in the folders of the list join it"));
    layout->addWidget(chkWatch);
    layout->addWidget(transition);
    layout->addWidget(buttons);
    // The window is as large as its texts need, at any desktop font, and no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Tab goes down the window as it reads.
    QWidget::setTabOrder(chkShuffle, optRestart);
    QWidget::setTabOrder(optRestart, optStop);
    QWidget::setTabOrder(optStop, chkCaptions);
    QWidget::setTabOrder(chkCaptions, chkWatch);
    QWidget::setTabOrder(chkWatch, cboTransition);
    QWidget::setTabOrder(cboTransition, spnTransitionTime);
    QWidget::setTabOrder(spnTransitionTime, buttons);
    // This runs after the tab chain above and after the buttons are in the layout. It puts the
    // screen row before the buttons and splices cboScreen into the chain between spnTransitionTime
    // and buttons.
    addScreenChoice(layout);

    const ShowChoices &choices = m_settings->choices();
    chkShuffle->setChecked(choices.shuffle);
    (choices.atEnd == AtEnd::Stop ? optStop : optRestart)->setChecked(true);
    chkCaptions->setChecked(choices.captions);
    // findData finds the row whose item data matches the stored style.
    cboTransition->setCurrentIndex(cboTransition->findData(int(choices.transition)));
    // The stored milliseconds are shown as seconds, for example 500 becomes 0.5.
    spnTransitionTime->setValue(choices.transitionMs / 1000.0);
    chkWatch->setChecked(choices.watch);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    chkShuffle->setFocus();
}

void ShowSettingsDialog::addScreenChoice(QBoxLayout *layout)
{
    // cboScreen is created here rather than in the initializer list, which is why the header gives
    // it a null default.
    cboScreen = new QComboBox(this);
    cboScreen->setObjectName(QStringLiteral("cboScreen"));
    auto *label = new QLabel(tr("Show scr&een:"), this);
    label->setObjectName(QStringLiteral("lblScreen"));
    label->setBuddy(cboScreen);
    cboScreen->setAccessibleName(tr("Show screen"));
    // Each item shows the screen's label and keeps its name as item data. The loop runs over
    // names, so labels is indexed the same way and must be at least as long.
    const QList<QScreen *> screens = ShowScreen::screens();
    const QStringList names = ShowScreen::names(screens);
    const QStringList labels = ShowScreen::labels(screens);
    for (qsizetype i = 0; i < names.size(); ++i)
        cboScreen->addItem(labels[i], names[i]);
    // The row shown first is kept in m_shownScreen, so chosenScreen() can tell whether the user
    // changed the selection.
    m_shownScreen = showScreenIndex(names, int(screens.indexOf(QGuiApplication::primaryScreen())),
                                    m_settings->choices().screen);
    cboScreen->setCurrentIndex(m_shownScreen);
    // With one screen there is nothing to choose; the choice still shows where the show goes.
    cboScreen->setEnabled(screens.size() > 1);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(cboScreen, 1);
    // The row goes just above the OK and Cancel buttons, which are already in the layout.
    layout->insertLayout(layout->indexOf(buttons), row);
    QWidget::setTabOrder(spnTransitionTime, cboScreen);
    QWidget::setTabOrder(cboScreen, buttons);
}

// If the row is still the one shown first, the stored choice is returned unchanged, even if it
// names a screen that is not connected now. Otherwise the selected item's name is returned.
QString ShowSettingsDialog::chosenScreen() const
{
    if (cboScreen->currentIndex() == m_shownScreen)
        return m_settings->choices().screen;
    return cboScreen->currentData().toString();
}

void ShowSettingsDialog::accept()
{
    // Choices are passed in the field order of ShowChoices. Seconds are rounded to whole
    // milliseconds rather than truncated: 0.3 s × 1000 may come out a hair under 300, and lround
    // still gives 300.
    m_settings->choose(
        {chkShuffle->isChecked(), optStop->isChecked() ? AtEnd::Stop : AtEnd::Restart,
         chkCaptions->isChecked(), TransitionStyle(cboTransition->currentData().toInt()),
         int(std::lround(spnTransitionTime->value() * 1000)), chosenScreen(),
         chkWatch->isChecked()});
    // The choices are stored before the dialog closes as accepted. Cancel goes through reject()
    // and stores nothing.
    QDialog::accept();
}

} // namespace vantaloop
