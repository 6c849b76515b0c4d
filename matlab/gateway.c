/*
 * kelmora.gateway: the MEX function behind the +kelmora package, for MATLAB and GNU Octave.
 *
 * The M-files of +kelmora call it as kelmora.gateway(NAME, ...): NAME is a property
 * ("loading", "viscosity", ...) followed by that function's arguments, or one of the data
 * set commands "read", "builtin", "free", "open", or "version". It checks every argument,
 * broadcasts T and P against the states of y as MATLAB's implicit expansion does, and hands
 * kelmora_array the states in its own layout, a block at a time; where nothing expands, the
 * loading and the viscosity go to the library's column forms, which take MATLAB's layout as
 * it stands, in one call over MATLAB's arrays.
 *
 * Layout: the states run along the first dimensions, the components along the last: y is
 * [S..., count] (an n-by-count matrix for a column of n states); a property of the mixture
 * has the shape S of the states, a property of each component [S..., count], and dq/dy
 * [S..., count, count] with dq.dy(i, j, k) = d q_j / d y_k. T and P are of any shape that
 * expands against S.
 *
 * Only the returned arrays are allocated (reading a data set aside, and the small arguments
 * of one call into the interpreter per large output under Octave): blocks of states are
 * reordered through a buffer on the stack of the call, and an evaluation uses no static
 * state, so calls from several threads share nothing but the table of open data sets (see
 * there). The floating-point control state is the caller's: nothing here sets it, and the
 * values are only moved, never computed. The source uses only the C API that MATLAB's mex
 * and Octave's mkoctfile --mex have in common (and, where the compiler offers them, SSE2's
 * streaming stores).
 */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "mex.h"

#include "kelmora_array.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define STREAMING_STORES 1
#else
#define STREAMING_STORES 0
#endif

/* Outputs of at least this many doubles (2 MB) are written past the caches (put_column). */
#define STREAM_FROM 262144

#if MX_HAS_INTERLEAVED_COMPLEX
#define DOUBLES(a) mxGetDoubles(a)
#else
#define DOUBLES(a) mxGetPr(a)
#endif

/* The properties the gateway evaluates, in the order of the table below. */
enum property {
    MOLECULAR_WEIGHT,
    HEAT_OF_ADSORPTION,
    ENTHALPY,
    HEAT_CAPACITY,
    LOADING,
    LOADING_PARAMETERS,
    MASS_TRANSFER,
    VISCOSITY,
    PROPERTIES
};

/* ------------------------------------------------------------------------------------------
 * kelmora_array as this gateway calls it: every call into the library is in this block. A
 * data set is the library's; NULL is the one compiled into it.
 * ---------------------------------------------------------------------------------------- */
typedef kelmora_data_set data_set;

static const data_set *or_builtin(const data_set *ds) { return ds ? ds : kelmora_builtin(); }

static int64_t library_component_count(const data_set *ds) { return kelmora_component_count(or_builtin(ds)); }

static const char *library_data_set_name(const data_set *ds) { return kelmora_data_set_name(or_builtin(ds)); }

static const char *library_component_name(const data_set *ds, int64_t j)
{
    return kelmora_component_name(or_builtin(ds), j);
}

static int library_data_set_read(const char *path, data_set **ds, char *message, size_t size)
{
    return kelmora_data_set_read(path, ds, message, size);
}

static void library_data_set_free(data_set *ds) { kelmora_data_set_free(ds); }

/* One call of a property function: the inputs it does not take are ignored, out[0] is the
 * value and out[1..] the derivatives in the library's order (NULL: not computed). */
static int library_evaluate(enum property p, const data_set *ds, size_t n, int64_t count,
                            const double *T, const double *P, const double *y, double *const out[4])
{
    switch (p) {
    case MOLECULAR_WEIGHT: return kelmora_molecular_weight(ds, n, count, y, out[0]);
    case HEAT_OF_ADSORPTION: return kelmora_heat_of_adsorption(ds, count, out[0]);
    case ENTHALPY: return kelmora_enthalpy(ds, n, count, T, y, out[0], out[1]);
    case HEAT_CAPACITY: return kelmora_heat_capacity(ds, n, count, T, y, out[0], out[1]);
    case LOADING: return kelmora_loading(ds, n, count, T, P, y, out[0], out[1], out[2], out[3]);
    case LOADING_PARAMETERS:
        return kelmora_loading_parameters(ds, n, count, T, P, y, out[0], out[1], out[2], out[3]);
    case MASS_TRANSFER: return kelmora_mass_transfer(ds, n, count, P, out[0], out[1]);
    case VISCOSITY: return kelmora_viscosity(ds, n, count, T, y, out[0], out[1], out[2]);
    default: return KELMORA_ERROR_NULL;
    }
}

/* The same over the column layout, MATLAB's own (the loading and the viscosity only): y and
 * every output as n-by-count (-by-count) arrays. */
