#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a scratch folder, as a package would, and checks what the
# desktop reads there: the launcher, the AppStream metadata, the slide-list file type,
# the icons in every size the icon theme asks for, and the manual pages; and that what
# they and the README and the help tell agrees with the program.
# Usage: check_install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$1
source=$2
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
expect "launcher waits for the window" "StartupNotify is '$(entry StartupNotify)', not true" \
    test "$(entry StartupNotify)" = true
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

# What the texts tell. The manual page as a reader sees it, on one line.
man_page() {
    LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$share/man/man1/vantaloop.1" 2>/dev/null | col -b
}
man_text=$(man_page | tr -s ' \n' '  ')
readme=$(tr -s ' \n' '  ' <"$source/README.md")
declare -A texts=(
    ["AppStream description"]=$(sed -n '/<description>/,/<\/description>/p' "$metainfo" |
        head -n 20 | tr -s ' \n' '  ')
    ["manual page"]=$man_text
    [README]=$readme
    ["help's table of formats"]=$(sed -n '/id="formats"/,/<\/table>/p' "$source/docs/help/playing.html")
)

# Every kind of picture the program shows, in the launcher's description, the manual
# page, the README and the help (the About box keeps the five it was first made for).
for format in JPEG PNG HEIC AVIF WebP "JPEG XL" TIFF SVG GIF BMP PCX XBM RAW; do
    for text in "${!texts[@]}"; do
        expect "$format in the $text" "the $text does not name $format" \
            grep -qw "$format" <<<"${texts[$text]}"
    done
done

# Every option the program names in its help, in the manual page and the README.
while IFS= read -r option; do
    expect "$option in the manual page" "the manual page lacks $option" \
        grep -q -- "$option" <<<"$man_text"
    expect "$option in the README" "the README lacks $option" grep -q -- "$option" <<<"$readme"
done < <("$stage/usr/bin/vantaloop" --help | grep -o -- '--[a-z-]*[a-z]' | sort -u)

# "The five below": as many options follow as the manual page counts.
count_line=$(grep -n '^The [a-z]* below' "$share/man/man1/vantaloop.1" || true)
if [[ -z $count_line ]]; then
    fail "the manual page no longer counts its options for this run"
else
    [[ $count_line =~ The\ ([a-z]*)\ below ]]
    word=${BASH_REMATCH[1]}
    counted=$(awk -v from="${count_line%%:*}" \
        'NR > from && /^\.PP/ { exit } NR > from && /^\.TP/ { n++ } END { print n + 0 }' \
        "$share/man/man1/vantaloop.1")
    numbers=(zero one two three four five six seven eight nine ten)
    expect "the manual page counts its $counted options for this run" \
        "the manual page says '$word' of $counted options" test "${numbers[$counted]}" = "$word"
fi

# The manual page's files: where the program keeps its choices, its cache and its
# channel, also when the XDG folders are not the usual ones.
files=$(man_page | sed -n '/^FILES/,/^ENVIRONMENT/p')
for place in "\$XDG_CONFIG_HOME/Vantaloop.conf" "\$XDG_CACHE_HOME/Vantaloop" \
    "\$XDG_RUNTIME_DIR/vantaloop"; do
    expect "the manual page names $place" "the manual page's FILES lack $place" \
        grep -qF "$place" <<<"$files"
done

# An address in the metadata is one the project gives in its README: none made up for a
# host it does not have.
while IFS= read -r address; do
    host=$(sed -E 's|^https?://([^/]*).*|\1|' <<<"$address")
    expect "the metadata's $address is the project's" \
        "the metadata names $address, on a host the README does not give" \
        grep -qF "$host" <<<"$readme"
done < <(grep -oE 'https?://[^<"[:space:]]+' "$metainfo" "$desktop" | cut -d: -f2-)

if ((failures > 0)); then
    echo "$failures of the install checks failed"
    exit 1
fi
