# A thin layer over CMake and CTest.
#   make run     build, then run every tool on its bundled example
#   make check   build, then run the whole test suite
#   make check-fast  build, then every test but the slow ones and the page's
#                     (cmake --workflow --preset fast; some 3 s once built)
#   make check PRESET=sanitize   the same under the sanitizers
#   make check HOST=s390x   the whole-program tables against the tools built
#                     for another host (s390x, armhf, arm64, riscv64,
#                     powerpc, mingw-w64, wasi), emulated
#   make check-hosts  the same for every host
#   make check-fresh  every step of CI's (.ci/run --here) in a fresh Debian 12
#                     root, as root
#   make check-slow   the tests of very large inputs and many folders
#   make coverage     line and branch coverage of everything but the tests,
#                     failing below 100% in runner/, taskio/ and the explain
#                     entries
#   make install PREFIX=DIR   the programs and their documents under DIR
#   make uninstall    removes what the last make install put in place
#   make package      the Debian packages of the programs for amd64, arm64 and
#                     armhf (build/default/*.deb, build/arm64/*.deb,
#                     build/armhf/*.deb) and a zip of the Windows programs
#                     (build/mingw-w64/*.zip)
#   make lint         clang-format and clang-tidy over the tree, mandoc's lint
#                     over the manual pages
#   make bench        instructions and wall time of the tools against their
#                     floor (build/bench/latest.md)
#   make web          the page that runs the programs in a browser
#                     (build/web/sisval.html)

PRESET ?= default
BUILD := build/$(PRESET)
MAKEFLAGS += --no-print-directory

HOSTS := s390x armhf arm64 riscv64 powerpc mingw-w64 wasi

# What each target uses, as COMMAND:PACKAGE pairs for scripts/need-packages,
# which installs what is missing when run as root and otherwise prints the
# apt-get line to run.  A target's list holds for the build it asks for.
BUILD_NEEDS := cmake:cmake ninja:ninja-build g++:g++
TEST_NEEDS := /usr/include/gtest/gtest.h:libgtest-dev strace:strace \
	unix2dos:dos2unix
# Each host's cross compiler, and what its programs run under.
CROSS_s390x := s390x-linux-gnu-g++:g++-s390x-linux-gnu
CROSS_armhf := arm-linux-gnueabihf-g++:g++-arm-linux-gnueabihf
CROSS_arm64 := aarch64-linux-gnu-g++:g++-aarch64-linux-gnu
CROSS_riscv64 := riscv64-linux-gnu-g++:g++-riscv64-linux-gnu
CROSS_powerpc := powerpc-linux-gnu-g++:g++-powerpc-linux-gnu
CROSS_mingw-w64 := x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix
HOST_NEEDS_s390x := $(CROSS_s390x) qemu-s390x-static:qemu-user-static
HOST_NEEDS_armhf := $(CROSS_armhf) qemu-arm-static:qemu-user-static
HOST_NEEDS_arm64 := $(CROSS_arm64) qemu-aarch64-static:qemu-user-static
HOST_NEEDS_riscv64 := $(CROSS_riscv64) qemu-riscv64-static:qemu-user-static
HOST_NEEDS_powerpc := $(CROSS_powerpc) qemu-ppc-static:qemu-user-static
HOST_NEEDS_mingw-w64 := $(CROSS_mingw-w64) /usr/lib/wine/wine64:wine64
# The WebAssembly programs are the page's, built and run with what it needs.
HOST_NEEDS_wasi := $(shell cat web/needs)
# The page's test builds the page and drives it in the browsers listed.
PAGE_TEST_NEEDS := $(HOST_NEEDS_wasi) $(shell cat web/test_needs)
NEEDS = $(BUILD_NEEDS)
# The slow tests also run jobs across machines: two ssh hosts and GNU
# parallel, and a one-node Slurm cluster, whose processes they find with
# ps and pgrep.
SLOW_NEEDS := /usr/sbin/sshd:openssh-server ssh:openssh-client parallel:parallel \
	rsync:rsync /usr/sbin/munged:munge /usr/sbin/slurmctld:slurmctld \
	/usr/sbin/slurmd:slurmd sbatch:slurm-client pgrep:procps
check: NEEDS = $(BUILD_NEEDS) $(TEST_NEEDS) \
	$(if $(HOST),$(foreach host,$(HOST),$(HOST_NEEDS_$(host))),$(PAGE_TEST_NEEDS))
