#!/usr/bin/env bash
# A signed release: a throwaway self-signed certificate, every PE file of both archives signed
# with Authenticode and verified, no time stamp, the same bytes when signed twice, and the signed
# installer still installs the demo silently.
source "$TP_SOURCE_DIR/tests/e2e/lib.sh"
work=$(mktemp -d /tmp/tidepoint-signed.XXXXXX)
fresh_prefix signed
trap 'cleanup; rm -rf "$work"' EXIT
epoch=1700000000

openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
    -subj "/CN=Tidepoint Test Signing" -addext "extendedKeyUsage=codeSigning" >/dev/null 2>&1
openssl pkcs12 -export -out "$work/cert.pfx" -inkey "$work/key.pem" -in "$work/cert.pem" \
    -passout pass:throwaway >/dev/null 2>&1
printf 'throwaway\n' >"$work/pass"
check_true "throwaway certificate made" test -s "$work/cert.pfx"

sign() { /usr/bin/python3 "$TP_SOURCE_DIR/tools/dist.py" "$TP_BUILD_DIR" "$1" --epoch $epoch \
    --sign "$work/cert.pfx" --pass-file "$work/pass" >/dev/null; }
sign "$work/signed" || exit 1
sign "$work/again" || exit 1
/usr/bin/python3 "$TP_SOURCE_DIR/tools/dist.py" "$TP_BUILD_DIR" "$work/plain" --epoch $epoch >/dev/null
for f in $(cd "$work/signed" && ls); do
    check_true "$f: signing twice gives the same bytes" cmp -s "$work/signed/$f" "$work/again/$f"
    check_true "$f: signed differs from unsigned" bash -c "! cmp -s '$work/signed/$f' '$work/plain/$f'"
done
check_true "SHA256SUMS of the signed archives" bash -c "cd '$work/signed' && sha256sum --quiet -c SHA256SUMS"

verified=0 unverified=0 stamped=0
for zip in "$work"/signed/*.zip; do
    # Each archive holds one folder named after it.
    dir="$work/x/$(basename "$zip" .zip)"
    /usr/bin/python3 -m zipfile -e "$zip" "$work/x"
    while IFS= read -r -d '' pe; do
        out=$(osslsigncode verify -CAfile "$work/cert.pem" -in "$pe" 2>&1)
        if [ $? -eq 0 ] && grep -q 'Signature verification: ok' <<<"$out"; then
            verified=$((verified + 1))
        else
            unverified=$((unverified + 1)); echo "not verified: $pe"; echo "$out" | tail -n 5
        fi
        grep -q 'Timestamp is not available' <<<"$out" || stamped=$((stamped + 1))
    done < <(find "$dir" -type f \( -iname '*.exe' -o -iname '*.dll' -o -iname '*.sys' \) -print0)
done
check_true "PE files found in the archives ($verified)" test "$verified" -ge 20
check "PE files whose signature does not verify" "$unverified" 0
check "signatures with a time stamp" "$stamped" 0

# Verification is not a rubber stamp: an unsigned file and a changed signed file both fail.
plain="$work/x/plain.exe"
/usr/bin/python3 -c "import sys, zipfile; open(sys.argv[2], 'wb').write(zipfile.ZipFile(sys.argv[1]).read('TidepointSetup-1.0.0/TidepointSetup.exe'))" \
    "$(ls "$work"/plain/*[0-9].zip)" "$plain"
check_true "an unsigned installer does not verify" bash -c "! osslsigncode verify -CAfile '$work/cert.pem' -in '$plain' >/dev/null 2>&1"
demo=$(ls -d "$work"/x/*-demo)
changed="$work/x/changed.exe"
check_true "signed installer taken from the demo archive" cp "$demo/TidepointSetup.exe" "$changed"
printf 'X' | dd of="$changed" bs=1 seek=4096 conv=notrunc 2>/dev/null
check_true "a changed signed installer does not verify" bash -c "! osslsigncode verify -CAfile '$work/cert.pem' -in '$changed' >/dev/null 2>&1"

# The signed demo distribution installs silently.
kit="$(drive_c)/Signed Kit"
cp -r "$demo" "$kit"
check "silent run of the signed installer: exit code" "$(run_code "$kit" TidepointSetup.exe -s)" 0
check_true "launcher deployed" test -f "$(pf32)/BRUX/Tidepoint/TidepointLauncher.exe"
check_true "Viewer installed" test -f "$(pf32)/BRUX/Tidepoint/Viewer/TidepointViewer.exe"
finish
