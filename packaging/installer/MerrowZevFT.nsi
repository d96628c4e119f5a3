; The kit's setup program. The build defines MERROW_VERSION, MERROW_OUTFILE, MERROW_KIT (the
; generated include that lists the kit's files, from the same staging as the ZIP),
; MERROW_STUB_HEADER (the command of stub_header.py, which marks the header given after it) and
; MERROW_WORK (a folder for that header).
Unicode true
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma
XPStyle on
!packhdr "${MERROW_WORK}/stub-header.dat" '${MERROW_STUB_HEADER} "${MERROW_WORK}/stub-header.dat"'

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include WinMessages.nsh

; Each simulator folder is an install of its own, keyed by a hash of the folder's normalized
; path (install_record.nsh). Its key holds SimulatorFolder, Language and StartMenuFolder, and the
; subkey Installed: every file and folder the installer wrote there, one value each: its full
; path, then "kit", "pilot" (settings and companion files, kept unless the pilot asks),
; "uninstaller" or "folder".
!define INSTALLS_KEY "Software\Merrow\MerrowZevFT"
!define UNINSTALL_ROOT "Software\Microsoft\Windows\CurrentVersion\Uninstall"
; Where the first version kept its one install: migrated when its folder is installed again.
!define OLD_PRODUCT_KEY "Software\MerrowZevFT"
!define OLD_FILES_KEY "${OLD_PRODUCT_KEY}\Installed"
!define OLD_UNINSTALL_KEY "${UNINSTALL_ROOT}\MerrowZevFT"
!define PUBLISHER "Merrow"
; SHBrowseForFolder: file-system folders only, the resizable dialog, no "new folder" button.
!define BROWSE_FLAGS 0x241

Name "Merrow Zev ${MERROW_VERSION}"
OutFile "${MERROW_OUTFILE}"
BrandingText "Merrow Zev ${MERROW_VERSION}"
InstallDir "$PROGRAMFILES"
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

; The install of the folder chosen: its key below INSTALLS_KEY, the list of what it wrote, its
; control panel entry and its Start menu folder.
Var InstallKey
Var FilesKey
Var UninstallKey
Var StartFolder
Var HeldOpenFiles
Var KeptFiles
Var GuideCheckbox
Var FolderField
Var FolderStatus
Var LanguageTitle
Var LanguageInfo
Var DoneTitle
Var DoneSubtitle

!define MUI_ABORTWARNING
!define MUI_LANGDLL_WINDOWTITLE "$LanguageTitle"
!define MUI_LANGDLL_INFO "$LanguageInfo"

!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
Page custom FolderPageCreate FolderPageLeave
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE ComponentsLeave
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "$DoneTitle"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "$DoneSubtitle"
!insertmacro MUI_PAGE_INSTFILES
Page custom PanelPageCreate PanelPageLeave
Page custom NoticePageCreate NoticePageLeave

UninstPage custom un.RemovePageCreate un.RemovePageLeave
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"
!include "${MERROW_KIT}"
!include "${__FILEDIR__}/texts-en.nsh"
!include "${__FILEDIR__}/texts-de.nsh"
!include "${__FILEDIR__}/install_record.nsh"
!insertmacro MerrowInstallRecordFunctions ""
!insertmacro MerrowInstallRecordFunctions "un."
!include "${__FILEDIR__}/find_simulator.nsh"

!macro RecordInstalled PATH KIND
  WriteRegStr HKLM "$FilesKey" "${PATH}" "${KIND}"
!macroend

; Writes one file of the kit into FOLDER (below the simulator folder) as NAME and records it
; as KIND.
; A file the installer cannot replace, because the simulator holds it open, is offered again
; and, when the pilot gives up, named on the last page and in the exit code.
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
      StrCpy $HeldOpenFiles "$HeldOpenFiles$INSTDIR\${FOLDER}\${NAME}$\r$\n"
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
    StrCpy $KeptFiles "$KeptFiles${STEM}${EXT}  ->  ${STEM}.sample${EXT}$\r$\n"
  ${Else}
    !insertmacro MerrowKitFileAs "${FOLDER}" "${STEM}${EXT}" "${SOURCE}" "pilot"
  ${EndIf}
