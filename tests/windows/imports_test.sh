#!/bin/bash
# The shipped programs start on the oldest Windows that README.txt names:
# they import only DLLs that Windows itself ships, none of the functions
# that came after that version, and their headers ask for that version.
#   imports_test.sh OBJDUMP README.txt VERSION NAME NEWER_LIST PROGRAM...
# VERSION is the oldest Windows' number (6.0), NAME its name ("Windows
# Vista"), NEWER_LIST the functions it lacks (newer_than_vista.txt).
set -u
objdump=$1 readme=$2 version=$3 version_name=$4 newer_list=$5
shift 5
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

if ! tr -d '\r' < "$readme" | tr '\n' ' ' | grep -q "run on $version_name or later"; then
  fail "$readme does not say that the programs run on $version_name or later"
fi

newer=$(grep -v '^#' "$newer_list" | awk 'NF {print $1}' | sort -u)
for program in "$@"; do
  dump=$("$objdump" -p "$program") || { fail "$program: objdump failed"; continue; }
  # Each DLL with the functions imported from it: "DLL FUNCTION" lines.
  imports=$(awk '/^\tDLL Name:/ {dll = $3; next}
                 /^$/ {dll = ""}
                 dll != "" && /^\t[0-9a-f]+\t/ {print dll, $NF}' <<<"$dump")
  [ -n "$imports" ] || fail "$program: no imports read"
  for dll in $(awk '{print $1}' <<<"$imports" | sort -u); do
    case "${dll,,}" in
      kernel32.dll | user32.dll | gdi32.dll | comdlg32.dll | msvcrt.dll) ;;
      ole32.dll | oleaut32.dll) ;;  # COM, for MLang's charset names (-e)
      ntdll.dll) ;;  # NtSetInformationFile: a rename by a folder's handle
      advapi32.dll) ;;  # a file's security, which its replacement keeps
      *) fail "$program needs $dll, which Windows does not ship" ;;
    esac
  done
  for function in $(comm -12 <(awk '{print $2}' <<<"$imports" | sort -u) <(echo "$newer")); do
    fail "$program imports $function, which $version_name lacks"
  done
  for field in OSystem Subsystem; do
    major=$(awk -v f="Major${field}Version" '$1 == f {print $2}' <<<"$dump")
    minor=$(awk -v f="Minor${field}Version" '$1 == f {print $2}' <<<"$dump")
    [ "$major.$minor" = "$version" ] ||
      fail "$program: its header's ${field} version is $major.$minor, not $version"
  done
done
[ "$failures" -eq 0 ] && echo "imports and headers of $# programs are as $version_name has them"
[ "$failures" -eq 0 ]
