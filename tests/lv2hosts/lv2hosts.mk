# The LV2 bundle in LV2 hosts and tools that Debian ships: the Turtle against the LV2 schemas,
# lilv's lv2ls and lv2info, lv2apply's sound against vesperine-render's, and jalv on a private
# JACK server. Included by the top-level Makefile, which provides check-native and deps, and
# tools/tools.mk render-tool, RENDER and NATIVE_PLUGIN.
#
#   make test-lv2-hosts   all of it, on dist/native/vesperine.lv2

LV2HOSTS_DIR := build/lv2hosts
LV2HOSTS_WAV_CHECK := $(LV2HOSTS_DIR)/wav_check

.PHONY: test-lv2-hosts
test-lv2-hosts: DEPS_MODE := test

$(LV2HOSTS_WAV_CHECK): tests/lv2hosts/wav_check.cpp | deps
	@mkdir -p $(LV2HOSTS_DIR)
	g++ -std=c++17 -O2 -Wall -Wextra -o $@ $< -lsndfile

test-lv2-hosts: check-native render-tool $(LV2HOSTS_WAV_CHECK)
	@echo; echo "=== the LV2 bundle in Debian's LV2 hosts ==="
	@bash tests/lv2hosts/run-tests.sh --bundle dist/native/vesperine.lv2 \
	    --vst $(NATIVE_PLUGIN) --render $(RENDER) \
	    --wav-check $(LV2HOSTS_WAV_CHECK) --work $(LV2HOSTS_DIR)
