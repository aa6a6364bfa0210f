#!/usr/bin/env bash
# The site's size as a web server sends it: tools/site_size.sh <site folder> [--files]
# Each file compressed on its own, as a server compresses each response, with gzip -9 and with
# brotli at its best (the level servers keep for static files); --files lists each file too. A
# kilobyte is 1,000 bytes.
set -euo pipefail
folder=$1
kilobytes() { awk -v bytes="$1" 'BEGIN { printf "%.1f KB", bytes / 1000 }'; }
files=0 plain=0 gzipped=0 brotlied=0
while IFS= read -r -d '' file; do
  size=$(stat -c %s "$file")
  gz=$(gzip -9 -c "$file" | wc -c)
  br=$(brotli -c "$file" | wc -c)
  [ "${2:-}" != --files ] ||
    printf '  %-16s %9s, %9s with gzip -9, %9s with brotli\n' "${file#"$folder"/}" "$(kilobytes "$size")" \
      "$(kilobytes "$gz")" "$(kilobytes "$br")"
  files=$((files + 1)) plain=$((plain + size)) gzipped=$((gzipped + gz)) brotlied=$((brotlied + br))
done < <(find "$folder" -type f -print0 | sort -z)
echo "The site: $files files, $(kilobytes "$plain"); compressed as a server sends them," \
     "$(kilobytes "$gzipped") with gzip -9, $(kilobytes "$brotlied") with brotli."