!macroend

!macro MerrowFolder FOLDER
  ${IfNot} ${FileExists} "${FOLDER}\*.*"
    CreateDirectory "${FOLDER}"
    !insertmacro RecordInstalled "${FOLDER}" "folder"
  ${EndIf}
!macroend

; Takes over the record of the first version's one install when it was of this folder: its
; files join this folder's record, its Start menu entries and control panel entry go (this
; install makes its own). Entries of other folders, should the old record hold any, stay there.
Function MigrateOldInstall
  ReadRegStr $0 HKLM "${OLD_PRODUCT_KEY}" "SimulatorFolder"
  ${If} $0 == ""
    Return
  ${EndIf}
  Push $0
  Call NormalFolder
  Pop $0
  Push $INSTDIR
  Call NormalFolder
  Pop $1
  ${If} $0 != $1
    Return
  ${EndIf}
  StrCpy $3 0
  ${Do}
    EnumRegValue $4 HKLM "${OLD_FILES_KEY}" $3
    ${If} $4 == ""
      ${Break}
    ${EndIf}
    ReadRegStr $5 HKLM "${OLD_FILES_KEY}" $4
    StrLen $6 "$INSTDIR\"
    StrCpy $7 $4 $6
    StrLen $8 "$SMPROGRAMS\MerrowZevFT"
    StrCpy $9 $4 $8
    ${If} $7 == "$INSTDIR\"
      WriteRegStr HKLM "$FilesKey" $4 $5
      DeleteRegValue HKLM "${OLD_FILES_KEY}" $4
    ${ElseIf} $9 == "$SMPROGRAMS\MerrowZevFT"
      ${If} $5 == "kit"
        Delete $4
      ${EndIf}
      DeleteRegValue HKLM "${OLD_FILES_KEY}" $4
    ${Else}
      IntOp $3 $3 + 1
    ${EndIf}
  ${Loop}
  RMDir "$SMPROGRAMS\MerrowZevFT"
  EnumRegValue $4 HKLM "${OLD_FILES_KEY}" 0
  ${If} $4 == ""
    DeleteRegKey HKLM "${OLD_UNINSTALL_KEY}"
    DeleteRegKey HKLM "${OLD_PRODUCT_KEY}"
  ${Else}
    DeleteRegValue HKLM "${OLD_PRODUCT_KEY}" "SimulatorFolder"
  ${EndIf}
FunctionEnd