static int library_evaluate_columns(enum property p, const data_set *ds, size_t n, int64_t count,
                                    const double *T, const double *P, const double *y, double *const out[4])
{
    switch (p) {
    case LOADING: return kelmora_loading_columns(ds, n, count, T, P, y, out[0], out[1], out[2], out[3]);
    case VISCOSITY: return kelmora_viscosity_columns(ds, n, count, T, y, out[0], out[1], out[2]);
    default: return KELMORA_ERROR_NULL;
    }
}

static int has_column_form(enum property p) { return p == LOADING || p == VISCOSITY; }

static const char *library_message(int code) { return kelmora_error_message(code); }
static const char *library_version(void) { return kelmora_version(); }
/* ---------------------------------------------------------------------------------------- */

/* Which inputs a property takes, in the order of its arguments. */
#define IN_T 1u
#define IN_P 2u
#define IN_Y 4u
#define IN_COUNT 8u /* an optional count of components after the other inputs */

/* The shape of an output: one value per state, one per component, one per pair of them. */
enum kind { MIXTURE, COMPONENT, PAIR };

static const struct property_info {
    const char *name;
    const char *arguments; /* for the message about the number of arguments */
    unsigned inputs;
    int outputs; /* the value and its derivatives */
    enum kind kind[4];
    const char *field[4]; /* the derivatives' fields (field[0] is unused) */
} properties[PROPERTIES] = {
    {"molecular_weight", "(y)", IN_Y, 1, {MIXTURE}, {NULL}},
    {"heat_of_adsorption", "([count])", IN_COUNT, 1, {COMPONENT}, {NULL}},
    {"enthalpy", "(T, y)", IN_T | IN_Y, 2, {MIXTURE, MIXTURE}, {NULL, "dT"}},
    {"heat_capacity", "(T, y)", IN_T | IN_Y, 2, {MIXTURE, MIXTURE}, {NULL, "dT"}},
    {"loading", "(T, P, y)", IN_T | IN_P | IN_Y, 4, {COMPONENT, COMPONENT, COMPONENT, PAIR},
     {NULL, "dT", "dP", "dy"}},
    {"loading_parameters", "(T, P, y)", IN_T | IN_P | IN_Y, 4, {COMPONENT, PAIR, PAIR, PAIR},
     {NULL, "dISOA", "dISOB", "dISOHEAT"}},
    {"mass_transfer", "(P, [count])", IN_P | IN_COUNT, 2, {COMPONENT, COMPONENT}, {NULL, "dP"}},
    {"viscosity", "(T, y)", IN_T | IN_Y, 3, {MIXTURE, MIXTURE, COMPONENT}, {NULL, "dT", "dy"}},
};

/* ------------------------------------------------------------------------------------------
 * Data sets read by this gateway: the handles the kelmora.DataSet objects hold are numbers
 * looked up here, so a stale or made-up number is an error, never a dangling pointer. While
 * one is open the MEX file stays locked in memory, so no object outlives its data set.
 * The table is the interpreter's state, not an evaluation's: it is read and changed only by
 * the commands "read", "free" and "open" and by the look-up of a 'DataSet' option, each of
 * which calls the MEX API (mxGetProperty, mexLock, mexUnlock, mexErrMsgIdAndTxt) as well,
 * and neither MATLAB nor Octave allows that API to be called other than from the thread the
 * interpreter runs the MEX function on, one call at a time; so no two threads ever touch
 * the table together, and it needs no lock.
 * ---------------------------------------------------------------------------------------- */
struct open_set {
    double id;
    data_set *ds;
};
static struct open_set *open_sets = NULL;
static size_t open_count = 0, open_capacity = 0;
static double last_id = 0.0;

static void free_all_sets(void)
{
    for (size_t i = 0; i < open_count; i++)
        library_data_set_free(open_sets[i].ds);
    free(open_sets);
    open_sets = NULL;
    open_count = open_capacity = 0;
}

/* The data set of handle `id` (0: the built-in one, NULL), or an error naming `where`. */
static const data_set *find_set(double id, const char *where)
{
    if (id == 0.0)
        return NULL;
    for (size_t i = 0; i < open_count; i++)
        if (open_sets[i].id == id)
            return open_sets[i].ds;
    mexErrMsgIdAndTxt("kelmora:dataSet", "%s: the data set has been released", where);
    return NULL;
}

/* ------------------------------------------------------------------------------------------
 * Arguments.
 * ---------------------------------------------------------------------------------------- */
#define MAX_DIMS 32
#define NAME_SIZE 64

/* A text argument (char row or string scalar) into `text`; 0 if the argument is not text. */
static int text_of(const mxArray *a, char *text, size_t size)
{
    mxArray *converted = NULL;
    int ok;
    if (mxIsClass(a, "string")) {
        /* (A string scalar of MATLAB: its char form is what mxGetString reads.) */
        mxArray *in[1];
        in[0] = (mxArray *)a;
        if (mexCallMATLAB(1, &converted, 1, in, "char") != 0)
            return 0;
        a = converted;
    }
    ok = mxIsChar(a) && mxGetM(a) <= 1 && mxGetString(a, text, (mwSize)size) == 0;
    if (converted)
        mxDestroyArray(converted);
    return ok;
}

static int is_text(const mxArray *a) { return mxIsChar(a) || mxIsClass(a, "string"); }

