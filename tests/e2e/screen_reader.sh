#!/usr/bin/env bash
# A real screen reader, Orca through speech-dispatcher, says every message of the food section's
# and the food court's screens once, in Japanese, and never a bare "notification", says an
# errand card and the register's word on it, says nothing of the launcher open behind a shop
# as the shop's windows change, and names each pupil's tile on the launcher: what reaches the
# synthesizer is written down, one line per utterance, and read after each step.
source "$(dirname "$0")/lib.sh"

speech="$RUN/speech"
: >"$speech"

# A speech-dispatcher of the test's own: its settings, socket and log in $RUN, and one output
# module that appends each utterance to $speech instead of sounding it.
start_speech() {
  local conf="$RUN/speechd"
  mkdir -p "$conf/modules"
  # No symbol files: the text reaches the module as the screen reader sent it. ALSA's null
  # device, since the module opens one even though it never plays. The fullest log keeps every
  # text a client sent, which tells a message cancelled at once from one never sent.
  cat >"$conf/speechd.conf" <<EOF
LogLevel 5
LogDir "$RUN"
Timeout 0
DefaultModule capture
AddModule "capture" "sd_generic" "capture.conf"
DefaultLanguage "ja"
AudioOutputMethod "alsa"
AudioALSADevice "null"
EOF
  # The module quotes the text in '...' (its own ' escaped); a line break inside an utterance
  # would split it. One chunk per utterance: no length or sentence splitting. UTF-8 throughout,
  # or it recodes to Latin-1 and Japanese becomes question marks.
  cat >"$conf/modules/capture.conf" <<EOF
GenericExecuteSynth "printf %s '\$DATA' | tr '\\\\n\\\\r' '  ' >>'$speech' && echo >>'$speech'"
GenericMaxChunkLength 100000
GenericDelimiters "$(printf '\001')"
GenericLanguage "ja" "ja" "utf-8"
GenericLanguage "en" "en" "utf-8"
AddVoice "ja" "FEMALE1" "capture"
AddVoice "en" "FEMALE1" "capture"
EOF
  export SPEECHD_ADDRESS="unix_socket:$RUN/speechd.sock"
  # A client finding no server would start one of the user's: it may not.
  export SPEECHD_CMD=/bin/false
  speech-dispatcher --run-single --communication-method unix_socket \
    --socket-path "$RUN/speechd.sock" --config-dir "$conf" --log-dir "$RUN" \
    >>"$LOG" 2>&1 &
  pids+=($!)
  wait_for 10 "speech-dispatcher did not start" test -S "$RUN/speechd.sock"
}

# Orca with settings of its own in $RUN: speech on through the server above, no braille or
# sounds, punctuation left as written. Its own words in Japanese: a Japanese locale is built in
# $RUN when the system has none.
start_orca() {
  local home="$RUN/orca-home"
  mkdir -p "$home/data/orca" "$home/config" "$RUN/locale"
  cat >"$home/data/orca/user-settings.conf" <<'EOF'
{
  "general": {
    "enableSpeech": true,
    "speechServerFactory": "orca.speechdispatcherfactory",
    "enableBraille": false,
    "enableBrailleMonitor": false,
    "enableSound": false,
    "verbalizePunctuationStyle": 3,
    "enableTutorialMessages": false
  },
  "profiles": {"default": {"profile": ["Default", "default"]}},
  "pronunciations": {},
  "keybindings": {}
}
EOF
  local locale=()
  if ! grep -qix 'ja_JP.utf-\?8' <<<"$(locale -a)"; then
    localedef -i ja_JP -f UTF-8 "$RUN/locale/ja_JP.UTF-8" 2>>"$LOG" || fail "no Japanese locale"
    locale=(LOCPATH="$RUN/locale")
  fi
  # Orca will not start while any process of the user is named orca, though another test's or
  # the user's own screen reader speaks on another bus: its look is kept to this session.
  mkdir -p "$RUN/orca-bin"
  cat >"$RUN/orca-bin/pgrep" <<EOF
#!/bin/sh
for pid in \$($(command -v pgrep) "\$@"); do
  grep -qzxF "XDG_RUNTIME_DIR=$RUN" "/proc/\$pid/environ" 2>/dev/null && echo "\$pid"
done
exit 0
EOF
  chmod +x "$RUN/orca-bin/pgrep"
  env "${locale[@]}" PATH="$RUN/orca-bin:$PATH" LANG=ja_JP.UTF-8 LANGUAGE=ja \
    HOME="$home" XDG_DATA_HOME="$home/data" \
    XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home" GSETTINGS_BACKEND=memory \
    orca >>"$RUN/orca.log" 2>&1 &
  pids+=($!)
}

