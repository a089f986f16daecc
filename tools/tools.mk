# Host-side tools on top of the libraries: the command-line renderer, the demo renders, the
# program gallery, installation, the Debian packages and the tests of all of them. Included by
# the top-level Makefile, which provides library-<target>, check-<target> and build/native.
#
#   make demo             the built-in test phrase through three factory programs, dist/demo/
#   make gallery          one picture per factory program and an overview, dist/gallery/
#   make install          dist/native/vesperine.so as $(DESTDIR)$(PREFIX)/lib/vst/vesperine.so,
#                         dist/native/vesperine.lv2/ as $(DESTDIR)$(PREFIX)/lib/lv2/vesperine.lv2/
#                         and dist/native/vesperine.vst3/ as $(DESTDIR)$(PREFIX)/lib/vst3/vesperine.vst3/
#                         (PREFIX=/usr/local; INSTALL_TARGET=armhf|arm64 installs an ARM build,
#                         e.g. into the DESTDIR of a device image)
#   make install-user     the same into ~/.vst, ~/.lv2 and ~/.vst3, the per-user VST, LV2 and
#                         VST 3 paths (USER_VST_DIR, USER_LV2_DIR, USER_VST3_DIR)
#   make uninstall, make uninstall-user
#   make package          dist/packages/vesperine_1.1.0_armhf.deb and ..._arm64.deb, each with
#                         /usr/lib/vst/vesperine.so, /usr/lib/lv2/vesperine.lv2/ and
#                         /usr/lib/vst3/vesperine.vst3/
#   make test-tools       the renderer through real files, the error paths, install, packages
#   make readme-pictures  refresh the gallery pictures that README.md shows (docs/gallery/)

# The plug-in reports version 1100: major, minor and patch digits.
VESPERINE_VERSION := 1.1.0

RENDER_BUILD ?= build/native
RENDER_DIR ?= $(RENDER_BUILD)/tools/render
RENDER := $(RENDER_DIR)/vesperine-render
RENDER_CHECK := $(RENDER_DIR)/vesperine-render-check
NATIVE_PLUGIN := dist/native/vesperine.so

PREFIX ?= /usr/local
DESTDIR ?=
VST_DIR = $(DESTDIR)$(PREFIX)/lib/vst
LV2_DIR = $(DESTDIR)$(PREFIX)/lib/lv2
USER_VST_DIR ?= $(HOME)/.vst
USER_LV2_DIR ?= $(HOME)/.lv2
VST3_DIR = $(DESTDIR)$(PREFIX)/lib/vst3
USER_VST3_DIR ?= $(HOME)/.vst3
# The VST 3 bundle's files: its library in each machine's folder (vst3_folders_<target>).
VST3_FILES = $(vst3_folders_$(INSTALL_TARGET):%=Contents/%/vesperine.so)
INSTALL_TARGET ?= native
# The bundle's files, the library first and the manifest last: a host that scans the directory
# while it is being installed finds no manifest pointing at a missing file.
BUNDLE_FILES := vesperine.so presets.ttl vesperine.ttl manifest.ttl

PACKAGE_TARGETS := armhf arm64
PACKAGE_DIR := dist/packages
MAINTAINER ?= KORRIDANE <vesperine@korridane.invalid>

.PHONY: render-tool demo gallery install install-user uninstall uninstall-user package \
        package-native package-armhf package-arm64 test-tools

render-tool: check-native
	cmake --build $(RENDER_BUILD) --target vesperine-render vesperine-render-check -j $(JOBS)

demo: render-tool
	@bash tools/demo/render-demo.sh $(RENDER) $(NATIVE_PLUGIN) dist/demo

gallery: render-tool
	@bash tools/gallery/make-gallery.sh $(RENDER) $(NATIVE_PLUGIN) dist/gallery

# Each file is copied beside its destination under a temporary name and renamed over it, so a
# running host keeps its old copy intact and a scanning host never reads half a file.
install-file = install -D -m 0644 $(1) $(2).tmp && mv -f $(2).tmp $(2)

# $(1): the VST directory, $(2): the LV2 directory, $(3): the VST 3 directory.
define install-plugin
@$(call install-file,dist/$(INSTALL_TARGET)/vesperine.so,$(1)/vesperine.so)
@$(foreach f,$(BUNDLE_FILES),\
    $(call install-file,dist/$(INSTALL_TARGET)/vesperine.lv2/$(f),$(2)/vesperine.lv2/$(f));)
@echo "installed $(1)/vesperine.so (VST 2.4)"
@echo "installed $(2)/vesperine.lv2/ (LV2: $(BUNDLE_FILES))"
@$(foreach f,$(VST3_FILES),\
    $(call install-file,dist/$(INSTALL_TARGET)/vesperine.vst3/$(f),$(3)/vesperine.vst3/$(f));)
@echo "installed $(3)/vesperine.vst3/ (VST 3: $(VST3_FILES))"
@echo "rescan the plug-ins in your host"
endef

# Only the bundle's own files go; a directory left holding anything else stays.
define uninstall-plugin
rm -f $(1)/vesperine.so $(BUNDLE_FILES:%=$(2)/vesperine.lv2/%)
@rmdir --ignore-fail-on-non-empty $(2)/vesperine.lv2 2>/dev/null || true
rm -f $(VST3_FILES:%=$(3)/vesperine.vst3/%)
@for d in $(VST3_FILES:%/vesperine.so=$(3)/vesperine.vst3/%) $(3)/vesperine.vst3/Contents $(3)/vesperine.vst3; do \
    rmdir --ignore-fail-on-non-empty "$$d" 2>/dev/null || true; done
endef

install: check-$(INSTALL_TARGET)
	$(call install-plugin,$(VST_DIR),$(LV2_DIR),$(VST3_DIR))

install-user: check-$(INSTALL_TARGET)
	$(call install-plugin,$(USER_VST_DIR),$(USER_LV2_DIR),$(USER_VST3_DIR))

uninstall:
	$(call uninstall-plugin,$(VST_DIR),$(LV2_DIR),$(VST3_DIR))

uninstall-user:
	$(call uninstall-plugin,$(USER_VST_DIR),$(USER_LV2_DIR),$(USER_VST3_DIR))

package: $(PACKAGE_TARGETS:%=package-%)

package-native package-armhf package-arm64: package-%: check-%
	@bash tools/package/build-deb.sh $* dist/$*/vesperine.so dist/$*/vesperine.lv2 \
	    $(VESPERINE_VERSION) $(PACKAGE_DIR) '$(MAINTAINER)' dist/$*/vesperine.vst3

test-tools: render-tool package
	@bash tests/tools/run-tests.sh --render $(RENDER) --check $(RENDER_CHECK) \
	    --plugin $(NATIVE_PLUGIN) --dist dist --packages $(PACKAGE_DIR) \
	    --version $(VESPERINE_VERSION) --make '$(MAKE)'

# The few gallery pictures that README.md shows, refreshed from a new gallery.
README_PICTURES := 02-wide-ping-pong.png 09-fifth-climb.png 28-reverse-swell.png

.PHONY: readme-pictures
readme-pictures: gallery
	@mkdir -p docs/gallery
	@cp $(README_PICTURES:%=dist/gallery/%) docs/gallery/
	@echo "updated $(README_PICTURES:%=docs/gallery/%)"