/* A shape: its dimensions with the trailing ones dropped (a scalar has none). */
struct shape {
    int dims;
    mwSize size[MAX_DIMS];
};

static void trim(struct shape *s)
{
    while (s->dims > 0 && s->size[s->dims - 1] == 1)
        s->dims--;
}

static size_t elements(const struct shape *s)
{
    size_t n = 1;
    for (int d = 0; d < s->dims; d++)
        n *= (size_t)s->size[d];
    return n;
}

static mwSize dim(const struct shape *s, int d) { return d < s->dims ? s->size[d] : 1; }

/* "3x1", as MATLAB writes a size (at least two dimensions). */
static void size_text(const struct shape *s, char *text, size_t size)
{
    size_t used = 0;
    text[0] = '\0';
    for (int d = 0; d < (s->dims < 2 ? 2 : s->dims) && used < size; d++)
        used += (size_t)snprintf(text + used, size - used, d ? "x%lld" : "%lld", (long long)dim(s, d));
}

/* A real double array, or an error naming it as the user called it. */
static void check_double(const char *function, const char *name, const mxArray *a)
{
    const char *what = NULL;
    if (mxIsSparse(a))
        what = "sparse";
    else if (!mxIsDouble(a))
        what = mxGetClassName(a);
    else if (mxIsComplex(a))
        what = "complex";
    if (what)
        mexErrMsgIdAndTxt("kelmora:type", "kelmora.%s: %s is %s; kelmora takes real double arrays",
                          function, name, what);
}

static struct shape shape_of(const mxArray *a)
{
    struct shape s;
    mwSize n = mxGetNumberOfDimensions(a);
    const mwSize *size = mxGetDimensions(a);
    s.dims = 0;
    for (mwSize d = 0; d < n; d++) {
        if (s.dims == MAX_DIMS && size[d] != 1)
            mexErrMsgIdAndTxt("kelmora:shape", "an array has more than %d dimensions", MAX_DIMS);
        if (s.dims < MAX_DIMS)
            s.size[s.dims++] = size[d];
    }
    trim(&s);
    return s;
}

/* The count of components: a real double scalar holding a whole number from 1 to `limit`. */
static int64_t count_of(const char *function, const mxArray *a, int64_t limit)
{
    double c;
    if (!mxIsDouble(a) || mxIsComplex(a) || mxIsSparse(a) || mxGetNumberOfElements(a) != 1)
        mexErrMsgIdAndTxt("kelmora:count", "kelmora.%s: count is a real double scalar, 1 to %lld",
                          function, (long long)limit);
    c = mxGetScalar(a);
    if (!(c >= 1.0 && c <= (double)limit && c == (double)(int64_t)c))
        mexErrMsgIdAndTxt("kelmora:count", "kelmora.%s: count is the number of components, 1 to %lld, not %.17g",
                          function, (long long)limit, c);
    return (int64_t)c;
}

/* Name-value options from prhs[first] on: 'DataSet', a kelmora.DataSet. Returns its handle. */
static double options(const char *function, int nrhs, const mxArray *prhs[], int first)
{
    double id = 0.0;
    char name[NAME_SIZE], lower[NAME_SIZE];
    if ((nrhs - first) % 2 != 0)
        mexErrMsgIdAndTxt("kelmora:arguments", "kelmora.%s: options come in name-value pairs", function);
    for (int i = first; i < nrhs; i += 2) {
        const mxArray *value = prhs[i + 1], *handle;
        size_t k;
        if (!text_of(prhs[i], name, sizeof name))
            mexErrMsgIdAndTxt("kelmora:arguments", "kelmora.%s: argument %d is not an option name",
                              function, i);
        for (k = 0; name[k]; k++)
            lower[k] = name[k] >= 'A' && name[k] <= 'Z' ? (char)(name[k] - 'A' + 'a') : name[k];
        lower[k] = '\0';
        if (strcmp(lower, "dataset") != 0)
            mexErrMsgIdAndTxt("kelmora:arguments", "kelmora.%s: unknown option '%s'; the option is 'DataSet'",
                              function, name);
        if (!mxIsClass(value, "kelmora.DataSet") || mxGetNumberOfElements(value) != 1)
            mexErrMsgIdAndTxt("kelmora:dataSet", "kelmora.%s: 'DataSet' takes a kelmora.DataSet (from kelmora.data_set), not a %s",
                              function, mxGetClassName(value));
        handle = mxGetProperty(value, 0, "Id");
        if (!handle || !mxIsDouble(handle) || mxGetNumberOfElements(handle) != 1)
            mexErrMsgIdAndTxt("kelmora:dataSet", "kelmora.%s: the data set has been deleted", function);
        id = mxGetScalar(handle);
    }
    return id;
}

/* ------------------------------------------------------------------------------------------
 * Broadcasting and the reordering of a block of states.
 * ---------------------------------------------------------------------------------------- */

/* An input's walk over the states: its element offset at the current state. */
struct walk {
    const double *data;
    size_t stride[MAX_DIMS]; /* 0 along a dimension the input expands over */
    size_t index[MAX_DIMS];
    size_t offset;
    int full;     /* the input has the states' shape: its offset is the state */
    int constant; /* one value for every state */
};

