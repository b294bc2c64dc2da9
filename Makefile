# The two commands a newcomer needs:  make run  and  make test.
.PHONY: run test build setup bench clean

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO_OUT := build/demo

setup:
	@scripts/setup.sh

build: setup
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

# With a display the window opens; without one the demo script plays headless.
run: build
	@scripts/run-demo.sh build/default/zenthrak $(DEMO_OUT)

test: setup
	@scripts/test-all.sh

bench: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@scripts/run-bench.sh build/release

clean:
	rm -rf build
