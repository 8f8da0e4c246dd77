// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/message_list.h"
#include "platform/name_pattern.h"

#include <QString>
#include <QStringList>
#include <array>
#include <utility>

namespace vantaloop::tools {

// The change-attribute tool's inputs and the rules that tie them together: "Normal",
// the four attribute boxes, "Recursive", the extension box and the file selection.
// The rules answer the user's own actions; what they change sets off no rule in turn.
class AttributeInputs {
public:
    static constexpr int BoxCount = 4;
    // Read-only, hidden, system, archive.
    static constexpr std::array<unsigned, BoxCount> BoxValues{1, 2, 4, 32};

    bool normal() const { return m_normal; }
    bool boxChecked(int i) const { return m_boxes[size_t(i)]; }
    bool recursive() const { return m_recursive; }
    QString extension() const { return m_extension; }
    // True when the file selection is to be emptied (the rule's effect, taken by the
    // window).
    bool takeClearSelection() { return std::exchange(m_clearSelection, false); }

    void selectNormal();
    void clickBox(int i, bool checked);
    void clickRecursive(bool checked);
    void userSelectedFiles();
    void editExtension(const QString &text);

    // 0 with "Normal"; otherwise the sum of the checked boxes' values.
    unsigned mask() const;

private:
    bool m_normal = true;
    std::array<bool, BoxCount> m_boxes{};
    bool m_recursive = false;
    QString m_extension = QStringLiteral("*.*");
    bool m_clearSelection = false;
};

// The extension box holds a pattern or a bare extension: "*.jpg", "*.*" and "a?.gif"
// are patterns as typed ("*.*" matches every name); a text without "*", "?" or ";",
// such as "jpg", stands for "*.jpg". It is the file list's filter, and every file the
// filtered list shows qualifies. An empty box shows every file and qualifies none.
QString filterForExtension(const QString &text);

// Sets mask on every file of folder named in files, in order; failures are added to
// failures.
void setAttributes(const QString &folder, const QStringList &files, unsigned mask,
                   platform::Failures &failures);

// Apply: with Recursive, every file the extension lets through in start and every
// folder below it (none when the box is empty); otherwise the selected files when the
// box is empty, or else every file of start that the extension lets through. The
// failures come back.
platform::Failures applyAttributes(const QString &start, const AttributeInputs &inputs,
                                   const QStringList &selected);

} // namespace vantaloop::tools
