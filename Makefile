# The two commands of the README, and the checks CI runs.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR := $(if $(filter true 1 yes,$(CI)),ON,OFF)
export RB_WERROR := $(WERROR)

.PHONY: run test test-asan build-release bench fuzz deps format clean

deps:
	@bash tools/install-deps.sh

run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./build/release/app/rankbrawl $(ARGS)

test: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	SDL_VIDEODRIVER=offscreen ctest --preset dev -j $(JOBS)

# clang with address and undefined-behaviour sanitizers.
test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	SDL_VIDEODRIVER=offscreen ctest --preset asan -j $(JOBS)

# The optimised build, benchmarks included, so that its warnings are seen too.
build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# Every libFuzzer target for FUZZ_SECONDS each (clang).
FUZZ_SECONDS ?= 20
fuzz: deps
	bash tools/run-fuzzers.sh $(FUZZ_SECONDS)

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
