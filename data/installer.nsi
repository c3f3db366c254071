# SPDX-License-Identifier: MIT
# The Windows installer (makensis, from scripts/windows.sh): the files of the zip, installed for the
# current user alone, with no administrator, into %LOCALAPPDATA%\Programs\bumbarabanovka; a
# Start-menu entry with the tank's icon; an entry in the list of installed programs, with the
# version, whose uninstaller removes the program and leaves the player's settings
# (%APPDATA%\bumbarabanovka) and screenshots (Pictures\bumbarabanovka). /S runs either silently.
#   makensis -INPUTCHARSET UTF8 -DVERSION=V -DSTAGE=FOLDER -DICON=FILE.ico -DOUTFILE=SETUP.exe installer.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define NAME "Бумбарабановка ||"
# A file name cannot hold "|": the shortcut's name spells the two strokes as a Roman two.
!define SHORTCUT "$SMPROGRAMS\Бумбарабановка II.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\bumbarabanovka"

Name "${NAME}"
Caption "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\bumbarabanovka"
ShowInstDetails nevershow
ShowUninstDetails nevershow
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${NAME} ${VERSION}: installer"
VIAddVersionKey "LegalCopyright" "MIT License"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\bumbarabanovka.exe"
  File "${STAGE}\bumbarabanovka-headless.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\bumbarabanovka.exe" "" "$INSTDIR\bumbarabanovka.exe" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bumbarabanovka.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Bumbarabanovka II developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize 0 $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

# Only what the installer put there: the settings and the screenshots are the player's.
Section "Uninstall"
  SetShellVarContext current
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\bumbarabanovka.exe"
  Delete "$INSTDIR\bumbarabanovka-headless.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
