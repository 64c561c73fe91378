# Top-level commands: `make demo` runs the host on the demo resources, `make test` builds and runs every test.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
HOST_ARGS ?=
# The demo run: a click on the pushed window's first button, then a drag of its coin, held for the screenshot.
DEMO_ARGS ?= --frames 80 --touch 36,began,467,507 --touch 38,ended,467,507 --touch 44,began,835,377 \
	--touch 50,moved,760,320 --touch 56,moved,700,270 --touch 62,moved,640,240 --screenshot build/demo.png

.PHONY: deps build build-asan build-tsan test test-normal test-asan tsan demo bench clean

deps:
	@scripts/setup-deps.sh

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=address $(CMAKE_FLAGS) >/dev/null
	cmake --build build-asan -j $(JOBS)

build-tsan: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_SANITIZE=thread $(CMAKE_FLAGS) >/dev/null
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

demo: build
	build/host/qelhost $(DEMO_ARGS) $(HOST_ARGS)

# Benchmarks in a release build; each exits non-zero when one of its limits breaks. pixman is a benchmark-only
# dependency (the renderer's yardstick). QEL_BENCH_IMPOSSIBLE_LIMITS=1 makes every limit unmeetable.
bench:
	@scripts/setup-deps.sh libpixman-1-dev
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/bench_*; do [ -x "$$b" ] || continue; echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf build build-asan build-tsan build-bench
