// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace vantaloop::platform {

// Reads the attribute mask that Samba and Wine keep in the extended attribute
// user.DOSATTRIB. Two forms exist: the text "0x" and hexadecimal digits (Wine, old
// Samba), and Samba's binary form (NDR): a text ending in a NUL (Samba 4.11 and later
// leave it empty), padding to an even length, the version and the union's level
// (both 16 bits, little-endian, equal), padding to a multiple of four, then the block
// of that version, which carries the attribute. Where the block is there it is the
// authority; an unknown version or a damaged value gives 0, no attribute.
unsigned parseDosAttribValue(QByteArrayView value);

// The value that stores mask, made from the value stored before (empty when there
// was none): "0x" and the hexadecimal mask, which Samba and Wine both read. Where the
// old value is in Samba's binary form, its block is kept with the attribute in it
// changed, so Samba's other fields (times, sizes) survive; a block of a version not
// known here is replaced by the text form.
QByteArray updatedDosAttribValue(QByteArrayView old, unsigned mask);

} // namespace vantaloop::platform
