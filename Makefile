# Tarnwick Box: `make run` builds and starts the program, `make test` builds and runs every test.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
XVFB := xvfb-run -a -s "-screen 0 1920x1080x24"

.PHONY: all bootstrap configure build run package test test-host test-frontend test-e2e bench clean

all: build

bootstrap:
	@scripts/bootstrap.sh

configure: bootstrap
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# With a display: the main window. Without one: the loopback server, whose address it prints.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then exec $(BUILD_DIR)/tarnwick-box; \
	else echo "No display: starting serve mode."; exec $(BUILD_DIR)/tarnwick-box --serve; fi

# The Debian package of the build's brand: $(BUILD_DIR)/packages/<name>_<version>_<arch>.deb.
package: build
	@cmake --build $(BUILD_DIR) --target deb

test: build
	@$(MAKE) --no-print-directory test-host test-frontend test-e2e

test-host:
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

test-frontend:
	@cd frontend && TARNWICK_BUILD_DIR=$(abspath $(BUILD_DIR)) npm test --silent
	@cd frontend && TARNWICK_BUILD_DIR=$(abspath $(BUILD_DIR)) npm run --silent test:e2e

# The end-to-end tests start their own Xvfb displays.
test-e2e:
	@TARNWICK_BUILD_DIR=$(abspath $(BUILD_DIR)) node --test --test-concurrency=1 tests/e2e/

bench: build
	@cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	@TARNWICK_BUILD_DIR=$(abspath $(BUILD_DIR)) $(XVFB) bench/run.sh

clean:
	@rm -rf $(BUILD_DIR)
