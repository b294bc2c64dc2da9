/* numeric/ — matrices and vectors of doubles in host memory, their products and inversions,
 * the least-squares parabola and its plotting.
 *
 * A Vector is a block of doubles whose length the caller knows. A Matrix is a null-terminated
 * array of row pointers, each row a block of its own; its row count is found by walking the
 * array and its column count is not stored (square operations take it equal to the rows).
 * Every block of a Matrix or Vector comes from user service 320 and goes back through 321
 * (Lib_matinv's permutation array through 322 / 323); whoever allocates a Matrix or Vector
 * releases it. A target must not share storage with an input. */
#ifndef ZENTHRAK_NUMERIC_H
#define ZENTHRAK_NUMERIC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef double *Vector;
typedef double **Matrix;

/* One sample of the fit: x, then y; an array of them is contiguous, 16 bytes a sample. */
typedef struct FitPoint {
    double x;
    double y;
} FitPoint;

/* Results of Lib_calcline besides 0 (the coefficients were stored). */
enum {
    FIT_BAD_COUNT = -1, /* fewer than 3 or more than 512 samples; nothing allocated */
    FIT_SINGULAR = -2,  /* |det| of the normal matrix not above 0.00001, or not a number, or
                           the samples on fewer than three distinct x (no one parabola fits
                           them, whatever the rounded determinant says) */
    FIT_NO_MEMORY = -3  /* the host had no memory for a work matrix or vector */
};

/* ---- Store: null when the host has no memory or a count is negative or too large ----- */
void *Lib_storealloc(int32_t bytes); /* user service 320, as it answers */
void Lib_storefree(void *block);     /* user service 321 */
Vector Lib_vecalloc(int32_t n);      /* n doubles, contents undefined */
void Lib_vecfree(Vector v);          /* releases a vector from Lib_vecalloc */
Matrix Lib_matalloc(int32_t rows, int32_t cols); /* contents undefined; nothing left on failure */
void Lib_matfree(Matrix m);                      /* rows in ascending order, then the array */
int32_t Lib_matrows(Matrix m);                   /* pointers before the terminator */
int32_t Lib_matorder(Matrix m);                  /* the same as Lib_matrows */

/* ---- Square operations: n is the row count; 0, or -1 for row counts that differ ------ */
int32_t Lib_matzero(Matrix a);                    /* a = 0; 0 */
int32_t Lib_matcopy(Matrix a, Matrix b);          /* b = a; -1 and nothing copied */
int32_t Lib_matmul(Matrix a, Matrix b, Matrix c); /* c = a·b; -1 and nothing written */
int32_t Lib_matvec(Vector y, Matrix a, Vector x); /* y = a·x; 0 */
int32_t Lib_vecmat(Vector y, Vector x, Matrix a); /* y = x·a; 0 */

/* ---- Products with explicit sizes ---------------------------------------------------- */
void Lib_matprod(int32_t m, int32_t p, int32_t q, Matrix a, Matrix b, Matrix c); /* c = a·b */
void Lib_matvecprod(int32_t m, int32_t n, Matrix a, Vector x, Vector y);         /* y = a·x */

/* ---- Inversions ---------------------------------------------------------------------- */
/* a replaced by its inverse, no pivoting: 0, or -1 at a pivot below 1e-9 in magnitude (or not
 * a number), a then partly transformed. */
int32_t Lib_matinvgj(Matrix a);
/* a (n × n) replaced by its LU factors read through perm (P·A = L·U, scaled partial
 * pivoting): the determinant, 0.0 for a zero row, a zero pivot, no memory or n <= 0. */
double Lib_ludecompose(int32_t n, Matrix a, int32_t *perm);
/* b = inverse of a, a left holding its LU factors: the determinant; 0.0 (b untouched) when a
 * is singular, has no rows, or work memory is lacking. */
double Lib_matinv(Matrix a, Matrix b);

/* ---- Least-squares parabola ---------------------------------------------------------- */
/* Fits y = a·x² + b·x + c to count samples (3..512): 0 with a, b, c stored, else
 * FIT_BAD_COUNT, FIT_SINGULAR or FIT_NO_MEMORY with the outputs untouched. Where every sample
 * is a whole number within 32 bits (every position the pointer reports), a, b and c are the
 * exact least-squares values rounded to the nearest double, worked out in exact integer
 * arithmetic; for other samples N⁻¹·v is refined against the samples in twice the double
 * precision, kept where it solves the normal equations better. The host calls are the same
 * either way. */
int32_t Lib_calcline(int32_t count, const FitPoint *points, double *a_out, double *b_out,
                     double *c_out);

/* ---- Plotting ------------------------------------------------------------------------ */
/* Draws y = a·x² + b·x + c at every integer x of the window (corners inclusive), joining
 * neighbours whose rows both lie in [y1, y2]: 0, or -1 (nothing drawn) unless
 * 0 <= x1 < x2 < width and 0 <= y1 < y2 < height. A row is the value truncated toward zero,
 * or the whole number it lies within min(3·DBL_EPSILON·(|a|x² + |b||x| + |c|), 2⁻²⁰) of;
 * wherever rounding could change the row, the value is taken exactly, as the polynomial of
 * these doubles, not as evaluated in doubles. So the exact fit of dots on whole rows draws
 * on those rows. */
int32_t Lib_drawparabola(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double a, double b,
                         double c);
/* A cross of two 41-pixel lines centred on (x, y); no range test. */
void Lib_drawcross(int32_t x, int32_t y);

#ifdef __cplusplus
}
#endif

#endif
