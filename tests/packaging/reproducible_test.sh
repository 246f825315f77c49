#!/bin/bash
# Two releases of the same sources are the same bytes: scripts/release run
# again on a copy of the sources in another folder, building in another
# folder, gives files identical to the first run's, and each SHA256SUMS
# matches its files and lists every other one. The README's Install table
# names each of them.
#   reproducible_test.sh SOURCE-DIR FIRST-DIST VERSION
set -u
source_dir=$(realpath "$1") first=$(realpath "$2") version=$3
source "$(dirname "$0")/checks.sh"
# The sources as they are now, committed or not, and the repository, which
# gives the commit.
mkdir "$work/other-source"
cp -a "$source_dir/.git" "$work/other-source/"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
   tar --null -T - --ignore-failed-read -cf - 2>/dev/null) |
  tar -C "$work/other-source" -xf -
"$work/other-source/scripts/release" --no-setup --snapshot --build "$work/other-build" \
  --dist "$work/dist" > "$work/log" 2>&1 || { cat "$work/log"; fail "the second release"; }

first_files=$(cd "$first" && ls)
second_files=$(cd "$work/dist" && ls)
[[ -n $first_files && $first_files == "$second_files" ]] && pass ||
  fail "files: $(printf %q "$first_files") then $(printf %q "$second_files")"
for file in $first_files; do
  if cmp "$first/$file" "$work/dist/$file"; then
    pass
  else
    fail "$file differs between the two releases"
  fi
done
for dist in "$first" "$work/dist"; do
  (cd "$dist" && sha256sum --quiet -c SHA256SUMS) && pass || fail "SHA256SUMS in $dist"
done
summed=$(awk '{print $2}' "$first/SHA256SUMS" | LC_ALL=C sort)
others=$(cd "$first" && ls | grep -vx SHA256SUMS | LC_ALL=C sort)
[[ $summed == "$others" ]] && pass || fail "SHA256SUMS lists $(printf %q "$summed")"

install=$(awk '/^## / {inside = ($0 == "## Install"); next} inside' "$source_dir/README.md")
for file in $first_files; do
  [[ $install == *"| \`${file//"$version"/VERSION}\` |"* ]] && pass ||
    fail "README's Install table does not name $file"
done

finish
