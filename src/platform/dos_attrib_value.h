#pragma once

#include <QByteArrayView>

namespace vantaloop::platform {

// Reads the attribute mask that Samba and Wine keep in the extended attribute
// user.DOSATTRIB. Two forms exist: the text "0x" and hexadecimal digits (Wine, old
// Samba), and the form current Samba writes: that text ending in a NUL, then a
// little-endian version number and a block whose layout depends on the version and
// which carries the attribute. Where the block is there it is the authority; an
// unknown version or a damaged value gives 0, no attribute.
unsigned parseDosAttribValue(QByteArrayView value);

} // namespace vantaloop::platform