static void walk_init(struct walk *w, const double *data, const struct shape *in, const struct shape *states)
{
    size_t step = 1;
    w->data = data;
    w->full = 1;
    w->constant = 1;
    for (int d = 0; d < states->dims; d++) {
        mwSize n = dim(in, d);
        w->stride[d] = n == 1 ? 0 : step;
        if (n != states->size[d])
            w->full = 0;
        if (w->stride[d] != 0)
            w->constant = 0;
        step *= (size_t)n;
    }
}

/* Positions the walk at state s (the states' linear index, first dimension fastest). */
static void walk_seek(struct walk *w, const struct shape *states, size_t s)
{
    w->offset = 0;
    for (int d = 0; d < states->dims; d++) {
        w->index[d] = s % (size_t)states->size[d];
        s /= (size_t)states->size[d];
        w->offset += w->index[d] * w->stride[d];
    }
}

static void walk_next(struct walk *w, const struct shape *states)
{
    for (int d = 0; d < states->dims; d++) {
        w->offset += w->stride[d];
        if (++w->index[d] < (size_t)states->size[d])
            return;
        w->offset -= w->index[d] * w->stride[d];
        w->index[d] = 0;
    }
}

/* The `per` values of an input at states s to s + m - 1, in the library's row layout or
 * (`columns`) its column layout over the block: value r of state i (the input's element offset
 * + r*stride) at buf[i*per + r], or at buf[r*m + i]. */
static void gather(struct walk *w, const struct shape *states, size_t s, size_t m, size_t per,
                   size_t stride, int columns, double *buf)
{
    const size_t along = columns ? 1 : per, across = columns ? m : 1;
    if (w->full && columns) {
        for (size_t r = 0; r < per; r++)
            memcpy(buf + r * m, w->data + r * stride + s, m * sizeof *buf);
    } else if (w->full && per == 2) {
        /* (Two components, the common case, in one pass.) */
        const double *a = w->data + s, *b = w->data + stride + s;
        for (size_t i = 0; i < m; i++) {
            buf[2 * i] = a[i];
            buf[2 * i + 1] = b[i];
        }
    } else if (w->full) {
        for (size_t r = 0; r < per; r++) {
            const double *column = w->data + r * stride + s;
            for (size_t i = 0; i < m; i++)
                buf[i * per + r] = column[i];
        }
    } else if (w->constant) {
        for (size_t i = 0; i < m; i++)
            for (size_t r = 0; r < per; r++)
                buf[i * along + r * across] = w->data[r * stride];
    } else {
        walk_seek(w, states, s);
        for (size_t i = 0; i < m; i++) {
            for (size_t r = 0; r < per; r++)
                buf[i * along + r * across] = w->data[w->offset + r * stride];
            walk_next(w, states);
        }
    }
}

/* One column of an output from a block in the library's layout: column[i] = from[i*per]. An
 * output larger than the caches is written with stores that bypass them where the processor
 * has them (SSE2: every x86-64): its lines are then neither read before being written nor
 * left to push the inputs of the next blocks out. */
static void put_column(double *column, const double *from, size_t m, size_t per, int stream)
{
    size_t i = 0;
#if STREAMING_STORES
    if (stream) {
        if (((uintptr_t)column & 15u) != 0 && m > 0) {
            column[0] = from[0];
            i = 1;
        }
        for (; i + 2 <= m; i += 2)
            _mm_stream_pd(column + i, _mm_set_pd(from[(i + 1) * per], from[i * per]));
    }
#else
    (void)stream;
#endif
    for (; i < m; i++)
        column[i] = from[i * per];
}

/* A block of `per` values per state (the library's row layout) into the output's columns:
 * value r of state i goes to out[s + i + r*n]. For the derivatives of each component by each
 * (pairs: per = count^2), the library's value r = j*count + k, d q_j / d y_k, goes to column
 * j + count*k, so that d.dy(i, j, k) is that derivative. From the column layout over the
 * block (`columns`: value r of state i at buf[r*m + i], dq_dy's already in MATLAB's order),
 * each of the block's columns is one run. */
static void scatter(const double *buf, size_t m, size_t per, size_t pairs_of, int columns, double *out,
                    size_t s, size_t n, int stream)
{
    for (size_t r = 0; r < per; r++) {
        size_t to = pairs_of && !columns ? r / pairs_of + pairs_of * (r % pairs_of) : r;
        if (columns)
            put_column(out + to * n + s, buf + r * m, m, 1, stream);
        else
            put_column(out + to * n + s, buf + r, m, per, stream);
    }
}

