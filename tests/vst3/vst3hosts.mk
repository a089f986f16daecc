# The native VST 3 bundle in real VST 3 hosts. Included by the top-level Makefile.
#
#   make test-vst3-hosts   the VST 3 SDK's validator with its extensive tests, built once into
#                          build/vst3sdk from Debian 13's vst3sdk source package; our
#                          declarations against that package's interface headers on all three
#                          targets (the ARM ones under qemu); Debian's Ardour 7 scanning the
#                          bundle and rendering it in a headless session (tests/vst3/run-ardour.sh)

VST3SDK_DIR := build/vst3sdk

.PHONY: test-vst3-hosts test-vst3-validator test-vst3-abi test-vst3-ardour vst3sdk
test-vst3-hosts: DEPS_MODE := test

test-vst3-hosts: test-vst3-abi test-vst3-validator test-vst3-ardour

vst3sdk: | deps
	@bash tools/vst3-validator/build-validator.sh $(VST3SDK_DIR)

# Built with each target's compiler, statically so that qemu needs no root.
abi_compiler_native := g++
abi_compiler_armhf := arm-linux-gnueabihf-g++ -static
abi_compiler_arm64 := aarch64-linux-gnu-g++ -static
abi_runner_native :=
abi_runner_armhf := qemu-arm -cpu cortex-a7
abi_runner_arm64 := qemu-aarch64 -cpu cortex-a53

test-vst3-abi: vst3sdk
	@echo; echo "=== our VST 3 declarations against the SDK's interface headers ==="
	@mkdir -p build/vst3-abi
	@$(foreach t,$(TARGETS),\
	    $(abi_compiler_$(t)) -std=c++17 -Wall -Wextra -Werror -Isrc -I$(VST3SDK_DIR)/src \
	        tests/vst3/sdk/abi_crosscheck.cpp -o build/vst3-abi/abi_crosscheck-$(t) && \
	    $(abi_runner_$(t)) build/vst3-abi/abi_crosscheck-$(t) &&) true

test-vst3-validator: check-native vst3sdk
	@echo; echo "=== the VST 3 bundle in the VST 3 SDK's validator ==="
	@bash tests/vst3/run-validator.sh $(VST3SDK_DIR)/validator dist/native/vesperine.vst3 \
	    build/native/vst3-hosts

test-vst3-ardour: check-native
	@echo; echo "=== the VST 3 bundle in Ardour 7 ==="
	@bash tests/vst3/run-ardour.sh dist/native/vesperine.vst3 dist/native/vesperine.so \
	    build/native/vst3-hosts/ardour
