// The fit, the plotting and the host pools, each against a baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <cstdlib>
#include <random>
#include <vector>

#include "host/host.h"
#include "numeric/numeric.h"
#include "tolvan/seam/test_host.h"

namespace {

// A started host that records nothing, as a run without a trace.
struct QuietHost {
    tolvan::TestHost host;
    QuietHost() { host.host().set_call_observer(nullptr); }
};

std::vector<FitPoint> random_dots(int count) {
    std::mt19937 random{uint32_t(count)};
    std::vector<FitPoint> points(count);
    for (auto &p : points) p = {double(random() % 512), double(random() % 480)};
    return points;
}

// ---- The fit -------------------------------------------------------------------------------

void BM_Calcline(benchmark::State &state) {
    QuietHost quiet;
    auto points = random_dots(int(state.range(0)));
    double a, b, c;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Lib_calcline(int32_t(points.size()), points.data(), &a, &b, &c));
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_Calcline)->Arg(3)->Arg(64)->Arg(512);

// Dots anywhere within 32 bits, as far off the screen as the pointer may report: the exact
// fit's sums and Cramer's rule in 256-bit integers.
void BM_CalclineFarDots(benchmark::State &state) {
    QuietHost quiet;
    std::mt19937 random{uint32_t(state.range(0))};
    std::vector<FitPoint> points(size_t(state.range(0)));
    for (auto &p : points) p = {double(int32_t(random())), double(int32_t(random()))};
    double a, b, c;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Lib_calcline(int32_t(points.size()), points.data(), &a, &b, &c));
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_CalclineFarDots)->Arg(3)->Arg(64)->Arg(512);

// The fit's normal matrix alone, Xt.X of `count` dots by Lib_matprod(3, count, 3), against
// the plain loops that define it: each of the nine sums in its own pass over the rows.
struct DesignMatrices {
    std::vector<double> x, xt;
    std::vector<double *> x_rows, xt_rows;
    double n[9];
    double *n_rows[4] = {n, n + 3, n + 6, nullptr};
    explicit DesignMatrices(int count) : x(3 * count), xt(3 * count) {
        auto points = random_dots(count);
        for (int i = 0; i < count; ++i) {
            const double row[3] = {points[i].x * points[i].x, points[i].x, 1.0};
            for (int k = 0; k < 3; ++k) x[3 * i + k] = xt[k * count + i] = row[k];
        }
        for (int i = 0; i < count; ++i) x_rows.push_back(&x[3 * i]);
        for (int k = 0; k < 3; ++k) xt_rows.push_back(&xt[k * count]);
        x_rows.push_back(nullptr);
        xt_rows.push_back(nullptr);
    }
};

void BM_NormalMatrix(benchmark::State &state) {
    const int count = int(state.range(0));
    DesignMatrices d(count);
    for (auto _ : state) {
        Lib_matprod(3, count, 3, d.xt_rows.data(), d.x_rows.data(), d.n_rows);
        benchmark::DoNotOptimize(d.n);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NormalMatrix)->Arg(512);

[[gnu::noinline]] void plain_product(int m, int p, int q, double *const *a, double *const *b,
                                     double *const *c) {
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < q; ++j) {
            c[i][j] = 0.0;
            for (int k = 0; k < p; ++k) c[i][j] = c[i][j] + a[i][k] * b[k][j];
        }
}

