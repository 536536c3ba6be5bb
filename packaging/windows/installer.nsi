Target amd64-unicode
; The Windows installer of both programs, for the current user (into
; %LOCALAPPDATA%\Programs) or for all users (into Program Files), chosen on
; a page or with /CurrentUser or /AllUsers; /S installs silently. Made by
; packaging/windows/CMakeLists.txt:
;   makensis -DVERSION=x.y.z -DVERSION_QUAD=x.y.z.0 -DSTAGE=<folder with the
;            programs and licences> -DICON=<.ico> -DOUTFILE=<setup.exe> installer.nsi
; A 64-bit installer: the programs are 64-bit only, and a 64-bit process
; writes the registry and Program Files without Windows' 32-bit redirection.

!ifndef VERSION | VERSION_QUAD | STAGE | ICON | OUTFILE
  !error "define VERSION, VERSION_QUAD, STAGE, ICON and OUTFILE"
!endif

!define PRODUCT "Vistaro Workbench"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VistaroWorkbench"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
ManifestDPIAware true
SetCompressor /SOLID lzma

; Highest: an administrator may choose either mode, anyone else installs
; for themselves. Per-user is the default, as it needs no administrator.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
; A new version goes where the last one of the same mode went.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

; The programs carry no licence of their own to agree to: the page shows
; what they are built on, for reading.
!define MUI_PAGE_HEADER_TEXT "Licences"
!define MUI_PAGE_HEADER_SUBTEXT "The programs are built on wxWidgets, under this licence."
!define MUI_LICENSEPAGE_TEXT_TOP "The licences of all their parts are installed in the folder $\"licences$\"."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(^ClickNext)"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}/licences/wxWidgets.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_ENGLISH} ProductName "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} CompanyName "Vistaro"
VIAddVersionKey /LANG=${LANG_ENGLISH} FileDescription "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} FileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} ProductVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} LegalCopyright "Vistaro workbench developers"

; MultiUser.nsh sets the folder of its mode over the one given with /D=,
; which deployment tools rely on: /D= wins.
Var GivenInstDir

Function .onInit
  StrCpy $GivenInstDir $INSTDIR
  !insertmacro MULTIUSER_INIT
  StrCmp $GivenInstDir "" +2
    StrCpy $INSTDIR $GivenInstDir
FunctionEnd

; The uninstaller removes the copy it sits in, whatever the registry says;
; its mode comes from its command line (/CurrentUser or /AllUsers, written
; into UninstallString below).
Function un.onInit
  StrCpy $GivenInstDir $INSTDIR
  !insertmacro MULTIUSER_UNINIT
  StrCpy $INSTDIR $GivenInstDir
FunctionEnd

Section "Programs"
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}/vistaro-workbench.exe"
  File "${STAGE}/vistaro-starter.exe"
  SetOutPath "$INSTDIR\licences"
  File "${STAGE}/licences/*.txt"
  ; The shortcuts start the programs in their own folder.
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Vistaro Workbench.lnk" "$INSTDIR\vistaro-workbench.exe" "" \
    "$INSTDIR\vistaro-workbench.exe" 0 SW_SHOWNORMAL "" \
    "Filter, binarize and measure photos with classic image processing"
  CreateShortcut "$SMPROGRAMS\Vistaro Starter.lnk" "$INSTDIR\vistaro-starter.exe" "" \
    "$INSTDIR\vistaro-starter.exe" 0 SW_SHOWNORMAL "" \
    "Open a photo, smooth it with a low-pass filter and undo"

  ; SHCTX is HKCU or HKLM as the mode set the shell context.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Vistaro"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vistaro-workbench.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
    '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\Uninstall.exe" /S /$MultiUser.InstallMode'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Only what the installer put there: a folder holding anything else stays.
Section "Uninstall"
  Delete "$SMPROGRAMS\Vistaro Workbench.lnk"
  Delete "$SMPROGRAMS\Vistaro Starter.lnk"
  Delete "$INSTDIR\vistaro-workbench.exe"
  Delete "$INSTDIR\vistaro-starter.exe"
  Delete "$INSTDIR\licences\*.txt"
  RMDir "$INSTDIR\licences"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
