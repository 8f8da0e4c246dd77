// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/show_settings.h"

#include <QSettings>

namespace vantaloop {

namespace {

const QString shuffleKey = QStringLiteral("Show/shuffle");
const QString atEndKey = QStringLiteral("Show/atEnd");
const QString captionsKey = QStringLiteral("Show/captions");
const QString watchKey = QStringLiteral("Show/watch");

// A yes or no as QSettings writes it; anything else is the default.
bool readFlag(const QSettings &store, const QString &key, bool fallback)
{
    const QString text = store.value(key).toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return fallback;
}

} // namespace

QString atEndName(AtEnd atEnd)
{
    return atEnd == AtEnd::Stop ? QStringLiteral("stop") : QStringLiteral("restart");
}

std::optional<AtEnd> atEndFromName(const QString &name)
{
    for (const AtEnd atEnd : {AtEnd::Restart, AtEnd::Stop}) {
        if (name == atEndName(atEnd))
            return atEnd;
    }
    return std::nullopt;
}

ShowSettings::ShowSettings(QSettings *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    if (!m_store)
        return;
    const ShowChoices defaults;
    m_choices.shuffle = readFlag(*m_store, shuffleKey, defaults.shuffle);
    m_choices.atEnd = atEndFromName(m_store->value(atEndKey).toString()).value_or(defaults.atEnd);
    m_choices.captions = readFlag(*m_store, captionsKey, defaults.captions);
    m_choices.watch = readFlag(*m_store, watchKey, defaults.watch);
}

void ShowSettings::choose(const ShowChoices &choices)
{
    if (m_store) {
        if (choices.shuffle != m_choices.shuffle)
            m_store->setValue(shuffleKey, choices.shuffle);
        if (choices.atEnd != m_choices.atEnd)
            m_store->setValue(atEndKey, atEndName(choices.atEnd));
        if (choices.captions != m_choices.captions)
            m_store->setValue(captionsKey, choices.captions);
        if (choices.watch != m_choices.watch)
            m_store->setValue(watchKey, choices.watch);
        m_store->sync();
    }
    apply(choices);
}

void ShowSettings::toggleCaptions()
{
    ShowChoices choices = m_choices;
    choices.captions = !choices.captions;
    choose(choices);
}

void ShowSettings::overrideForRun(const ShowOverrides &overrides)
{
    ShowChoices choices = m_choices;
    choices.shuffle = overrides.shuffle.value_or(choices.shuffle);
    choices.atEnd = overrides.atEnd.value_or(choices.atEnd);
    choices.captions = overrides.captions.value_or(choices.captions);
    choices.watch = overrides.watch.value_or(choices.watch);
    apply(choices);
}

void ShowSettings::apply(const ShowChoices &choices)
{
    if (choices == m_choices)
        return;
    m_choices = choices;
    emit choicesChanged(m_choices);
}

} // namespace vantaloop