# Reads what was said since the step began: the capture from line $step_from on, and
# speech-dispatcher's log from byte $log_from on, which holds what Orca sent, said or cancelled.
# speech-dispatcher hands the synthesizer NFKC text (！ becomes !, a full-width space a space)
# and Orca adds its role word and a full stop, so a message is looked for inside the lines,
# both normalized alike.
#   judge quiet           nothing new was said for a moment
#   judge heard MSG...    each MSG was said (with none, anything was)
#   judge verdict MSG...  each MSG said exactly once, no bare role word, nothing garbled
#   judge unheard MSG...  no MSG was said
judge() {
  /usr/bin/python3 - "$speech" "$step_from" "$RUN/speech-dispatcher.log" "$log_from" "$@" <<'PY'
import html, os, re, sys, time, unicodedata

path, start, log, log_start, mode, *messages = sys.argv[1:]
if mode == "quiet":
    sys.exit(0 if time.time() - os.stat(path).st_mtime >= 1.5 else 1)


def norm(text):
    return re.sub(r"\s+", " ", unicodedata.normalize("NFKC", text)).strip()


with open(path, encoding="utf-8", errors="replace") as f:
    heard = [norm(line) for line in f.read().splitlines()[int(start):]]
said = "\n".join(heard)
wanted = [norm(m) for m in messages]
if mode == "heard":
    sys.exit(0 if heard and all(w in said for w in wanted) else 1)
if mode == "unheard":
    # A message starting with ^ is a whole utterance's beginning, else any part of one.
    found = [line for line in heard for m in messages
             if (line.startswith(norm(m[1:])) if m.startswith("^") else norm(m) in line)]
    for line in found:
        print(f"   FAULT said: {line}")
    sys.exit(1 if found else 0)

with open(log, "rb") as f:
    f.seek(int(log_start))
    sent = [norm(html.unescape(re.sub(r"<[^>]*>", "", m)))
            for m in re.findall(r"Queueing message \|(.*?)\| with priority",
                                f.read().decode("utf-8", "replace"), re.DOTALL)]
problems = []
for message, w in zip(messages, wanted):
    times = said.count(w)
    if times != 1:
        cut = " (Orca sent it; it was cancelled before it was spoken)" if (
            times == 0 and any(w in m for m in sent)) else ""
        problems.append(f"said {times} times: {message}{cut}")
# A notification without text is only its role word, in Orca's language or in English.
bare = re.compile(r"((通知|警告|notification|alert)[\s.。!]*)+", re.IGNORECASE)
for line in heard:
    if bare.fullmatch(line):
        problems.append(f"a bare notification: {line}")
    if "\ufffd" in line or "???" in line:
        problems.append(f"garbled, not Japanese: {line}")
for problem in problems:
    print(f"   FAULT {problem}")
sys.exit(1 if problems else 0)
PY
}

