#!/usr/bin/env bash
# A skin that is there but does not decode (no bytes, cut short, not a PNG) is reported like one
# that is missing: the same error box at the same step, naming the file and why. The silent
# course skips it as it skips a missing one.
source "$(dirname "$0")/lib.sh"
own_display
fresh_prefix brokenskins
kit=$(copy_kit "Kit")
original="$(drive_c)/original skins"
cp -r "$kit/Resource" "$original"
restore() { rm -rf "$kit/Resource"; cp -r "$original" "$kit/Resource"; }
damage() { # FILE(relative to Resource) missing|empty|cut|text
    local f="$kit/Resource/$1"
    case $2 in
    missing) rm -f "$f" ;;
    empty) : >"$f" ;;
    cut) head -c $(($(stat -c %s "$f") / 2)) "$original/$1" >"$f" ;;
    text) printf 'not a picture\r\n' >"$f" ;;
    esac
}
winpath() { echo "C:\\Kit\\Resource\\$(echo "$1" | tr / '\\')"; }

# Interactive: the error box names the file and the reason; a skin of the main window leaves the
# window shown as far as it was built, a skin of the prompt ends the program before it.
while IFS='|' read -r file how reason; do
    restore
    damage "$file" "$how"
    rm -f "$(drive_c)/skins.log"
    start_installer "$kit" "$WINEPREFIX/code.txt" -log 'C:\skins.log'
    runner=$INSTALLER
    what="$file $how"
    if wait_window TidepointSetup 60; then
        text=$(poke text TidepointSetup)
        box_line=$(grep -F -x -m1 -- "Cannot open file \"$(winpath "$file")\". ${reason:-}" <<<"$text" || true)
        [ "$how" = missing ] && box_line=$(grep -F -m1 -- "Cannot open file \"$(winpath "$file")\". " <<<"$text" || true)
        if [ "$how" = missing ]; then
            check_true "$what: the error names the file and the system's reason" grep -q -F "Cannot open file \"$(winpath "$file")\". " <<<"$text"
        else
            check "$what: the error names the file and the reason" "$(grep -F -x -c -- "Cannot open file \"$(winpath "$file")\". $reason" <<<"$text" || true)" 1
        fi
        poke close TidepointSetup >/dev/null
    else
        check "$what: an error box was shown" no yes
    fi
    case $file in
    Dialog/*)
        check_true "$what: a prompt that cannot be built ends the program" wait_gone "$runner" 20
        ;;
    *)
        check_true "$what: the main window is shown as far as it was built" wait_window "Install Tidepoint Software" 30
        poke close "Install Tidepoint Software" >/dev/null
        ;;
    esac
    wait_gone "$runner" 30 || kill "$runner" 2>/dev/null
    wait "$runner" 2>/dev/null
    check "$what: exit code" "$(code_in "$WINEPREFIX/code.txt")" 0
    # The box's text is the log's too; when the box ends the program, its last line before the end.
    logged=$(tr -d '\r' <"$(drive_c)/skins.log" | cut -d' ' -f3-)
    check_true "$what: the log has the box's text" grep -q -F -x -- "[ui] error box: ${box_line:-none}" <<<"$logged"
    case $file in
    Dialog/*) check "$what: the box's text is the log's last line before the end" "$(tail -n2 <<<"$logged" | head -n1)" "[ui] error box: ${box_line:-none}" ;;
    esac
done <<'TABLE'
Background/background.png|missing|
Background/background.png|empty|The file is empty.
Button/button_n.png|cut|The PNG image is damaged or cut short.
Progress Bar/progress_middle_n.png|text|The file is not a PNG image.
Dialog/Button/restart_later_n.png|text|The file is not a PNG image.
Dialog/Background/background.png|cut|The PNG image is damaged or cut short.
TABLE

# Silent ("/S"): every kind of broken skin at once is skipped; the packages are installed.
restore
damage Background/background.png empty
damage Button/button_n.png cut
damage "Progress Bar/progress_left_n.png" text
damage Dialog/Button/restart_later_n.png text
damage Dialog/Background/background.png missing
check "silent with broken skins: exit code" "$(run_code "$kit" TidepointSetup.exe /S)" 0
check_true "silent with broken skins: the packages were installed" reg_exists 'HKLM\SOFTWARE\BRUX\Tidepoint Viewer\1.0' 32
check_true "silent with broken skins: the launcher was deployed" test -f "$(pf32)/BRUX/Tidepoint/TidepointLauncher.exe"
finish
