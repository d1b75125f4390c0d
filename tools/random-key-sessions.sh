#!/usr/bin/env bash
# Random-key sessions: runs Quadrilo in headless scripted sessions on key scripts written by
# random-keys, each session on a fresh copy of a prepared data folder, and checks that every
# session
#   - ends with an expected exit code (0, 3 when the keys ran out, 255 only after Break, 4 only
#     when the voice's files were spoilt and the start error shown) and
#     within its time limit, having written its screen dump;
#   - writes nothing to standard error (so no sanitizer report either), and says no
#     negative number (a count or time gone past its range);
#   - changes no file outside its data folder (its system, home, temporary and start-up
#     folders, the folders around it, the prepared data folder, the repository's data/, the
#     user's own ~/.config/sonira and ~/.local/share/sonira), and inside it only games saved
#     beside their puzzles (NAME.JOG beside NAME.pzl), exports (NAME.ipuz beside NAME.pzl) and
#     puzzles, under the games root;
#   - gives a program it starts (F12) nothing but standard input, output and error.
# A session whose script asks for an external voice ("# voice:") speaks with it; for the
# desktop's speech service, a private speech-dispatcher is started for the session, and
# stopped or killed during it when the script says so.
#
#   tools/random-key-sessions.sh [--build DIR] [--data DIR] [--budget SECONDS] [--jobs N]
#                                [--keep DIR] FIRST:COUNT...
#   tools/random-key-sessions.sh [--build DIR] [--data DIR] --replay SEED|--script FILE
#
# FIRST:COUNT runs the seeds FIRST to FIRST+COUNT-1, one session each. No new session starts
# once the budget (default 240 s) is spent; those that ran are counted. A failure prints its
# seed and script and keeps the session under --keep (default BUILD/random-key-failures);
# BUILD/random-key-sessions.log has a line for every session;
# --replay SEED runs that one session again and keeps its folder; --script FILE does the
# same with a key script of one's own (a cut-down one, say), as seed 0.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-sanitize"
data=${SONIRA_ROOT:-$HOME/.local/share/sonira}
budget=240
# A session takes a second or two under the sanitizers; one still going after this hangs.
limit=30
jobs=2
keep=""
replay=""
own_script=""
ranges=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --data) data=$2; shift 2 ;;
    --budget) budget=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --replay) replay=$2; shift 2 ;;
    --script) own_script=$(realpath "$2") replay=0; shift 2 ;;
    *:*) ranges+=("$1"); shift ;;
    *) echo "usage: $0 [--build DIR] [--data DIR] [--budget SECONDS] [--jobs N] [--keep DIR] FIRST:COUNT..." \
            "| --replay SEED | --script FILE" >&2
       exit 2 ;;
  esac
done
build=$(cd "$build" && pwd) || exit 2
program="$build/quadrilo"
generator="$build/tools/random-keys"
keep=${keep:-$build/random-key-failures}
for tool in "$program" "$generator"; do
  [ -x "$tool" ] || { echo "missing $tool: build it first" >&2; exit 2; }
done
[ -d "$data/kirvas" ] || { echo "no prepared data folder at $data (make data)" >&2; exit 2; }
if [ -n "$replay" ]; then
  ranges=("$replay:1")
  jobs=1
fi
[ ${#ranges[@]} -gt 0 ] || { echo "no seeds given" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quadrilo-random-keys.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Every file as one line: type, mode, size, modification time and inode (the last three not
# for folders, whose times change with their entries), then the path.
snapshot() {
  find "$1" -mindepth 1 \( -type d -printf 'd %m - - - %P\n' \) -o -printf '%y %m %s %T@ %i %P\n' 2>/dev/null |
    LC_ALL=C sort
}

# Whether folder $1 holds the puzzle a file named $2 plus an extension belongs to, in any case.
has_puzzle() {
  # A game is saved, and a puzzle exported, under the puzzle's name with its extension
  # replaced (added when it has none): "mar.pzl", "x.pz" and "sem-extensao" all count.
  local file name stem
  for file in "$1"/*; do
    name=${file##*/}
    [ -f "$file" ] || continue
    case "${name,,}" in *.jog | *.ipuz) continue ;; esac
    stem=$name
    [[ "$name" == ?*.* ]] && stem=${name%.*}
    [ "${stem,,}" = "${2,,}" ] && return 0
  done
  return 1
}

