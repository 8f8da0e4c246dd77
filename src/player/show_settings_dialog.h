// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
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
    QCheckBox *chkWatch;
    QDialogButtonBox *buttons;
};

} // namespace vantaloop
