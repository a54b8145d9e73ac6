#!/usr/bin/env bash
# Every C++ source of the project is formatted as .clang-format says.
set -euo pipefail
cd "${1:?the source folder}"
mapfile -t files < <(find assets bench common lobby platform record shop shops starter teacher tests tools \
  \( -name '*.cpp' -o -name '*.h' \) -type f | sort)
[ ${#files[@]} -gt 0 ] || { echo "no sources found" >&2; exit 1; }
clang-format --dry-run --Werror "${files[@]}"
echo "PASS: ${#files[@]} files"
