# Thin wrapper over CMake: `make` builds, `make run` builds and starts the game, `make test` builds
# and runs every test, `make bench` runs the benchmarks, `make fuzz` runs the long fuzzing campaign.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 20
FUZZ_CAMPAIGN_SECONDS ?= 600

.PHONY: all deps release asan fuzz-build run run-dev test test-release test-asan test-fuzz bench fuzz clean

all: release

deps:
	@scripts/install-deps

release: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build/release -j $(JOBS)

asan: deps
	cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNEL_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build/asan -j $(JOBS)

fuzz-build: deps
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEL_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTARNEL_FUZZ_SECONDS=$(FUZZ_SECONDS) $(CMAKE_FLAGS)
	cmake --build build/fuzz -j $(JOBS)

# The release build makes the program and the sample data; the game runs in the release build's
# run folder (TARNEL_RUN_DIR), beside its data folder.
RUN_DIR = build/run

# A prefetch.params left by run-dev is removed, so the game starts as a player has it.
run: release
	mkdir -p $(RUN_DIR)
	rm -f $(RUN_DIR)/Data_full_Win32/prefetch.params
	cd $(RUN_DIR) && $(CURDIR)/build/release/game/Pelago/Pelago

# As run, with the developer mode and the partner links switched on by a prefetch.params
# (marker 2, developer 1, scoreboard 0, links 1, unused 0, charset font 1) in the data folder.
run-dev: release
	mkdir -p $(RUN_DIR)/Data_full_Win32
	printf '\002\001\000\001\000\001' > $(RUN_DIR)/Data_full_Win32/prefetch.params
	cd $(RUN_DIR) && $(CURDIR)/build/release/game/Pelago/Pelago

test-release: release
	cd build/release && ctest --output-on-failure -j $(JOBS)

test-asan: asan
	cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

test-fuzz: fuzz-build
	cd build/fuzz && ctest --output-on-failure -j $(JOBS)

# Runs all three suites even when one fails, so every summary is printed.
test: release asan fuzz-build
	@status=0; \
	$(MAKE) --no-print-directory test-release || status=1; \
	$(MAKE) --no-print-directory test-asan || status=1; \
	$(MAKE) --no-print-directory test-fuzz || status=1; \
	exit $$status

bench: release
	@for program in build/release/bench/bench_*; do echo "== $$program"; $$program || exit 1; done

# Every target for FUZZ_CAMPAIGN_SECONDS, at most four at once; summary in build/fuzz/campaign/.
fuzz: fuzz-build
	scripts/fuzz-campaign -s $(FUZZ_CAMPAIGN_SECONDS) -b build/fuzz

clean:
	rm -rf build
