# Builds the plug-in for x86_64 (native), 32-bit ARM hard-float (armhf) and 64-bit ARM (arm64)
# from the one source tree, checks the libraries and runs the tests, the ARM ones under qemu.
#
#   make                 install the Debian packages the build needs when missing, build
#                        dist/<target>/vesperine.so (VST 2.4), dist/<target>/vesperine.lv2/ (LV2)
#                        dist/<target>/vesperine.vst3/ (VST 3) and dist/<target>/vesperine.clap
#                        (CLAP) for every target, check them, merge the VST 3 bundles into
#                        dist/vesperine.vst3/, render the demo
#   make test            the same, then run the tests of all three targets
#   make native          build, check and test this machine's own target only, installing only
#                        what it needs
#   make test-<target>   build, check and test one target (native, armhf, arm64)
#   make debian11-<target>  load and run one target's library on Debian 11's glibc 2.31
#   make test-lv2-hosts  the native LV2 bundle in Debian's LV2 hosts (tests/lv2hosts/lv2hosts.mk)
#   make test-vst3-hosts the native VST 3 bundle in the VST 3 SDK's validator (built into
#                        build/vst3sdk from Debian's source package) and in Ardour
#   make test-clap-hosts the native CLAP library in Debian's Qtractor (tests/claphosts/claphosts.mk)
#   make clean           remove build/ and dist/

SHELL := /bin/bash
.SHELLFLAGS := -euo pipefail -c
MAKEFLAGS += --no-print-directory

TARGETS := native armhf arm64
JOBS ?= $(shell nproc)
BUILD_TYPE ?= Release
# Under `make -jN` the builds share make's job slots (hence the + on their lines); otherwise
# each build uses every core.
BUILD_JOBS = $(if $(filter -j%,$(MAKEFLAGS)),,-j $(JOBS))

toolchain_native :=
toolchain_armhf := -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-armhf.cmake
toolchain_arm64 := -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-arm64.cmake

arch_native := $(shell uname -m)
arch_armhf := 32-bit ARM hard-float
arch_arm64 := 64-bit ARM

# The newest C library symbol version a library may need: glibc 2.31 of Debian 11 and
# Raspberry Pi OS bullseye (README, "Requirements"), which the libraries are linked against and
# tested on.
GLIBC_LIMIT := 2.31

runner_native := natively
runner_armhf := under qemu-arm -cpu cortex-a7
runner_arm64 := under qemu-aarch64 -cpu cortex-a53

# The test targets also need the test packages and the comma-decimal locale; the mode reaches
# every prerequisite of the target that sets it. A one-target goal needs that target's packages
# (and the native ones, which every build uses) only.
DEPS_MODE := build
DEPS_TARGETS := $(TARGETS)
test native $(TARGETS:%=test-%): DEPS_MODE := test
native: DEPS_TARGETS := native
$(foreach t,$(TARGETS),$(eval test-$(t): DEPS_TARGETS := $(t)))

.DEFAULT_GOAL := all
.PHONY: all native libraries check-libraries test clean deps bench bundle-tool \
        $(TARGETS:%=library-%) $(TARGETS:%=bundle-%) $(TARGETS:%=check-%) \
        $(TARGETS:%=vst3-%) vst3-merged \
        $(TARGETS:%=suites-%) $(TARGETS:%=test-%) \
        $(TARGETS:%=debian11-%)

all: check-libraries vst3-merged demo
	@echo; echo "The plug-in, built and checked:"
	@$(foreach t,$(TARGETS),printf '  %-30s dist/%s/vesperine.so, dist/%s/vesperine.lv2/, dist/%s/vesperine.vst3/, dist/%s/vesperine.clap\n' \
	    '$(t) ($(arch_$(t))):' '$(t)' '$(t)' '$(t)' '$(t)';)
	@echo "  VST 3 bundle for all three:    dist/vesperine.vst3/"

native: test-native
	@echo; echo "The plug-in for $(arch_native), built and tested: dist/native/vesperine.so," \
	    "dist/native/vesperine.lv2/"

deps:
	@bash tools/ensure-deps.sh $(DEPS_MODE) $(DEPS_TARGETS)

# Configured again when the top CMakeLists.txt changes, so that a tree built before a new library
# target was added knows that target.
build/%/CMakeCache.txt: CMakeLists.txt | deps
	cmake -S . -B build/$* -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(toolchain_$*)
	@touch $@

libraries: $(TARGETS:%=library-%)