; The record of the folder chosen, found or begun, and its Start menu folder: "Merrow Zev
; (<simulator folder's name>)", numbered on when another install has that name.
Function SelectInstall
  Push $INSTDIR
  Call CanonicalFolder
  Pop $INSTDIR
  Push $INSTDIR
  Call InstallId
  Pop $0
  StrCpy $InstallKey "${INSTALLS_KEY}\$0"
  StrCpy $FilesKey "$InstallKey\Installed"
  StrCpy $UninstallKey "${UNINSTALL_ROOT}\MerrowZevFT-$0"
  Push $INSTDIR
  Call NormalFolder
  Pop $1
  WriteRegStr HKLM "$InstallKey" "NormalFolder" $1
  WriteRegStr HKLM "$InstallKey" "SimulatorFolder" $INSTDIR
  WriteRegStr HKLM "$InstallKey" "Language" $LANGUAGE
  WriteRegStr HKLM "${INSTALLS_KEY}" "LastFolder" $INSTDIR
  Call MigrateOldInstall

  ReadRegStr $StartFolder HKLM "$InstallKey" "StartMenuFolder"
  ${If} $StartFolder == ""
    ${GetFileName} $INSTDIR $2
    StrCpy $StartFolder "$SMPROGRAMS\Merrow Zev ($2)"
    StrCpy $3 1
    ${While} ${FileExists} "$StartFolder\*.*"
      IntOp $3 $3 + 1
      StrCpy $StartFolder "$SMPROGRAMS\Merrow Zev ($2, $3)"
    ${EndWhile}
    WriteRegStr HKLM "$InstallKey" "StartMenuFolder" $StartFolder
  ${EndIf}
FunctionEnd

Section "-Guides and uninstaller" SectionCore
  SetShellVarContext all
  Call SelectInstall
  !insertmacro MerrowFolder "$INSTDIR\MerrowZevFT"
  !insertmacro MerrowGuideFiles
  SetOutPath "$INSTDIR\MerrowZevFT"
  WriteUninstaller "$INSTDIR\MerrowZevFT\Uninstall.exe"
  !insertmacro RecordInstalled "$INSTDIR\MerrowZevFT\Uninstall.exe" "uninstaller"

  !insertmacro MerrowFolder "$StartFolder"
  CreateShortcut "$StartFolder\$(GuideShortcut).lnk" "$INSTDIR\MerrowZevFT\$(GuideFile)"
  !insertmacro RecordInstalled "$StartFolder\$(GuideShortcut).lnk" "kit"
  CreateShortcut "$StartFolder\$(UninstallShortcut).lnk" "$INSTDIR\MerrowZevFT\Uninstall.exe"
  !insertmacro RecordInstalled "$StartFolder\$(UninstallShortcut).lnk" "kit"
SectionEnd

Section "$(ProgramPart)" SectionProgram
  SetShellVarContext all
  !insertmacro MerrowProgramFiles
  SetOutPath "$INSTDIR\MerrowZevFT"
  CreateShortcut "$StartFolder\MerrowZevFT.lnk" "$INSTDIR\MerrowZevFT\MerrowZevFT.exe"
  !insertmacro RecordInstalled "$StartFolder\MerrowZevFT.lnk" "kit"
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
  WriteRegStr HKLM "$UninstallKey" "DisplayName" "$(ControlPanelName)"
  WriteRegStr HKLM "$UninstallKey" "DisplayVersion" "${MERROW_VERSION}"
  WriteRegStr HKLM "$UninstallKey" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "$UninstallKey" "InstallLocation" "$INSTDIR\MerrowZevFT"
  WriteRegStr HKLM "$UninstallKey" "DisplayIcon" "$INSTDIR\MerrowZevFT\Uninstall.exe"
  WriteRegStr HKLM "$UninstallKey" "UninstallString" '"$INSTDIR\MerrowZevFT\Uninstall.exe"'
  WriteRegStr HKLM "$UninstallKey" "QuietUninstallString" '"$INSTDIR\MerrowZevFT\Uninstall.exe" /S'
  WriteRegDWORD HKLM "$UninstallKey" "EstimatedSize" $0
  WriteRegDWORD HKLM "$UninstallKey" "NoModify" 1
  WriteRegDWORD HKLM "$UninstallKey" "NoRepair" 1
  ${If} $HeldOpenFiles != ""
    StrCpy $DoneTitle "$(HeldOpenTitle)"
    StrCpy $DoneSubtitle "$(HeldOpenSubtitle)"
    DetailPrint "$(HeldOpenSummary)"
    SetErrorLevel 3
  ${Else}
    StrCpy $DoneTitle "$(FinishTitle)"
    StrCpy $DoneSubtitle "$(DoneSubtitle)"
  ${EndIf}
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionProgram} "$(ProgramPartText)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionGauges} "$(GaugesPartText)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; The language dialog speaks the system's language, which it also offers first.
Function .onInit
  System::Call 'kernel32::GetUserDefaultUILanguage() i .r0'
  IntOp $0 $0 & 0x3FF
  ${If} $0 = 7
    StrCpy $LANGUAGE ${LANG_GERMAN}
    StrCpy $LanguageTitle "Sprache des Setups"
    StrCpy $LanguageInfo "Wählen Sie die Sprache, in der das Setup mit Ihnen spricht."
  ${Else}
    StrCpy $LANGUAGE ${LANG_ENGLISH}
    StrCpy $LanguageTitle "Setup language"
    StrCpy $LanguageInfo "Choose the language the setup speaks to you in."
  ${EndIf}
  !insertmacro MUI_LANGDLL_DISPLAY
  ; No /D= given: the simulator's folder as far as it can be found.
  ${If} "$INSTDIR" == "$PROGRAMFILES"
    Call FindSimulatorFolder
  ${EndIf}
  ${If} ${Silent}
  ${AndIfNot} ${FileExists} "$INSTDIR\Gauges\*.*"
    SetErrorLevel 2
    Abort
  ${EndIf}
