; The Windows installer of varno (makensis, Debian's nsis): varno.exe in Program Files with
; its default settings files in "defaults" beside it, which the program copies into
; %APPDATA%\varno on its first start; a Start-menu entry and an uninstaller, which keeps
; the user's settings. scripts/package-windows.sh gives VERSION, EXE, SAMPLES and OUTFILE.
; A 64-bit installer, as the program is.
Target amd64-unicode
!include "MUI2.nsh"
!include "x64.nsh"

Name "Tolvane's Mavrion ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\varno"
InstallDirRegKey HKLM "Software\varno" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\varno"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "varno"
  SetRegView 64
  SetOutPath "$INSTDIR"
  File "${EXE}"
  File "/oname=README.txt" "${README}"
  SetOutPath "$INSTDIR\defaults"
  File "${SAMPLES}\varno.ini"
  File "${SAMPLES}\rado.ini"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Tolvane's Mavrion.lnk" "$INSTDIR\varno.exe"
  WriteRegStr HKLM "Software\varno" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tolvane's Mavrion"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\varno.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there: the settings in %APPDATA%\varno stay.
Section "Uninstall"
  SetRegView 64
  Delete "$SMPROGRAMS\Tolvane's Mavrion.lnk"
  Delete "$INSTDIR\varno.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\defaults\varno.ini"
  Delete "$INSTDIR\defaults\rado.ini"
  RMDir "$INSTDIR\defaults"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\varno"
SectionEnd
