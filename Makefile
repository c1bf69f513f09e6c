# Two commands on a fresh machine: `make demo` and `make test`.
JOBS    ?= $(shell nproc)
DEBUG   := build/debug
RELEASE := build/release
# CI builds (CI set, as .ci/run does) treat warnings as errors.
WERROR  ?= $(if $(CI),ON,OFF)
CMAKE_COMMON := -G Ninja -Wno-dev

.PHONY: deps build release test check-format bench demo screenshot clean

deps:
	@tools/install-deps

# The test build compiles the benchmarks too, without running them, so they cannot rot.
build: deps
	cmake -S . -B $(DEBUG) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCORVANE_SANITIZE=ON \
	  -DCORVANE_BENCH=ON -DCORVANE_WERROR=$(WERROR)
	cmake --build $(DEBUG) -j $(JOBS)

release: deps
	cmake -S . -B $(RELEASE) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DCORVANE_TESTS=OFF -DCORVANE_BENCH=ON \
	  -DCORVANE_WERROR=$(WERROR)
	cmake --build $(RELEASE) -j $(JOBS)

# The lines a change touches against .clang-format (CI runs it before the tests).
check-format:
	@tools/check-format

test: build
	cd $(DEBUG) && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j $(JOBS)

# Both under a display: the console's own start is measured as a process on it. A
# desktop's display stays up between programs; Xvfb with its one client would otherwise
# reset as each console ends, and rebuild its keymap while the next one connects.
BENCH_DISPLAY = -s "-screen 0 1280x1024x24 -noreset"
bench: release
	xvfb-run -a $(BENCH_DISPLAY) $(RELEASE)/bench/corvane_bench $(BENCH_ARGS)
	xvfb-run -a $(BENCH_DISPLAY) $(RELEASE)/bench/corvane_gui_bench $(BENCH_ARGS)

demo: release
	tools/demo $(RELEASE)

screenshot: release
	tools/screenshot $(RELEASE)

clean:
	rm -rf build
