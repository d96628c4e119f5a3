; Where an install of the kit keeps its record: one key per simulator folder below
; INSTALLS_KEY, named after an FNV-1a hash (32 bits, over UTF-16 code units) of the folder's
; normalized path, so that the installer and the uninstaller of a folder find the same key and
; two folders never share one. The key's NormalFolder tells a rare collision apart: the next
; number is taken.

!macro MerrowInstallRecordFunctions UN
; Stack: a folder -> its full, long form without a trailing backslash (as written to disk).
Function ${UN}CanonicalFolder
  Exch $0
  Push $1
  Push $2
  GetFullPathName $1 $0
  ${If} $1 == ""
    StrCpy $1 $0
  ${EndIf}
  System::Call 'kernel32::GetLongPathNameW(w r1, w .r2, i ${NSIS_MAX_STRLEN}) i .r0'
  ${If} $0 > 0
    StrCpy $1 $2
  ${EndIf}
  ${Do}
    StrLen $0 $1
    StrCpy $2 $1 1 -1
    ${If} $2 != "\"
    ${OrIf} $0 <= 3
      ${Break}
    ${EndIf}
    StrCpy $1 $1 -1
  ${Loop}
  StrCpy $0 $1
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Stack: a folder -> the form its install is keyed by: canonical and in capitals.
Function ${UN}NormalFolder
  Call ${UN}CanonicalFolder
  Exch $0
  System::Call 'user32::CharUpperW(w r0 r0)'
  Exch $0
FunctionEnd

; Stack: a text -> its FNV-1a hash as 8 hexadecimal digits.
Function ${UN}TextHash
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  System::Call '*(&w${NSIS_MAX_STRLEN} r0) p .r1'
  StrCpy $2 -2128831035
  StrCpy $3 0
  ${Do}
    IntOp $4 $3 * 2
    IntPtrOp $4 $1 + $4
    System::Call '*$4(&i2 .r4)'
    IntOp $4 $4 & 0xFFFF
    ${If} $4 = 0
      ${Break}
    ${EndIf}
    IntOp $2 $2 ^ $4
    IntOp $2 $2 * 16777619
    IntOp $3 $3 + 1
  ${Loop}
  System::Free $1
  IntFmt $0 "%08X" $2
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Stack: a simulator folder -> the name of its install's key below INSTALLS_KEY: the key that
; records this folder, else the first free one.
Function ${UN}InstallId
  Call ${UN}NormalFolder
  Exch $0
  Push $1
  Push $2
  Push $0
  Call ${UN}TextHash
  Pop $1
  ${Do}
    ReadRegStr $2 HKLM "${INSTALLS_KEY}\$1" "NormalFolder"
    ${If} $2 == ""
    ${OrIf} $2 == $0
      ${Break}
    ${EndIf}
    IntOp $2 0x$1 + 1
    IntFmt $1 "%08X" $2
  ${Loop}
  StrCpy $0 $1
  Pop $2
  Pop $1
  Exch $0
FunctionEnd
!macroend
