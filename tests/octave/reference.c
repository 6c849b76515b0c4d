/*
 * kelmora_reference: the C interface of kelmora_array called directly from Octave, for the
 * tests of the +kelmora package. The inputs are given in the library's own layout (already
 * expanded to every state by the test, state i's fractions at y[i*count + j]) and the outputs
 * come back in that layout, as columns (the loading and the viscosity computed by the column
 * forms, which the gateway calls, and checked against the row forms: through_columns); the
 * data set is the one compiled into the library, or one read from a file:
 *
 *   [v, d1, d2, d3] = kelmora_reference(NAME, n, count, T, P, y, derivatives [, path])
 *       NAME a property ("loading", "loading_parameters", ...); T, P, y columns (an unused one
 *       may be []); derivatives false: the value alone, computed with NULL derivative
 *       pointers; path: a data set file, read for this call
 *   dh = kelmora_reference('heat_of_adsorption', count)
 *   old = kelmora_reference('round', MODE)   sets the rounding mode ('nearest', 'upward',
 *       'downward', 'towardzero'; '' leaves it) and returns the one that was set
 *   t = kelmora_reference('time', n, count, T, P, y, repeats)   seconds of each of `repeats`
 *       calls of kelmora_loading over the given buffers (after one call to warm them)
 *   a = kelmora_reference('output', n, count, how)   an n-by-count array and nothing else, for
 *       the benchmark: what the interpreter takes to give a MEX function such an array and
 *       take it back. how 'interpreter': made by the interpreter (builtin zeros), as the
 *       gateway makes its large outputs under Octave; 'mex': made here, not filled
 */
#define _POSIX_C_SOURCE 199309L /* clock_gettime */
#include <fenv.h>
#include <stdint.h>
#include <string.h>
#include <time.h>

#include "mex.h"

#include "kelmora_array.h"

static const double *column(const mxArray *a, size_t want, const char *name)
{
    if (mxIsEmpty(a))
        return NULL;
    if (!mxIsDouble(a) || mxIsComplex(a) || mxGetNumberOfElements(a) != want)
        mexErrMsgIdAndTxt("reference:arguments", "%s needs %zu real doubles", name, want);
    return mxGetPr(a);
}

static double *result(mxArray **slot, size_t n)
{
    *slot = mxCreateDoubleMatrix((mwSize)n, 1, mxREAL);
    return mxGetPr(*slot);
}

static const struct {
    const char *name;
    int mode;
} modes[] = {{"nearest", FE_TONEAREST}, {"upward", FE_UPWARD}, {"downward", FE_DOWNWARD},
             {"towardzero", FE_TOWARDZERO}};

static void round_command(mxArray *plhs[], const mxArray *mode)
{
    char name[32];
    int now = fegetround();
    plhs[0] = mxCreateString("unknown");
    for (size_t i = 0; i < sizeof modes / sizeof modes[0]; i++)
        if (modes[i].mode == now)
            plhs[0] = mxCreateString(modes[i].name);
    if (mxGetString(mode, name, sizeof name) != 0 || name[0] == '\0')
        return;
    for (size_t i = 0; i < sizeof modes / sizeof modes[0]; i++)
        if (strcmp(name, modes[i].name) == 0) {
            fesetround(modes[i].mode);
            return;
        }
    mexErrMsgIdAndTxt("reference:arguments", "no rounding mode '%s'", name);
}

/* The loading or the viscosity as the gateway calls them, the library's column forms (y and
 * the outputs transposed here into their layout and back), and the row forms as well over the
 * same states, whose every element must be the same but for a NaN's bits (which of two NaN
 * operands a sum or product passes on is the compiler's choice in either form): the outputs
 * are the column forms', in the row layout. */
