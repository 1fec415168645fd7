# Thin wrapper over CMake. `make run` and `make test` do all the set-up.
BUILD ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
LISTS ?= $(CURDIR)/lists
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
# The project's own builds stop at a warning; a plain `cmake` build (a
# packager's) does not.
WERROR := -DGRIDFILL_WERROR=ON

# The programs alone: building, running and installing them needs neither
# GoogleTest nor Google Benchmark.
PROGRAMS := wordkeep gridfill_installer gridfill-lists

.PHONY: all build build-tests run test unit asan e2e bench bench-build fuzz install deb clean

all: build

# A first configure leaves the tests out; `make test` turns them on in the
# same build directory, and the programs' targets do not care either way.
$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIDFILL_TESTS=OFF $(WERROR)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

# Everything, the test programs included.
build-tests:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIDFILL_TESTS=ON $(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

# Only the editor, so the first screen comes quickly on a fresh clone.
run: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target wordkeep
	@mkdir -p "$(LISTS)"
	cd "$(LISTS)" && "$(CURDIR)/$(BUILD)/bin/wordkeep"

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DGRIDFILL_SANITIZE=ON $(WERROR)

unit: build-tests
	cd $(BUILD) && ctest --output-on-failure -R '^unit\.'

asan: $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -R '^unit\.'

e2e: build-tests
	cd $(BUILD) && ctest --output-on-failure -R '^e2e\.'

# Every test: unit and scenario tests, the same under ASan+UBSan, and the
# end-to-end tests of the real binaries in tmux.
test: build-tests asan
	cd $(BUILD) && ctest --output-on-failure

$(BENCH_BUILD)/CMakeCache.txt:
	cmake -S . -B $(BENCH_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DGRIDFILL_TESTS=OFF -DGRIDFILL_BENCH=ON $(WERROR)

# Built in CI too, so that no benchmark is left behind by a change.
bench-build: $(BENCH_BUILD)/CMakeCache.txt
	cmake --build $(BENCH_BUILD) -j $(JOBS)

bench: bench-build
	$(BENCH_BUILD)/bin/gridfill_bench

# libFuzzer targets, each run for FUZZ_SECONDS over a copy of its seed
# corpus; any finding (crash, sanitizer report, leak, timeout) fails. The
# targets work in a scratch directory of their own, so paths given to them
# are absolute.
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := $(patsubst fuzz/%.cpp,%,$(wildcard fuzz/*.cpp))

$(FUZZ_BUILD)/CMakeCache.txt:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIDFILL_FUZZ=ON -DGRIDFILL_TESTS=OFF $(WERROR)

fuzz: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	@set -e; for target in $(FUZZ_TARGETS); do \
	  corpus=$(CURDIR)/$(FUZZ_BUILD)/corpus/$$target; artifacts=$(CURDIR)/$(FUZZ_BUILD)/artifacts/$$target; \
	  mkdir -p $$corpus $$artifacts; \
	  if [ -d fuzz/corpus/$$target ]; then cp fuzz/corpus/$$target/* $$corpus/; fi; \
	  echo "== $$target: $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/bin/$$target -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	    -artifact_prefix=$$artifacts/ $$corpus 2>$(FUZZ_BUILD)/$$target.log \
	    || { tail -n 60 $(FUZZ_BUILD)/$$target.log; echo "$$target: finding kept in $$artifacts"; exit 1; }; \
	  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' $(FUZZ_BUILD)/$$target.log || true; \
	done

# DESTDIR stages the install (packaging); cmake --install reads it from the
# environment, and an empty one means none.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of what `make install` lays out, under /usr, into
# $(BUILD) (cmake/packaging.cmake).
deb: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) build-fuzz