# The template: the prepared data folder, and a folder of puzzles with odd names and
# contents, so that saving beside them and reading them is tried too.
template="$work/template"
mkdir -p "$template/root" "$template/system" "$template/bin"
cp -a "$data/." "$template/root/"
odd="$template/root/kirvas/cruzadas/estranhos"
mkdir -p "$odd"
puzzle=$'Praia\r\nNatureza\r\nAna\r\n1/2/2020\r\n\r\nSOL.\r\nASA*\r\nLAR*\r\n\r\nH A1 Astro\r\nH A2 Voa\r\nH A3 Casa\r\nV A1 Tempero\r\nV B1 F\xEAmea do urso\r\nV C1 Casa\r\n'
long=$(printf 'n%.0s' $(seq 1 200))
for name in mar.pzl sem-extensao dois.pontos.pzl "com espaço.pzl" MAIUSCULO.PZL x.pz a.pzl tempo.pzl \
            "$long.pzl" ../raiz.pzl; do
  printf '%s' "$puzzle" > "$odd/$name"
done
printf 'fim\r\n2147483647\r\nAna\r\n14/3/2026\r\n\r\nSOL*\r\n...*\r\n...*\r\n' > "$odd/tempo.JOG"
printf 'fim\r\n125\r\nAna\r\n14/3/2026\r\n\r\nSOL*\r\n' > "$odd/mar.JOG"
# Bytes of no kind, the same in every run.
RANDOM=1
garbage=""
for ((i = 0; i < 3000; i++)); do printf -v garbage '%s\\x%02x' "$garbage" $((RANDOM % 256)); done
printf "$garbage" > "$odd/estragado.pzl"
printf 'Title: Praia\r\nWidth: 4\r\nHeight: 3\r\nAuthor: Ana\r\nCopyright: 1/2/2020\r\n* A\r\n\r\n\r\n%s\r\n\r\n* D\r\n\r\n\r\n%s\r\n' \
  $'SOL:1,1:Astro\r\nASA:1,2:Voa\r\nLAR:1,3:Casa' $'SAL:1,1:Tempero\r\nOSA:2,1:F\xEAmea do urso\r\nLAR:3,1:Casa' \
  > "$odd/praia.ecw"
{ printf 'Width: 99999\r\nHeight: -3\r\n* A\r\n'; printf "$garbage"; } > "$odd/estragado.ecw"
mkfifo "$odd/cano.pzl"
mkdir "$odd/pasta.pzl"
# espeak-ng's data with three of its voices for the private speech services: the client
# library reads the service's list of every voice with every variant far too slowly.
espeak_data=$(find /usr/lib /usr/share -maxdepth 3 -name phondata -path '*espeak-ng-data/*' 2>/dev/null | head -n 1)
espeak_data=${espeak_data%/phondata}
small_espeak="$template/espeak/espeak-ng-data"
mkdir -p "$small_espeak/lang/roa" "$small_espeak/lang/gmw" "$small_espeak/voices"
if [ -n "$espeak_data" ]; then
  for entry in "$espeak_data"/*; do
    case "${entry##*/}" in lang | voices) ;; *) ln -s "$entry" "$small_espeak/" ;; esac
  done
  for voice in roa/pt roa/pt-BR gmw/en; do ln -s "$espeak_data/lang/$voice" "$small_espeak/lang/$voice"; done
fi

# Starts a private speech-dispatcher in folder $1, in a process group of its own, and prints
# its process number once it listens.
start_service() {
  local folder=$1
  mkdir -p "$folder/speechd/modules" "$folder/home" "$folder/log"
  printf 'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\nDefaultModule espeak-ng\nAudioOutputMethod "libao"\n' \
    > "$folder/speechd/speechd.conf"
  : > "$folder/speechd/modules/espeak-ng.conf"
  echo "default_driver=null" > "$folder/home/.libao"
  (
    exec env -i PATH=/usr/bin:/bin HOME="$folder/home" ESPEAK_DATA_PATH="$template/espeak" \
      setsid speech-dispatcher -s -t 0 -C "$folder/speechd" -c unix_socket -S "$folder/sd.sock" \
      -L "$folder/log" < /dev/null > /dev/null 2>&1
  ) &
  local pid=$! tries
  for ((tries = 0; tries < 100; tries++)); do
    [ -S "$folder/sd.sock" ] && break
    sleep 0.1
  done
  echo "$pid"
}

