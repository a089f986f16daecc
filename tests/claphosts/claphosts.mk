# The CLAP library in Debian's Qtractor: its plug-in scanner, and a session restored and saved
# back on a virtual X server with a private JACK server. Included by the top-level Makefile,
# which provides check-native and deps.
#
#   make test-clap-hosts   all of it, on dist/native/vesperine.clap

CLAPHOSTS_DIR := build/claphosts

.PHONY: test-clap-hosts
test-clap-hosts: DEPS_MODE := test

test-clap-hosts: check-native
	@echo; echo "=== the CLAP library in Debian's Qtractor ==="
	@bash tests/claphosts/run-tests.sh --library dist/native/vesperine.clap --work $(CLAPHOSTS_DIR)