/* The broadcast shape of the given shapes, or an error listing them. */
static struct shape broadcast(const char *function, int k, const char *const names[],
                              const struct shape *const shapes[])
{
    struct shape s;
    s.dims = 0;
    for (int i = 0; i < k; i++)
        if (shapes[i]->dims > s.dims)
            s.dims = shapes[i]->dims;
    for (int d = 0; d < s.dims; d++) {
        s.size[d] = 1;
        for (int i = 0; i < k; i++) {
            mwSize n = dim(shapes[i], d);
            if (n == 1 || n == s.size[d])
                continue;
            if (s.size[d] == 1) {
                s.size[d] = n;
                continue;
            }
            {
                char text[512], one[128];
                size_t used = 0;
                for (int j = 0; j < k; j++) {
                    size_text(shapes[j], one, sizeof one);
                    used += (size_t)snprintf(text + used, sizeof text - used, "%s%s %s",
                                             j ? ", " : "", names[j], one);
                    if (used >= sizeof text)
                        break;
                }
                mexErrMsgIdAndTxt("kelmora:shape", "kelmora.%s: shapes do not expand against each other: %s",
                                  function, text);
            }
        }
    }
    trim(&s);
    return s;
}

/* Outputs of at least this many doubles (128 KB) are asked of Octave rather than made here:
 * from about there on the copy costs more than the call into the interpreter. */
#define FROM_INTERPRETER 16384

/* An array of zeros made by the interpreter (builtin("zeros", size)), or NULL. Octave copies
 * every array a MEX function makes when it returns it, but returns an array it made itself
 * as it stands; such an array is new and held by nothing else, so writing its elements
 * changes no other variable. "builtin" reaches Octave's own zeros whatever the path holds;
 * anything else than a real double array of the size asked for is not used. */
static mxArray *interpreter_zeros(int dims, const mwSize *size, size_t n)
{
    mxArray *in[2], *a = NULL;
    double *d;
    int ok;
    in[0] = mxCreateString("zeros");
    in[1] = mxCreateDoubleMatrix(1, (mwSize)dims, mxREAL);
    d = DOUBLES(in[1]);
    for (int k = 0; k < dims; k++)
        d[k] = (double)size[k];
    ok = mexCallMATLAB(1, &a, 2, in, "builtin") == 0;
    mxDestroyArray(in[0]);
    mxDestroyArray(in[1]);
    if (!ok || !a)
        return NULL;
    ok = mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a) && mxGetNumberOfElements(a) == n &&
         (int)mxGetNumberOfDimensions(a) <= dims && DOUBLES(a) != NULL;
    for (int k = 0; ok && k < (int)mxGetNumberOfDimensions(a); k++)
        ok = mxGetDimensions(a)[k] == size[k];
    if (!ok) {
        mxDestroyArray(a);
        return NULL;
    }
    return a;
}

/* An output array of doubles, not filled by the gateway (each element is written before it
 * is returned). */
static mxArray *output(const struct shape *states, enum kind kind, int64_t count, double **data)
{
    mwSize size[MAX_DIMS + 2];
    int dims = 0;
    size_t n = 1;
    mxArray *a = NULL;
    for (int d = 0; d < states->dims; d++)
        size[dims++] = states->size[d];
    if (dims == 0 && kind != MIXTURE)
        size[dims++] = 1;
    if (kind != MIXTURE)
        size[dims++] = (mwSize)count;
    if (kind == PAIR)
        size[dims++] = (mwSize)count;
    while (dims < 2)
        size[dims++] = 1;
    for (int d = 0; d < dims; d++)
        n *= (size_t)size[d];
#if defined(HAVE_OCTAVE)
    if (n >= FROM_INTERPRETER)
        a = interpreter_zeros(dims, size, n);
#endif
    if (!a)
        a = mxCreateUninitNumericArray((mwSize)dims, size, mxDOUBLE_CLASS, mxREAL);
    *data = DOUBLES(a);
    return a;
}

/* Blocks of states are reordered through a buffer on the stack of the call, so that calls
 * from several threads share nothing; 48 KB, which any thread's stack affords. A block is a
 * multiple of the library's own blocks, so that every state falls at the same place of them
 * as in one call over all the states (where NaNs arise, the path a state takes may decide the
 * NaN's bits): the library's loops take 64 states at a time for one or two components (16
 * without AVX2) and 16 for more. A block fills as much of the buffer as it can (the whole
 * buffer stays in the processor's first two caches between the reordering and the call, and
 * fewer, longer runs over each column cost less than more, shorter ones), and takes at least
 * one of the library's blocks; the widest call, the loading of MAX_COMPONENTS components with
 * its derivatives, needs 16 * (2 + 4 * 16 + 16 * 16) = 5152 doubles for one (the loading's
 * derivatives by the isotherm's parameters, evaluated one at a time for so many components,
 * 16 * (2 + 2 * 16 + 16 * 16) = 4640). */
#define MAX_COMPONENTS 16
#define BLOCK_DOUBLES 6144 /* 48 KB */

/* A status of the library other than KELMORA_OK as the error it is, naming the function called
 * (the row or the column form). */
static void refused(const struct property_info *info, int columns, int rc)
{
    if (rc != KELMORA_OK)
        mexErrMsgIdAndTxt("kelmora:library", "kelmora.%s: kelmora_%s%s: %s (status %d)", info->name, info->name,
                          columns ? "_columns" : "", library_message(rc), rc);
}

