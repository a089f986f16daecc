# The native VST 3 bundle in real VST 3 hosts. Included by the top-level Makefile.
#
#   make test-vst3-hosts   the VST 3 SDK's validator with its extensive tests, built once into
#                          build/vst3sdk from Debian 13's vst3sdk source package

VST3SDK_DIR := build/vst3sdk

.PHONY: test-vst3-hosts test-vst3-validator

test-vst3-hosts: test-vst3-validator

test-vst3-validator: check-native
	@echo; echo "=== the VST 3 bundle in the VST 3 SDK's validator ==="
	@bash tools/vst3-validator/build-validator.sh $(VST3SDK_DIR)
	@bash tests/vst3/run-validator.sh $(VST3SDK_DIR)/validator dist/native/vesperine.vst3 \
	    build/native/vst3-hosts
