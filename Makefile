# Top-level commands: `make demo` runs the host on the demo resources, `make test` builds and runs every test.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Warnings are errors in the test builds; WERROR=OFF lets a local build through while iterating.
WERROR ?= ON
HOST_ARGS ?=
# `make fuzz`: how long each fuzz target runs, and how many run at once.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(JOBS)
# The demo run, at 60 frames a second of wall time: the launch's three logos, 1.5 s each, then the start-up road
# against the demo update server (extraction, version list, download, unpack, scripts), then the demo game: login,
# main scene, chat and a battle, each stage's screenshot in build/demo/; the last frame is saved.
DEMO_ARGS ?= --frames 1800 --screenshot build/demo.png

.PHONY: deps deps-arm64 build build-asan build-tsan build-arm64 build-arm64-asan test test-normal test-asan tsan fuzz arm64 \
	demo bench clean

deps:
	@scripts/setup-deps.sh

# The normal build also compiles and links the benchmarks, without running them, so a change that breaks one
# fails `make test`.
build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_BENCH=ON -DQEL_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=address -DQEL_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build build-asan -j $(JOBS)

build-tsan: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_SANITIZE=thread -DQEL_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build build-tsan -j $(JOBS)

test-normal: build
	cd build && ctest --output-on-failure -j $(JOBS) --timeout 120

test-asan: build-asan
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 300 -LE no-sanitizer

test: test-normal test-asan

# Thread tests under ThreadSanitizer; not part of `make test`.
tsan: build-tsan
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) --timeout 300 -L threads

# Every fuzz target under libFuzzer (clang, ASan+UBSan) for FUZZ_SECONDS from its seed corpus; fails on any
# crash, leak or undefined behaviour. Not part of `make test`, which replays the corpora.
fuzz:
	@scripts/setup-deps.sh fuzz
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
		-DCMAKE_CXX_COMPILER=clang++ -DQEL_FUZZ=ON -DQEL_FUZZ_SECONDS=$(FUZZ_SECONDS) $(CMAKE_FLAGS) >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target qel_fuzz
	cd build-fuzz && UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(FUZZ_JOBS) -L fuzz-run

# The library, the tools and the tests cross-built for 64-bit ARM (Debian's cross compiler, the arm64 multiarch
# libraries), normal and ASan+UBSan; CTest runs the tests under qemu-user, without the ones
# that start a Java VM. LeakSanitizer cannot run under qemu-user (also not while the build lists the tests).
ARM64_CMAKE = -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DQEL_WERROR=$(WERROR) \
	-DQEL_TOLUA_LIBRARY=$(CURDIR)/build-arm64-deps/libtolua++5.1.a
ARM64_ASAN_ENV = ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

deps-arm64:
	@scripts/setup-deps.sh --arm64 build-arm64-deps

build-arm64: deps-arm64
	cmake -S . -B build-arm64 $(ARM64_CMAKE) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	cmake --build build-arm64 -j $(JOBS)

build-arm64-asan: deps-arm64
	cmake -S . -B build-arm64-asan $(ARM64_CMAKE) -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=address $(CMAKE_FLAGS) >/dev/null
	$(ARM64_ASAN_ENV) cmake --build build-arm64-asan -j $(JOBS)

arm64: build-arm64 build-arm64-asan
	cd build-arm64 && ctest --output-on-failure -j $(JOBS) --timeout 300
	cd build-arm64-asan && $(ARM64_ASAN_ENV) ctest --output-on-failure -j $(JOBS) --timeout 300 -LE no-sanitizer

# The host on a fresh run folder and store, against the update server and the demo's game server on free loopback
# ports; what the game server received and the update server's request log are printed at the end
# (tests/support/demo_road.py).
demo: build
	python3 tests/support/demo_road.py demo --run build/demo-run --resources build/demo-resources \
		--server build/demo-server --host build/host/qelhost --datafile build/tools/datafile/datafile \
		--report build/tools/report/report --shots build/demo $(DEMO_ARGS) $(HOST_ARGS)

# Benchmarks in a release build; each exits non-zero when one of its limits breaks. pixman is a benchmark-only
# dependency (the renderer's yardstick). QEL_BENCH_IMPOSSIBLE_LIMITS=1 makes every limit unmeetable.
bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/bench_*; do [ -x "$$b" ] || continue; echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf build build-asan build-tsan build-bench build-fuzz build-arm64 build-arm64-asan build-arm64-deps