/* The value as the first output and, asked for, the derivatives as a struct the second. */
static void give(const struct property_info *info, int nlhs, mxArray *plhs[], mxArray *const arrays[4])
{
    plhs[0] = arrays[0];
    if (nlhs >= 2) {
        const char *fields[3];
        mxArray *derivatives;
        for (int o = 1; o < info->outputs; o++)
            fields[o - 1] = info->field[o];
        derivatives = mxCreateStructMatrix(1, 1, info->outputs - 1, fields);
        for (int o = 1; o < info->outputs; o++)
            mxSetFieldByNumber(derivatives, 0, o - 1, arrays[o]);
        plhs[1] = derivatives;
    }
}

static void evaluate(const struct property_info *info, enum property p, const data_set *ds,
                     int nlhs, mxArray *plhs[], const mxArray *T, const mxArray *P, const mxArray *y,
                     int64_t count)
{
    static const char *const names[] = {"T", "P", "states of y"};
    struct shape shapes[3], states;
    const struct shape *listed[3];
    const char *listed_names[3];
    struct walk walks[3]; /* T, P, y */
    const mxArray *inputs[3];
    size_t ny = 1, n, block, per_state = 0, per[4], derivatives = 0, widest = 0;
    int k = 0, outputs = nlhs >= 2 ? info->outputs : 1, split;
    double *result[4] = {NULL, NULL, NULL, NULL};
    mxArray *arrays[4] = {NULL, NULL, NULL, NULL};
    /* The buffer from a 64-byte boundary on: every part of it starts at a multiple of 16 doubles,
     * so that no register the library loads from it or stores into it crosses a cache line. */
    double space[BLOCK_DOUBLES + 8];
    double *const work = space + (64 - (uintptr_t)space % 64) % 64 / sizeof(double);
    double *staged[3] = {NULL, NULL, NULL}, *staged_out[4] = {NULL, NULL, NULL, NULL};
    const size_t granule = count <= 2 ? 64 : 16;
    const int columns = has_column_form(p);

    inputs[0] = T;
    inputs[1] = P;
    inputs[2] = y;
    for (int i = 0; i < 3; i++) {
        if (!inputs[i])
            continue;
        shapes[i] = shape_of(inputs[i]);
        if (i == 2) {
            /* y's last dimension holds the components; the dimensions before it, the states. */
            mwSize nd = mxGetNumberOfDimensions(y);
            shapes[2].dims = (int)(nd - 1 < MAX_DIMS ? nd - 1 : MAX_DIMS);
            trim(&shapes[2]);
            ny = elements(&shapes[2]);
        }
        listed[k] = &shapes[i];
        listed_names[k++] = names[i];
    }
    states = broadcast(info->name, k, listed_names, listed);
    n = elements(&states);
    for (int i = 0; i < 3; i++)
        if (inputs[i])
            walk_init(&walks[i], DOUBLES(inputs[i]), &shapes[i], &states);

    /* The loading and the viscosity go to the library's column forms, which read and write
     * MATLAB's layout themselves (their elements have the bits of the row forms', a NaN's
     * aside: which of two NaN operands a sum or product passes on is the compiler's choice in
     * either form, so the gateway always calls the same one). Where no input expands (T and P
     * with one value per state, y the full array of states), one call over the arrays as they
     * stand, without a pass of reordering on either side; else blocks as below, in the
     * column layout over the block. */
    if (columns && y && walks[2].full && (!T || walks[0].full) && (!P || walks[1].full)) {
        int rc;
        for (int o = 0; o < outputs; o++)
            arrays[o] = output(&states, info->kind[o], count, &result[o]);
        rc = library_evaluate_columns(p, ds, n, count, T ? DOUBLES(T) : NULL, P ? DOUBLES(P) : NULL, DOUBLES(y),
                                      result);
        refused(info, columns, rc);
        give(info, nlhs, plhs, arrays);
        return;
    }

    /* What each state needs in the buffer: the inputs that do not already lie in the
     * library's layout, and the outputs of more than one value per state. Where the
     * derivatives of one of the library's blocks do not fit beside each other (the loading's
     * by the isotherm's parameters, three of count^2 values per state, for more than 10
     * components), a block is evaluated once for each derivative, the value with it, each
     * through the same part of the buffer in turn; the library gives every output the same
     * bits whichever others it is asked for, and the value is taken from the first call. */
    for (int o = 0; o < outputs; o++) {
        enum kind kind = info->kind[o];
        per[o] = kind == MIXTURE ? 1 : kind == COMPONENT ? (size_t)count : (size_t)(count * count);
        arrays[o] = output(&states, kind, count, &result[o]);
        if (per[o] <= 1)
            continue;
        if (o == 0) {
            per_state += per[o];
        } else {
            derivatives += per[o];
            widest = per[o] > widest ? per[o] : widest;
        }
    }
    for (int i = 0; i < 2; i++)
        if (inputs[i] && !walks[i].full)
            per_state += 1;
    if (y && !(walks[2].full && count == 1))
        per_state += (size_t)count;
    split = outputs > 2 && (per_state + derivatives) * granule > BLOCK_DOUBLES;
    per_state += split ? widest : derivatives;
    if (per_state == 0) {
        block = n > 0 ? n : 1;
    } else {
        block = BLOCK_DOUBLES / per_state / granule * granule;
        if (block == 0)
            block = granule;
    }

    /* The buffer's parts, the same for every block: the inputs that are not already in the
     * library's layout (one that is the same at every state is written for the first block
     * only), then the outputs of more than one value per state (split: the value's, then one
     * for the derivatives in turn). */
    {
        double *next = work, *shared = NULL;
        for (int i = 0; i < 3; i++)
            if (inputs[i] && !(walks[i].full && (i < 2 || count == 1))) {
                staged[i] = next;
                next += block * (i < 2 ? 1 : (size_t)count);
            }
        for (int o = 0; o < outputs; o++) {
            if (per[o] <= 1)
                continue;
            if (split && o > 0) {
                if (!shared) {
                    shared = next;
                    next += block * widest;
                }
                staged_out[o] = shared;
                continue;
            }
            staged_out[o] = next;
            next += block * per[o];
        }
        if ((size_t)(next - work) > BLOCK_DOUBLES)
            mexErrMsgIdAndTxt("kelmora:count", "kelmora.%s: too many components for the gateway's buffer",
                              info->name);
    }

    for (size_t s = 0; s < n; s += block) {
        size_t m = n - s < block ? n - s : block;
        const double *in[3] = {NULL, NULL, NULL};
        for (int i = 0; i < 3; i++) {
            if (!inputs[i])
                continue;
            if (!staged[i]) {
                in[i] = walks[i].data + s;
                continue;
            }
            /* (A constant's column layout over the block is the block's length apart: again for
             * a shorter last block.) */
            if (s == 0 || !walks[i].constant || (columns && i == 2 && m < block))
                gather(&walks[i], &states, s, m, i < 2 ? 1 : (size_t)count, i < 2 ? 0 : ny, columns && i == 2,
                       staged[i]);
            in[i] = staged[i];
        }
        for (int pass = 0; pass < (split ? outputs - 1 : 1); pass++) {
            double *out[4] = {NULL, NULL, NULL, NULL};
            int rc;
            for (int o = 0; o < outputs; o++)
                if (o == 0 || !split || o == pass + 1)
                    out[o] = per[o] == 1 ? result[o] + s : staged_out[o];
            rc = (columns ? library_evaluate_columns : library_evaluate)(p, ds, m, count, in[0], in[1], in[2],
                                                                         out);
            refused(info, columns, rc);
            for (int o = 0; o < outputs; o++)
                if (out[o] && per[o] > 1 && (o > 0 || pass == 0))
                    scatter(out[o], m, per[o], info->kind[o] == PAIR ? (size_t)count : 0, columns, result[o], s,
                            n, n * per[o] >= STREAM_FROM);
        }
    }
#if STREAMING_STORES
    _mm_sfence(); /* (The streamed stores are ordered before whatever reads the outputs next.) */
#endif

    give(info, nlhs, plhs, arrays);
}

