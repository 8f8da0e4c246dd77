#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a scratch folder, as a package would, and checks what the
# desktop reads there: the launcher, the AppStream metadata, the slide-list file type,
# the icons in every size the icon theme asks for, and the manual pages.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail

build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
share=$stage/usr/share
id=org.vantaloop.vantaloop
list_type=application/x-vantaloop-slide-list
list_icon=application-x-vantaloop-slide-list
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
ok() { echo "ok: $*"; }
# expect WHAT FAILURE COMMAND...: ok with WHAT when the command succeeds, FAILURE otherwise.
expect() {
    local what=$1 failure=$2
    shift 2
    if "$@"; then
        ok "$what"
    else
        fail "$failure"
    fi
}

# Validators: any remark at all counts, also hints and pedantic notes.
remarks=$(desktop-file-validate "$desktop" 2>&1) || true
expect "desktop entry valid" "desktop-file-validate: $remarks" test -z "$remarks"
remarks=$(appstreamcli validate --pedantic --no-net --explain "$metainfo" 2>&1) || true
if grep -qE '^[EWIP]: ' <<<"$remarks"; then
    fail "appstreamcli validate --pedantic: $remarks"
else
    ok "AppStream metadata valid (pedantic)"
fi

entry() { sed -n "s/^$1=//p" "$desktop"; }
# Slide lists, and every type of picture the program shows, several at once.
for type in $list_type image/jpeg image/gif image/bmp image/x-pcx image/x-xbitmap image/png \
    image/apng image/webp image/tiff image/svg+xml image/svg+xml-compressed image/heic \
    image/heif image/avif image/jxl image/x-canon-cr2 image/x-canon-cr3 image/x-nikon-nef \
    image/x-nikon-nrw image/x-sony-arw image/x-sony-sr2 image/x-adobe-dng image/x-fuji-raf \
    image/x-olympus-orf image/x-panasonic-rw2 image/x-pentax-pef image/x-samsung-srw \
    image/x-hasselblad-3fr; do
    expect "launcher opens $type" "MimeType '$(entry MimeType)' lacks $type" \
        grep -q ";$type;" <<<";$(entry MimeType)"
done
expect "launcher takes several files" "Exec is '$(entry Exec)', expected 'vantaloop %F'" \
    test "$(entry Exec)" = "vantaloop %F"
expect "launcher names the window class" "no StartupWMClass" test -n "$(entry StartupWMClass)"
while IFS= read -r binary; do
    expect "provided binary $binary installed" \
        "AppStream provides $binary, which is not installed" test -x "$stage/usr/bin/$binary"
done < <(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo")

# The file type, as the MIME database compiles it.
update-mime-database "$share/mime"
expect "*.vvv is a slide list" "globs2 has no '*.vvv' for $list_type" \
    grep -qx "50:$list_type:\*\.vvv" "$share/mime/globs2"
expect "a slide list is plain text" "$list_type is not a subclass of text/plain" \
    grep -qx "$list_type text/plain" "$share/mime/subclasses"
expect "slide lists have their own icon" "$list_type has no icon of its own" \
    grep -qx "$list_type:$list_icon" "$share/mime/icons"

# Every icon in every fixed size, each PNG exactly that size, and the scalable SVG.
png_size() { # width and height from the PNG header
    od -An -tu1 -j16 -N8 "$1" | awk '{print $3 * 256 + $4, $7 * 256 + $8}'
}
for icon in "apps/$(entry Icon)" "mimetypes/$list_icon"; do
    for size in 16 32 48 64 128 256; do
        png=$share/icons/hicolor/${size}x$size/$icon.png
        if [[ ! -f $png ]]; then
            fail "missing $png"
        elif [[ $(png_size "$png") != "$size $size" ]]; then
            fail "$png is $(png_size "$png"), not $size × $size"
        fi
    done
    [[ -f $share/icons/hicolor/scalable/$icon.svg ]] || fail "missing scalable $icon.svg"
    ok "icon $icon in every size"
done

# The manual pages format without a warning.
for page in vantaloop vantaloop-decode; do
    file=$share/man/man1/$page.1
    if [[ ! -f $file ]]; then
        fail "missing manual page $page.1"
        continue
    fi
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
    expect "manual page $page" "man $page.1: $warnings" test -z "$warnings"
done

if ((failures > 0)); then
    echo "$failures of the install checks failed"
    exit 1
fi
