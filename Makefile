# A thin layer over CMake and CTest.
#   make run     build, then run every tool on its bundled example
#   make check   build, then run the whole test suite
#   make check PRESET=sanitize   the same under the sanitizers
#   make check-slow   the tests of very large inputs
#   make coverage     line and branch coverage of the tools and taskio
#   make package      a Debian package of the six programs (build/default/*.deb)
#   make lint         clang-format and clang-tidy over the tree
#   make bench        instructions and wall time of the tools against their
#                     floor (build/bench/latest.md)

PRESET ?= default
BUILD := build/$(PRESET)
MAKEFLAGS += --no-print-directory

.PHONY: build run check check-slow coverage bench install package lint clean

build:
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) --parallel

run: build
	examples/run $(BUILD)

# The tests need GoogleTest; a build without it has no tests to run.
NEED_TESTS = @test -f $(BUILD)/CTestTestfile.cmake || { \
	echo "make: the tests need GoogleTest: apt-get install libgtest-dev" >&2; \
	exit 1; }

check: build
	$(NEED_TESTS)
	ctest --preset $(PRESET) --parallel 4 --label-exclude slow

check-slow: build
	$(NEED_TESTS)
	ctest --preset $(PRESET) --label-regex slow

# Coverage of the code that ships: everything but the tests.
GCOVR := gcovr --root . --object-directory build/coverage \
	--exclude 'tests/' --exclude '.*_test\.cc$$' --exclude-unreachable-branches

coverage:
	scripts/need-packages gcovr:gcovr
	cmake --preset coverage
	cmake --build --preset coverage --parallel
	find build/coverage -name '*.gcda' -delete
	ctest --preset coverage --parallel 4 --label-exclude slow
	$(GCOVR) --txt
	$(GCOVR) --txt --branches

bench:
	bench/run

install: build
	cmake --install $(BUILD) --prefix $(or $(PREFIX),/usr/local)

# The package's times are those of the last commit, so two packages of one
# commit are the same byte for byte.
COMMIT_TIME := $(shell git log -1 --format=%ct 2>/dev/null)

package: build
	cd $(BUILD) && $(if $(COMMIT_TIME),SOURCE_DATE_EPOCH=$(COMMIT_TIME)) cpack -G DEB

# clang-tidy reads the compile commands of the default build.
lint:
	cmake --preset default >/dev/null
	git ls-files '*.cc' '*.h' '*.c' | xargs clang-format --dry-run --Werror
	git ls-files '*.cc' | xargs -P 4 -n 4 clang-tidy -p build/default --quiet 2>/dev/null

clean:
	rm -rf build
