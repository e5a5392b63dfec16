# Entry points for newcomers and CI: `make demo`, `make test`, `make sanitize`.
BUILD    ?= build
SANBUILD ?= build-san
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build demo test sanitize install bench fuzz format clean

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
	bash bench/run

# libFuzzer targets under ASan/UBSan (clang); not part of `make test`.
# Run one with e.g.: build-fuzz/fuzz_reader -max_total_time=600 fuzz/corpus/reader
fuzz:
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DSOKOTWIN_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target fuzz_reader fuzz_normal_form fuzz_options

format:
	clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.h' 'bench/*.cpp')

clean:
	rm -rf $(BUILD) $(SANBUILD)