failed=()
step_from=0
log_from=0
# Starts a step once the last one's speech has settled.
begin() {
  step=$1
  wait_for 30 "speech never settled before: $step" judge quiet
  step_from=$(wc -l <"$speech")
  log_from=$(stat -c %s "$RUN/speech-dispatcher.log")
}
# Ends a step: waits for its messages, then for speech to settle, so a late repeat is heard too;
# shows what was said and judges it. A fault is noted and the walk goes on.
end_step() {
  eventually 10 judge heard "$@" || true
  wait_for 30 "speech never settled after: $step" judge quiet
  echo "-- $step:"
  tail -n +"$((step_from + 1))" "$speech" | sed 's/^/   | /'
  judge verdict "$@" || failed+=("$step")
}

MONEY_100="出す100円玉の数（個）"
MONEY_1000="出す1000円札の数（枚）"
FRUIT="ドラゴンフルーツ（1個 120円）を買う数、単位は個"
OVER="「予算をオーバーしています。」"
BUDGET_100="「予算は  100 円です。　［戻る］"
GROCER_RETRY="${BUDGET_100}ポタンをクリックして買い物をやり直すか予算を再設定してください。」"
DINER_RETRY="${BUDGET_100}ボタンをクリックして買い物をやり直すか予算を再設定してください。」"
PROMPT="「 支払う硬貨やお札の個数（枚数）を入力してから、［支払い］ボタンをクリックしてください。」"

# Ends a shop from its register with 終わり.
end_shop() {
  ui press "$1" "$SHOP" 終わり
  answer_yes "$1" "$BUDGET"
  wait_gone "$1"
}

reset_family ""
start_display
start_speech
start_orca
eventually 30 judge heard || fail "Orca said nothing on starting: $(cat "$RUN/orca.log")"

# The first trip: a refused budget, twice, then a register over the budget.
begin "the budget screen opens"
start_program grocer
shop=$started
ui wait "$shop" "$BUDGET" "push button" 次へ
end_step
for time in first second; do
  begin "the budget refused, the $time time"
  ui press "$shop" "$BUDGET" 次へ
  end_step "予算金額を入力してください！"
done
begin "the first category opens"
set_budget "$shop" 100 くだもの
end_step
ui set-text "$shop" "$SHOP" "$FRUIT" 1
ui press "$shop" "$SHOP" レジへ
begin "the register refuses 120 yen on a budget of 100"
answer_yes "$shop" ミナトン
expect_mark "$shop" "$MARK_WRONG" "the register did not refuse"
end_step "$MARK_WRONG" "$OVER" "$GROCER_RETRY"
end_shop "$shop"

# The second: the register opens for 240 yen, 100 is not enough, 1000 is.
start_program grocer
shop=$started
set_budget "$shop" 1000 くだもの
ui set-text "$shop" "$SHOP" "$FRUIT" 2
ui press "$shop" "$SHOP" レジへ
begin "the register opens for payment"
answer_yes "$shop" ミナトン
expect_mark "$shop" "$MARK_RIGHT" "the register did not open for payment"
end_step "$MARK_RIGHT" "$PROMPT"
ui set-text "$shop" "$SHOP" "$MONEY_100" 1
begin "100 yen for 240"
ui press "$shop" "$SHOP" 支払い
expect_mark "$shop" "$MARK_WRONG" "100 yen for 240 was taken"
end_step "$MARK_WRONG" "「すみません。」" "「お支払いになったお金では足りません。」"
ui set-text "$shop" "$SHOP" "$MONEY_100" 0
ui set-text "$shop" "$SHOP" "$MONEY_1000" 1
begin "1000 yen for 240"
ui press "$shop" "$SHOP" 支払い
expect_mark "$shop" "$MARK_RIGHT" "1000 yen for 240 was not taken"
end_step "$MARK_RIGHT" "「 1000 円 お預かりします。 760 円 のお釣りをお受け取りください。」" \
  "「お買い上げありがとうございました。」"
end_shop "$shop"

# The food court's register over the budget, its refusal on one line.
start_program diner
diner=$started
set_budget "$diner" 100 食事
ui set-text "$diner" "$SHOP" "カレーライス*を買う数*" 1
ui press "$diner" "$SHOP" レジへ
begin "the food court's register refuses 700 yen on a budget of 100"
answer_yes "$diner" ミナトン
expect_mark "$diner" "$MARK_WRONG" "the food court's register did not refuse"
end_step "$MARK_WRONG" "$DINER_RETRY"
kill "$diner"

