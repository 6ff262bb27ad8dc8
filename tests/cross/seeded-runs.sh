#!/usr/bin/env bash
# Plays seeded stages with the bot in the host's program and in a cross-built one, under its
# emulator, and compares what the two print: the boards, the stage dumps, the final scores.
# The same seed must be the same game on every processor.
#   seeded-runs.sh ASSETS HOST_PROGRAM EMULATOR... CROSS_PROGRAM
set -euo pipefail
assets=$1 host=$2
shift 2
cross=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/script" <<'PLAY'
bot 6 lookahead
dump board
bot 6 random
dump board
bot greedy
dump board
dump stage
PLAY

# On a fixed clock, so that the reseeds from the time of day repeat too.
# MAP:STAGE:SEED — step stages with obstacles and enemies, a time stage, and seeds past
# 2^31, which a 32-bit long cannot hold.
runs=(1:1:7 1:4:11 2:3:5 5:3:4000000000 10:9:123 13:9:2147483648)
status=0
for run in "${runs[@]}"; do
  IFS=: read -r map stage seed <<<"$run"
  for side in host cross; do
    program=("$host")
    [ "$side" = cross ] && program=("${cross[@]}")
    rm -rf "$work/save"
    "${program[@]}" --headless --stage "$map:$stage" --seed "$seed" --clock 1767225600 --skip-intro --assets "$assets" \
      --save-dir "$work/save" --script "$work/script" >"$work/$side" 2>&1 || echo "exit status $?" >>"$work/$side"
  done
  score=$(grep -o '"score":[0-9]*' "$work/host" | tail -1)
  if [ -z "$score" ] || grep -q '^exit status' "$work/host"; then
    echo "stage $map:$stage, seed $seed: the host's run did not play to its end"
    tail -20 "$work/host"
    status=1
    continue
  fi
  if diff -u "$work/host" "$work/cross" >"$work/diff"; then
    echo "stage $map:$stage, seed $seed: the same run (${score})"
  else
    echo "stage $map:$stage, seed $seed: the runs differ"
    head -40 "$work/diff"
    status=1
  fi
done
exit $status
