# A thin layer over CMake and CTest.
#   make run     build, then run every tool on its bundled example
#   make check   build, then run the whole test suite
#   make check PRESET=sanitize   the same under the sanitizers
#   make check-slow   the tests of very large inputs

PRESET ?= default
BUILD := build/$(PRESET)

.PHONY: build run check check-slow install clean

build:
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) --parallel

run: build
	examples/run $(BUILD)

check: build
	ctest --preset $(PRESET) --parallel 4 --label-exclude slow

check-slow: build
	ctest --preset $(PRESET) --label-regex slow

install: build
	cmake --install $(BUILD) --prefix $(or $(PREFIX),/usr/local)

clean:
	rm -rf build