FunctionEnd

; The folder page asks for the simulator's folder; its browse dialog lets the pilot pick a
; folder, not make one. Next stays greyed until the folder holds a Gauges folder.
Function FolderPageCreate
  !insertmacro MUI_HEADER_TEXT "$(DirectoryTitle)" "$(DirectorySubtitle)"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 40u "$(DirectoryText)"
  Pop $0
  ${NSD_CreateGroupBox} 0 44u 100% 30u "$(DirectoryLabel)"
  Pop $0
  ${NSD_CreateText} 8u 56u -78u 12u "$INSTDIR"
  Pop $FolderField
  ${NSD_OnChange} $FolderField FolderChanged
  ${NSD_CreateBrowseButton} -66u 55u 58u 14u "$(^BrowseBtn)"
  Pop $0
  ${NSD_OnClick} $0 FolderBrowse
  ${NSD_CreateLabel} 0 80u 100% 50u ""
  Pop $FolderStatus
  Call FolderChanged
  nsDialogs::Show
FunctionEnd

Function FolderChanged
  ${NSD_GetText} $FolderField $INSTDIR
  GetDlgItem $0 $HWNDPARENT 1
  ${If} $INSTDIR != ""
  ${AndIf} ${FileExists} "$INSTDIR\Gauges\*.*"
    ${NSD_SetText} $FolderStatus "$(FolderFound)"
    EnableWindow $0 1
  ${Else}
    ${NSD_SetText} $FolderStatus "$(NoGaugesFolder)"
    EnableWindow $0 0
  ${EndIf}
FunctionEnd

Function FolderBrowse
  System::Alloc ${NSIS_MAX_STRLEN}
  Pop $1
  System::Call '*(p $HWNDPARENT, p 0, p r1, w "$(BrowseText)", i ${BROWSE_FLAGS}, p 0, p 0, i 0) p .r2'
  System::Call 'shell32::SHBrowseForFolderW(p r2) p .r3'
  ${If} $3 P<> 0
    System::Call 'shell32::SHGetPathFromIDListW(p r3, w .r4) i .r5'
    System::Call 'ole32::CoTaskMemFree(p r3)'
    ${If} $5 <> 0
      ${NSD_SetText} $FolderField $4
    ${EndIf}
  ${EndIf}
  System::Free $2
  System::Free $1
FunctionEnd

Function FolderPageLeave
  ${IfNot} ${FileExists} "$INSTDIR\Gauges\*.*"
    Abort
  ${EndIf}
FunctionEnd

Function ComponentsLeave
  ${IfNot} ${SectionIsSelected} ${SectionProgram}
  ${AndIfNot} ${SectionIsSelected} ${SectionGauges}
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(NothingChosen)"
    Abort
  ${EndIf}
FunctionEnd

; The pages after the install: the panel lines, then, when there is something to say, the files
; held open or kept. The last of them closes the setup and offers the guide.
Function LastPageButtons
  ${NSD_CreateCheckbox} 0 -12u 100% 12u "$(OpenGuide)"
  Pop $GuideCheckbox
  ${NSD_Check} $GuideCheckbox
  GetDlgItem $0 $HWNDPARENT 1
  SendMessage $0 ${WM_SETTEXT} 0 "STR:$(^CloseBtn)"
  GetDlgItem $0 $HWNDPARENT 2
  EnableWindow $0 0
FunctionEnd

