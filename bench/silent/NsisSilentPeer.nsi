; The peer for the silent benchmark: a silent installer that runs the setup of every package
; folder beside it, waits for it, and records it in a settings file, one after another.
Unicode true
Name "Tidepoint NSIS Silent Peer"
OutFile "${OUT}"
RequestExecutionLevel user
SilentInstall silent

Section
    FindFirst $0 $1 "$EXEDIR\*"
    StrCpy $2 0
next:
    StrCmp $1 "" done
    IfFileExists "$EXEDIR\$1\TrivialSetup.exe" 0 skip
    ExecWait '"$EXEDIR\$1\TrivialSetup.exe" /S' $3
    IntOp $2 $2 + 1
    WriteINIStr "$EXEDIR\peer.ini" "$2" "Name" "$1"
    WriteINIStr "$EXEDIR\peer.ini" "Peer" "Count" "$2"
skip:
    FindNext $0 $1
    Goto next
done:
    FindClose $0
SectionEnd
