# Entry points for newcomers and CI: `make demo`, `make test`, `make sanitize`.
BUILD    ?= build
SANBUILD ?= build-san
TSANBUILD ?= build-tsan
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
# Extra CMake settings, e.g. CMAKE_ARGS=-DSOKOTWIN_WERROR=ON (CI).
CMAKE_ARGS ?=

# Headers the build needs, as HEADER:DEBIAN-PACKAGE (see tools/need_packages):
# the program's libraries, and what only the tests need.
PROGRAM_DEPS ?= expat.h:libexpat1-dev openssl/evp.h:libssl-dev
TEST_DEPS    ?= gtest/gtest.h:libgtest-dev

CXX_FILES = $$(git ls-files 'src/*.cpp' 'src/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')

.PHONY: all deps test-deps program build demo test sanitize tsan install bench fuzz fuzz-smoke \
        format format-check check-layers clean

all: build

deps:
	@tools/need_packages $(PROGRAM_DEPS)

test-deps: deps
	@tools/need_packages $(TEST_DEPS)

# The program alone: needs a compiler, CMake and the program's libraries.
program: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF $(CMAKE_ARGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target sokotwin

# The program and the tests.
build: test-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON $(CMAKE_ARGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

demo: program
	cd examples && ../$(BUILD)/sokotwin new.txt

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

sanitize: test-deps
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DSOKOTWIN_SANITIZE=ON -DBUILD_TESTING=ON \
	  $(CMAKE_ARGS) >/dev/null
	cmake --build $(SANBUILD) -j $(JOBS)
	ctest --test-dir $(SANBUILD) --output-on-failure -j $(JOBS)

# The suite under ThreadSanitizer (any report fails the case: status 66),
# then a -c -* run of each format over the corpus at several --jobs, when
# the corpus is there (../shared/corpus or $SOKOTWIN_CORPUS).
TSAN_CORPUS ?= $(or $(SOKOTWIN_CORPUS),$(abspath ../shared/corpus))
tsan: test-deps
	cmake -S . -B $(TSANBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOKOTWIN_TSAN=ON -DBUILD_TESTING=ON \
	  -DSOKOTWIN_TEST_TIMEOUT=900 $(CMAKE_ARGS) >/dev/null
	cmake --build $(TSANBUILD) -j $(JOBS)
	TSAN_OPTIONS="halt_on_error=1 allocator_may_return_null=1" ctest --test-dir $(TSANBUILD) --output-on-failure -j $(JOBS)
	if [ -d "$(TSAN_CORPUS)" ]; then \
	  w=$$(mktemp -d) && ln -s "$(TSAN_CORPUS)" $$w/Collections && \
	  for f in text json tsv; do for j in 2 8; do \
	    (cd $$w && TSAN_OPTIONS="halt_on_error=1 allocator_may_return_null=1" $(abspath $(TSANBUILD))/sokotwin --format=$$f \
	      --jobs=$$j -c -m -* >/dev/null 2>$$w/err) || { cat $$w/err; rm -rf $$w; exit 1; }; \
	  done; done; rm -rf $$w; echo "corpus runs clean"; \
	fi

# Installs the stripped program and its manual page (PREFIX=/usr/local by default).
install: program
	cmake --install $(BUILD) --strip $(if $(PREFIX),--prefix $(PREFIX),)

bench:
	python3 bench/run

# libFuzzer targets under ASan/UBSan (clang); not part of `make test`.
# Run one with e.g.: build-fuzz/fuzz_reader -max_total_time=600 NEW_DIR fuzz/corpus/reader
# (fuzz_options: add -close_fd_mask=2 to silence the program's messages).
fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DSOKOTWIN_FUZZ=ON -DBUILD_TESTING=OFF $(CMAKE_ARGS) >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target fuzz_reader fuzz_normal_form fuzz_options

# A few seconds per target over the kept inputs (the regressions among them),
# named by relative paths; a target must leave its temporary folder empty.
fuzz-smoke: fuzz
	for t in reader normal_form options; do \
	  d=$$(mktemp -d) && s=$$(mktemp -d) && \
	  TMPDIR=$$s build-fuzz/fuzz_$$t -max_total_time=5 -close_fd_mask=3 $$d fuzz/corpus/$$t \
	    || exit 1; \
	  if [ -n "$$(ls -A $$s)" ]; then echo "fuzz_$$t left files in its temporary folder"; exit 1; fi; \
	  rm -rf $$d $$s; \
	done

format:
	clang-format -i $(CXX_FILES)

# Fails, naming each place, when a C++ file differs from what `make format` gives.
format-check:
	clang-format --dry-run -Werror $(CXX_FILES)

# Fails on any #include against the layer order (see CONTRIBUTING.md).
check-layers:
	python3 tools/check_layers.py

clean:
	rm -rf $(BUILD) $(SANBUILD)
