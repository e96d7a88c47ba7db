#!/bin/sh
# A Windows program that runs without any DLL beside it imports only DLLs Windows itself has.
#   windows_imports.sh PROGRAM.exe
set -eu
dlls=$(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p')
echo "$(basename "$1") imports:" $dlls
bad=0
for dll in $dlls; do
  case "$(echo "$dll" | tr 'A-Z' 'a-z')" in
    kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | comdlg32.dll | advapi32.dll | \
      shell32.dll | shlwapi.dll | ole32.dll | oleaut32.dll | oleacc.dll | uxtheme.dll | \
      version.dll | msvcrt.dll | winspool.drv | winmm.dll | rpcrt4.dll | ws2_32.dll | \
      winhttp.dll | imm32.dll | msimg32.dll | dwmapi.dll | gdiplus.dll | d2d1.dll | dwrite.dll | \
      bcrypt.dll | crypt32.dll | secur32.dll | iphlpapi.dll | ntdll.dll | api-ms-win-*) ;;
    *)
      echo "not a system DLL: $dll"
      bad=1
      ;;
  esac
done
exit $bad
