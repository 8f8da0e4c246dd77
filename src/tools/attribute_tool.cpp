// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/attribute_tool.h"

#include "platform/file_attributes.h"
#include "tools/tool_walk.h"

namespace vantaloop::tools {

void AttributeInputs::selectNormal()
{
    // Clearing every box keeps mask() at 0 while Normal is on.
    m_normal = true;
    m_boxes.fill(false);
}

void AttributeInputs::clickBox(int i, bool checked)
{
    // Any box click, checking or unchecking, turns Normal off. Unchecking the last box leaves
    // Normal off, and mask() is then 0 all the same.
    m_boxes[size_t(i)] = checked;
    m_normal = false;
}

void AttributeInputs::clickRecursive(bool checked)
{
    // Only turning Recursive on asks for the selection to be emptied; turning it off leaves the
    // selection.
    m_recursive = checked;
    if (checked)
        m_clearSelection = true;
}

void AttributeInputs::userSelectedFiles()
{
    // Picking files makes Apply act on the selection: Recursive goes off and the extension
    // empties.
    m_recursive = false;
    m_extension.clear();
}

void AttributeInputs::editExtension(const QString &text)
{
    // Every edit asks for the selection to be emptied, even one that empties the box.
    m_extension = text;
    m_clearSelection = true;
}

// Each checked box adds its value: Read Only and Archive give 1 | 32 = 33.
unsigned AttributeInputs::mask() const
{
    if (m_normal)
        return 0;
    unsigned mask = 0;
    for (int i = 0; i < BoxCount; ++i) {
        if (m_boxes[size_t(i)])
            mask |= BoxValues[size_t(i)];
    }
    return mask;
}

QString filterForExtension(const QString &text)
{
    // An empty box filters as "*.*" and shows every file.
    if (text.isEmpty())
        return QStringLiteral("*.*");
    if (text.contains(u'*') || text.contains(u'?') || text.contains(u';'))
        return text;
    // Only bare text gets the prefix: "jpg" becomes "*.jpg".
    return QStringLiteral("*.") + text;
}

void setAttributes(const QString &folder, const QStringList &files, unsigned mask,
                   platform::Failures &failures)
{
    for (const QString &name : files) {
        const QString path = platform::joinPath(folder, name);
        // A failure is recorded with its full path, and the loop goes on to the next file.
        const QString error = platform::setFileAttributes(path, mask);
        if (!error.isEmpty())
            failures.append({path, error});
    }
}

platform::Failures applyAttributes(const QString &start, const AttributeInputs &inputs,
                                   const QStringList &selected)
{
    const unsigned mask = inputs.mask();
    const QString extension = inputs.extension();
    const platform::NamePattern pattern(filterForExtension(extension));
    const FolderStep step = [mask](const QString &folder, const QStringList &files,
                                   platform::Failures &failures) {
        setAttributes(folder, files, mask, failures);
    };
    if (inputs.recursive()) {
        if (extension.isEmpty())
            return walkForTool(start, true, {}, pattern, [](auto &&...) {});
        return walkForTool(start, true, {}, pattern, step);
    }
    if (extension.isEmpty())
        return walkForTool(start, false, selected, pattern, step);
    // Otherwise the folder is listed afresh and the selection is ignored; only names the pattern
    // matches are passed on.
    QStringList files;
    const platform::FolderListing listing = platform::listFolderNames(start);
    for (const platform::FolderEntry &file : listing.files) {
        if (pattern.matches(file.name))
            files.append(file.name);
    }
    platform::Failures failures = walkForTool(start, false, files, pattern, step);
    if (!listing.ok)
        failures.prepend({start, listing.error});
    return failures;
}

} // namespace vantaloop::tools