# With the launcher open behind, as when a pupil starts a shop from it, the focus goes from
# one of the shop's windows to the next and never passes through the launcher on the way.
LAUNCHER_SAID=("学習を始める前に読んでください！" "^$LOBBY")
start_program lobby
lobby=$started
ui wait "$lobby" "$LOBBY" "push button" "学習を始める前に読んでください*"
start_program grocer
shop=$started
ui wait "$shop" "$BUDGET" "push button" 次へ
begin "the first category opens over the launcher"
set_budget "$shop" 1000 くだもの
end_step
judge unheard "${LAUNCHER_SAID[@]}" || failed+=("$step")
ui set-text "$shop" "$SHOP" "$FRUIT" 2
ui press "$shop" "$SHOP" レジへ
begin "the register opens over the launcher"
answer_yes "$shop" ミナトン
expect_mark "$shop" "$MARK_RIGHT" "the register did not open over the launcher"
end_step "$MARK_RIGHT" "$PROMPT"
judge unheard "${LAUNCHER_SAID[@]}" || failed+=("$step")
end_shop "$shop"
kill "$lobby"
wait_gone "$lobby"

# An errand card: the whole card said once as it opens, and after a right payment the
# register's word on the cart.
printf 'card,shop,item,count,budget\r\nくだものメモ,grocer,ドラゴンフルーツ,2,1000\r\n' >"$RUN/cards.csv"
(cd "$WORK" && "$APP_DIR/teacher" --import-errands "$RUN/cards.csv") >/dev/null 2>>"$LOG" ||
  fail "the errand card was refused"
reset_family ""
begin "the errand card opens"
start_program grocer
shop=$started
ui wait "$shop" "$SHOP" "push button" わかりました
end_step "おつかいメモ「くだものメモ」。ドラゴンフルーツ 2 個。予算は 1000 円です。"
ui press "$shop" "$SHOP" わかりました
ui wait "$shop" "$SHOP" label くだもの
ui set-text "$shop" "$SHOP" "$FRUIT" 2
ui press "$shop" "$SHOP" レジへ
answer_yes "$shop" ミナトン
expect_mark "$shop" "$MARK_RIGHT" "the register did not open for the card's trip"
ui set-text "$shop" "$SHOP" "$MONEY_1000" 1
begin "the cart as the card asked"
ui press "$shop" "$SHOP" 支払い
expect_mark "$shop" "$MARK_RIGHT" "1000 yen for the card's 240 was not taken"
end_step "$MARK_RIGHT" "「 1000 円 お預かりします。 760 円 のお釣りをお受け取りください。」" \
  "「お買い上げありがとうございました。」" "「メモのとおりに買えました。」"
end_shop "$shop"

# The launcher's tiles of a class list: the question once, and each pupil's tile by name,
# reading and mark as the focus comes to it.
printf '名前,ふりがな,しるし\r\n鈴木 花子,すずき はなこ,いぬ\r\n高橋 一郎,たかはし いちろう,ろけっと\r\n' \
  >"$RUN/class.csv"
(cd "$WORK" && "$APP_DIR/teacher" --import-class "$RUN/class.csv") >/dev/null 2>>"$LOG" ||
  fail "the class list was refused"
begin "the launcher's tiles open"
start_program lobby
lobby=$started
ui wait "$lobby" "$LOBBY" notification "だれが かいものを しますか？"
end_step "鈴木 花子、すずき はなこ、しるし いぬ" "だれが かいものを しますか？"
begin "the next tile"
xdotool key Right
end_step "高橋 一郎、たかはし いちろう、しるし ろけっと"

[ ${#failed[@]} -eq 0 ] || fail "what the screen reader said was wrong in: $(printf '\n  %s' "${failed[@]}")"
echo "PASS"
