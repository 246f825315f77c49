#!/bin/bash
# Packs an installed tree into a release archive whose bytes depend only on
# what is in it: entries sorted by name, every time SOURCE_DATE_EPOCH (or
# 0), owner root, no extra attributes.
#   archive.sh tar.gz|zip FOLDER OUTPUT
# FOLDER's last name is the archive's top folder.
set -euo pipefail
format=$1 folder=$(realpath "$2") output=$(realpath "$3")
epoch=${SOURCE_DATE_EPOCH:-0}
export LC_ALL=C TZ=UTC  # sort order; zip keeps local times
chmod -R u+rwX,go+rX,go-w "$folder"
find "$folder" -exec touch -h -d "@$epoch" {} +
cd "$(dirname "$folder")"
top=$(basename "$folder")
rm -f "$output"
case $format in
  tar.gz)
    tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
        --mtime="@$epoch" -cf - "$top" | gzip -9n > "$output" ;;
  zip)
    # -X: no owners nor extra time fields; names in sorted order.
    find "$top" | sort | zip -q -X -@ "$output" ;;
  *) echo "archive.sh: unknown format $format" >&2; exit 2 ;;
esac
