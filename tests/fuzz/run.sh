#!/usr/bin/env bash
# Builds the fuzz programs (tests/fuzz/native, clang with libFuzzer and the sanitizers) in
# BUILD_DIR and runs each for SECONDS, all at once, seeded from the demo kit's own files (skins,
# catalogues, description files). A finding leaves its input in BUILD_DIR/findings/ and fails
# the run; the corpus each program grew stays in BUILD_DIR/corpus/ for the next run.
#   tests/fuzz/run.sh BUILD_DIR SECONDS KIT_DIR
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
out=$1
seconds=$2
kit=$3
compiler=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$compiler" ]; then
    echo "fuzz: clang++ is missing: run tools/bootstrap.sh" >&2
    exit 1
fi
if [ ! -f "$out/build.ninja" ]; then
    cmake -S "$src/tests/fuzz/native" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" \
        -DCMAKE_BUILD_TYPE=None >/dev/null
fi
cmake --build "$out" >"$out/build.log" 2>&1 || { cat "$out/build.log" >&2; exit 1; }

# Seeds: NAME and the kit's files it starts from.
seed() { # NAME FILE...
    local dir="$out/seeds/$1" f
    shift
    rm -rf "$dir"
    mkdir -p "$dir"
    for f in "$@"; do
        [ -f "$f" ] && cp "$f" "$dir/$(printf '%s' "$f" | md5sum | cut -c1-16)"
    done
}
mapfile -t skins < <(find "$kit/Resource" -name '*.png' 2>/dev/null)
mapfile -t descriptions < <(find "$kit" -maxdepth 2 -name BruxSetup.ini 2>/dev/null)
seed png "${skins[@]}"
seed catalogue "$kit"/LangFiles/*.mo
seed text "${descriptions[@]}"
seed requirements "${descriptions[@]}"
seed description "${descriptions[@]}"

targets=(png catalogue text requirements description)
mkdir -p "$out/findings"
pids=()
for t in "${targets[@]}"; do
    mkdir -p "$out/corpus/$t"
    "$out/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=400000 \
        -artifact_prefix="$out/findings/$t-" -print_final_stats=1 \
        "$out/corpus/$t" "$out/seeds/$t" >"$out/$t.log" 2>&1 &
    pids+=($!)
done
rc=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    if wait "${pids[$i]}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$t.log")
        echo "ok   fuzz $t: ${runs:-?} inputs in ${seconds} s, no finding"
    else
        echo "FAIL fuzz $t: a finding (input in $out/findings/); the end of its log:"
        tail -n 40 "$out/$t.log"
        rc=1
    fi
done
exit $rc
