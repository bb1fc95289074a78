#!/usr/bin/env bash
# The Windows program needs no DLL but Windows' own: every DLL its import
# table names is one of them (the C and C++ runtimes, winpthreads, SDL, zlib,
# libpng, giflib and FFmpeg with its encoders are linked in; FFmpeg takes its
# random seeds from bcrypt.dll, which Windows has since Vista).
#   system_dlls.sh OBJDUMP PROGRAM.exe
set -euo pipefail
objdump=$1 program=$2
windows_own=" advapi32 bcrypt cfgmgr32 comdlg32 dinput8 dwmapi gdi32 hid imm32 kernel32 msvcrt ntdll "
windows_own+="ole32 oleaut32 setupapi shcore shell32 shlwapi user32 uxtheme version winmm ws2_32 "
mapfile -t dlls < <("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
((${#dlls[@]} > 0)) || { echo "no imports found in $program"; exit 1; }
bad=0
for dll in "${dlls[@]}"; do
  if [[ $windows_own != *" ${dll%.dll} "* ]]; then
    echo "$program needs $dll, which Windows does not have"
    bad=1
  fi
done
((bad == 0)) && echo "needs only Windows' own DLLs: ${dlls[*]}"
exit $bad
