// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>

class QActionGroup;

namespace vantaloop {

class ShowScreen;
class ShowSettings;

// "Show Screen": each connected screen by its name and size, the show's own checked;
// choosing one makes it the show screen, kept between runs.
class ScreenMenu : public QMenu {
    Q_OBJECT

public:
    ScreenMenu(ShowSettings *settings, const ShowScreen *showScreen, QWidget *parent = nullptr);

    // At the end of popup, after a separator, while two screens or more are connected;
    // out of it with one. The items follow the screens connected now.
    void attachTo(QMenu *popup);

private:
    void fill();

    ShowSettings *m_settings;
    const ShowScreen *m_showScreen;
    QAction *m_separator;
    QActionGroup *m_group = nullptr;
};

} // namespace vantaloop
