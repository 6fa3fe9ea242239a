#!/usr/bin/env bash
# The dev preset's build time, for scripts/bench's table: a clean build of this commit, and one of
# the same commit with the build speed-ups switched off (no unity batches, no precompiled headers,
# static libraries, the default linker), each in a fresh clone with the compile cache off and two
# jobs, one after the other; then the rebuild after touching one file of each big library.
# Appends the figures to $VIDIVO_BENCH_REPORT ("name<TAB>value<TAB>unit").
#
#   bench/devbuild/build_time.sh
#
# Builds what is committed: uncommitted changes are not in the clones.
set -euo pipefail
cd "$(dirname "$0")/../.."

# What the speed-ups switch off; split debug information and the lean moc collections have no
# switch and stay on in both.
without_speedups=(-DPOS_UNITY_BUILD=OFF -DPOS_PRECOMPILED_HEADERS=OFF -DPOS_SHARED_LIBS=OFF
  -DPOS_LLD=POS_LLD-NOTFOUND)
report=${VIDIVO_BENCH_REPORT:-/dev/null}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CCACHE_DISABLE=1

# Clean build of $1 in $work/$2, configured with the further options given; prints
# "<wall s> <cpu s>".
clean_build() {
  local commit=$1 dir=$work/$2
  shift 2
  git clone -q "$PWD" "$dir"
  git -C "$dir" checkout -q --detach "$commit"
  (cd "$dir" && cmake --preset dev "$@" >"$dir.configure.log" 2>&1) || {
    cat "$dir.configure.log" >&2
    return 1
  }
  if ! /usr/bin/time -f "%e %U %S" -o "$dir.time" \
    cmake --build "$dir/build/dev" -j2 >"$dir.build.log" 2>&1; then
    tail -n 30 "$dir.build.log" >&2
    return 1
  fi
  awk '{ printf "%.1f %.1f\n", $1, $2 + $3 }' "$dir.time"
}

# Wall seconds of the rebuild after touching $2 in the clone $1.
touched_rebuild() {
  local dir=$work/$1
  touch "$dir/$2"
  /usr/bin/time -f "%e" -o "$dir.touch" cmake --build "$dir/build/dev" -j2 >/dev/null
  cat "$dir.touch"
}

head=$(git rev-parse HEAD)
echo "clean build of ${head:0:7} (compile cache off, -j2)"
result=$(clean_build "$head" head)
read -r wall cpu <<<"$result"
echo "  ${wall} s wall, ${cpu} s CPU"
echo "clean build of the same commit without the speed-ups (${without_speedups[*]})"
result=$(clean_build "$head" reference "${without_speedups[@]}")
read -r ref_wall ref_cpu <<<"$result"
echo "  ${ref_wall} s wall, ${ref_cpu} s CPU"

worst=0
for file in src/features/pos/models/order.cpp src/core/api/http_client.cpp \
  src/features/pos/presentation/pos_screen_controller.cpp; do
  seconds=$(touched_rebuild head "$file")
  echo "rebuild after touching $file: $seconds s"
  worst=$(awk -v a="$worst" -v b="$seconds" 'BEGIN { print (b > a ? b : a) }')
done

{
  printf 'build.cpu_s\t%s\ts\n' "$cpu"
  printf 'build.reference_cpu_s\t%s\ts\n' "$ref_cpu"
  printf 'build.cpu_ratio\t%s\tx\n' "$(awk -v a="$cpu" -v b="$ref_cpu" 'BEGIN { printf "%.3f", a / b }')"
  printf 'build.wall_s\t%s\ts\n' "$wall"
  printf 'build.reference_wall_s\t%s\ts\n' "$ref_wall"
  printf 'build.touch_worst_s\t%s\ts\n' "$worst"
} >>"$report"
