; Installer for the portable folder that scripts/package-windows.sh stages: valmoro.exe (Tcl,
; Tk and tkdnd inside it), README.txt and licenses\.
; makensis -DVERSION=... -DSRCDIR=... -DOUTFILE=... installer.nsi
; A 64-bit installer for a 64-bit program (and Wine without its 32-bit half runs it).
Target amd64-unicode
!include "MUI2.nsh"
!include "x64.nsh"

Name "Valmoro ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Valmoro"
; Writing to Program Files needs rights; the program itself starts as the invoker.
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Valmoro"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

Section
  SetRegView 64
  SetShellVarContext all
  ; Named one by one, so that their order in the installer does not hang on the folder's.
  SetOutPath "$INSTDIR\licenses"
  File "${SRCDIR}/licenses/tcl-license.txt"
  File "${SRCDIR}/licenses/tk-license.txt"
  File "${SRCDIR}/licenses/tkdnd-license.txt"
  ; The shortcut below starts in the folder set last.
  SetOutPath "$INSTDIR"
  File "${SRCDIR}/valmoro.exe"
  File "${SRCDIR}/README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Valmoro"
  CreateShortcut "$SMPROGRAMS\Valmoro\Valmoro.lnk" "$INSTDIR\valmoro.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Valmoro"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Valmoro"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what was installed goes: the folder may have been chosen with other files in it.
Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Delete "$INSTDIR\valmoro.exe"
  Delete "$INSTDIR\README.txt"
  RMDir /r "$INSTDIR\licenses"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Valmoro\Valmoro.lnk"
  RMDir "$SMPROGRAMS\Valmoro"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
