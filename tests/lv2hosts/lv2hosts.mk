# The LV2 bundle in LV2 hosts and tools that Debian ships: the Turtle against the LV2 schemas,
# lilv's lv2ls and lv2info, lv2apply's sound against vesperine-render's, and jalv on a private
# JACK server. Included by the top-level Makefile, which provides check-native and deps, and
# tools/tools.mk render-tool, RENDER, RENDER_CHECK and NATIVE_PLUGIN.
#
#   make test-lv2-hosts   all of it, on dist/native/vesperine.lv2

LV2HOSTS_DIR := build/lv2hosts

.PHONY: test-lv2-hosts
test-lv2-hosts: DEPS_MODE := test

test-lv2-hosts: check-native render-tool
	@echo; echo "=== the LV2 bundle in Debian's LV2 hosts ==="
	@bash tests/lv2hosts/run-tests.sh --bundle dist/native/vesperine.lv2 \
	    --vst $(NATIVE_PLUGIN) --render $(RENDER) \
	    --check $(RENDER_CHECK) --work $(LV2HOSTS_DIR)
