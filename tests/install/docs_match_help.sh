#!/usr/bin/env bash
# The man pages, the README and the readmes say what the programs' own --help says:
# the same options, commands, usages and exit statuses, settings files and port
# devices. Man pages are read as man shows them (groff), so that a roff mistake counts.
# usage: docs_match_help.sh NINETONE NINETONE_CLI COMPORT MAN_FOLDER README DATA_FOLDER
#   MAN_FOLDER holds ninetone.1, ninetone-cli.1 and Comport.1, plain or gzipped;
#   DATA_FOLDER holds Readme.txt and Readme_ja.txt.
set -euo pipefail
[ $# = 6 ] || { echo "usage: $0 NINETONE NINETONE_CLI COMPORT MAN_FOLDER README DATA_FOLDER" >&2; exit 2; }
ninetone=$1 cli=$2 comport=$3 man=$4 readme=$5 data=$6
work=$(mktemp -d /tmp/nt_docs_XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A page as text: no wrapping, no hyphenation, no bold or underline.
render() {
  local page=$man/$1
  if [ -f "$page.gz" ]; then page=$page.gz; fi
  [ -f "$page" ] || { fail "no man page $1"; return 1; }
  local warnings=$work/$1.warnings
  if [[ $page == *.gz ]]; then zcat "$page"; else cat "$page"; fi |
    groff -t -man -Tascii -ww -rLL=1000n -rHY=0 -P-cbou 2>"$warnings" > "$work/$1.txt"
  [ ! -s "$warnings" ] || fail "groff warns about $1: $(head -3 "$warnings")"
}
# One section of a rendered page ("FILES"), its lines as shown.
section() { awk -v s="$2" '/^[A-Z]/ { on = ($0 == s) ; next } on' "$work/$1.txt"; }
# Every run of white space made one space, so that line breaks do not count.
flat() { tr -s ' \t\n' '   '; }
options() { grep -oE -- '--[a-z][a-z-]*' | sort -u; }
settings() { grep -oE '[A-Za-z]+\.ini' | sort -u; }
same() {  # what, expected, got
  [ "$2" = "$3" ] || fail "$1: expected [$(echo $2)], found [$(echo $3)]"
}

for page in ninetone.1 ninetone-cli.1 Comport.1; do render "$page" || true; done

# ninetone: its options, its settings files and its environment.
help=$("$ninetone" --help)
same "options of ninetone(1)" "$(options <<<"$help")" "$(options <"$work/ninetone.1.txt")"
expected_settings=$(settings <<<"$help")
[ -n "$expected_settings" ] || fail "ninetone --help names no settings file"
same "settings files of ninetone(1)" "$expected_settings" "$(section ninetone.1 FILES | settings)"
for f in Readme.txt Readme_ja.txt; do
  same "settings files of $f" "$expected_settings" "$(settings <"$data/$f")"
done
for s in $expected_settings; do grep -q "$s" "$readme" || fail "the README does not name $s"; done
for v in $(grep -oE 'NINETONE_[A-Z]+_' <<<"$help" | sort -u); do
  section ninetone.1 ENVIRONMENT | grep -q "$v" || fail "ninetone(1) does not explain $v"
done

# ninetone-cli: every command in the man page and in the README's table, and nothing
# there that the program does not have. A command may have several entries (one for
# each kind of file); together they name every option of its usage and every exit
# status of its --help, and none that it does not have.
cli_help=$("$cli" --help)
commands=$(awk '/^commands:/ { on = 1; next } on && /^  [a-z]/ { print $1 }' <<<"$cli_help" | sort -u)
[ -n "$commands" ] || fail "ninetone-cli --help lists no command"
commands_section=$(section ninetone-cli.1 COMMANDS)
# Each entry of the man page on one line: its tag (the usage), a tab, its text.
man_entries=$(awk '/^       [^ ]/ { if (e != "") print e; sub(/^ +/, ""); e = $0 "\t"; next }
                   /^ +[^ ]/ { sub(/^ +/, ""); e = e " " $0 } END { if (e != "") print e }' <<<"$commands_section")
readme_rows=$(awk '/^## The command-line tool/ { on = 1; next } /^## / { on = 0 } on && /^\| `/' "$readme")
codes() { grep -oE '(^|; )[0-9]+ ' | grep -oE '[0-9]+' | sort -un; }
same "commands in ninetone-cli(1)" "$commands" "$(cut -f1 <<<"$man_entries" | awk '{ print $1 }' | sort -u)"
same "commands in the README's table" "$commands" "$(sed -E 's/^\| `([^ `]*).*/\1/' <<<"$readme_rows" | sort -u)"
for c in $commands; do
  text=$("$cli" "$c" --help)
  usage=$(sed -n 's/^usage: ninetone-cli //p' <<<"$text")
  exits=$(sed -n 's/^exit status: //p' <<<"$text")
  [ -n "$usage" ] && [ -n "$exits" ] || { fail "ninetone-cli $c --help gives no usage or exit status"; continue; }
  entries=$(awk -F'\t' -v c="$c" '{ split($1, w, " ") } w[1] == c' <<<"$man_entries")
  rows=$(grep -E "^\| \`$c[ \`]" <<<"$readme_rows" || true)
  same "options of ninetone-cli(1) '$c'" "$(options <<<"$usage")" "$(cut -f1 <<<"$entries" | options)"
  same "options in the README's rows of '$c'" "$(options <<<"$usage")" "$(sed -E 's/^\| `([^`]*)`.*/\1/' <<<"$rows" | options)"
  same "exit statuses of ninetone-cli(1) '$c'" "$(codes <<<"$exits")" \
    "$(cut -f2 <<<"$entries" | grep -oE 'Exit status: [^.]*' | sed 's/^Exit status: //' | codes)"
  same "exit statuses in the README's rows of '$c'" "$(codes <<<"$exits")" \
    "$(sed -E 's/.*\| ([^|]*) \|$/\1/' <<<"$rows" | codes)"
done
same "options of ninetone-cli(1)" "$(options <<<"$cli_help")" "$(options <"$work/ninetone-cli.1.txt")"

# Comport: its options, and the devices of the port numbers wherever they are told.
comport_help=$("$comport" --help)
same "options of Comport(1)" "$(options <<<"$comport_help")" "$(options <"$work/Comport.1.txt")"
ranges=$(grep -E '^ +[0-9]+ to [0-9]+ +/dev/' <<<"$comport_help" | awk '{ print $1, $2, $3, $4, $5, $6 }')
[ "$(wc -l <<<"$ranges")" -ge 3 ] || fail "Comport --help lists no port devices"
while read -r range; do
  [ -n "$range" ] || continue
  for doc in "$work/Comport.1.txt" "$readme" "$data/Readme.txt" "$data/Readme_ja.txt"; do
    tr -d '`|()' <"$doc" | tr -s ' \t' '  ' | grep -qF "$range" || fail "$(basename "$doc") does not say '$range'"
  done
done <<<"$ranges"

# The README names each man page.
for page in 'ninetone(1)' 'ninetone-cli(1)' 'Comport(1)'; do
  grep -qF "\`$page\`" "$readme" || fail "the README does not name $page"
done

[ $failures = 0 ] || { echo "$failures differences between the documents and --help" >&2; exit 1; }
echo "documents match --help"