Function OpenGuideWhenTicked
  ${If} $GuideCheckbox != ""
    ${NSD_GetState} $GuideCheckbox $0
    ${If} $0 == ${BST_CHECKED}
      ExecShell "open" "$INSTDIR\MerrowZevFT\$(GuideFile)"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function PanelPageCreate
  !insertmacro MUI_HEADER_TEXT "$DoneTitle" "$(FinishSubtitle)"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 40u "$(PanelLinesText)"
  Pop $0
  ; A point smaller than the page's text, so that the longest line fits; where it still does
  ; not, it wraps rather than hides behind a scroll bar.
  nsDialogs::CreateControl EDIT \
    ${DEFAULT_STYLES}|${WS_TABSTOP}|${WS_VSCROLL}|${ES_MULTILINE}|${ES_READONLY} \
    ${WS_EX_CLIENTEDGE} 0 42u 100% 84u "${MERROW_PANEL_LINES}"
  Pop $0
  IntOp $1 $(^FontSize) - 1
  CreateFont $1 "$(^Font)" $1
  SendMessage $0 ${WM_SETFONT} $1 1
  StrCpy $GuideCheckbox ""
  ${If} $HeldOpenFiles == ""
  ${AndIf} $KeptFiles == ""
    Call LastPageButtons
  ${EndIf}
  GetDlgItem $0 $HWNDPARENT 3
  EnableWindow $0 0
  nsDialogs::Show
FunctionEnd

Function PanelPageLeave
  Call OpenGuideWhenTicked
FunctionEnd

Function NoticePageCreate
  ${If} $HeldOpenFiles == ""
  ${AndIf} $KeptFiles == ""
    Abort
  ${EndIf}
  ${If} $HeldOpenFiles != ""
    !insertmacro MUI_HEADER_TEXT "$(HeldOpenTitle)" "$(HeldOpenSubtitle)"
  ${Else}
    !insertmacro MUI_HEADER_TEXT "$(KeptTitle)" "$(KeptSubtitle)"
  ${EndIf}
  nsDialogs::Create 1018
  Pop $0
  StrCpy $1 ""
  ${If} $HeldOpenFiles != ""
    StrCpy $1 "$(HeldOpenText)$\r$\n$HeldOpenFiles$\r$\n"
  ${EndIf}
  ${If} $KeptFiles != ""
    StrCpy $1 "$1$(KeptText)$\r$\n$KeptFiles"
  ${EndIf}
  nsDialogs::CreateControl EDIT \
    ${DEFAULT_STYLES}|${WS_TABSTOP}|${WS_VSCROLL}|${ES_MULTILINE}|${ES_READONLY} \
    ${WS_EX_CLIENTEDGE} 0 0 100% 112u "$1"
  Pop $0
  Call LastPageButtons
  GetDlgItem $0 $HWNDPARENT 3
  EnableWindow $0 0
  nsDialogs::Show
FunctionEnd

Function NoticePageLeave
  Call OpenGuideWhenTicked
FunctionEnd

; The uninstaller lives in <simulator>\MerrowZevFT and removes what its folder's record lists,
; and only what lies in that simulator folder or in the install's Start menu folder.
Var un.SimulatorFolder
Var un.HeldOpen
Var un.RemoveCheckbox
Var un.RemoveChosen

; $1: a recorded path; sets $7 to 1 when it is this install's to remove.
Function un.IsOurs
  StrCpy $7 0
  StrLen $8 "$un.SimulatorFolder\"
  StrCpy $9 $1 $8
  ${If} $9 == "$un.SimulatorFolder\"
    StrCpy $7 1
  ${EndIf}
  ${If} $StartFolder != ""
    StrLen $8 "$StartFolder\"
    StrCpy $9 $1 $8
    ${If} $9 == "$StartFolder\"
    ${OrIf} $1 == $StartFolder
      StrCpy $7 1
    ${EndIf}
  ${EndIf}
FunctionEnd

!macro RemoveInstalled KIND
  StrCpy $0 0
  ${Do}
    EnumRegValue $1 HKLM "$FilesKey" $0
    ${If} $1 == ""
      ${Break}
    ${EndIf}
    IntOp $0 $0 + 1
    ReadRegStr $2 HKLM "$FilesKey" $1
    Call un.IsOurs
    ${If} $2 == "${KIND}"
    ${AndIf} $7 = 1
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