# F12 starts programs: they only record what they were given.
cat > "$template/bin/xdg-open" <<'EOF'
#!/bin/sh
echo "started xdg-open $*" >> "$QUADRILO_SESSION_OUT/started.log"
# ls takes the shell's place, so it lists exactly what the program handed over, and its own
# folder descriptor, which the check leaves out.
exec ls -l /proc/self/fd >> "$QUADRILO_SESSION_OUT/started-fds"
EOF
chmod +x "$template/bin/xdg-open"
games="$template/root/kirvas/cruzadas"

# What no session may change: the data folders around the sessions, and the template their
# files are linked to.
watched() {
  for folder in "$data" "$here/data" "$HOME/.config/sonira" "$HOME/.local/share/sonira" "$template"; do
    echo "== $folder"
    snapshot "$folder"
  done
}
watched_before=$(watched)
start=$SECONDS

# Replaces file $1 by its first $2 bytes. The session's files are links to the template's,
# so the cut copy takes the link's place instead of writing through it.
cut_file() {
  [ -f "$1" ] || return 0
  head -c "$2" "$1" > "$1.cut"
  rm -f "$1"
  mv "$1.cut" "$1"
}

# Spoils the session's folders as the script's "# damage:" lines say.
damage() {
  local s=$1 what argument
  local sounds="$s/root/kirvas/som"
  while read -r what argument; do
    case "$what" in
      recording) cut_file "$sounds/quadrilo/${argument% *}.wav" "${argument#* }" ;;
      voice-index) cut_file "$sounds/difones/DIFONES2.IND" "$argument" ;;
      voice-data) cut_file "$sounds/difones/DIFONES2.DIF" "$argument" ;;
      rules) cut_file "$sounds/difones/regras.rgr" "$argument" ;;
      letters) rm -rf "$sounds/letras" ;;
      settings) printf '%s\r\n' "${argument//|/$'\r\n'}" > "$s/system/SONIRA.INI" ;;
    esac
  done < <(sed -n 's/^# damage: //p' "$2")
}

# Asks for the external voice of kind $2 in the session's settings, within a [TRADUTOR]
# spoilt settings may already have (only the first of a repeated section counts).
use_voice() {
  local ini="$1/system/SONIRA.INI"
  if grep -q $'^\\[TRADUTOR\\]\r$' "$ini" 2> /dev/null; then
    sed -i $'s/^\\[TRADUTOR\\]\r$/&\\nSAPI=S\r/' "$ini"
  else
    printf '[TRADUTOR]\r\nSAPI=S\r\n' >> "$ini"
  fi
  printf '[SERVFALA]\r\nTIPOSAPI=%s\r\n' "$2" >> "$ini"
}

