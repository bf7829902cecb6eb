# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the benchmark scripts: configures the tree they time and builds
# the targets they name. BENCH_BUILD=path uses that tree as it is configured;
# otherwise a Release tree in the given folder (without tests, and without the
# window unless "gui" comes first). Sets $build to the tree's absolute path.
#
#   bench_tree FOLDER [gui] TARGET...
bench_tree() {
  local folder=$1 gui=OFF
  shift
  if [ "${1:-}" = gui ]; then gui=ON; shift; fi
  if [ -n "${BENCH_BUILD:-}" ]; then
    build=$(cd "$BENCH_BUILD" && pwd)
    cmake -S "$root" -B "$build" -DVEMORA_BUILD_BENCH=ON >/dev/null
  else
    build=$folder
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEMORA_BUILD_BENCH=ON \
      -DVEMORA_BUILD_TESTS=OFF -DVEMORA_BUILD_GUI=$gui >/dev/null
  fi
  cmake --build "$build" --parallel 2 --target "$@" >/dev/null
}
