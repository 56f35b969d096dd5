#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) and runs each on its seeds in fuzz/corpus/<target>/
# for a fixed time. A crash, a sanitizer report, a timeout or running out of memory fails
# the run; the input that found it is kept in build/fuzz/findings/ for the corpus.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift $(($# > 0 ? 1 : 0))
if [[ $# -gt 0 ]]; then
  targets=("$@")
else
  targets=(url urlpattern glob semver single_instance desktop_entry page_call)
fi

./scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target fuzzers

findings=build/fuzz/findings
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
passed=0
failed=0
for target in "${targets[@]}"; do
  # New inputs go to a scratch folder; the seeds in the repository stay as they are.
  mkdir -p "$work/$target"
  log="$work/$target.log"
  echo "fuzzing $target for ${seconds}s"
  if build/fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/$target-" \
      "$work/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
    passed=$((passed + 1))
    grep -E '^stat::number_of_executed_units' "$log" || true
  else
    failed=$((failed + 1))
    echo "FAILED: $target"
    tail -n 60 "$log"
    ls -1 "$findings"/"$target"-* 2>/dev/null || true
  fi
done
echo "fuzz: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
