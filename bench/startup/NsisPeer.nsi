; The peer for the start-up benchmark: an installer whose window has the installer's size and
; shows a background picture over its whole client area.
Unicode true
Name "Tidepoint NSIS Peer"
Caption "Tidepoint NSIS Peer"
OutFile "${OUT}"
RequestExecutionLevel user
XPStyle on
!include nsDialogs.nsh

Var Dialog
Var Image
Var ImageHandle

Page custom ShowPicture

Function .onGUIInit
    InitPluginsDir
    File "/oname=$PLUGINSDIR\peer.bmp" "${PICTURE}"
    ; 620 by 374 client pixels, centred
    System::Call 'user32::SetWindowLongW(p $HWNDPARENT, i -16, i 0x96080000)'
    System::Call 'user32::GetSystemMetrics(i 0) i .r0'
    System::Call 'user32::GetSystemMetrics(i 1) i .r1'
    IntOp $0 $0 - 620
    IntOp $0 $0 / 2
    IntOp $1 $1 - 374
    IntOp $1 $1 / 2
    System::Call 'user32::SetWindowPos(p $HWNDPARENT, p 0, i r0, i r1, i 620, i 374, i 0x34)'
FunctionEnd

Function ShowPicture
    nsDialogs::Create 1018
    Pop $Dialog
    System::Call 'user32::SetWindowPos(p $Dialog, p 0, i 0, i 0, i 620, i 374, i 0x10)'
    ${NSD_CreateBitmap} 0 0 620 374 ""
    Pop $Image
    ${NSD_SetImage} $Image "$PLUGINSDIR\peer.bmp" $ImageHandle
    nsDialogs::Show
    ${NSD_FreeImage} $ImageHandle
FunctionEnd

Section
SectionEnd
