; The Windows installer of varno (makensis, Debian's nsis): varno.exe in Program Files with
; its default settings files in "defaults" beside it, which the program copies into
; %APPDATA%\varno on its first start; a Start-menu entry for every user of the machine and an
; uninstaller, which keeps the user's settings. scripts/package-windows.sh gives VERSION,
; PUBLISHER, EXE, README, SAMPLES, ICON and OUTFILE. A 64-bit installer, as the program is.
Target amd64-unicode
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "x64.nsh"

Name "Tolvane's Mavrion ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\varno"
InstallDirRegKey HKLM "Software\varno" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
; A file that cannot be written ends the install; it is never skipped.
AllowSkipFiles off

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Tolvane's Mavrion"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "Tolvane's Mavrion ${VERSION} setup"
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\varno"
!define ENTRY "Tolvane's Mavrion.lnk"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Windows keeps a running varno.exe from being written or deleted, so nothing is changed
; while it runs: the user is asked to close it and retry, or cancels; silent (/S), the
; installer or uninstaller ends at once with exit code 2. The test is the one Windows makes:
; whether the file opens for writing.
!macro WAIT_UNTIL_CLOSED UN
Function ${UN}WaitUntilClosed
  IfFileExists "$INSTDIR\varno.exe" 0 closed
  retry:
    ClearErrors
    FileOpen $0 "$INSTDIR\varno.exe" a
    IfErrors running
    FileClose $0
    Goto closed
  running:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Tolvane's Mavrion (varno.exe) is running. Close it, then click Retry. Cancel ends here and changes nothing." /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
  closed:
FunctionEnd
!macroend
!insertmacro WAIT_UNTIL_CLOSED ""
!insertmacro WAIT_UNTIL_CLOSED "un."

Section "varno"
  SetRegView 64
  Call WaitUntilClosed
  SetOutPath "$INSTDIR"
  File "${EXE}"
  File "/oname=README.txt" "${README}"
  SetOutPath "$INSTDIR\defaults"
  File "${SAMPLES}\varno.ini"
  File "${SAMPLES}\rado.ini"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Earlier versions put the entry into the installing user's own menu.
  SetShellVarContext current
  Delete "$SMPROGRAMS\${ENTRY}"
  ; For every user, as Program Files and the machine's registry are; started in the install
  ; folder (the output folder at the time of CreateShortcut).
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${ENTRY}" "$INSTDIR\varno.exe" "" "$INSTDIR\varno.exe" 0

  WriteRegStr HKLM "Software\varno" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tolvane's Mavrion"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\varno.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size in KiB, as the list of programs shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Only what the installer put there: the settings in %APPDATA%\varno stay. The program goes
; first: while it cannot be removed, nothing else is, and the uninstall entry stays.
Section "Uninstall"
  SetRegView 64
  Call un.WaitUntilClosed
  Delete "$INSTDIR\varno.exe"
  IfFileExists "$INSTDIR\varno.exe" 0 removed
    MessageBox MB_OK|MB_ICONSTOP "$INSTDIR\varno.exe could not be removed; nothing was uninstalled." /SD IDOK
    SetErrorLevel 2
    Quit
  removed:
  SetShellVarContext all
  Delete "$SMPROGRAMS\${ENTRY}"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${ENTRY}"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\defaults\varno.ini"
  Delete "$INSTDIR\defaults\rado.ini"
  RMDir "$INSTDIR\defaults"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\varno"
SectionEnd
