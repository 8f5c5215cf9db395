# make run   - install missing packages, build, start Seriograph on the bundled sample dataset
# make test  - install missing packages, build, run every test with ctest
# make bench - build and run the benchmarks
# make sanitize - build with AddressSanitizer and UBSan and run every test
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
SAMPLE ?= resources/samples/profile.txt

.PHONY: deps configure build build-program run test bench sanitize fuzz clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone (no tests or benchmarks), so that the first run opens its window soon.
build-program: configure
	cmake --build $(BUILD) -j $(JOBS) --target program

run: build-program
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: starting Seriograph under Xvfb (it runs invisibly; close it with Ctrl+C)."; \
	  xvfb-run -a $(BUILD)/bin/seriograph $(SAMPLE); \
	else \
	  $(BUILD)/bin/seriograph $(SAMPLE); \
	fi

test: build
	cd $(BUILD) && ctest --no-tests=error --output-on-failure -j $(JOBS)

bench: configure
	cmake --build $(BUILD) -j $(JOBS)
	bash bench/run.sh $(BUILD)

sanitize:
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp $(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DSG_SANITIZE=ON -DSG_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug"

# Fuzz targets (libFuzzer, clang): each fuzz/*_fuzz.cpp runs FUZZ_SECONDS seconds, FUZZ_JOBS of them
# at once (one per core by default), each single allocation limited to FUZZ_MALLOC_MB megabytes;
# logs and findings land in build-fuzz/fuzz-logs/.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(JOBS)
FUZZ_MALLOC_MB ?= 256
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DSG_FUZZ=ON -DSG_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	bash scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_MALLOC_MB)

clean:
	rm -rf build build-sanitize build-fuzz

# make screenshots - the main window with the sample datasets at 1280x800 under Xvfb, saved into
# $(BUILD)/screenshots/ (not committed)
.PHONY: screenshots
screenshots: configure
	bash scripts/screenshots.sh $(BUILD)
