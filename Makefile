# Entry points for newcomers and CI: `make demo`, `make test`, `make sanitize`.
BUILD    ?= build
SANBUILD ?= build-san
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build demo test sanitize install bench fuzz fuzz-smoke format clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	cd examples && ../$(BUILD)/sokotwin new.txt

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

sanitize:
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DSOKOTWIN_SANITIZE=ON >/dev/null
	cmake --build $(SANBUILD) -j $(JOBS)
	ctest --test-dir $(SANBUILD) --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX),)

bench:
	python3 bench/run

# libFuzzer targets under ASan/UBSan (clang); not part of `make test`.
# Run one with e.g.: build-fuzz/fuzz_reader -max_total_time=600 NEW_DIR fuzz/corpus/reader
# (fuzz_options: add -close_fd_mask=2 to silence the program's messages).
fuzz:
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DSOKOTWIN_FUZZ=ON >/dev/null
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
	clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.h' 'bench/*.cpp')

clean:
	rm -rf $(BUILD) $(SANBUILD)