# Runs one session in $1 (a worker's own folder) and prints "pass SEED KEYS HOW" or
# "fail SEED KEYS HOW: WHY" as the last line, HOW being the exit code, the time taken, the
# sounds made and whether it played and saved.
session() {
  local folder=$1 seed=$2
  local s="$folder/session"
  rm -rf "$s"
  mkdir -p "$s/out" "$s/work" "$s/home" "$s/tmp" "$s/system"
  cp -al "$template/root" "$s/root"
  # Games are saved by replacing files: the puzzles are copies, never links to the template's.
  rm -rf "$s/root/kirvas/cruzadas"
  cp -a "$games" "$s/root/kirvas/cruzadas"
  local script="$s/out/keys.txt"
  if [ -n "$own_script" ]; then
    { echo "# $own_script, $(wc -w < "$own_script") keys"; cat "$own_script"; } > "$script"
  else
    "$generator" --games "$s/root/kirvas/cruzadas" "$seed" > "$script"
  fi
  local keys arguments
  keys=$(sed -n '1s/.*, \([0-9]*\) keys/\1/p' "$script")
  arguments=$(sed -n 's/^# arguments://p' "$script" | head -n 1)
  arguments=${arguments//@OUT@/$s/out}
  damage "$s" "$script"
  local voice failure after service="" failing="" service_address=()
  read -r voice failure after < <(sed -n 's/^# voice: //p' "$script") || true
  if [ -n "$voice" ]; then
    use_voice "$s" "$voice"
    if [ "$voice" = 5 ] || [ "$voice" = 54 ]; then
      service=$(start_service "$s/out/service")
      service_address=(SPEECHD_ADDRESS="unix_socket:$s/out/service/sd.sock")
    fi
  fi
  local before
  before=$(snapshot "$folder" | grep -av ' session/out/\| session/out$')

  local code began
  began=$(date +%s%N)
  if [ -n "$service" ] && [ -n "$failure" ]; then
    local signal=STOP
    [ "$failure" = kill ] && signal=KILL
    (
      sleep "$(printf '%d.%03d' $((after / 1000)) $((after % 1000)))"
      kill -s "$signal" -- "-$service"
    ) &
    failing=$!
  fi
  (
    cd "$s/work" || exit 1
    # Only standard input, output and error go to the program, as from a terminal.
    for fd in /proc/$BASHPID/fd/*; do
      fd=${fd##*/}
      [ "$fd" -gt 2 ] 2>/dev/null && eval "exec $fd>&-"
    done
    # shellcheck disable=SC2086 # the arguments are words
    exec env -i PATH="$template/bin:/usr/bin:/bin" HOME="$s/home" TMPDIR="$s/tmp" TZ=UTC LANG=C.UTF-8 \
      SONIRA_ROOT="$s/root" SONIRA_SYSDIR="$s/system" QUADRILO_SESSION_OUT="$s/out" "${service_address[@]}" \
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:use_sigaltstack=0 UBSAN_OPTIONS=print_stacktrace=1 \
      timeout -k 5 "$limit" "$program" --console=headless --keys "$script" --dump-screen "$s/out/screen.txt" \
      --sound-log "$s/out/sounds.txt" $arguments < /dev/null > "$s/out/stdout" 2> "$s/out/stderr"
  )
  code=$?
  local took=$((($(date +%s%N) - began) / 1000000))
  if [ -n "$failing" ]; then
    kill "$failing" 2> /dev/null
    wait "$failing" 2> /dev/null
  fi
  if [ -n "$service" ]; then
    kill -s KILL -- "-$service" 2> /dev/null
    wait "$service" 2> /dev/null
  fi

  local why=""
  case "$code" in
    0 | 3) ;;
    255) grep -q 'Break>' "$script" || why="exit code 255 without Break" ;;
    # The voice cannot start without its letters folder, database or rules: a heard start error.
    4) grep -Eq '^# damage: (letters|voice-index|voice-data|rules)' "$script" &&
      grep -q 'Erro de inicializa' "$s/out/screen.txt" || why="exit code 4 with the voice's files whole" ;;
    124 | 137) why="hang: no end within $limit s" ;;
    *) why="exit code $code" ;;
  esac
  if [ -s "$s/out/stderr" ]; then
    if grep -q 'Sanitizer\|runtime error:' "$s/out/stderr"; then
      why="${why:+$why; }sanitizer report"
    else
      why="${why:+$why; }error output"
    fi
  fi
  # A number said alone, as counts and times are (never with a leading zero). Typed text may
  # well start with a minus: a word's letters follow the count of its characters.
  negative=$(awk '/^speak -[1-9][0-9]*$/ && previous !~ / caracteres$/ { print; exit } { previous = $0 }' \
    "$s/out/sounds.txt" 2> /dev/null)
  if [ -n "$negative" ]; then
    why="${why:+$why; }a negative number said: $negative"
  fi
  if [ -z "$why" ] && [ "$(wc -l < "$s/out/screen.txt" 2>/dev/null)" != 26 ]; then why="no screen dump"; fi
  if [ -f "$s/out/started-fds" ] &&
    awk '$9 ~ /^[0-9]+$/ && $9 > 2 && $11 !~ /^\/proc\/[0-9]+\/fd$/ { found = 1 } END { exit !found }' \
      "$s/out/started-fds"; then
    why="${why:+$why; }a started program got more than standard input, output and error"
  fi

  local after changed bad=""
  after=$(snapshot "$folder" | grep -av ' session/out/\| session/out$')
  changed=$(LC_ALL=C comm -3 <(echo "$before") <(echo "$after") | sed 's/^\t//' | cut -d' ' -f6- | sort -u)
  while IFS= read -r path; do
    [ -n "$path" ] || continue
    local name=${path##*/} dir=${path%/*}
    # espeak-ng's library looks for a PulseAudio server when it starts, as any sound client
    # does: the client's own folders are no file of the program's.
    case "$path" in session/home/.config | session/home/.config/pulse* | session/tmp/pulse-*) continue ;; esac
    if [[ "$path" == session/root/kirvas/cruzadas/* && -f "$folder/$path" && ! -L "$folder/$path" ]]; then
      [[ "${name,,}" == *.jog ]] && has_puzzle "$folder/$dir" "${name%.*}" && continue
      [[ "${name,,}" == *.ipuz ]] && has_puzzle "$folder/$dir" "${name%.*}" && continue
      [[ "${name,,}" == *.pzl ]] && continue
    fi
    bad="$bad $path"
  done <<< "$changed"
  [ -z "$bad" ] || why="${why:+$why; }changed outside the saved games:$bad"

  if [ -n "$why" ] || [ -n "$replay" ]; then
    rm -rf "$keep/$seed"
    mkdir -p "$keep"
    cp -a "$s" "$keep/$seed"
  fi
  # How far the keys went: whether the session played, and whether it saved a game.
  local reached=" exit$code ${took}ms sounds$(wc -l < "$s/out/sounds.txt" 2> /dev/null || echo 0)"
  grep -aq 'PZOPCJOG\|Qual opção' "$s/out/sounds.txt" 2> /dev/null && reached="$reached played"
  grep -aq 'PZGRSTAT\|Gravando estado' "$s/out/sounds.txt" 2> /dev/null && reached="$reached saved"
  [ -z "$voice" ] || reached="$reached voice$voice${failure:+-$failure}"
  grep -aq 'Voz externa não responde' "$s/out/sounds.txt" 2> /dev/null && reached="$reached handed-over"
  if [ -n "$why" ]; then
    echo "fail $seed $keys$reached: $why"
  else
    echo "pass $seed $keys$reached"
  fi
}

worker() {
  local k=$1 index=0 range first count seed
  mkdir -p "$work/w$k"
  for range in "${ranges[@]}"; do
    first=${range%%:*}
    count=${range##*:}
    for ((seed = first; seed < first + count; seed++, index++)); do
      [ $((index % jobs)) -eq "$k" ] || continue
      [ $((SECONDS - start)) -lt "$budget" ] || return 0
      session "$work/w$k" "$seed" | tail -n 1
    done
  done
}

echo "random-key sessions: seeds ${ranges[*]}, budget ${budget} s, $jobs at a time, $program"
for ((k = 0; k < jobs; k++)); do worker "$k" > "$work/results.$k" & done
wait
cat "$work"/results.* | sort -k2n > "$work/results"
[ -n "$replay" ] || cp "$work/results" "$build/random-key-sessions.log"

status=0
passed=$(grep -c '^pass' "$work/results")
failed=$(grep -c '^fail' "$work/results")
keys=$(awk '{ n += $3 } END { print n + 0 }' "$work/results")
played=$(grep -c ' played' "$work/results")
saved=$(grep -c ' saved' "$work/results")
voices=$(grep -o ' voice[0-9]*' "$work/results" | sort | uniq -c | awk '{ printf "%s%s %s", sep, $1, substr($2, 6); sep = ", " }')
handed=$(grep -c ' handed-over' "$work/results")
slowest=$(grep -o ' [0-9]*ms' "$work/results" | sort -n | tail -n 1)
endings=$(grep -o ' exit[0-9]*' "$work/results" | sort | uniq -c | awk '{ printf "%s%s %s", sep, $1, substr($2, 5); sep = ", " }')
while read -r _ seed _ why; do
  status=1
  echo
  echo "FAILED seed $seed: $why"
  again="--replay $seed"
  [ -z "$own_script" ] || again="--script $own_script"
  echo "  replay: $0 --build $build $again   (session kept in $keep/$seed)"
  echo "  key script:"
  sed 's/^/    /' "$keep/$seed/out/keys.txt"
  if [ -s "$keep/$seed/out/stderr" ]; then
    echo "  error output:"
    head -n 40 "$keep/$seed/out/stderr" | sed 's/^/    /'
  fi
done < <(grep '^fail' "$work/results")

# Nothing may have appeared beside the workers' folders, nor changed in the data folders.
stray=$(find "$work" -mindepth 1 -maxdepth 1 ! -name template ! -name 'w[0-9]*' ! -name 'results*')
if [ -n "$stray" ]; then
  echo "FAILED: files written beside the sessions: $stray"
  status=1
fi
if [ "$watched_before" != "$(watched)" ]; then
  echo "FAILED: changed in the data folders or the sessions' template:"
  diff <(echo "$watched_before") <(watched) | grep '^[<>]' | head -n 20
  status=1
fi
[ -z "$replay" ] || echo "session folder kept: $keep/$replay"
echo "random-key sessions: $passed passed, $failed failed ($keys keys; $played played a puzzle, $saved saved a game; external voices: ${voices:-none}, $handed handed over to the built-in voice; exit codes: $endings; slowest$slowest), $((SECONDS - start)) s"
exit $status
