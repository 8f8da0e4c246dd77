// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/message_box_prompts.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QVariantMap>

namespace vantaloop {

namespace {

// Qt's file dialog writes its history, last folder and view into the user's "QtProject"
// settings when it goes. A program that keeps no settings keeps none: while it lives,
// this remembers what the dialog's group held and puts that back afterwards, leaving no
// settings file where there was none.
class DialogSettingsKept {
public:
    DialogSettingsKept()
    {
        QSettings settings(QSettings::UserScope, organisation);
        m_file = settings.fileName();
        m_existed = QFileInfo::exists(m_file);
        settings.beginGroup(group);
        for (const QString &key : settings.allKeys())
            m_values.insert(key, settings.value(key));
    }
    ~DialogSettingsKept()
    {
        bool empty = false;
        {
            QSettings settings(QSettings::UserScope, organisation);
            settings.remove(group);
            settings.beginGroup(group);
            for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
                settings.setValue(it.key(), it.value());
            settings.endGroup();
            settings.sync();
            empty = settings.allKeys().isEmpty();
        }
        if (!m_existed && empty)
            QFile::remove(m_file);
    }
    DialogSettingsKept(const DialogSettingsKept &) = delete;
    DialogSettingsKept &operator=(const DialogSettingsKept &) = delete;

private:
    static constexpr QLatin1StringView organisation{"QtProject"};
    static constexpr QLatin1StringView group{"FileDialog"};
    QString m_file;
    bool m_existed = false;
    QVariantMap m_values;
};

} // namespace

int MessageBoxPrompts::run(const QString &text, const QString &title, platform::MessageIcon icon,
                           std::optional<platform::DefaultAnswer> question)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("Vantaloop") : title);
    box.setText(text);
    box.setWindowModality(Qt::ApplicationModal);
    switch (icon) {
    case platform::MessageIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case platform::MessageIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case platform::MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    if (question) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(*question == platform::DefaultAnswer::No ? QMessageBox::No
                                                                      : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    return box.exec();
}

bool MessageBoxPrompts::askYesNo(const QString &text, const QString &title,
                                 platform::MessageStyle style)
{
    return run(text, title, style.icon, style.answer) == QMessageBox::Yes;
}

void MessageBoxPrompts::showMessage(const QString &text, const QString &title,
                                    platform::MessageIcon icon)
{
    run(text, title, icon, std::nullopt);
}

QString MessageBoxPrompts::chooseFile(platform::FileChoice choice, const QString &folder)
{
    // The descriptions are the ones users know; the patterns after them are what the
    // dialog filters by, so that "All Files" shows every file, also one without a dot.
    const QString allFiles = QStringLiteral("All Files (*.*) (*)");
    const QString lists = QStringLiteral("Windows bitmap (*.vvv) (*.vvv)");
    const DialogSettingsKept kept; // outlives the dialog, which writes them as it goes
    QFileDialog dialog(m_parent);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters({allFiles, lists});
    dialog.selectNameFilter(lists);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (choice == platform::FileChoice::OpenList) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Record mode appends and never replaces, so choosing an existing file is fine.
        if (choice == platform::FileChoice::RecordList)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
}

} // namespace vantaloop