static int through_columns(const kelmora_data_set *ds, int loading, size_t n, int64_t c, const double *T,
                           const double *P, const double *y, int derivatives, mxArray *plhs[])
{
    const size_t cc = (size_t)c, outputs = derivatives ? (loading ? 4 : 3) : 1;
    const size_t width[4] = {loading ? cc : 1, loading ? cc : 1, cc, cc * cc};
    double *rows[4] = {NULL, NULL, NULL, NULL}, *cols[4] = {NULL, NULL, NULL, NULL};
    double *yc = mxMalloc(n * cc * sizeof *yc + 1);
    int rc, rc_rows;
    for (size_t i = 0; i < n; i++)
        for (size_t j = 0; j < cc; j++)
            yc[j * n + i] = y[i * cc + j];
    for (size_t o = 0; o < outputs; o++) {
        rows[o] = result(&plhs[o], n * width[o]);
        cols[o] = mxMalloc(n * width[o] * sizeof *cols[o] + 1);
    }
    if (loading) {
        rc = kelmora_loading_columns(ds, n, c, T, P, yc, cols[0], cols[1], cols[2], cols[3]);
        rc_rows = kelmora_loading(ds, n, c, T, P, y, rows[0], rows[1], rows[2], rows[3]);
    } else {
        rc = kelmora_viscosity_columns(ds, n, c, T, yc, cols[0], cols[1], cols[2]);
        rc_rows = kelmora_viscosity(ds, n, c, T, y, rows[0], rows[1], rows[2]);
    }
    if (rc != rc_rows)
        mexErrMsgIdAndTxt("reference:columns", "the column form returns %d, the row form %d", rc, rc_rows);
    for (size_t o = 0; o < outputs && rc == KELMORA_OK; o++)
        for (size_t i = 0; i < n; i++)
            for (size_t r = 0; r < width[o]; r++) {
                /* Value r of state i: in the column layout at column r (for dq/dy, r = j*c + k
                 * in the row layout, column k*c + j). */
                const size_t at = (o == 3 ? (r % cc) * cc + r / cc : r) * n + i;
                const double a = cols[o][at], b = rows[o][i * width[o] + r];
                uint64_t ba, bb;
                memcpy(&ba, &a, sizeof a);
                memcpy(&bb, &b, sizeof b);
                if (ba != bb && !(a != a && b != b))
                    mexErrMsgIdAndTxt("reference:columns",
                                      "output %zu of state %zu, value %zu: the column form gives %a, the row form %a",
                                      o, i, r, a, b);
                rows[o][i * width[o] + r] = a;
            }
    for (size_t o = 0; o < outputs; o++)
        mxFree(cols[o]);
    mxFree(yc);
    return rc;
}

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    char name[64];
    size_t n;
    int64_t c;
    const double *T, *P, *y;
    double *out[4] = {NULL, NULL, NULL, NULL};
    kelmora_data_set *ds = NULL;
    int derivatives, rc = KELMORA_OK;

    if (nrhs < 2 || mxGetString(prhs[0], name, sizeof name) != 0)
        mexErrMsgIdAndTxt("reference:arguments", "kelmora_reference(NAME, ...)");
    if (strcmp(name, "round") == 0) {
        round_command(plhs, prhs[1]);
        return;
    }
    if (strcmp(name, "output") == 0 && nrhs == 4) {
        mwSize size[2];
        char how[16];
        size[0] = (mwSize)mxGetScalar(prhs[1]);
        size[1] = (mwSize)mxGetScalar(prhs[2]);
        if (mxGetString(prhs[3], how, sizeof how) != 0)
            how[0] = '\0';
        if (strcmp(how, "interpreter") == 0) {
            mxArray *in[2];
            in[0] = mxCreateString("zeros");
            in[1] = mxCreateDoubleMatrix(1, 2, mxREAL);
            mxGetPr(in[1])[0] = (double)size[0];
            mxGetPr(in[1])[1] = (double)size[1];
            mexCallMATLAB(1, plhs, 2, in, "builtin");
            mxDestroyArray(in[0]);
            mxDestroyArray(in[1]);
        } else if (strcmp(how, "mex") == 0) {
            plhs[0] = mxCreateUninitNumericArray(2, size, mxDOUBLE_CLASS, mxREAL);
        } else {
            mexErrMsgIdAndTxt("reference:arguments", "kelmora_reference('output', n, count, 'interpreter' or 'mex')");
        }
        return;
    }
    if (strcmp(name, "heat_of_adsorption") == 0) {
        c = (int64_t)mxGetScalar(prhs[1]);
        rc = kelmora_heat_of_adsorption(NULL, c, result(&plhs[0], (size_t)c));
        if (rc != KELMORA_OK)
            mexErrMsgIdAndTxt("reference:library", "%s", kelmora_error_message(rc));
        return;
    }
    if (nrhs != 7 && nrhs != 8)
        mexErrMsgIdAndTxt("reference:arguments", "kelmora_reference(NAME, n, count, T, P, y, derivatives [, path])");
    n = (size_t)mxGetScalar(prhs[1]);
    c = (int64_t)mxGetScalar(prhs[2]);
    T = column(prhs[3], n, "T");
    P = column(prhs[4], n, "P");
    y = column(prhs[5], n * (size_t)c, "y");
    derivatives = mxGetScalar(prhs[6]) != 0.0;
    if (nrhs == 8) {
        char path[4096], message[4096 + 256];
        if (mxGetString(prhs[7], path, sizeof path) != 0)
            mexErrMsgIdAndTxt("reference:arguments", "the path of a data set file");
        if (kelmora_data_set_read(path, &ds, message, sizeof message) != 0)
            mexErrMsgIdAndTxt("reference:dataSet", "%s", message);
    }

    if (strcmp(name, "time") == 0) {
        /* The loading alone, into one output buffer made here, as a C program calls it. */
        size_t repeats = (size_t)mxGetScalar(prhs[6]);
        double *q = mxMalloc(n * (size_t)c * sizeof *q), *t = result(&plhs[0], repeats);
        rc = kelmora_loading(NULL, n, c, T, P, y, q, NULL, NULL, NULL);
        for (size_t r = 0; r < repeats && rc == KELMORA_OK; r++) {
            struct timespec a, b;
            clock_gettime(CLOCK_MONOTONIC, &a);
            rc = kelmora_loading(NULL, n, c, T, P, y, q, NULL, NULL, NULL);
            clock_gettime(CLOCK_MONOTONIC, &b);
            t[r] = (double)(b.tv_sec - a.tv_sec) + 1e-9 * (double)(b.tv_nsec - a.tv_nsec);
        }
        mxFree(q);
    } else if (strcmp(name, "molecular_weight") == 0) {
        rc = kelmora_molecular_weight(ds, n, c, y, result(&plhs[0], n));
    } else if (strcmp(name, "enthalpy") == 0 || strcmp(name, "heat_capacity") == 0) {
        out[0] = result(&plhs[0], n);
        if (derivatives)
            out[1] = result(&plhs[1], n);
        rc = (name[0] == 'e' ? kelmora_enthalpy : kelmora_heat_capacity)(ds, n, c, T, y, out[0], out[1]);
    } else if (strcmp(name, "loading") == 0 || strcmp(name, "viscosity") == 0) {
        rc = through_columns(ds, name[0] == 'l', n, c, T, P, y, derivatives, plhs);
    } else if (strcmp(name, "loading_parameters") == 0) {
        /* The row form, the only one, as the gateway calls it. */
        out[0] = result(&plhs[0], n * (size_t)c);
        for (int o = 1; o < 4 && derivatives; o++)
            out[o] = result(&plhs[o], n * (size_t)c * (size_t)c);
        rc = kelmora_loading_parameters(ds, n, c, T, P, y, out[0], out[1], out[2], out[3]);
    } else if (strcmp(name, "mass_transfer") == 0) {
        out[0] = result(&plhs[0], n * (size_t)c);
        if (derivatives)
            out[1] = result(&plhs[1], n * (size_t)c);
        rc = kelmora_mass_transfer(ds, n, c, P, out[0], out[1]);
    } else {
        kelmora_data_set_free(ds);
        mexErrMsgIdAndTxt("reference:arguments", "no function '%s'", name);
    }
    (void)nlhs;
    kelmora_data_set_free(ds);
    if (rc != KELMORA_OK)
        mexErrMsgIdAndTxt("reference:library", "%s", kelmora_error_message(rc));
}
