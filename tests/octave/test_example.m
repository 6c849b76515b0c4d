function test_example()
%TEST_EXAMPLE  docs/examples/loading_grid.m, run as the README says, without a display: it
%   writes its PNG, and the grid it draws is kelmora.loading at each of its points.
warning('off', 'Octave:gnuplot-graphics');
out = fullfile(getenv('KELMORA_TEST_WORKDIR'), 'grid.png');
if exist(out, 'file')
    delete(out);
end
q = loading_grid(out, 0.4);
assert(isequal(size(q), [61 61 2]));
f = fopen(out, 'r');
assert(f >= 0, 'loading_grid wrote no file');
signature = fread(f, 8, 'uint8=>uint8').';
fclose(f);
assert(isequal(signature, uint8([137 80 78 71 13 10 26 10])), 'not a PNG');
T = linspace(250, 400, 61);
P = linspace(0, 30, 61);
for i = [1 17 61]
    for j = [1 30 61]
        want = expected_outputs('loading', struct('T', T(i), 'P', P(j), 'y', [0.6 0.4]), 2, false);
        check_bits(reshape(q(i, j, :), 1, 2), want{1}, sprintf('grid point T %g, P %g', T(i), P(j)));
    end
end
disp('test_example: loading_grid draws the loadings of its grid');
end