void BM_NormalMatrixPlainLoops(benchmark::State &state) {
    const int count = int(state.range(0));
    DesignMatrices d(count);
    for (auto _ : state) {
        plain_product(3, count, 3, d.xt_rows.data(), d.x_rows.data(), d.n_rows);
        benchmark::DoNotOptimize(d.n);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NormalMatrixPlainLoops)->Arg(512);

// Baseline: the same normal equations, formed and solved by Eigen in ordinary heap memory.
void BM_EigenNormalEquations(benchmark::State &state) {
    auto points = random_dots(int(state.range(0)));
    const Eigen::Index n = Eigen::Index(points.size());
    for (auto _ : state) {
        Eigen::Matrix<double, Eigen::Dynamic, 3> x(n, 3);
        Eigen::VectorXd y(n);
        for (Eigen::Index i = 0; i < n; ++i) {
            double xi = points[i].x;
            x(i, 0) = xi * xi;
            x(i, 1) = xi;
            x(i, 2) = 1.0;
            y(i) = points[i].y;
        }
        Eigen::Matrix3d normal = x.transpose() * x;
        Eigen::Vector3d rhs = x.transpose() * y;
        Eigen::Vector3d coefficients = normal.partialPivLu().solve(rhs);
        benchmark::DoNotOptimize(coefficients);
    }
}
BENCHMARK(BM_EigenNormalEquations)->Arg(3)->Arg(64)->Arg(512);

// ---- Plotting ----------------------------------------------------------------------------

// A curve across the whole screen: every one of the 511 pieces drawn.
const double kA = 0.0015, kB = -0.75, kC = 330.0;

void BM_DrawParabola(benchmark::State &state) {
    QuietHost quiet;
    for (auto _ : state) benchmark::DoNotOptimize(Lib_drawparabola(0, 0, 511, 479, kA, kB, kC));
}
BENCHMARK(BM_DrawParabola);

// y = (x − 256)²/144 + 20 from its correctly rounded coefficients, all 511 pieces on the
// screen: whole at every twelfth x, where the value in doubles falls within its rounding of
// the row and the exact value decides.
void BM_DrawParabolaOnWholeRows(benchmark::State &state) {
    QuietHost quiet;
    const double a = 1.0 / 144, b = -512.0 / 144, c = 65536.0 / 144 + 20;
    for (auto _ : state) benchmark::DoNotOptimize(Lib_drawparabola(0, 0, 511, 479, a, b, c));
}
BENCHMARK(BM_DrawParabolaOnWholeRows);

// Baseline: the same 511 line calls with their ends worked out beforehand.
void BM_SameLineCallsAlone(benchmark::State &state) {
    QuietHost quiet;
    std::vector<int32_t> rows(512);
    for (int x = 0; x < 512; ++x) rows[x] = int32_t(kA * x * x + kB * x + kC);
    for (auto _ : state)
        for (int x = 1; x < 512; ++x)
            benchmark::DoNotOptimize(Lib_lineset(x - 1, rows[x - 1], x, rows[x]));
}
BENCHMARK(BM_SameLineCallsAlone);

// ---- Host pools --------------------------------------------------------------------------

// One request and its release of a row-sized block while `held` other blocks are held. The
// pools' request and release are inlined into the host's services; here each is a call of its
// own, as malloc and free are.
[[gnu::noinline]] void *pools_request(tolvan::Pools &pools, int64_t bytes) {
    return pools.allocate(1, bytes);
}
[[gnu::noinline]] void pools_release(tolvan::Pools &pools, void *p) {
    pools.release(1, p, nullptr);
}

void BM_PoolsRequestRelease(benchmark::State &state) {
    tolvan::Pools pools;
    std::vector<void *> held;
    for (int64_t i = 0; i < state.range(0); ++i) held.push_back(pools.allocate(1, 24 + i % 64));
    for (auto _ : state) {
        void *p = pools_request(pools, 24);
        benchmark::DoNotOptimize(p);
        pools_release(pools, p);
    }
}
BENCHMARK(BM_PoolsRequestRelease)->Arg(0)->Arg(1000)->Arg(100000);

void BM_MallocFree(benchmark::State &state) {
    std::vector<void *> held;
    for (int64_t i = 0; i < state.range(0); ++i) held.push_back(std::malloc(24 + i % 64));
    for (auto _ : state) {
        void *p = std::malloc(24);
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
    for (void *p : held) std::free(p);
}
BENCHMARK(BM_MallocFree)->Arg(0)->Arg(1000)->Arg(100000);

// The fit's pattern: 530 requests (512 rows of 24 bytes among them), then all released.
void BM_PoolsFitPattern(benchmark::State &state) {
    tolvan::Pools pools;
    std::vector<void *> blocks(530);
    for (auto _ : state) {
        for (size_t i = 0; i < blocks.size(); ++i)
            blocks[i] = pools_request(pools, i < 512 ? 24 : 4096);
        for (void *p : blocks) pools_release(pools, p);
    }
}
BENCHMARK(BM_PoolsFitPattern);

void BM_MallocFitPattern(benchmark::State &state) {
    std::vector<void *> blocks(530);
    for (auto _ : state) {
        for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = std::malloc(i < 512 ? 24 : 4096);
        for (void *p : blocks) std::free(p);
    }
}
BENCHMARK(BM_MallocFitPattern);

} // namespace

BENCHMARK_MAIN();
