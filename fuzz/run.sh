#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs them.
#   fuzz/run.sh BUILD_DIR smoke                      each target briefly over the seed corpus
#   fuzz/run.sh BUILD_DIR long SECONDS [TARGET...]   each target (or those named) for SECONDS,
#                                                    side by side, corpus kept in BUILD_DIR
# Exits 77 (skipped) when clang++ with libFuzzer is not installed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder}"
mode="${2:-smoke}"
seconds="${3:-600}"
targets=("${@:4}")
((${#targets[@]})) || targets=(document customer thumbnail)

clang="$(command -v clang++ || command -v clang++-14 || true)"
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' \
  > "$probe/probe.cc"
if [ -z "$clang" ] || ! "$clang" -fsanitize=fuzzer "$probe/probe.cc" -o "$probe/probe" 2>/dev/null; then
  echo "fuzz: clang++ with libFuzzer not found; fuzz run skipped"
  exit 77
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$clang" | tail -n 5
cmake --build "$build" | tail -n 20

for target in "${targets[@]}"; do
  if [ "$mode" = smoke ]; then
    scratch="$probe/$target"  # new inputs go here, never into the seed corpus
    mkdir -p "$scratch"
    if ! "$build/fuzz_$target" -runs=2000 -timeout=10 -max_len=4096 \
      -artifact_prefix="$probe/" "$scratch" "$here/corpus/$target" > "$probe/$target.log" 2>&1; then
      tail -n 60 "$probe/$target.log"
      exit 1
    fi
    echo "fuzz_$target: $(grep -E '^Done [0-9]+ runs' "$probe/$target.log")"
  else
    corpus="$build/corpus-$target"
    mkdir -p "$corpus"
    nice -n 19 "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$build/$target-" "$corpus" "$here/corpus/$target" \
      > "$build/fuzz-$target.log" 2>&1 &
  fi
done
wait