# Copied through a temporary name so that a host holding the old library never sees a half file.
$(TARGETS:%=library-%): library-%: build/%/CMakeCache.txt | deps
	+cmake --build build/$* --target vesperine vesperine_lv2 vesperine_vst3 vesperine_clap $(BUILD_JOBS)
	@mkdir -p dist/$*
	@cp build/$*/vesperine.so dist/$*/vesperine.so.tmp
	@mv -f dist/$*/vesperine.so.tmp dist/$*/vesperine.so
	@cp build/$*/clap/vesperine.clap dist/$*/vesperine.clap.tmp
	@mv -f dist/$*/vesperine.clap.tmp dist/$*/vesperine.clap

# The bundle's Turtle is written by a native program from the plug-in's own parameters and
# factory bank, the same for every target; the bundle's library is the target's.
BUNDLE_TOOL := build/native/tools/lv2-bundle/vesperine-lv2-bundle
bundle-tool: build/native/CMakeCache.txt | deps
	+cmake --build build/native --target vesperine-lv2-bundle $(BUILD_JOBS)

$(TARGETS:%=bundle-%): bundle-%: library-% bundle-tool
	@mkdir -p dist/$*/vesperine.lv2
	@$(BUNDLE_TOOL) dist/$*/vesperine.lv2 vesperine.so
	@cp build/$*/lv2/vesperine.so dist/$*/vesperine.lv2/vesperine.so.tmp
	@mv -f dist/$*/vesperine.lv2/vesperine.so.tmp dist/$*/vesperine.lv2/vesperine.so

# A VST 3 host looks for the library in the bundle's folder named after the machine it runs on
# (`uname -m`): a 32-bit ARM process on a 64-bit ARM kernel sees armv8l. The bundle and its
# library share their name, as hosts require.
VST3_ENTRIES := GetPluginFactory ModuleEntry ModuleExit
vst3_folders_native := x86_64-linux
vst3_folders_armhf := armv7l-linux armv8l-linux
vst3_folders_arm64 := aarch64-linux

$(TARGETS:%=vst3-%): vst3-%: library-%
	@$(foreach f,$(vst3_folders_$*),\
	    mkdir -p dist/$*/vesperine.vst3/Contents/$(f) && \
	    cp build/$*/vst3/vesperine.so dist/$*/vesperine.vst3/Contents/$(f)/vesperine.so.tmp && \
	    mv -f dist/$*/vesperine.vst3/Contents/$(f)/vesperine.so.tmp \
	          dist/$*/vesperine.vst3/Contents/$(f)/vesperine.so;)

# One bundle for every board and desktop: the three targets' folders side by side.
vst3-merged: $(TARGETS:%=check-%)
	@$(foreach t,$(TARGETS),$(foreach f,$(vst3_folders_$(t)),\
	    mkdir -p dist/vesperine.vst3/Contents/$(f) && \
	    cp dist/$(t)/vesperine.vst3/Contents/$(f)/vesperine.so \
	       dist/vesperine.vst3/Contents/$(f)/vesperine.so.tmp && \
	    mv -f dist/vesperine.vst3/Contents/$(f)/vesperine.so.tmp \
	          dist/vesperine.vst3/Contents/$(f)/vesperine.so;))

check-libraries: $(TARGETS:%=check-%)

$(TARGETS:%=check-%): check-%: library-% bundle-% vst3-%
	@bash tools/check-library.sh $* dist/$*/vesperine.so $(GLIBC_LIMIT) VSTPluginMain
	@bash tools/check-library.sh $* dist/$*/vesperine.lv2/vesperine.so $(GLIBC_LIMIT) lv2_descriptor
	@bash tools/check-library.sh $* dist/$*/vesperine.vst3/Contents/$(firstword $(vst3_folders_$*))/vesperine.so \
	    $(GLIBC_LIMIT) $(VST3_ENTRIES)
	@bash tools/check-library.sh $* dist/$*/vesperine.clap $(GLIBC_LIMIT) clap_entry

$(TARGETS:%=suites-%): suites-%: library-%
	+cmake --build build/$* $(BUILD_JOBS)

define run-tests
echo; echo "=== $(1) tests ($(arch_$(1))), run $(runner_$(1)) ==="; \
ctest --test-dir build/$(1) --output-on-failure --no-tests=error -j $(JOBS)
endef

