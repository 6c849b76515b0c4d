function ratios = matlab_speed(n, repeats)
%MATLAB_SPEED  kelmora.loading through the MEX gateway beside the C call it stands for.
%   matlab_speed(n, repeats) times, on the same states, kelmora.loading(T, P, y) from the
%   interpreter (the M-file, the gateway's checks, its output arrays and one call of the
%   library's column form, kelmora_loading_columns, over MATLAB's arrays as they stand) and one
%   call of kelmora_loading from C over buffers made beforehand in the library's row layout
%   (kelmora_reference, built with the tests), interleaved, `repeats` runs of each: the ratio is
%   the median of each run's MEX call over the C call just before it; and the same with P and y
%   one value each, expanded by the gateway into blocks of the
%   column layout, against the C call over the full buffers. Beside
%   them, what the interpreter itself takes to give a MEX function an n-by-2 array and take
%   it back, a MEX function that does nothing else: the array made by the interpreter (as the
%   gateway makes its large outputs under Octave, which returns such an array without a copy)
%   and, for comparison, made by the MEX function (which Octave copies on return; MATLAB does
%   not), and the ratio of the MEX call less the first to the C call. Prints one line per case
%   and returns the ratios. Defaults: 10^6 states, 15 runs. Run by hand from the build tree,
%   on one core, with the staged package, the reference and bench/ on the path:
%
%     OPENBLAS_NUM_THREADS=1 taskset -c 7 octave --no-gui --eval "addpath( ...
%         'build/default/matlab/stage', 'build/default/tests/octave', 'bench'); matlab_speed()"
%
%   Each call returns new arrays of 16 MB; where the process gives freed memory back to the
%   system, every one costs its pages' first touch again (on the development machine, a
%   virtual machine, 3.5 microseconds a page: more than the loading itself). glibc keeps such
%   memory by itself once a block that large has been freed; the figures in the README were
%   taken both so and with the memory kept from the start, as a long simulation keeps it:
%   MALLOC_MMAP_THRESHOLD_=33554432 MALLOC_TRIM_THRESHOLD_=4294967296.
%
%   Measured so on the development machine (Octave 7.3, ten runs alternating both ways of
%   keeping memory, which did not differ): the full case 1.40 to 1.51 times the C call, seven
%   runs of ten at most 1.5 (1.50 to 1.61 before the column loops read and wrote in 16-byte
%   halves, 1.81 to 1.90 before the gateway called the column form), the expanded one 1.46 to
%   1.64; less the interpreter's array, 1.02 to 1.11 and 1.05 to 1.25 (docs/performance.md).
if nargin < 1
    n = 1e6;
end
if nargin < 2
    repeats = 15;
end
if ~(isscalar(n) && n >= 1 && isscalar(repeats) && repeats >= 1)
    error('matlab_speed:arguments', 'matlab_speed: n and repeats are at least 1');
end
rng(1);
T = 250 + 150 * rand(n, 1);
P = 0.5 + 29.5 * rand(n, 1);
y = rand(n, 2);
P0 = 5;
y0 = [0.75 0.25];
cases = {
    'loading', {T, P, y}, P, y
    'loading, P and y expanded', {T, P0, y0}, repmat(P0, n, 1), repmat(y0, n, 1)
};
fprintf('kelmora %s, %d states, median of %d\n', kelmora.version(), n, repeats);
ratios = zeros(1, size(cases, 1));
for c = 1:size(cases, 1)
    [name, args, Pc, yc] = cases{c, :};
    yc = reshape(yc.', [], 1);
    q = kelmora.loading(args{:});
    kelmora_reference('time', n, 2, T, Pc, yc, 1);
    mex_times = zeros(repeats, 1);
    c_times = zeros(repeats, 1);
    for r = 1:repeats
        c_times(r) = kelmora_reference('time', n, 2, T, Pc, yc, 1);
        start = tic;
        q = kelmora.loading(args{:});
        mex_times(r) = toc(start);
    end
    % (Apart, after: interleaved, the one more array would change how memory is reused.)
    given_times = output_times(n, repeats, 'interpreter');
    copied_times = output_times(n, repeats, 'mex');
    want = kelmora_reference('loading', n, 2, T, Pc, yc, false);
    same = isequal(typecast(reshape(q.', [], 1), 'uint64'), typecast(want, 'uint64'));
    tm = median(mex_times);
    tc = median(c_times);
    tg = median(given_times);
    % Each run's MEX call beside the C call just before it: a slower spell of the machine
    % then weighs on both sides of a ratio, not on one median alone.
    ratios(c) = median(mex_times ./ c_times);
    fprintf(['%s: MEX %.3f ms (%.2f ns per state), C call %.3f ms (%.2f ns per state), ratio %.2f ' ...
             '(of the medians %.2f); an n-by-2 array from the interpreter %.3f ms (made by a MEX ' ...
             'function %.3f ms), MEX less that ratio %.2f%s\n'], ...
            name, 1e3 * tm, 1e9 * tm / n, 1e3 * tc, 1e9 * tc / n, ratios(c), tm / tc, 1e3 * tg, ...
            1e3 * median(copied_times), (tm - tg) / tc, repmat(' DIFFER', 1, ~same));
end
end

function times = output_times(n, repeats, how)
% The time of returning an n-by-2 array from a MEX function that does nothing else, the
% array made by the interpreter or by the MEX function (`how`), each of `repeats` runs.
times = zeros(repeats, 1);
for r = 1:repeats
    start = tic;
    returned = kelmora_reference('output', n, 2, how); %#ok<NASGU>
    times(r) = toc(start);
end
end
