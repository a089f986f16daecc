# Host-side tools on top of the libraries: the command-line renderer, the demo renders, the
# program gallery, installation, the Debian packages and the tests of all of them. Included by
# the top-level Makefile, which provides library-<target>, check-<target> and build/native.
#
#   make demo             the built-in test phrase through three factory programs, dist/demo/
#   make gallery          one picture per factory program and an overview, dist/gallery/
#   make install          dist/native/vesperine.so as $(DESTDIR)$(PREFIX)/lib/vst/vesperine.so
#                         (PREFIX=/usr/local; INSTALL_TARGET=armhf|arm64 installs an ARM build,
#                         e.g. into the DESTDIR of a device image)
#   make install-user     the same into ~/.vst, the per-user VST path (USER_VST_DIR)
#   make uninstall, make uninstall-user
#   make package          dist/packages/vesperine_1.1.0_armhf.deb and ..._arm64.deb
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
USER_VST_DIR ?= $(HOME)/.vst
INSTALL_TARGET ?= native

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

# install replaces the file instead of writing into it, so a running host keeps its copy intact.
install: check-$(INSTALL_TARGET)
	install -D -m 0644 dist/$(INSTALL_TARGET)/vesperine.so $(VST_DIR)/vesperine.so
	@echo "installed $(VST_DIR)/vesperine.so; rescan the plug-ins in your host"

install-user: check-$(INSTALL_TARGET)
	install -D -m 0644 dist/$(INSTALL_TARGET)/vesperine.so $(USER_VST_DIR)/vesperine.so
	@echo "installed $(USER_VST_DIR)/vesperine.so; rescan the plug-ins in your host"

uninstall:
	rm -f $(VST_DIR)/vesperine.so

uninstall-user:
	rm -f $(USER_VST_DIR)/vesperine.so

package: $(PACKAGE_TARGETS:%=package-%)

package-native package-armhf package-arm64: package-%: check-%
	@bash tools/package/build-deb.sh $* dist/$*/vesperine.so $(VESPERINE_VERSION) $(PACKAGE_DIR) \
	    '$(MAINTAINER)'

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
