# make run   - install missing packages, build, start Seriograph on the bundled sample dataset
# make test  - install missing packages, build, run every test with ctest
# make bench - build and run the benchmarks
# make sanitize - build with AddressSanitizer and UBSan and run every test
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
SAMPLE ?= resources/samples/profile.txt

.PHONY: deps configure build run test bench sanitize fuzz clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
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
	$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DSG_SANITIZE=ON -DSG_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug"

clean:
	rm -rf build build-sanitize build-fuzz
