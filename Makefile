# Builds, runs and tests Lystrel; every target first installs the Debian packages it needs.
#   make run     build and start the program
#   make check   the everyday loop: build (the benchmarks too, not run), then the core and GUI
#                tests and the fuzz corpus replay
#   make test    what CI runs: check with warnings as errors, the sanitizer build, short fuzzing
#                runs and the Windows build under Wine
#   make po      the translations' template from the sources, merged into every catalog
#   make windows-release  the Windows zip, installer, checksums and manifests, in
#                build-windows/release
BUILD ?= build
# The core again, with AddressSanitizer and UndefinedBehaviorSanitizer; any report fails the run.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
# Benchmarks build optimised, apart from the everyday build.
BENCH_BUILD ?= build-bench
# libFuzzer targets, built with clang and the sanitizers; `make fuzz` runs each for FUZZ_SECONDS.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_FLAGS = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all \
	-fno-omit-frame-pointer
# The Windows program, cross-built with MinGW-w64 against a cached static wxWidgets.
WINDOWS_BUILD ?= build-windows
JOBS ?= $(shell nproc)
# WERROR=ON treats compiler warnings as errors; left empty, a build folder keeps its setting.
WERROR ?=
WERROR_FLAG = $(if $(WERROR),-DLYSTREL_WERROR=$(WERROR))

.PHONY: all deps configure build run check test sanitize package windows windows-release bench \
	fuzz fuzz-build screenshot pot po clean

all: build

deps:
	@scripts/install-deps

# The benchmarks are built with the rest, so that they keep building; `make bench` runs them.
configure: deps
	cmake -S . -B $(BUILD) -DLYSTREL_BENCH=ON $(WERROR_FLAG)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/lystrel

check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test:
	$(MAKE) --no-print-directory check WERROR=ON
	$(MAKE) --no-print-directory sanitize
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=30
	$(MAKE) --no-print-directory windows WERROR=ON
	cd $(WINDOWS_BUILD) && ctest --output-on-failure

sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DLYSTREL_GUI=OFF -DCMAKE_BUILD_TYPE=Debug -DLYSTREL_WERROR=ON \
		-DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

windows: deps
	deps=$$(scripts/build-windows-deps) && \
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake \
		-DCMAKE_BUILD_TYPE=Release "-DLYSTREL_WINDOWS_DEPS=$$deps" "-DCMAKE_PREFIX_PATH=$$deps" \
		-DwxWidgets_CONFIG_EXECUTABLE=$${deps%%;*}/bin/wx-config $(WERROR_FLAG)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The Windows release (cmake/release.cmake): $(WINDOWS_BUILD)/release/ holds
# lystrel-<version>-windows-x64.zip, lystrel-<version>-setup.exe, SHA256SUMS and the winget and
# Scoop manifests. The Windows build's tests make it too.
windows-release: windows
	cmake --build $(WINDOWS_BUILD) --target windows-release

# A Debian package of the program: $(BUILD)/lystrel_<version>_amd64.deb.
package: build
	cd $(BUILD) && cpack -G DEB

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DLYSTREL_BENCH=ON -DLYSTREL_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	./$(BENCH_BUILD)/lystrel_bench
	bench/startup.sh $(BENCH_BUILD)/lystrel $(BENCH_BUILD)/bare_frame
	bench/paste.sh $(BENCH_BUILD)/paste_bench

fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DLYSTREL_FUZZ=ON -DLYSTREL_GUI=OFF \
		-DLYSTREL_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)"
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# po/lystrel.pot from the sources; po also merges it into every po/<language>.po.
pot po: configure
	cmake --build $(BUILD) --target $@

# docs/screenshot.png, from the program built here.
screenshot: build
	scripts/screenshot $(BUILD)/lystrel docs/screenshot.png

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