Section "-un.Settings"
  ${If} $un.RemoveChosen = 1
    !insertmacro RemoveInstalled "pilot"
    Delete "$INSTDIR\MerrowZevFT.log"
  ${EndIf}
SectionEnd

; The uninstaller and the folders last, these only when empty: the pilot's files keep theirs.
Section "-un.Folders and registry"
  SetShellVarContext all
  !insertmacro RemoveInstalled "uninstaller"
  StrCpy $0 0
  ${Do}
    EnumRegValue $1 HKLM "$FilesKey" $0
    ${If} $1 == ""
      ${Break}
    ${EndIf}
    IntOp $0 $0 + 1
    ReadRegStr $2 HKLM "$FilesKey" $1
    Call un.IsOurs
    ${If} $2 == "folder"
    ${AndIf} $7 = 1
      RMDir "$1"
    ${EndIf}
  ${Loop}
  DeleteRegKey HKLM "$UninstallKey"
  DeleteRegKey HKLM "$InstallKey"
  ReadRegStr $0 HKLM "${INSTALLS_KEY}" "LastFolder"
  ${If} $0 == $un.SimulatorFolder
    DeleteRegValue HKLM "${INSTALLS_KEY}" "LastFolder"
  ${EndIf}
  DeleteRegKey /ifempty HKLM "${INSTALLS_KEY}"
  DeleteRegKey /ifempty HKLM "Software\Merrow"
SectionEnd

; The page before the uninstall: what goes, and the choice to remove the settings too.
Function un.RemovePageCreate
  !insertmacro MUI_HEADER_TEXT "$(UnTitle)" "$(UnSubtitle)"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 60u "$(UnText)"
  Pop $0
  ${NSD_CreateCheckbox} 0 66u 100% 12u "$(RemoveSettings)"
  Pop $un.RemoveCheckbox
  ${NSD_CreateLabel} 12u 80u -12u 40u "$(RemoveSettingsText)"
  Pop $0
  GetDlgItem $0 $HWNDPARENT 1
  SendMessage $0 ${WM_SETTEXT} 0 "STR:$(^UninstallBtn)"
  nsDialogs::Show
FunctionEnd

Function un.RemovePageLeave
  ${NSD_GetState} $un.RemoveCheckbox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $un.RemoveChosen 1
  ${Else}
    StrCpy $un.RemoveChosen 0
  ${EndIf}
FunctionEnd

; The install of the folder above the uninstaller's; /REMOVESETTINGS ticks "remove my settings
; too" for a silent uninstall. Without a record of that folder there is nothing to remove.
Function un.onInit
  Push $INSTDIR
  Call un.CanonicalFolder
  Pop $INSTDIR
  ${un.GetParent} $INSTDIR $un.SimulatorFolder
  Push $un.SimulatorFolder
  Call un.InstallId
  Pop $0
  StrCpy $InstallKey "${INSTALLS_KEY}\$0"
  StrCpy $FilesKey "$InstallKey\Installed"
  StrCpy $UninstallKey "${UNINSTALL_ROOT}\MerrowZevFT-$0"
  ReadRegStr $StartFolder HKLM "$InstallKey" "StartMenuFolder"
  ReadRegStr $0 HKLM "$InstallKey" "Language"
  ${If} $0 != ""
    StrCpy $LANGUAGE $0
  ${EndIf}
  ReadRegStr $0 HKLM "$InstallKey" "NormalFolder"
  ${If} $0 == ""
    MessageBox MB_OK|MB_ICONSTOP "$(UnNoRecord)$\r$\n$\r$\n$un.SimulatorFolder" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  StrCpy $un.RemoveChosen 0
  ${un.GetParameters} $0
  ClearErrors
  ${un.GetOptions} $0 "/REMOVESETTINGS" $1
  ${IfNot} ${Errors}
    StrCpy $un.RemoveChosen 1
  ${EndIf}
FunctionEnd
