#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Smoke test of the benchmarks: builds the bench preset (the static tool, the
# throughput benchmark and its peers) and runs each benchmark once, briefly.
# It checks that they build and run, never how fast anything is.
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian packages the benchmarks need, installed when missing. The peer
# libraries are optional to the build; here they are installed so that CI
# measures them too.
packages=(cmake make g++ libc6-dev python3 libbenchmark-dev
          libcurl4-openssl-dev libboost-url1.81-dev liburiparser-dev
          musl-tools musl-dev gcc-12-source xz-utils)
.ci/install-packages "${packages[@]}"

echo "== build the bench preset"
# ada is a peer only when its amalgamated sources sit beside the repository.
peer_options=()
if [[ -f ../shared/peers/ada-3.4.4/ada.cpp ]]; then
  peer_options+=("-DLINKPEEL_ADA_SOURCE=$(cd ../shared/peers/ada-3.4.4 && pwd)")
fi
cmake --preset bench "${peer_options[@]}"
cmake --build --preset bench

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

echo "== throughput benchmark, once, briefly"
# Google Benchmark 1.7.1 takes --benchmark_min_time in seconds, as a plain number.
build/bench/bench/throughput_benchmark --benchmark_min_time=0.01 \
  --benchmark_out="$scratch/throughput.json" --benchmark_out_format=json
python3 bench/report "$scratch/throughput.json" --md "$scratch/throughput.md" \
  --svg "$scratch/throughput.svg" >/dev/null

echo "== whole-process benchmark, a few runs"
python3 bench/process --runs 20 --memory-runs 5 --build-dir build/bench
