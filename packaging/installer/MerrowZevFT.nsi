; The kit's setup program. The build defines MERROW_VERSION, MERROW_OUTFILE, MERROW_KIT (the
; generated include that lists the kit's files, from the same staging as the ZIP), MERROW_PYTHON
; and MERROW_WORK (a folder for the header that stub_header.py marks).
Unicode true
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma
XPStyle on
!packhdr "${MERROW_WORK}/stub-header.dat" '"${MERROW_PYTHON}" "${__FILEDIR__}/stub_header.py" "${MERROW_WORK}/stub-header.dat"'

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include WinMessages.nsh

!define PRODUCT_KEY "Software\MerrowZevFT"
; Every file and folder the installer wrote, one value each: its full path, then "kit", "pilot"
; (settings and companion files, kept unless the pilot asks), "uninstaller" or "folder".
!define FILES_KEY "${PRODUCT_KEY}\Installed"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\MerrowZevFT"
!define PUBLISHER "Merrow"

Name "Merrow Zev ${MERROW_VERSION}"
OutFile "${MERROW_OUTFILE}"
BrandingText "Merrow Zev ${MERROW_VERSION}"
InstallDir "$PROGRAMFILES"
InstallDirRegKey HKLM "${PRODUCT_KEY}" "SimulatorFolder"
ShowInstDetails show
ShowUninstDetails show
SetOverwrite try