check-fast: NEEDS = $(BUILD_NEEDS) $(TEST_NEEDS)
check-slow: NEEDS = $(BUILD_NEEDS) $(TEST_NEEDS) $(SLOW_NEEDS)
check-hosts: NEEDS = $(BUILD_NEEDS) $(TEST_NEEDS) \
	$(foreach host,$(HOSTS),$(HOST_NEEDS_$(host)))

.PHONY: build run check check-fast check-hosts check-slow check-fresh coverage \
	bench install uninstall package lint clean web

# The presets build with Ninja, which runs as many jobs as the machine has
# processors; the tests run as many at once.
JOBS := $(shell nproc 2>/dev/null || echo 4)
build:
	@scripts/need-packages $(NEEDS)
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)

run: build
	examples/run $(BUILD)

# The tests need GoogleTest; a build without it has no tests to run.
NEED_TESTS = @test -f $(BUILD)/CTestTestfile.cmake || { \
	echo "make: the tests need GoogleTest: apt-get install libgtest-dev" >&2; \
	exit 1; }

check: build
	$(NEED_TESTS)
ifdef HOST
	JOBS=$(JOBS) NATIVE_BUILD=$(BUILD) tests/host_check $(HOST)
else
	ctest --preset $(PRESET) --parallel $(JOBS) --label-exclude slow
endif

# The quick loop of the workflow preset fast: configure, build, then the
# tests without the labels slow and web.
check-fast:
	@scripts/need-packages $(NEEDS)
	cmake --workflow --preset fast

check-hosts: build
	$(NEED_TESTS)
	JOBS=$(JOBS) NATIVE_BUILD=$(BUILD) tests/host_check $(HOSTS)

# The large-input tests log each run's peak memory as
# "peak memory: TOOL: CASE: N KB"; the largest of each tool is shown.
check-slow: build
	$(NEED_TESTS)
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error \
	  --label-regex slow
	@awk -F ': ' '/^peak memory: / { kb = $$NF + 0; \
	  if (kb > most[$$2]) most[$$2] = kb } \
	  END { for (tool in most) printf "%-15s peak memory %d KB\n", tool, most[tool] }' \
	  $(BUILD)/Testing/Temporary/LastTest.log | sort

# Coverage of the code that ships: everything but the tests.  Left out are
# the branches the compiler makes that no source line can take:
# --exclude-throw-branches those to exception handlers (a throw of the
# standard library's, such as std::bad_alloc, which no test can cause in
# the runner's strings and vectors), --exclude-unreachable-branches those
# on lines with no code of their own (a closing brace, a lone else).
# gcovr 5.2, Debian 12's, has no --exclude-noncode-lines; the second does
# its work for branches.  A line no test can run carries GCOVR_EXCL_LINE,
# or sits between GCOVR_EXCL_START and GCOVR_EXCL_STOP, with the reason
# beside it.
COVERAGE_NEEDS := $(BUILD_NEEDS) $(TEST_NEEDS) gcovr:gcovr
COVERAGE_DATA := build/coverage/coverage.json
GCOVR := gcovr --root . --add-tracefile $(COVERAGE_DATA)
# Held at every line and branch run or excluded: the runner, taskio and the
# explain entries (each tool's explain.cc, and tulsen's words they share).
COVERAGE_HELD := --filter 'runner/' --filter 'taskio/' \
	--filter '.*/explain\.cc$$' --filter 'tulsen/explain_words\.h$$'

# The counts are read once, into COVERAGE_DATA; then every file's lines and
# branches with those not run, and the figures of the whole and of the held
# part, which fails the target when less than 100%.  gcovr puts a report in
# the place of its file, so never --output /dev/null: the figures' reports
# go to files of the build.
coverage:
	@scripts/need-packages $(COVERAGE_NEEDS)
	cmake --preset coverage
	cmake --build --preset coverage
	find build/coverage -name '*.gcda' -delete
	ctest --preset coverage --parallel $(JOBS)
	gcovr --root . --object-directory build/coverage \
	  --exclude 'tests/' --exclude '.*_test\.cc$$' \
	  --exclude-throw-branches --exclude-unreachable-branches \
	  --json $(COVERAGE_DATA)
	$(GCOVR) --txt
	$(GCOVR) --txt --branches
	@echo "== make coverage: everything"
	@$(GCOVR) --print-summary --txt build/coverage/coverage.txt
	@echo "== make coverage: runner/, taskio/ and the explain entries, held at 100%"
	@$(GCOVR) $(COVERAGE_HELD) --print-summary --txt build/coverage/held.txt \
	  --fail-under-line 100 --fail-under-branch 100 || { \
	  echo "make coverage: a line or branch above is neither run nor excluded" \
	    "(the lists above name it)" >&2; exit 1; }

