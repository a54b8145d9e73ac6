#!/usr/bin/env bash
# Every include runs downward: each part of the record needs only the parts before it in this
# order, the record needs nothing of the programs, and the teacher's desk no widget.
set -euo pipefail
cd "${1:?the source folder}"
record_parts=(bounds files class_list practice trips tables store server settings)
status=0
refuse() {
    echo "$1: includes $2, above it" >&2
    status=1
}
for ((at = 0; at < ${#record_parts[@]}; ++at)); do
    for file in record/"${record_parts[at]}"/*.{h,cpp}; do
        [ -e "$file" ] || continue
        while read -r included; do
            part=${included#record/}
            part=${part%%/*}
            for ((above = at + 1; above < ${#record_parts[@]}; ++above)); do
                [ "$part" = "${record_parts[above]}" ] && refuse "$file" "$included"
            done
        done < <(sed -n 's/^#include "\(record\/[^"]*\)"/\1/p' "$file")
    done
done
while read -r line; do
    refuse "${line%%:*}" "${line#*:}"
done < <(grep -HoE '^#include "(shop|shops|lobby|teacher|starter)/[^"]*"' \
    common/*.{h,cpp} record/*/*.{h,cpp} 2>/dev/null || true)
while read -r line; do
    refuse "${line%%:*}" "${line#*:}"
done < <(grep -HoE '^#include "teacher/(widgets|pages|dialogs)/[^"]*"|^#include <QWidget>' \
    teacher/desk/*.{h,cpp} 2>/dev/null || true)
[ "$status" -eq 0 ] && echo "PASS: every include runs downward"
exit "$status"
