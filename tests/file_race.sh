#!/usr/bin/env bash
# Two programs write the same cart file thousands of times while a third reads it: every read
# is a whole cart of one writer, and the last writer's cart is what stays.
set -euo pipefail
HAMMER=${HAMMER:?the cart_hammer tool}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$HAMMER" write nomimono.txt A 1 
"$HAMMER" read nomimono.txt stop & reader=$!
"$HAMMER" write nomimono.txt A 3000 & a=$!
"$HAMMER" write nomimono.txt B 3000 & b=$!
wait "$a"
wait "$b"
"$HAMMER" write nomimono.txt B 1   # the last writer
touch stop
wait "$reader" || { echo "FAIL: a reader saw a torn or foreign file"; exit 1; }
tail -c 6 nomimono.txt | grep -q 2222 || { echo "FAIL: the last writer did not win"; exit 1; }
[ -z "$(find . -name '.nomimono.txt.*')" ] || { echo "FAIL: temporary files were left"; exit 1; }
echo "PASS"
