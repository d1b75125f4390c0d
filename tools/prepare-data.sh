#!/usr/bin/env bash
# Prepares the data folder ($SONIRA_ROOT, else ~/.local/share/sonira): creates the
# standard folders and copies in what the project ships under data/. A file already there
# is replaced only when it is still the one an earlier run copied (so newer rules and
# puzzles arrive), never when the user changed or made it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=${SONIRA_ROOT:-$HOME/.local/share/sonira}

mkdir -p "$root/kirvas/som/quadrilo" "$root/kirvas/som/letras" "$root/kirvas/som/difones" \
         "$root/kirvas/cruzadas/modelos"
root=$(cd "$root" && pwd)
shipped="$root/.sonira-shipped"
touch "$shipped"
# Ships one file as $root/NAME, the way described above.
ship() {
  local file=$1 name=$2
  local target="$root/$name" new current copied
  new=$(sha256sum < "$file" | cut -d' ' -f1)
  if [ -e "$target" ]; then
    current=$(sha256sum < "$target" | cut -d' ' -f1)
    [ "$current" = "$new" ] && return 0
    copied=$(awk -v n="$name" '$2 == n { sum = $1 } END { print sum }' "$shipped")
    [ "$current" = "$copied" ] || return 0
  fi
  mkdir -p "$(dirname "$target")"
  cp "$file" "$target.new" && mv "$target.new" "$target"
  awk -v n="$name" '$2 != n' "$shipped" > "$shipped.new"
  echo "$new $name" >> "$shipped.new"
  mv "$shipped.new" "$shipped"
}

cd "$here/data"
# Orfea's pair list is written with its voice by sonira-orfea-voice (below), not copied.
find . -type f ! -name README.md ! -path ./SONIRA.INI ! -path ./kirvas/orfeatts/portug.dfn -print0 |
  while IFS= read -r -d '' file; do
    ship "$file" "${file#./}"
  done
# The user's manual, which the program reads aloud (M at "Qual opção?").
ship "$here/docs/manual.md" kirvas/quadrilo/manual.md

# The installation's settings (the speeds of the voice, among others) go into the system
# folder ($SONIRA_SYSDIR, else ~/.config/sonira) when it has none: a SONIRA.INI there is the
# user's and is never replaced.
system=${SONIRA_SYSDIR:-$HOME/.config/sonira}
if [ -z "$(find "$system" -maxdepth 1 -iname sonira.ini 2> /dev/null)" ]; then
  mkdir -p "$system"
  cp "$here/data/SONIRA.INI" "$system/SONIRA.INI.new" && mv "$system/SONIRA.INI.new" "$system/SONIRA.INI"
fi

# The recordings an installation ships (letter, number and named sounds, telephone tones,
# the win and completion sounds, the messages) come from the generator, which never
# replaces a file the user changed and returns at once when nothing changed.
# RECORDED_MESSAGES=no (or SONIRA_RECORDED_MESSAGES=no) leaves the messages to the voice.
build=${BUILD_DIR:-build}
case "$build" in /*) ;; *) build="$here/$build" ;; esac
if [ -x "$build/tools/sonira-recordings" ]; then
  SONIRA_RECORDED_MESSAGES=${RECORDED_MESSAGES:-${SONIRA_RECORDED_MESSAGES:-yes}} \
    "$build/tools/sonira-recordings" --root "$root"
else
  echo "No recordings made: build first (make build) to get $build/tools/sonira-recordings." >&2
fi

# The list of stressed e and o both voices read before their rules (kirvas/vogais.exc): the
# words of the Brazilian word list whose open or closed stressed e or o the rules copied above
# read otherwise than espeak-ng: only when espeak-ng, those rules or the word list changed,
# and never over a list the user replaced. The built-in voice's database is made after it.
if [ -x "$build/tools/sonira-vowels" ]; then
  "$build/tools/sonira-vowels" --root "$root"
else
  echo "No list of stressed e and o made: build first (make build) to get $build/tools/sonira-vowels." >&2
fi

# The built-in voice's database (kirvas/som/difones/DIFONES2.IND and .DIF), made from the
# rules copied above, the program's texts and the Brazilian word list, spoken by espeak-ng:
# only when one of those changed, and never over a database the user replaced.
if [ -x "$build/tools/sonira-voice" ]; then
  "$build/tools/sonira-voice" --root "$root"
else
  echo "No voice database made: build first (make build) to get $build/tools/sonira-voice." >&2
fi

# Orfea's voice database (kirvas/orfeatts/br4) and the list of the pairs it holds
# (kirvas/orfeatts/portug.dfn), spoken by espeak-ng: only when espeak-ng changed, and never
# over a database or pair list the user replaced. A pair list copied here by an earlier run
# and still unchanged is replaced.
if [ -x "$build/tools/sonira-orfea-voice" ]; then
  "$build/tools/sonira-orfea-voice" --root "$root"
else
  echo "No Orfea voice made: build first (make build) to get $build/tools/sonira-orfea-voice." >&2
fi