# A small host of each format built against Debian 11's C library loads the library on that C
# library: the VST library, the LV2 bundle's, the VST 3 bundle's, then the CLAP library.
define run-debian11
echo; echo "=== $(1) libraries on Debian 11 (glibc 2.31), run $(runner_$(1)) ==="; \
bash tests/compat/run-debian11.sh $(1) vst2 dist/$(1)/vesperine.so build/$(1)/compat && \
bash tests/compat/run-debian11.sh $(1) lv2 dist/$(1)/vesperine.lv2/vesperine.so build/$(1)/compat && \
bash tests/compat/run-debian11.sh $(1) vst3 \
    dist/$(1)/vesperine.vst3/Contents/$(firstword $(vst3_folders_$(1)))/vesperine.so build/$(1)/compat && \
bash tests/compat/run-debian11.sh $(1) clap dist/$(1)/vesperine.clap build/$(1)/compat
endef

$(TARGETS:%=debian11-%): debian11-%: check-%
	@$(call run-debian11,$*)

$(TARGETS:%=test-%): test-%: check-% suites-%
	@$(call run-tests,$*)
	@$(call run-debian11,$*)
	@$(if $(filter native,$*),$(MAKE) test-lv2-hosts && $(MAKE) test-vst3-hosts)
	@$(if $(filter native,$*),$(MAKE) test-clap-hosts)

# All three targets run even when one fails, so one run shows every failing target.
test: check-libraries $(TARGETS:%=suites-%) render-tool
	@failed=""; \
	$(foreach t,$(TARGETS),{ $(call run-tests,$(t)); } || failed="$$failed $(t)";) \
	$(foreach t,$(TARGETS),{ $(call run-debian11,$(t)); } || failed="$$failed $(t)-on-debian11";) \
	{ echo; echo "=== host-side tools ==="; $(MAKE) test-tools; } || failed="$$failed tools"; \
	$(MAKE) test-lv2-hosts || failed="$$failed lv2-hosts"; \
	$(MAKE) test-vst3-hosts || failed="$$failed vst3-hosts"; \
	$(MAKE) test-clap-hosts || failed="$$failed clap-hosts"; \
	$(MAKE) test-agreement || failed="$$failed agreement"; \
	$(MAKE) test-sanitize || failed="$$failed sanitizers"; \
	$(MAKE) test-fuzz || failed="$$failed fuzz"; \
	if [ -n "$$failed" ]; then echo; echo "tests failed for:$$failed" >&2; exit 1; fi

# Processing cost and memory through the native library, the native LV2 bundle and the native
# VST 3 bundle beside the peer plug-ins' VST, LV2 and VST 3 builds, then instructions per frame counted on all three libraries.
# As root the recipe installs the peer and lilv's headers (the bench's LV2 host) when missing;
# otherwise it runs without the peer's ratios, but not without lilv. The build directory is
# configured again, so that it finds lilv once installed.
PEER_PLUGIN := /usr/lib/vst/lsp-plugins/art-delay-stereo.so
PEER_LV2_BUNDLE := /usr/lib/lv2/lsp-plugins.lv2
PEER_VST3_BUNDLE := /usr/lib/vst3/ZamDelay.vst3
BENCH_PACKAGES := lsp-plugins-vst lsp-plugins-lv2 liblilv-dev zam-plugins
bench: check-libraries
	@missing=$$(for p in $(BENCH_PACKAGES); do \
	    [ "$$(dpkg-query -W -f='$${db:Status-Status}' $$p 2>/dev/null)" = installed ] || echo $$p; \
	done); \
	if [ -n "$$missing" ] && [ "$$(id -u)" = 0 ]; then \
	    export DEBIAN_FRONTEND=noninteractive; \
	    apt-get install -y -q $$missing >/dev/null 2>&1 || \
	    { apt-get update -q >/dev/null && apt-get install -y -q $$missing >/dev/null; }; \
	elif [ -n "$$missing" ]; then \
	    echo "bench: not installed:" $$missing "(sudo apt-get install" $$missing")" >&2; \
	    case " $$missing " in *" liblilv-dev "*) exit 1 ;; esac; \
	fi
	cmake -S . -B build/native >/dev/null
	cmake --build build/native --target process_bench -j $(JOBS)
	build/native/bench/process_bench dist/native/vesperine.so --peer $(PEER_PLUGIN) \
	    --lv2 dist/native/vesperine.lv2 --peer-lv2 $(PEER_LV2_BUNDLE) \
	    --vst3 dist/native/vesperine.vst3 --peer-vst3 $(PEER_VST3_BUNDLE) \
	    --clap dist/native/vesperine.clap
	bash bench/instructions.sh dist

clean:
	rm -rf build dist

include tools/tools.mk
include tools/validate.mk
include tests/lv2hosts/lv2hosts.mk
include tests/vst3/vst3hosts.mk
include tests/claphosts/claphosts.mk
