#!/usr/bin/env bash
# A whole trip through the stationery shop, ended at its register, leaves family 1 untouched.
source "$(dirname "$0")/lib.sh"
reset_family ""
reset_family 2
printf '"5"\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n600\r\n' >"$WORK/kudamono.txt"
printf '777\r\n' >"$WORK/yosan.txt"
before=$(cd "$WORK" && md5sum kudamono.txt yasai.txt oniku.txt osakana.txt okashi.txt \
  nomimono.txt syokuzi.txt dezato.txt cake.txt yosan.txt)
start_display
enter_shop stationer 2000 えんぴつ
shop=$started
ui set-text "$shop" "$SHOP" "えんぴつ１（1本 80円）を買う数、単位は本" 3
go "$shop" 次へ カッターナイフ
grep -q '^240' "$WORK/kudamono2.txt" || fail "the pencils were not written to kudamono2.txt"
ui press "$shop" "$SHOP" レジへ
answer_yes "$shop" ミナトン
expect_mark "$shop" "$MARK_RIGHT" "payment did not open"
ui press "$shop" "$SHOP" 終わり
answer_yes "$shop" "お買い物ソフト「ミナトン」"
exit_code_of "$shop"
[ "$code" = 0 ] || fail "the shop ended with code $code"
after=$(cd "$WORK" && md5sum kudamono.txt yasai.txt oniku.txt osakana.txt okashi.txt \
  nomimono.txt syokuzi.txt dezato.txt cake.txt yosan.txt)
[ "$before" = "$after" ] || fail "family 1 changed"
[ "$(cat "$WORK/kudamono2.txt")" = "$(empty_cart)" ] || fail "the stationery carts were not emptied"
echo "PASS"
