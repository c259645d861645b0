# make run    install what is missing, build Release and start the circus on this display
# make test   install what is missing, check the layers and the format, build the test build (ASan + UBSan,
#             warnings as errors), run CTest (TEST_JOBS tests at a time, one more than JOBS)
# make dev    the same build without unity batches in build/dev, where a changed file recompiles alone
#             (TARGET=name builds only that target); configures only the first time and installs
#             nothing; run its tests with ctest --test-dir build/dev (-LE slow leaves out the slow ones)
# make bench  build Release and run the benchmarks
# make install PREFIX=dir   build Release and install under dir (default /usr/local)
# make package              build Release and make a Debian package in build/release
# make crisis-weights       train the crisis recogniser's weights again on tools/crisis-weights/corpus
#                           (after a change to its reading, patterns or cues), in build/dev
.PHONY: deps run test dev bench clean layers install package release crisis-weights

JOBS ?= $(shell nproc)
# One test more than there are cores: many tests mostly wait (tests/CMakeLists.txt).
TEST_JOBS ?= $(shell echo $$(( $(JOBS) + 1 )))
TEST_DIR := build/test
DEV_DIR := build/dev
BENCH_DIR := build/release
PREFIX ?= /usr/local

run: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTT_BUILD_TESTS=OFF
	cmake --build $(BENCH_DIR) -j $(JOBS) --target tinkertent
	$(BENCH_DIR)/src/app/tinkertent

# The program and what an install lays out beside it (its data and icons).
release: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTT_BUILD_TESTS=OFF
	cmake --build $(BENCH_DIR) -j $(JOBS) --target tinkertent tt_icons

install: release
	cmake --install $(BENCH_DIR) --prefix $(PREFIX)

package: release
	cd $(BENCH_DIR) && cpack

deps:
	@bash scripts/install-deps.sh

# The tests run in the order their costs give (tests/CMakeLists.txt), not by the last run's times:
# the tests that take two places must come first, or they wait for the end.
test: deps
	python3 scripts/check-layers.py
	bash scripts/check-format.sh
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTT_SANITIZE=ON -DTT_WERROR=ON -DTT_BUILD_TESTS=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	rm -f $(TEST_DIR)/Testing/Temporary/CTestCostData.txt
	cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(TEST_JOBS)

# The edit loop: configured once, when build/dev has no build file yet (the build reconfigures
# itself when a CMakeLists.txt changes); packages come from make deps or make test.
dev:
	$(if $(wildcard $(DEV_DIR)/build.ninja),,cmake -S . -B $(DEV_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTT_SANITIZE=ON -DTT_WERROR=ON -DTT_BUILD_TESTS=ON -DCMAKE_UNITY_BUILD=OFF)
	cmake --build $(DEV_DIR) -j $(JOBS) $(if $(TARGET),--target $(TARGET))

# The weights are trained with the program's own reading, then built into it.
crisis-weights:
	$(MAKE) dev TARGET=tt_crisis_weights
	$(DEV_DIR)/tools/crisis-weights/tt_crisis_weights train -j $(JOBS) tools/crisis-weights/corpus src/chat/crisis/CrisisWeightsGenerated.cpp
	$(MAKE) dev TARGET=tt_crisis

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTT_BUILD_TESTS=OFF -DTT_BUILD_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/*_bench; do echo "== $$b"; $$b || exit 1; done
	@echo "== the whole program under a private X server"; bench/process-cpu.sh $(BENCH_DIR)/src/app/tinkertent 60

clean:
	rm -rf build

layers:
	python3 scripts/check-layers.py
