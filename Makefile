# Thin wrapper over CMake. `make run` and `make test` do all the set-up.
BUILD ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
LISTS ?= $(CURDIR)/lists
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all build run test unit asan e2e bench fuzz install clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@mkdir -p "$(LISTS)"
	cd "$(LISTS)" && "$(CURDIR)/$(BUILD)/bin/wordkeep"

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DGRIDFILL_SANITIZE=ON

unit: build
	cd $(BUILD) && ctest --output-on-failure -R unit

asan: $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -R unit

e2e: build
	cd $(BUILD) && ctest --output-on-failure -R e2e

# Every test: unit and scenario tests, the same under ASan+UBSan, and the
# end-to-end tests of the real binaries in tmux.
test: build asan
	cd $(BUILD) && ctest --output-on-failure

$(BENCH_BUILD)/CMakeCache.txt:
	cmake -S . -B $(BENCH_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DGRIDFILL_TESTS=OFF -DGRIDFILL_BENCH=ON

bench: $(BENCH_BUILD)/CMakeCache.txt
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/bin/gridfill_bench

install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)" $(if $(DESTDIR),,)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) build-fuzz
