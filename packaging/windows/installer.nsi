; The Windows installer: the window and the command-line twin into Program Files, a Start-menu
; entry, inbound firewall rules for both programs (the terminals' answers come to the program's
; own UDP port, and the firewall drops them otherwise), an entry in the installed programs, and
; an uninstaller that takes all of it away again. LICENSE and the third-party notices go beside
; the programs.
;   makensis -DBUILD_DIR=... -DSOURCE_DIR=... -DOUT_FILE=... installer.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "Ombrix Search"
!define VERSION "1.4"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\OmbrixSearch"
!define WINDOW_RULE "Ombrix Search"
!define CLI_RULE "Ombrix Search (command line)"

!include "MUI2.nsh"
!include "LogicLib.nsh"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "1.4.0.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "CompanyName" "Ombrix"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 Ombrix Search developers, MIT license"

!define MUI_ICON "${SOURCE_DIR}\ui\icons\ombrix-search.ico"
!define MUI_UNICON "${SOURCE_DIR}\ui\icons\ombrix-search.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Adds an inbound rule for one program; a failure is reported, and the rest installs.
!macro AllowInbound RULE PROGRAM
  nsExec::ExecToLog '"$SYSDIR\netsh.exe" advfirewall firewall delete rule name="${RULE}"'
  Pop $0
  nsExec::ExecToLog '"$SYSDIR\netsh.exe" advfirewall firewall add rule name="${RULE}" dir=in action=allow protocol=UDP program="${PROGRAM}" enable=yes'
  Pop $0
  ${If} $0 != 0
    MessageBox MB_ICONEXCLAMATION|MB_OK "The firewall rule $\"${RULE}$\" could not be added ($0). Without it the firewall drops the terminals' answers; README.txt says how to add it by hand." /SD IDOK
  ${EndIf}
!macroend

Section "Install"
  SetShellVarContext all
  SetRegView 64
  SetOutPath "$INSTDIR"
  File "${BUILD_DIR}\ombrix-search.exe"
  File "${BUILD_DIR}\ombrix.exe"
  File "${SOURCE_DIR}\packaging\windows\README.txt"
  File "${SOURCE_DIR}\LICENSE"
  File "${BUILD_DIR}\THIRD-PARTY-NOTICES.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\ombrix-search.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Ombrix"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ombrix-search.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  !insertmacro AllowInbound "${WINDOW_RULE}" "$INSTDIR\ombrix-search.exe"
  !insertmacro AllowInbound "${CLI_RULE}" "$INSTDIR\ombrix.exe"
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  SetRegView 64
  nsExec::ExecToLog '"$SYSDIR\netsh.exe" advfirewall firewall delete rule name="${WINDOW_RULE}"'
  Pop $0
  nsExec::ExecToLog '"$SYSDIR\netsh.exe" advfirewall firewall delete rule name="${CLI_RULE}"'
  Pop $0
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\ombrix-search.exe"
  Delete "$INSTDIR\ombrix.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
