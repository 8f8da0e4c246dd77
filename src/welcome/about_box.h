// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QMargins>

class QGroupBox;
class QLabel;
class QPushButton;

namespace vantaloop {

// "About": the program's title, the version given and the picture formats. Made when asked for,
// modal, centred on the screen, and deleted when closed.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(const QString &version, QWidget *parent = nullptr);

    // Makes a box and shows it, modal; it deletes itself when closed.
    static AboutBox *showModal(const QString &version, QWidget *asking);

protected:
    bool event(QEvent *event) override;

private:
    QMargins estimatedFrame() const;
    // Puts the whole window, frame included, in the middle of the screen.
    void centre(const QMargins &frame);

    QMargins m_centredFor;
    bool m_framed = false;
    QGroupBox *fraAbout;
    QLabel *lblAbout;
    QPushButton *cmdOK;
};

} // namespace vantaloop
