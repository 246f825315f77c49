#!/bin/bash
# Each release file carries the licence texts, the very ones of the
# sources: the .deb and the tar.gz packaging/copyright as
# share/doc/tst2txt/copyright; the Windows zip LICENSE, packaging/copyright
# and the GNU GPL version 3 as LICENSE.txt, COPYRIGHT.txt and GPL-3.txt in
# CR LF lines; the web page's zip LICENSE.txt, COPYRIGHT.txt and the zip
# library's own licence, LICENSE-fflate.txt, whose copyright is the one
# that packaging/copyright gives. Every local file that the page links to
# is in its folder.
#   licence_test.sh SOURCE-DIR DIST VERSION LINUX-PROCESSOR
set -u
source_dir=$(realpath "$1") dist=$(realpath "$2") version=$3 processor=$4
source "$(dirname "$0")/checks.sh"
licence=$source_dir/LICENSE copyright=$source_dir/packaging/copyright
crlf() { sed 's/$/\r/' "$1"; }

# same NAME FILE EXPECTED-FILE: FILE holds the same bytes as EXPECTED-FILE
same() {
  if [[ ! -f $2 ]]; then
    fail "$1: no $(basename "$2")"
  else
    cmp -s "$2" "$3" && pass || fail "$1: $(basename "$2") differs from its source"
  fi
}

mkdir "$work/deb" "$work/tar" "$work/windows" "$work/web" "$work/expected"
dpkg-deb -x "$dist/tst2txt_${version}_amd64.deb" "$work/deb" || fail "dpkg-deb -x"
same ".deb" "$work/deb/usr/share/doc/tst2txt/copyright" "$copyright"

tar -xzf "$dist/tst2txt-$version-linux-$processor.tar.gz" -C "$work/tar" || fail "tar -x"
same "tar.gz" "$work/tar/tst2txt-$version-linux-$processor/share/doc/tst2txt/copyright" \
  "$copyright"

unzip -q "$dist/tst2txt-$version-windows-x86.zip" -d "$work/windows" || fail "unzip (Windows)"
top=$work/windows/tst2txt-$version-windows-x86
crlf "$licence" > "$work/expected/LICENSE.txt"
crlf "$copyright" > "$work/expected/COPYRIGHT.txt"
crlf /usr/share/common-licenses/GPL-3 > "$work/expected/GPL-3.txt"
for name in LICENSE.txt COPYRIGHT.txt GPL-3.txt; do
  same "Windows zip" "$top/$name" "$work/expected/$name"
done

unzip -q "$dist/tst2txt-$version-web.zip" -d "$work/web" || fail "unzip (web)"
page=$work/web/tst2txt-$version-web
same "web zip" "$page/LICENSE.txt" "$licence"
same "web zip" "$page/COPYRIGHT.txt" "$copyright"
# fflate's own "Copyright (c) YEARS HOLDER", as its paragraph has it.
holder=$(sed -n 's/^Copyright (c) //p' "$page/LICENSE-fflate.txt" 2>/dev/null)
given=$(awk '$0 == "Files: fflate/*" {inside = 1; next}
             inside && sub(/^Copyright: /, "") {print; exit}' "$copyright")
[[ -n $holder && $holder == "$given" ]] && pass ||
  fail "LICENSE-fflate.txt's copyright '$holder', packaging/copyright's '$given'"
links=$(grep -oE '(href|src)="[^":#]+"' "$page/index.html" | sed 's/^[a-z]*="//; s/"$//')
[[ $links == *LICENSE.txt* ]] && pass || fail "the page links to no LICENSE.txt: $links"
for link in $links; do
  [[ -f $page/$link ]] && pass || fail "the page links to $link, not in its folder"
done

finish