bench:
	bench/run

# The page: the programs for wasm32-wasi inlined in one HTML file.
web:
	@scripts/need-packages $(HOST_NEEDS_wasi)
	web/build

install: build
	cmake --install $(BUILD) --prefix $(or $(PREFIX),/usr/local)

# cmake --install lists every file it put in place in install_manifest.txt;
# the folders of share/doc/sisval go as well once empty.
MANIFEST := $(BUILD)/install_manifest.txt
uninstall:
	@test -f $(MANIFEST) || { echo "make uninstall: no $(MANIFEST)," \
	  "so nothing was installed from $(BUILD)" >&2; exit 1; }
	xargs -d '\n' rm -f -- < $(MANIFEST)
	@doc=$$(sed -n 's|^\(.*/share/doc/sisval\)/.*|\1|p' $(MANIFEST) | head -n 1); \
	  if [ -d "$$doc" ]; then find "$$doc" -depth -type d -empty -delete; fi
	rm $(MANIFEST)

# CI's steps, the README's commands first, on a plain Debian 12 made by
# debootstrap, each fetching what it needs (scripts/check-fresh).
check-fresh:
	scripts/check-fresh

# The package's times are those of the last commit, so two packages of one
# commit are the same byte for byte.
COMMIT_TIME := $(shell git log -1 --format=%ct 2>/dev/null)
EPOCH := $(if $(COMMIT_TIME),SOURCE_DATE_EPOCH=$(COMMIT_TIME))

# The Debian packages: amd64 from the default build and, cross-built, arm64
# (ARM servers, a Raspberry Pi with a 64-bit system) and armhf (a Raspberry
# Pi with a 32-bit system), each in its build folder; then the Windows zip.
# All carry the page that make web builds; the zip's manual is made by
# mandoc, which make web fetches as well.
DEB_HOSTS := arm64 armhf
package: NEEDS = $(BUILD_NEEDS) $(HOST_NEEDS_wasi) \
	$(foreach host,$(DEB_HOSTS) mingw-w64,$(CROSS_$(host)))
package: build web
	cd $(BUILD) && $(EPOCH) cpack -G DEB
	@for host in $(DEB_HOSTS); do \
	  echo "== make package: $$host"; \
	  cmake --preset $$host >/dev/null && cmake --build --preset $$host && \
	  (cd build/$$host && $(EPOCH) cpack -G DEB) || exit 1; \
	done
	cmake --preset mingw-w64 >/dev/null
	cmake --build --preset mingw-w64
	cd build/mingw-w64 && $(EPOCH) cpack -G ZIP

# clang-tidy reads the compile commands of the default build, which has
# the tests only where GoogleTest is; the manual pages' lint checks their
# cross references against the pages of sed, dos2unix and GNU parallel
# (sisval(1) names it).  clang-tidy checks the headers of every folder
# that holds headers of ours, a new tool's with the rest.
LINT_HEADERS = $(shell git ls-files '*.h' | cut -d/ -f1 | sort -u | paste -sd'|' -)
LINT_NEEDS := clang-format:clang-format clang-tidy:clang-tidy mandoc:mandoc \
	unix2dos:dos2unix parallel:parallel /usr/include/gtest/gtest.h:libgtest-dev
lint: NEEDS = $(BUILD_NEEDS) $(LINT_NEEDS)
lint:
	@scripts/need-packages $(NEEDS)
	cmake --preset default >/dev/null
	git ls-files '*.cc' '*.h' '*.c' | xargs clang-format --dry-run --Werror
	git ls-files '*.cc' | xargs -P $(JOBS) -n 4 clang-tidy -p build/default --quiet \
		--header-filter='^.*/($(LINT_HEADERS))/' 2>/dev/null
	man/lint build/default/man/plain

clean:
	rm -rf build
