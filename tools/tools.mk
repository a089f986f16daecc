# Host-side tools on top of the libraries: the command-line renderer, the demo renders, the
# program gallery, installation, the Debian packages and the tests of all of them. Included by
# the top-level Makefile, which provides library-<target>, check-<target> and build/native.
#
#   make demo             the built-in test phrase through three factory programs, dist/demo/
#   make gallery          one card per factory program (picture and sound), dist/gallery/
#   make install          every edition of tools/package/editions from dist/native/ under
#                         $(DESTDIR)$(PREFIX)/lib (PREFIX=/usr/local), and vesperine-render as
#                         $(DESTDIR)$(PREFIX)/bin/vesperine-render; INSTALL_TARGET=armhf|arm64
#                         installs an ARM build's editions (e.g. into the DESTDIR of a device image)
#   make install-user     the editions into their per-user directories (~/.vst, ~/.lv2, ...) and
#                         vesperine-render into ~/.local/bin
#   make uninstall, make uninstall-user
#   make package          dist/packages/vesperine_<version>_<arch>.deb for amd64, armhf and arm64
#                         (every edition under /usr/lib) and vesperine-render_<version>_amd64.deb
#   make test-tools       the renderer through real files, the error paths, install, packages,
#                         the gallery in chromium, README's and docs/'s transcripts
#   make readme-pictures  refresh the gallery cards that README.md shows (docs/gallery/)

# The project's version as the packages carry it: src/engine/Version.h's 1100 read as 1.1.0.
vst_version := $(shell sed -n 's/^constexpr int32_t kVesperineVersion = \([0-9]*\);/\1/p' src/engine/Version.h)
VESPERINE_VERSION := $(shell v=$(vst_version); echo $$((v / 1000)).$$((v / 100 % 10)).$$((v / 10 % 10)))

RENDER_BUILD ?= build/native
RENDER_DIR ?= $(RENDER_BUILD)/tools/render
RENDER := $(RENDER_DIR)/vesperine-render
RENDER_CHECK := $(RENDER_DIR)/vesperine-render-check
NATIVE_PLUGIN := dist/native/vesperine.so

PREFIX ?= /usr/local
DESTDIR ?=
LIB_DIR = $(DESTDIR)$(PREFIX)/lib
BIN_DIR = $(DESTDIR)$(PREFIX)/bin
USER_BIN_DIR ?= $(HOME)/.local/bin
INSTALL_TARGET ?= native
INSTALL_EDITIONS := bash tools/package/install-editions.sh

PACKAGE_TARGETS := native armhf arm64
PACKAGE_DIR := dist/packages
MAINTAINER ?= KORRIDANE <vesperine@korridane.invalid>

.PHONY: render-tool demo gallery install install-user uninstall uninstall-user package \
        package-native package-armhf package-arm64 test-tools

render-tool: check-native
	cmake --build $(RENDER_BUILD) --target vesperine-render vesperine-render-check -j $(JOBS)

demo: render-tool
	@bash tools/demo/render-demo.sh $(RENDER) $(NATIVE_PLUGIN) dist/demo

gallery: render-tool bundle-native demo
	@bash tools/gallery/make-gallery.sh $(RENDER) $(NATIVE_PLUGIN) dist/native/vesperine.lv2 \
	    dist/gallery

# The renderer runs on the build machine, so only a native install carries it. Copied under a
# temporary name and renamed, as the editions are.
define install-render
$(if $(filter native,$(INSTALL_TARGET)),\
    @install -D -m 0755 $(RENDER) $(1)/vesperine-render.tmp && \
    mv -f $(1)/vesperine-render.tmp $(1)/vesperine-render && \
    echo "installed $(1)/vesperine-render")
endef

install: check-$(INSTALL_TARGET) $(if $(filter native,$(INSTALL_TARGET)),render-tool)
	@$(INSTALL_EDITIONS) install system dist/$(INSTALL_TARGET) $(LIB_DIR)
	$(call install-render,$(BIN_DIR))
	@echo "rescan the plug-ins in your host"

install-user: check-$(INSTALL_TARGET) $(if $(filter native,$(INSTALL_TARGET)),render-tool)
	@$(INSTALL_EDITIONS) install user dist/$(INSTALL_TARGET) $(HOME)
	$(call install-render,$(USER_BIN_DIR))
	@echo "rescan the plug-ins in your host"

uninstall:
	@$(INSTALL_EDITIONS) uninstall system dist/$(INSTALL_TARGET) $(LIB_DIR)
	rm -f $(BIN_DIR)/vesperine-render

uninstall-user:
	@$(INSTALL_EDITIONS) uninstall user dist/$(INSTALL_TARGET) $(HOME)
	rm -f $(USER_BIN_DIR)/vesperine-render

package: $(PACKAGE_TARGETS:%=package-%)

package-armhf package-arm64: package-%: check-%
	@bash tools/package/build-deb.sh $* dist/$* $(VESPERINE_VERSION) $(GLIBC_LIMIT) $(PACKAGE_DIR) '$(MAINTAINER)'

package-native: check-native render-tool
	@bash tools/package/build-deb.sh native dist/native $(VESPERINE_VERSION) $(GLIBC_LIMIT) \
	    $(PACKAGE_DIR) '$(MAINTAINER)' $(RENDER)

test-tools: render-tool package gallery
	@bash tests/tools/readme-outputs.sh --render $(RENDER) --check $(RENDER_CHECK) --make '$(MAKE)'
	@bash tests/tools/gallery-page.sh dist/gallery \
	    $$($(RENDER) info $(NATIVE_PLUGIN) | sed -n 's/^Programs (\([0-9]*\))$$/\1/p')
	@bash tests/tools/run-tests.sh --render $(RENDER) --check $(RENDER_CHECK) \
	    --plugin $(NATIVE_PLUGIN) --dist dist --packages $(PACKAGE_DIR) \
	    --version $(VESPERINE_VERSION) --glibc $(GLIBC_LIMIT) --make '$(MAKE)'

# The few gallery cards that README.md shows, picture and sound, refreshed from a new gallery.
README_CARDS := 02-wide-ping-pong 09-fifth-climb 28-reverse-swell
README_PICTURES := $(foreach c,$(README_CARDS),$(c).png $(c).ogg)

.PHONY: readme-pictures
readme-pictures: gallery
	@mkdir -p docs/gallery
	@cp $(README_PICTURES:%=dist/gallery/%) docs/gallery/
	@echo "updated $(README_PICTURES:%=docs/gallery/%)"