static void property(enum property p, int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    const struct property_info *info = &properties[p];
    const mxArray *T = NULL, *P = NULL, *y = NULL, *count_arg = NULL;
    static const char *const names[] = {"T", "P", "y"};
    const unsigned flags[] = {IN_T, IN_P, IN_Y};
    int next = 1;
    const data_set *ds;
    int64_t limit, count;

    if (nlhs > (info->outputs > 1 ? 2 : 1))
        mexErrMsgIdAndTxt("kelmora:arguments", "kelmora.%s gives %s", info->name,
                          info->outputs > 1 ? "two outputs at most: the value and its derivatives" : "one output");
    for (int i = 0; i < 3; i++) {
        const mxArray **slot = i == 0 ? &T : i == 1 ? &P : &y;
        if (!(info->inputs & flags[i]))
            continue;
        if (next >= nrhs)
            mexErrMsgIdAndTxt("kelmora:arguments", "kelmora.%s takes %s and the option 'DataSet'; %s is missing",
                              info->name, info->arguments, names[i]);
        check_double(info->name, names[i], prhs[next]);
        *slot = prhs[next++];
    }
    if ((info->inputs & IN_COUNT) && next < nrhs && !is_text(prhs[next]))
        count_arg = prhs[next++];
    if (next < nrhs && !is_text(prhs[next]))
        mexErrMsgIdAndTxt("kelmora:arguments", "kelmora.%s takes %s and the option 'DataSet'; argument %d is one too many",
                          info->name, info->arguments, next);
    ds = find_set(options(info->name, nrhs, prhs, next), info->name);
    limit = library_component_count(ds);

    if (y) {
        mwSize nd = mxGetNumberOfDimensions(y);
        mwSize c = mxGetDimensions(y)[nd - 1];
        if (c < 1 || (int64_t)c > limit)
            mexErrMsgIdAndTxt("kelmora:count", "kelmora.%s: y's last dimension holds the mole fractions of 1 to %lld components, not %lld",
                              info->name, (long long)limit, (long long)c);
        count = (int64_t)c;
    } else {
        count = count_arg ? count_of(info->name, count_arg, limit) : limit;
    }

    if (count > MAX_COMPONENTS)
        mexErrMsgIdAndTxt("kelmora:count", "kelmora.%s: the gateway takes at most %d components", info->name,
                          MAX_COMPONENTS);
    if (p == HEAT_OF_ADSORPTION) {
        double *out[4] = {NULL, NULL, NULL, NULL};
        struct shape none;
        mxArray *a;
        int rc;
        none.dims = 0;
        a = output(&none, COMPONENT, count, &out[0]);
        rc = library_evaluate(p, ds, 1, count, NULL, NULL, NULL, out);
        if (rc != KELMORA_OK)
            mexErrMsgIdAndTxt("kelmora:library", "kelmora.%s: %s (status %d)", info->name,
                              library_message(rc), rc);
        plhs[0] = a;
        return;
    }
    evaluate(info, p, ds, nlhs, plhs, T, P, y, count);
}

