#!/usr/bin/env bash
# menucalc.exe in wine's console, on the terminal that script(1) makes: the letters show as letters
# whatever the console's code page (the UTF-8 terminal gets them as UTF-8), and Ctrl+Z at the start of a
# line ends the input, with status 0 and the menu shown once.
# Usage: console.sh WINE MENUCALC.exe
set -euo pipefail
wine=$1
menucalc=$2
export WINEDEBUG=-all

# The console takes its terminal only once it has started, dropping what was typed before: the answer is
# typed again each second until the program has ended.
typed() {
  local keys=$1 command=$2
  (for _ in $(seq 30); do sleep 1; printf '%b' "$keys"; done) |
    LANG=C.UTF-8 timeout 60 script -qec "$command" /dev/null || true
}

screen=$(typed '6\r' "$wine $menucalc")
for line in "Çıkarma için 2'e basınız." "Çıkış için 6'e basınız."; do
  [[ "$screen" == *"$line"* ]] || { echo "the console does not show: $line" >&2; exit 1; }
done

# The terminal is told to pass Ctrl+Z on instead of suspending what runs in it.
screen=$(typed '\032\r' "stty susp undef; $wine $menucalc; echo status=\$?")
if [[ "$screen" != *"status=0"* || $(grep -c "Toplama için" <<<"$screen") != 1 ]]; then
  echo "Ctrl+Z in the console did not end menucalc's input:" >&2
  printf '%s\n' "$screen" | tail -5 >&2
  exit 1
fi
