#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz_* target for a while, each on a copy of its seed
# corpus (tests/fuzz/corpus/<name without fuzz_>), so the committed corpus is never written.
# Exits non-zero when a target finds a crash, a leak or a timeout; the inputs that did it are
# kept under build/fuzz/artifacts/<target>/.
#
# Usage: tools/run-fuzzers.sh [seconds per target, default 20]
set -euo pipefail

seconds="${1:-20}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "run-fuzzers: seconds must be a positive whole number, not '$seconds'" >&2
    exit 2
fi

cd "$(dirname "$0")/.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work="$(mktemp -d "${TMPDIR:-/tmp}/rb-fuzz-XXXXXX")"
# The targets write and fsync files on every input; in RAM that does not set the pace.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch="$(mktemp -d /dev/shm/rb-fuzz-scratch-XXXXXX)"
else
    scratch="$work/scratch"
    mkdir -p "$scratch"
fi
trap 'rm -rf "$work" "$scratch"' EXIT

targets=()
for target in build/fuzz/tests/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] && targets+=("$target")
done
if [ ${#targets[@]} -eq 0 ]; then
    echo "run-fuzzers: no fuzz_* targets under build/fuzz/tests/fuzz" >&2
    exit 1
fi

failed=()
for target in "${targets[@]}"; do
    name="$(basename "$target")"
    seeds="tests/fuzz/corpus/${name#fuzz_}"
    corpus="$work/corpus/$name"
    artifacts="$work/artifacts/$name"
    mkdir -p "$corpus" "$artifacts"
    [ -d "$seeds" ] && cp -R "$seeds/." "$corpus/"
    echo "== $name: ${seconds}s on $(find "$corpus" -type f | wc -l) seed inputs"
    if TMPDIR="$scratch" "$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" >"$work/$name.log" 2>&1; then
        grep -E '^(Done|stat::number_of_executed_units)' "$work/$name.log" || true
    else
        tail -n 60 "$work/$name.log"
        kept="build/fuzz/artifacts/$name"
        mkdir -p "$kept"
        cp -R "$artifacts/." "$kept/"
        echo "run-fuzzers: $name failed; its inputs are in $kept" >&2
        failed+=("$name")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "run-fuzzers: failed: ${failed[*]}" >&2
    exit 1
fi
echo "run-fuzzers: all ${#targets[@]} targets ran ${seconds}s without a finding"
