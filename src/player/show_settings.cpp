// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/show_settings.h"

#include "platform/file_names.h"
#include "platform/user_prompts.h"

#include <QFileInfo>
#include <QSettings>

namespace vantaloop {

namespace {

// All keys sit in the Show group of the store.
const QString shuffleKey = QStringLiteral("Show/shuffle");
const QString atEndKey = QStringLiteral("Show/atEnd");
const QString captionsKey = QStringLiteral("Show/captions");
const QString transitionKey = QStringLiteral("Show/transition");
const QString transitionMsKey = QStringLiteral("Show/transitionMs");
const QString screenKey = QStringLiteral("Show/screen");
const QString watchKey = QStringLiteral("Show/watch");

// A yes or no as QSettings writes it; anything else is the default.
bool readFlag(const QSettings &store, const QString &key, bool fallback)
{
    // A bool set through QSettings reads back as the text "true" or "false". Any other text, such
    // as "1" or "yes", gives the fallback.
    const QString text = store.value(key).toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return fallback;
}

// A transition's length in milliseconds within its range; anything else is the default.
int readTransitionMs(const QSettings &store)
{
    bool ok = false;
    // Non-numeric text or a number outside the allowed range gives the default length.
    const int ms = store.value(transitionMsKey).toString().toInt(&ok);
    return ok && ms >= MinTransitionMs && ms <= MaxTransitionMs ? ms : DefaultTransitionMs;
}

} // namespace

QString atEndName(AtEnd atEnd)
{
    // Every value but Stop is named "restart".
    return atEnd == AtEnd::Stop ? QStringLiteral("stop") : QStringLiteral("restart");
}

std::optional<AtEnd> atEndFromName(const QString &name)
{
    // Only the exact names match, letter case included, so "Stop" gives nullopt.
    for (const AtEnd atEnd : {AtEnd::Restart, AtEnd::Stop}) {
        if (name == atEndName(atEnd))
            return atEnd;
    }
    return std::nullopt;
}

ShowSettings::ShowSettings(QSettings *store, platform::UserPrompts *prompts, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_prompts(prompts)
{
    // Without a store, the choices stay at the ShowChoices defaults.
    if (!m_store)
        return;
    const ShowChoices defaults;
    m_choices.shuffle = readFlag(*m_store, shuffleKey, defaults.shuffle);
    // A missing or unknown name keeps the default through value_or.
    m_choices.atEnd = atEndFromName(m_store->value(atEndKey).toString()).value_or(defaults.atEnd);
    m_choices.captions = readFlag(*m_store, captionsKey, defaults.captions);
    m_choices.transition =
        transitionFromName(m_store->value(transitionKey).toString()).value_or(defaults.transition);
    m_choices.transitionMs = readTransitionMs(*m_store);
    // The screen name is taken as stored; empty means the primary.
    m_choices.screen = m_store->value(screenKey).toString();
    m_choices.watch = readFlag(*m_store, watchKey, defaults.watch);
}

void ShowSettings::choose(const ShowChoices &choices)
{
    if (m_store) {
        // Each field is compared with the choices in effect, which may hold command-line
        // overrides. If a run starts with shuffle from the command line and the user changes only
        // the captions, shuffle is not written.
        if (choices.shuffle != m_choices.shuffle)
            m_store->setValue(shuffleKey, choices.shuffle);
        if (choices.atEnd != m_choices.atEnd)
            m_store->setValue(atEndKey, atEndName(choices.atEnd));
        if (choices.captions != m_choices.captions)
            m_store->setValue(captionsKey, choices.captions);
        if (choices.transition != m_choices.transition)
            m_store->setValue(transitionKey, transitionName(choices.transition));
        if (choices.transitionMs != m_choices.transitionMs)
            m_store->setValue(transitionMsKey, choices.transitionMs);
        if (choices.screen != m_choices.screen)
            m_store->setValue(screenKey, choices.screen);
        if (choices.watch != m_choices.watch)
            m_store->setValue(watchKey, choices.watch);
        // sync writes the changes now and updates status(), which is checked below.
        m_store->sync();
    }
    // The choice holds for this run whether or not it could be kept.
    apply(choices);
    // Any outcome other than an access error clears the flag, so a later failure is reported
    // again.
    if (m_store && m_store->status() == QSettings::AccessError)
        sayNotKept();
    else
        m_notKeptSaid = false;
}

void ShowSettings::sayNotKept()
{
    // Said once: a show toggling captions with the key is not interrupted each time.
    if (m_notKeptSaid || !m_prompts)
        return;
    // sayNotKept is reached only through choose, and only with a store.
    m_notKeptSaid = true;
    const QFileInfo file(m_store->fileName());
    const QFileInfo folder(file.absolutePath());
    const QString folderName = platform::displayFileName(folder.absoluteFilePath());
    QString why;
    // The reasons are tried in order: a missing folder, a read-only file, an unwritable folder;
    // otherwise a full disk is guessed.
    if (!folder.exists())
        why = tr("its folder %1 does not exist and could not be made.").arg(folderName);
    else if (file.exists() && !file.isWritable())
        why = tr("the file may not be written (it is read-only).");
    else if (!folder.isWritable())
        why = tr("its folder %1 may not be written.").arg(folderName);
    else
        why = tr("the disk may be full.");
    m_prompts->showMessage(tr("The show settings could not be saved in %1: %2\nThey apply "
                              "until the program ends.")
                               .arg(platform::displayFileName(file.absoluteFilePath()), why),
                           QString(), platform::MessageIcon::Exclamation);
}

void ShowSettings::toggleCaptions()
{
    // Goes through choose, so the new captions value is kept like a dialog choice.
    ShowChoices choices = m_choices;
    choices.captions = !choices.captions;
    choose(choices);
}

void ShowSettings::chooseScreen(const QString &name)
{
    ShowChoices choices = m_choices;
    choices.screen = name;
    choose(choices);
}

void ShowSettings::overrideForRun(const ShowOverrides &overrides)
{
    // Every override that is set replaces the value in effect; unset ones leave it as it is.
    ShowChoices choices = m_choices;
    choices.shuffle = overrides.shuffle.value_or(choices.shuffle);
    choices.atEnd = overrides.atEnd.value_or(choices.atEnd);
    choices.captions = overrides.captions.value_or(choices.captions);
    choices.transition = overrides.transition.value_or(choices.transition);
    choices.transitionMs = overrides.transitionMs.value_or(choices.transitionMs);
    choices.screen = overrides.screen.value_or(choices.screen);
    choices.watch = overrides.watch.value_or(choices.watch);
    // apply, not choose: nothing is written to the store, so the overrides last only for this run.
    apply(choices);
}

void ShowSettings::apply(const ShowChoices &choices)
{
    // An unchanged set of choices emits no signal, so listeners rerun only on a real change.
    if (choices == m_choices)
        return;
    m_choices = choices;
    emit choicesChanged(m_choices);
}

} // namespace vantaloop