/* ------------------------------------------------------------------------------------------
 * Data set commands.
 * ---------------------------------------------------------------------------------------- */

/* A struct of what kelmora.DataSet shows: id, name, components (a cell row), count. */
static mxArray *describe(double id, const data_set *ds)
{
    const char *fields[] = {"id", "name", "components", "count"};
    mxArray *s = mxCreateStructMatrix(1, 1, 4, fields);
    int64_t count = library_component_count(ds);
    mxArray *components = mxCreateCellMatrix(1, (mwSize)count);
    for (int64_t j = 0; j < count; j++)
        mxSetCell(components, (mwIndex)j, mxCreateString(library_component_name(ds, j)));
    mxSetFieldByNumber(s, 0, 0, mxCreateDoubleScalar(id));
    mxSetFieldByNumber(s, 0, 1, mxCreateString(library_data_set_name(ds)));
    mxSetFieldByNumber(s, 0, 2, components);
    mxSetFieldByNumber(s, 0, 3, mxCreateDoubleScalar((double)count));
    return s;
}

static void read_command(mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    char path[4096], message[4096 + 256];
    data_set *ds = NULL;
    struct open_set *grown;
    if (nrhs != 2 || !text_of(prhs[1], path, sizeof path))
        mexErrMsgIdAndTxt("kelmora:arguments", "kelmora.data_set takes the path of a data set file (text)");
    message[0] = '\0';
    if (open_count == open_capacity) {
        size_t capacity = open_capacity ? 2 * open_capacity : 4;
        grown = (struct open_set *)realloc(open_sets, capacity * sizeof *grown);
        if (!grown)
            mexErrMsgIdAndTxt("kelmora:dataSet", "kelmora.data_set: out of memory");
        open_sets = grown;
        open_capacity = capacity;
    }
    if (library_data_set_read(path, &ds, message, sizeof message) != 0) {
        message[sizeof message - 1] = '\0';
        for (char *c = message; *c; c++)
            if (*c == '\n' || *c == '\r')
                *c = ' ';
        mexErrMsgIdAndTxt("kelmora:dataSet", "kelmora.data_set: %s", message);
    }
    if (open_count == 0) {
        mexLock();
        mexAtExit(free_all_sets);
    }
    open_sets[open_count].id = ++last_id;
    open_sets[open_count].ds = ds;
    open_count++;
    plhs[0] = describe(last_id, ds);
}

static void free_command(int nrhs, const mxArray *prhs[])
{
    double id;
    if (nrhs != 2 || !mxIsDouble(prhs[1]) || mxGetNumberOfElements(prhs[1]) != 1)
        mexErrMsgIdAndTxt("kelmora:arguments", "kelmora.gateway('free', id) takes a data set's handle");
    id = mxGetScalar(prhs[1]);
    for (size_t i = 0; i < open_count; i++) {
        if (open_sets[i].id != id)
            continue;
        library_data_set_free(open_sets[i].ds);
        open_sets[i] = open_sets[--open_count];
        if (open_count == 0)
            mexUnlock();
        return;
    }
}

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    char name[NAME_SIZE];
    if (nrhs < 1 || !text_of(prhs[0], name, sizeof name))
        mexErrMsgIdAndTxt("kelmora:arguments", "kelmora.gateway(NAME, ...) takes a property's or command's name first");
    for (int p = 0; p < PROPERTIES; p++)
        if (strcmp(name, properties[p].name) == 0) {
            property((enum property)p, nlhs, plhs, nrhs, prhs);
            return;
        }
    if (strcmp(name, "read") == 0) {
        read_command(plhs, nrhs, prhs);
    } else if (strcmp(name, "builtin") == 0) {
        plhs[0] = describe(0.0, NULL);
    } else if (strcmp(name, "free") == 0) {
        free_command(nrhs, prhs);
    } else if (strcmp(name, "open") == 0) {
        /* How many data sets are open: what the tests watch to see one released. */
        plhs[0] = mxCreateDoubleScalar((double)open_count);
    } else if (strcmp(name, "version") == 0) {
        plhs[0] = mxCreateString(library_version());
    } else {
        mexErrMsgIdAndTxt("kelmora:arguments", "kelmora.gateway: no property or command '%s'", name);
    }
}
