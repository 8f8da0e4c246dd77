// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QRadioButton;

namespace vantaloop {

class ShowSettings;

// "Show Settings": the show's own choices. It shows the choices in effect and, on OK,
// makes the ones shown the user's (kept between runs); Cancel leaves them.
class ShowSettingsDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShowSettingsDialog(ShowSettings *settings, QWidget *parent = nullptr);

    void accept() override;

private:
    ShowSettings *m_settings;
    QCheckBox *chkShuffle;
    QRadioButton *optRestart;
    QRadioButton *optStop;
    QCheckBox *chkCaptions;
    QComboBox *cboTransition;
    QDoubleSpinBox *spnTransitionTime;
    QCheckBox *chkWatch;
    QDialogButtonBox *buttons;
    // The show screen: the connected screens, the show's own selected. Left alone, the
    // choice stays as it was, also a screen not connected now.
    QComboBox *cboScreen = nullptr;
    int m_shownScreen = -1;
    void addScreenChoice(QBoxLayout *layout);
    QString chosenScreen() const;
};

} // namespace vantaloop
