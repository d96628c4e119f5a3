; Finding the simulator's folder when the pilot gives none: a folder counts when it holds a
; Gauges folder. First the folder of this kit's last install, then the folders the two
; simulators' setups register under App Paths (their program's folder), then the folders below
; Program Files, up to three levels deep, the shallower first.

!define APP_PATHS_KEY "Software\Microsoft\Windows\CurrentVersion\App Paths"

; $0: a candidate folder; sets $SimulatorFound to it when it holds a Gauges folder.
Var SimulatorFound
Function TrySimulatorFolder
  ${If} $SimulatorFound == ""
  ${AndIf} $0 != ""
  ${AndIf} ${FileExists} "$0\Gauges\*.*"
    StrCpy $SimulatorFound $0
  ${EndIf}
FunctionEnd

; The folder of the program registered under App Paths as EXE: its "Path" value, else the
; folder of its default value (the program's path, maybe in quotes).
!macro TryAppPath EXE
  ReadRegStr $0 HKLM "${APP_PATHS_KEY}\${EXE}" "Path"
  ${If} $0 != ""
    StrCpy $1 $0 1 -1
    ${If} $1 == ";"
      StrCpy $0 $0 -1
    ${EndIf}
    Call TryCanonicalSimulatorFolder
  ${EndIf}
  ReadRegStr $0 HKLM "${APP_PATHS_KEY}\${EXE}" ""
  ${If} $0 != ""
    StrCpy $1 $0 1
    ${If} $1 == '"'
      StrCpy $0 $0 "" 1
      StrCpy $1 $0 1 -1
      ${If} $1 == '"'
        StrCpy $0 $0 -1
      ${EndIf}
    ${EndIf}
    ${GetParent} $0 $0
    Call TryCanonicalSimulatorFolder
  ${EndIf}
!macroend

Function TryCanonicalSimulatorFolder
  Push $0
  Call CanonicalFolder
  Pop $0
  Call TrySimulatorFolder
FunctionEnd

; $2: a folder; tries each folder in it.
Function TryFoldersIn
  FindFirst $3 $4 "$2\*.*"
  ${DoWhile} $4 != ""
    ${If} $4 != "."
    ${AndIf} $4 != ".."
      StrCpy $0 "$2\$4"
      Call TrySimulatorFolder
    ${EndIf}
    ${IfThen} $SimulatorFound != "" ${|} ${Break} ${|}
    FindNext $3 $4
  ${Loop}
  FindClose $3
FunctionEnd

; $5: a folder; tries each folder two levels below it.
Function TryFoldersTwoBelow
  FindFirst $6 $7 "$5\*.*"
  ${DoWhile} $7 != ""
    ${If} $7 != "."
    ${AndIf} $7 != ".."
    ${AndIf} ${FileExists} "$5\$7\*.*"
      StrCpy $2 "$5\$7"
      Call TryFoldersIn
    ${EndIf}
    ${IfThen} $SimulatorFound != "" ${|} ${Break} ${|}
    FindNext $6 $7
  ${Loop}
  FindClose $6
FunctionEnd

; $8: a folder; tries each folder three levels below it.
Function TryFoldersThreeBelow
  FindFirst $9 $R0 "$8\*.*"
  ${DoWhile} $R0 != ""
    ${If} $R0 != "."
    ${AndIf} $R0 != ".."
    ${AndIf} ${FileExists} "$8\$R0\*.*"
      StrCpy $5 "$8\$R0"
      Call TryFoldersTwoBelow
    ${EndIf}
    ${IfThen} $SimulatorFound != "" ${|} ${Break} ${|}
    FindNext $9 $R0
  ${Loop}
  FindClose $9
FunctionEnd

; Sets $INSTDIR to the simulator's folder when one is found; else leaves it.
Function FindSimulatorFolder
  StrCpy $SimulatorFound ""
  ReadRegStr $0 HKLM "${INSTALLS_KEY}" "LastFolder"
  Call TrySimulatorFolder
  ReadRegStr $0 HKLM "${OLD_PRODUCT_KEY}" "SimulatorFolder"
  Call TrySimulatorFolder
  !insertmacro TryAppPath "FLTSIM98.EXE"
  !insertmacro TryAppPath "CFS.EXE"
  ${If} $SimulatorFound == ""
    StrCpy $2 "$PROGRAMFILES"
    Call TryFoldersIn
  ${EndIf}
  ${If} $SimulatorFound == ""
    StrCpy $5 "$PROGRAMFILES"
    Call TryFoldersTwoBelow
  ${EndIf}
  ${If} $SimulatorFound == ""
    StrCpy $8 "$PROGRAMFILES"
    Call TryFoldersThreeBelow
  ${EndIf}
  ${If} $SimulatorFound != ""
    StrCpy $INSTDIR $SimulatorFound
  ${EndIf}
FunctionEnd
