// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/show_settings_dialog.h"

#include "player/show_settings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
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
    , chkWatch(named(new QCheckBox(tr("&Watch the folders"), this), "chkWatch"))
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
    chkWatch->setToolTip(tr("Pictures that appear in the folders of the list join it"));
    layout->addWidget(chkWatch);
    layout->addWidget(buttons);
    // The window is as large as its texts need, at any desktop font, and no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Tab goes down the window as it reads.
    QWidget::setTabOrder(chkShuffle, optRestart);
    QWidget::setTabOrder(optRestart, optStop);
    QWidget::setTabOrder(optStop, chkCaptions);
    QWidget::setTabOrder(chkCaptions, chkWatch);
    QWidget::setTabOrder(chkWatch, buttons);

    const ShowChoices &choices = m_settings->choices();
    chkShuffle->setChecked(choices.shuffle);
    (choices.atEnd == AtEnd::Stop ? optStop : optRestart)->setChecked(true);
    chkCaptions->setChecked(choices.captions);
    chkWatch->setChecked(choices.watch);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    chkShuffle->setFocus();
}

void ShowSettingsDialog::accept()
{
    m_settings->choose({chkShuffle->isChecked(),
                        optStop->isChecked() ? AtEnd::Stop : AtEnd::Restart,
                        chkCaptions->isChecked(), chkWatch->isChecked()});
    QDialog::accept();
}

} // namespace vantaloop