VIProductVersion "${MERROW_VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "Merrow Zev"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "Merrow Zev ${MERROW_VERSION} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${MERROW_VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${MERROW_VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

Var OnDirectoryPage
Var HeldOpenFiles
Var KeptFiles
Var GuideCheckbox

!define MUI_ABORTWARNING
!define MUI_LANGDLL_ALWAYSSHOW
!define MUI_LANGDLL_REGISTRY_ROOT HKLM
!define MUI_LANGDLL_REGISTRY_KEY "${PRODUCT_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "Language"

!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(DirectoryText)"
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "$(DirectoryLabel)"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW DirectoryShow
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE ComponentsLeave
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
Page custom FinishPageCreate FinishPageLeave

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"
!include "${MERROW_KIT}"
!include "${__FILEDIR__}/texts-en.nsh"
!include "${__FILEDIR__}/texts-de.nsh"

!macro RecordInstalled PATH KIND
  WriteRegStr HKLM "${FILES_KEY}" "${PATH}" "${KIND}"
!macroend

; Writes one file of the kit into FOLDER (below the simulator folder) as NAME and records it
; as KIND.
; A file the installer cannot replace, because the simulator holds it open, is offered again
; and, when the pilot gives up, listed on the last page and in the exit code.
!macro MerrowKitFileAs FOLDER NAME SOURCE KIND
  SetOutPath "$INSTDIR\${FOLDER}"
  ${Do}
    ClearErrors
    File "/oname=${NAME}" "${SOURCE}"
    ${IfNot} ${Errors}
      !insertmacro RecordInstalled "$INSTDIR\${FOLDER}\${NAME}" "${KIND}"
      ${Break}
    ${EndIf}
    ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(HeldOpenQuestion)$\r$\n$\r$\n$INSTDIR\${FOLDER}\${NAME}" /SD IDCANCEL IDRETRY`
      DetailPrint "$(HeldOpenDetail) $INSTDIR\${FOLDER}\${NAME}"
      StrCpy $HeldOpenFiles "$HeldOpenFiles$\r$\n$INSTDIR\${FOLDER}\${NAME}"
      ${Break}
    ${EndIf}
  ${Loop}
!macroend

!macro MerrowKitFile FOLDER NAME SOURCE
  !insertmacro MerrowKitFileAs "${FOLDER}" "${NAME}" "${SOURCE}" "kit"
!macroend

; A settings or companion file: the pilot's own copy stays as it is, and the kit's new sample
; goes beside it as STEM.sample.EXT.
!macro MerrowPilotFile FOLDER STEM EXT SOURCE
  ${If} ${FileExists} "$INSTDIR\${FOLDER}\${STEM}${EXT}"
    !insertmacro MerrowKitFileAs "${FOLDER}" "${STEM}.sample${EXT}" "${SOURCE}" "kit"
    DetailPrint "$(KeptDetail) ${STEM}${EXT}"
    StrCpy $KeptFiles "$KeptFiles$\r$\n${STEM}${EXT}  ->  ${STEM}.sample${EXT}"
  ${Else}
    !insertmacro MerrowKitFileAs "${FOLDER}" "${STEM}${EXT}" "${SOURCE}" "pilot"
  ${EndIf}
!macroend

!macro MerrowFolder FOLDER
  ${IfNot} ${FileExists} "$INSTDIR\${FOLDER}\*.*"
    CreateDirectory "$INSTDIR\${FOLDER}"
    !insertmacro RecordInstalled "$INSTDIR\${FOLDER}" "folder"
  ${EndIf}
!macroend

Section "-Guides and uninstaller" SectionCore
  SetShellVarContext all
  !insertmacro MerrowFolder "MerrowZevFT"
  !insertmacro MerrowGuideFiles
  SetOutPath "$INSTDIR\MerrowZevFT"
  WriteUninstaller "$INSTDIR\MerrowZevFT\Uninstall.exe"
  !insertmacro RecordInstalled "$INSTDIR\MerrowZevFT\Uninstall.exe" "uninstaller"
  WriteRegStr HKLM "${PRODUCT_KEY}" "SimulatorFolder" "$INSTDIR"
  !insertmacro MUI_LANGDLL_SAVELANGUAGE

  ${IfNot} ${FileExists} "$SMPROGRAMS\MerrowZevFT\*.*"
    CreateDirectory "$SMPROGRAMS\MerrowZevFT"
    !insertmacro RecordInstalled "$SMPROGRAMS\MerrowZevFT" "folder"
  ${EndIf}
  CreateShortcut "$SMPROGRAMS\MerrowZevFT\$(GuideShortcut).lnk" "$INSTDIR\MerrowZevFT\$(GuideFile)"
  !insertmacro RecordInstalled "$SMPROGRAMS\MerrowZevFT\$(GuideShortcut).lnk" "kit"
  CreateShortcut "$SMPROGRAMS\MerrowZevFT\$(UninstallShortcut).lnk" "$INSTDIR\MerrowZevFT\Uninstall.exe"
  !insertmacro RecordInstalled "$SMPROGRAMS\MerrowZevFT\$(UninstallShortcut).lnk" "kit"
SectionEnd

Section "$(ProgramPart)" SectionProgram
  SetShellVarContext all
  !insertmacro MerrowProgramFiles
  SetOutPath "$INSTDIR\MerrowZevFT"
  CreateShortcut "$SMPROGRAMS\MerrowZevFT\MerrowZevFT.lnk" "$INSTDIR\MerrowZevFT\MerrowZevFT.exe"
  !insertmacro RecordInstalled "$SMPROGRAMS\MerrowZevFT\MerrowZevFT.lnk" "kit"
SectionEnd

Section "$(GaugesPart)" SectionGauges
  !insertmacro MerrowGaugeFiles
SectionEnd

Section "-Control panel entry"
  StrCpy $0 0
  ${ForEach} $1 ${SectionCore} ${SectionGauges} + 1
    ${If} ${SectionIsSelected} $1
      SectionGetSize $1 $2
      IntOp $0 $0 + $2
    ${EndIf}
  ${Next}
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Merrow Zev ${MERROW_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${MERROW_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR\MerrowZevFT"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\MerrowZevFT\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\MerrowZevFT\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\MerrowZevFT\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${If} $HeldOpenFiles != ""
    SetErrorLevel 3
  ${EndIf}
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionProgram} "$(ProgramPartText)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionGauges} "$(GaugesPartText)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; With no folder given (/D=) and none from an earlier install, the first folder under Program
; Files that holds a Gauges folder: where a simulator is installed.
Function FindSimulatorFolder
  ${If} "$INSTDIR" != "$PROGRAMFILES"
    Return
  ${EndIf}
  FindFirst $0 $1 "$PROGRAMFILES\*.*"
  ${DoWhile} $1 != ""
    ${If} $1 != "."
    ${AndIf} $1 != ".."
    ${AndIf} ${FileExists} "$PROGRAMFILES\$1\Gauges\*.*"
      StrCpy $INSTDIR "$PROGRAMFILES\$1"
      ${Break}
    ${EndIf}
    FindNext $0 $1
  ${Loop}
  FindClose $0
FunctionEnd

Function .onInit
  !insertmacro MUI_LANGDLL_DISPLAY
  Call FindSimulatorFolder
  ${If} ${Silent}
  ${AndIfNot} ${FileExists} "$INSTDIR\Gauges\*.*"
    SetErrorLevel 2
    Abort
  ${EndIf}
FunctionEnd

Function .onVerifyInstDir
  ${If} ${FileExists} "$INSTDIR\Gauges\*.*"
    StrCpy $0 "$(DirectoryText)"
  ${Else}
    StrCpy $0 "$(NoGaugesFolder)"
  ${EndIf}
  ${If} $OnDirectoryPage == 1
    FindWindow $1 "#32770" "" $HWNDPARENT
    GetDlgItem $1 $1 1006
    SendMessage $1 ${WM_SETTEXT} 0 "STR:$0"
  ${EndIf}
  ${IfNot} ${FileExists} "$INSTDIR\Gauges\*.*"
    Abort
  ${EndIf}
FunctionEnd

Function DirectoryShow
  StrCpy $OnDirectoryPage 1
  Call .onVerifyInstDir
FunctionEnd

Function DirectoryLeave
  StrCpy $OnDirectoryPage 0
FunctionEnd

Function ComponentsLeave
  ${IfNot} ${SectionIsSelected} ${SectionProgram}
  ${AndIfNot} ${SectionIsSelected} ${SectionGauges}
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(NothingChosen)"
    Abort
  ${EndIf}
FunctionEnd

Function FinishPageCreate
  !insertmacro MUI_HEADER_TEXT "$(FinishTitle)" "$(FinishSubtitle)"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 42u "$(PanelLinesText)"
  Pop $0
  nsDialogs::CreateControl EDIT \
    ${DEFAULT_STYLES}|${WS_TABSTOP}|${WS_VSCROLL}|${WS_HSCROLL}|${ES_MULTILINE}|${ES_READONLY} \
    ${WS_EX_CLIENTEDGE} 0 43u 100% 62u "${MERROW_PANEL_LINES}"
  Pop $0
  StrCpy $1 ""
  ${If} $KeptFiles != ""
    StrCpy $1 "$(KeptText)$KeptFiles$\r$\n"
  ${EndIf}
  ${If} $HeldOpenFiles != ""
    StrCpy $1 "$1$(HeldOpenText)$HeldOpenFiles"
  ${EndIf}
  ${If} $1 != ""
    nsDialogs::CreateControl EDIT \
      ${DEFAULT_STYLES}|${WS_VSCROLL}|${ES_MULTILINE}|${ES_READONLY} ${WS_EX_CLIENTEDGE} \
      0 106u 100% 20u "$1"
    Pop $0
  ${EndIf}
  ${NSD_CreateCheckbox} 0 -12u 100% 12u "$(OpenGuide)"
  Pop $GuideCheckbox
  ${NSD_Check} $GuideCheckbox
  GetDlgItem $0 $HWNDPARENT 1
  SendMessage $0 ${WM_SETTEXT} 0 "STR:$(^CloseBtn)"
  GetDlgItem $0 $HWNDPARENT 2
  EnableWindow $0 0
  GetDlgItem $0 $HWNDPARENT 3
  EnableWindow $0 0
  nsDialogs::Show
FunctionEnd

Function FinishPageLeave
  ${NSD_GetState} $GuideCheckbox $0
  ${If} $0 == ${BST_CHECKED}
    ExecShell "open" "$INSTDIR\MerrowZevFT\$(GuideFile)"
  ${EndIf}
FunctionEnd

; The uninstaller lives in <simulator>\MerrowZevFT; it removes what FILES_KEY lists.
Var un.HeldOpen

!macro RemoveInstalled KIND
  StrCpy $0 0
  ${Do}
    EnumRegValue $1 HKLM "${FILES_KEY}" $0
    ${If} $1 == ""
      ${Break}
    ${EndIf}
    IntOp $0 $0 + 1
    ReadRegStr $2 HKLM "${FILES_KEY}" $1
    ${If} $2 == "${KIND}"
    ${AndIf} ${FileExists} "$1"
      ClearErrors
      Delete "$1"
      ${If} ${Errors}
        StrCpy $un.HeldOpen "$un.HeldOpen$\r$\n$1"
      ${EndIf}
    ${EndIf}
  ${Loop}
!macroend

Section "-un.Kit"
  SetShellVarContext all
  ${Do}
    StrCpy $un.HeldOpen ""
    !insertmacro RemoveInstalled "kit"
    ${If} $un.HeldOpen == ""
      ${Break}
    ${EndIf}
    ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(UnHeldOpenQuestion)$\r$\n$un.HeldOpen" /SD IDCANCEL IDRETRY`
      SetErrorLevel 3
      Abort "$(UnHeldOpenDetail)"
    ${EndIf}
  ${Loop}
SectionEnd

Section /o "un.$(RemoveSettings)" SectionRemoveSettings
  !insertmacro RemoveInstalled "pilot"
  Delete "$INSTDIR\MerrowZevFT.log"
SectionEnd

; The uninstaller and the folders last, these only when empty: the pilot's files keep theirs.
Section "-un.Folders and registry"
  SetShellVarContext all
  !insertmacro RemoveInstalled "uninstaller"
  StrCpy $0 0
  ${Do}
    EnumRegValue $1 HKLM "${FILES_KEY}" $0
    ${If} $1 == ""
      ${Break}
    ${EndIf}
    IntOp $0 $0 + 1
    ReadRegStr $2 HKLM "${FILES_KEY}" $1
    ${If} $2 == "folder"
      RMDir "$1"
    ${EndIf}
  ${Loop}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${PRODUCT_KEY}"
SectionEnd

; /REMOVESETTINGS ticks "remove my settings too" for a silent uninstall.
Function un.onInit
  !insertmacro MUI_UNGETLANGUAGE
  ${un.GetParameters} $0
  ClearErrors
  ${un.GetOptions} $0 "/REMOVESETTINGS" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SectionRemoveSettings}
  ${EndIf}
FunctionEnd
