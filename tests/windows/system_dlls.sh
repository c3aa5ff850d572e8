#!/usr/bin/env bash
# Each program for Windows is one .exe that needs Windows' own DLLs alone: no compiler runtime beside it.
# Usage: system_dlls.sh OBJDUMP PROGRAM.exe...
set -euo pipefail
objdump=$1
shift
for program in "$@"; do
  dlls=$("$objdump" -p "$program" | sed -n 's/.*DLL Name: //p' | sort | tr '\n' ' ')
  if [[ "$dlls" != "ADVAPI32.dll KERNEL32.dll msvcrt.dll " ]]; then
    echo "$(basename "$program") needs $dlls" >&2
    exit 1
  fi
done
